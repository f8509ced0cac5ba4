// Look-ups in the stand list: the stand of a name, the name of the stand on which a position
// lies, and the free stand an aircraft should take near a position.
//
// Threads: gf_findStandByName and gf_findFreeStandNear run on the worker thread, which owns
// the list. gf_nearestStandName may run on any thread: it reads the list under the
// stand-list lock and keeps its one-answer cache under a lock of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "airports/stand.h"
#include "airports/stand_list.h"
#include "core/geodesy.h"
#include "refdata/aircraft_data.h"

namespace tlx {

inline constexpr double kStandAtPositionNm = 0.029697624190064796;     // 55 m
inline constexpr double kStandFitToleranceNm = 0.0009719222462203025;  // 1.8 m
inline constexpr double kSmallStandReachNm = 0.010799136069114472;     // 20 m
inline constexpr double kHistoryStandReachNm = 0.0458963282937365;     // 85 m

// The id of the nearest stand within 55 m (the first of equal distances), or empty, and
// always empty while the user's aircraft is not on the ground. An answer is kept for its
// position: the same position (within 1e-8 degrees) gets it again without a search, even
// after the list was reloaded.
std::string gf_nearestStandName(const GeoPoint& position, bool userIsOnGround);

// Tests only: forgets the kept answer. The run reset keeps it, as between runs so far.
void gf_forgetNearestStand();

// The nearest stand within maxDistance (nm) that is not occupied and fits the aircraft
// (half span at most 1.8 m above the stand's radius; a smaller stand is still taken within
// 20 m and then enlarged to the half span less 1 m, counted as a history change). With
// history and no such stand: the nearest fitting stand within 85 m whose history names the
// aircraft's callsign or its airline and type. The end when none, or when the stand found
// is a helipad and the aircraft no rotorcraft, or the other way round.
std::vector<Stand>::iterator gf_findFreeStandNear(const GeoPoint& position, const AircraftData& aircraft,
                                                  double maxDistanceNm, bool withHistory);

// Tests only: the same search measuring every stand, without the latitude band that spares
// most distances; the oracle of the banded search.
std::vector<Stand>::iterator gf_findFreeStandNearEveryStand(const GeoPoint& position,
                                                            const AircraftData& aircraft,
                                                            double maxDistanceNm, bool withHistory);

}  // namespace tlx
