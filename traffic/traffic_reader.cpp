// The Traffic Reader's client object and its shared pieces.
#include "traffic/traffic_reader.h"

#include <cmath>
#include <utility>

namespace tlx {

// Holds the one traffic client and the small locked or atomic holders through which other threads
// exchange positions, boxes and seen flights with it. Readers get copies, so no reference to
// guarded data leaves a lock. The constructor reserves the large buffers once, before main.
TrafficReader trafficReader;

TrafficReader::TrafficReader() {
  trafficReply.reserve(trafficReplyReserve);
  liveList.reserve(liveListReserve);
}

std::optional<double> AtomicOptionalDouble::get() const {
  const double value = value_.load(std::memory_order_relaxed);
  if (std::isnan(value)) return std::nullopt;
  return value;
}

void AtomicOptionalDouble::set(std::optional<double> value) {
  value_.store(value.value_or(std::numeric_limits<double>::quiet_NaN()), std::memory_order_relaxed);
}

GeoPoint SharedPosition::get() const {
  std::lock_guard lock(mutex_);
  return position_;
}

void SharedPosition::set(const GeoPoint& position) {
  std::lock_guard lock(mutex_);
  position_ = position;
}

LatLonBox gf_boxAround(const GeoPoint& centre, double rangeNm) {
  constexpr double kKmPerNm = 1.852;
  constexpr double kKmPerDegreeLatitude = 111.2;
  // A range of 60 nm gives 60 × 1.852 / 111.2, about 0.999 degrees to either side.
  const double halfHeight = rangeNm * kKmPerNm / kKmPerDegreeLatitude;
  const double halfWidthFeet = rangeNm * kFeetPerNm;
  // The longitudes come from points on the sphere, so the box spans more degrees the nearer the
  // centre is to a pole.
  return {centre.latitude + halfHeight, centre.latitude - halfHeight,
          gf_destinationPoint(centre, -kFullTurn / 4, halfWidthFeet).longitude,
          gf_destinationPoint(centre, kFullTurn / 4, halfWidthFeet).longitude};
}

LatLonBox SharedBox::get() const {
  std::lock_guard lock(mutex_);
  return box_;
}

void SharedBox::set(const LatLonBox& box) {
  std::lock_guard lock(mutex_);
  box_ = box;
}

void SeenFlights::insert(std::string_view callsign, int32_t hexid) {
  std::lock_guard lock(mutex_);
  if (!callsign.empty()) sets_.callsigns.emplace(callsign);
  sets_.hexids.insert(hexid);
}

SeenSets SeenFlights::take() {
  SeenSets taken;
  std::lock_guard lock(mutex_);
  // Swapping keeps the lock short whatever the size of the sets.
  std::swap(taken, sets_);
  return taken;
}

// The taken sets are freed here, outside the lock.
void SeenFlights::clear() { take(); }

}  // namespace tlx
