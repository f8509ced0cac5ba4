// The active park airport, published whole under a small lock.
#include "engine/park_airport.h"

#include <mutex>

namespace tlx {
namespace {

std::mutex parkAirportMutex;
std::shared_ptr<const ActiveParkAirport> parkAirport = std::make_shared<const ActiveParkAirport>();

}  // namespace

std::shared_ptr<const ActiveParkAirport> gf_activeParkAirport() {
  std::lock_guard lock(parkAirportMutex);
  return parkAirport;
}

void gf_setActiveParkAirport(ActiveParkAirport airport) {
  auto published = std::make_shared<const ActiveParkAirport>(std::move(airport));
  std::lock_guard lock(parkAirportMutex);
  parkAirport.swap(published);
}

void gf_clearActiveParkAirport() { gf_setActiveParkAirport({}); }

}  // namespace tlx
