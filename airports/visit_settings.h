// The nine settings that a park airport's visit may change without saving them: taken as a
// snapshot when the airport's stand file is loaded, changed by its learned file or adapted
// to its stand history, written into the learned file at the end of the visit, and put back
// (and saved) afterwards. MAX_LIVE_SEL, MAX_FIT, RANGE, parking_percentage, AUTO_RANGE,
// INITIAL_LOAD_ONLY, RT_PARKTRAFFIC_ONLY, PARK_SOFT, WEEK.
//
// Every number applied here is clamped to its setting's limits first; controls follow
// through gf_mainWindow(). Worker thread (the park airport's load and its end).
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

#include "airports/airport_file.h"
#include "airports/quality_factor.h"

namespace tlx {

struct SettingsSnapshot {
  int32_t maxLiveSel = 0;
  int32_t maxFit = 0;
  int32_t range = 0;
  int32_t parkingPercentage = 0;
  bool autoRange = false;
  bool initialLoadOnly = false;
  bool rtParkTrafficOnly = false;
  bool parkSoft = false;
  bool week = false;
  bool operator==(const SettingsSnapshot&) const = default;
};

// The current values.
SettingsSnapshot gf_takeSettingsSnapshot();

// Sets each setting from the snapshot, clamped, saves it to parameters.xml and updates its
// control, in the order MAX_LIVE_SEL, MAX_FIT (MAX_FIT_FL follows), RANGE (the derived range
// follows), parking_percentage, AUTO_RANGE (with the RANGE and AR_ABOVE_HEIGHT combo boxes),
// INITIAL_LOAD_ONLY, RT_PARKTRAFFIC_ONLY, PARK_SOFT, WEEK.
void gf_putBackSettings(const SettingsSnapshot& snapshot);

// The settings in force, as a learned file records them.
VisitSettings gf_visitSettingsInForce();

// Applies the settings that a learned file's parameters carry, none saved, each logged as an
// indented "{:24}: {}" line: MAX_LIVE_SEL, RANGE, AUTO_RANGE (then the automatic range),
// parking_percentage (30 when missing), WEEK, PARK_SOFT, MAX_FIT, RT_PARKTRAFFIC_ONLY,
// INITIAL_LOAD_ONLY.
void gf_applyLearnedSettings(const pugi::xml_node& document);

// Without a learned file, fits the parking settings (not saved) to the stand history: a
// real factor of 2 or less with soft records switches PARK_SOFT and WEEK on with a Max fit
// of 24 hours, a real factor above 45 switches them off; parking_percentage becomes 100,
// 50 or 30 for an airport the airport database lists with 1, 2 or other stands.
void gf_adaptParkingSettings(const QualityFactor& factor, std::string_view parkCode);

}  // namespace tlx
