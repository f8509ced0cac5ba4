// The main window's display model and its texts.
#include "core/display_state.h"

namespace tlx {

DisplayState displayState;

std::string DisplayText::value() const {
  std::lock_guard lock(mutex_);
  return text_;
}

bool DisplayText::empty() const {
  std::lock_guard lock(mutex_);
  return text_.empty();
}

bool DisplayText::set(std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    if (text_ == text) return false;
    text_.assign(text);
  }
  // Outside the lock: the window may read the text while it handles the request.
  gf_mainWindow().invalidate(region_, false);
  return true;
}

}  // namespace tlx
