// UserErrorException: an error the user must see and act on, with a number and a text.
// Thrown in most subsystems; caught at thread and task boundaries (the worker thread puts
// its message on the error line and ends the run).
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace tlx {

class UserErrorException : public std::runtime_error {
 public:
  // The message is "{code}: {text}".
  UserErrorException(int32_t code, std::string_view text)
      : std::runtime_error(fmt::format("{}: {}", code, text)) {}
};

}  // namespace tlx
