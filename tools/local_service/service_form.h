// Reading the fields of a request to the live-traffic service, with the service's checks:
// the first fault found is kept and worded for the reply's "message". One reader per
// request, on the handler's thread.
#pragma once

#include <optional>
#include <string>

#include "tools/local_service/local_server.h"

namespace tlx::local_service {

struct QueryBox {
  double top = 0;
  double bottom = 0;
  double left = 0;
  double right = 0;

  // Left above right: the box crosses the antimeridian.
  bool contains(double lat, double lon) const;
};

class FormReader {
 public:
  // A malformed body or a field given twice is a fault at once.
  explicit FormReader(const ReceivedRequest& request);

  // Each gives none, and records a fault, when the field is missing or does not read.
  std::optional<std::string> text(const char* name, bool mayBeEmpty = false);
  std::optional<double> number(const char* name, double min, double max);
  std::optional<int> integer(const char* name, int min, int max);
  // top, bottom (latitudes, top not below bottom), left, right (longitudes).
  std::optional<QueryBox> box();

  bool ok() const { return fault_.empty(); }
  const std::string& fault() const { return fault_; }

 private:
  void fail(std::string text);
  template <typename Number>
  std::optional<Number> parsed(const char* name, Number min, Number max, const char* kind);

  const ReceivedRequest& request_;
  std::string fault_;
};

}  // namespace tlx::local_service
