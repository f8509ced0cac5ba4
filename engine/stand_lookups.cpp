// The stand look-up with the user's on-ground state, and its installation in the link.
#include "engine/stand_lookups.h"

#include "airports/stand_lookup.h"
#include "simlink/sim_user.h"
#include "simlink/sim_user_hooks.h"

namespace tlx {

std::string gf_nearestStandName(const GeoPoint& position) { return gf_nearestStandName(position, userOnGround.load()); }

void gf_installStandLookups() {
  gf_installStandNameLookup([](const GeoPoint& position) { return gf_nearestStandName(position); });
}

}  // namespace tlx
