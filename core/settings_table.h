// Every setting of the program as a global object named by its key, the registries that the
// store loads and saves in file order, and the values derived from settings (the traffic
// range, the hours of Max fit).
//
// Call order: all of it is built before main, the registries after the settings they name;
// the store fills the registered settings at the start of each run (core/parameter_store.h).
// Threads: see core/parameters.h; gf_setRange and gf_selectHoursCombo may run on any thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/parameters.h"

namespace tlx {

// Bool registry: check boxes.
extern BoolCheckBoxParameter SIM_TIME;
extern BoolCheckBoxParameter KEEP_SIM_TIME_PAR;
extern BoolCheckBoxParameter RT_PARKTRAFFIC_ONLY;
extern BoolCheckBoxParameter LIG_AUTOMATIC;
extern BoolCheckBoxParameter COLLISION_USER_AIR;
extern BoolCheckBoxParameter COLLISION_USER_GND;
extern BoolCheckBoxParameter COLLISION_LIVE_PARKED_GND;
extern BoolCheckBoxParameter ALWAYS_ON_TOP;
extern BoolCheckBoxParameter SCAN_LIVERIES;
extern BoolCheckBoxParameter LIG_PRIORITIZE;
extern BoolCheckBoxParameter AIRBORNE_ONLY;
extern BoolCheckBoxParameter SCAN_AIRPORTS;
extern BoolCheckBoxParameter LIGHT_AIRCRAFT;
extern BoolCheckBoxParameter HELICOPTERS;
extern BoolCheckBoxParameter HIGH_PERF_AIRCRAFT;
extern BoolCheckBoxParameter NAV_LIGHTS_WHILE_PARKED;
extern BoolCheckBoxParameter AUTO_RANGE;
extern BoolCheckBoxParameter STRAIGHT_PBS_ONLY;
extern BoolCheckBoxParameter PARK_SOFT;
extern BoolCheckBoxParameter WEEK;
extern BoolCheckBoxParameter INITIAL_LOAD_ONLY;
extern BoolCheckBoxParameter GUID_CHANGES;

// Int registry: no control. MAIN_WINDOW_X and MAIN_WINDOW_Y are the main window's position.
extern IntParameter CUSTOM_PARKING_PERCENTAGE;
extern IntParameter MAIN_WINDOW_X;
extern IntParameter MAIN_WINDOW_Y;
extern IntParameter LAST_EPOCH_TIME;  // key "LAST_EPOCH_TIME:", with its colon; only loaded and saved
extern IntParameter HOLDING_THRESHOLD_METERS;
extern IntParameter MAX_HOLDING_MINUTES;
extern IntParameter MAX_FIT;  // half-hour code 0 to 47; its hours are MAX_FIT_FL

// Int combo registry.
extern IntComboParameter MATCHING_DEPTH;
extern IntComboParameter RANGE;  // applied through gf_setRange
extern IntComboParameter AR_ABOVE_HEIGHT;
extern IntComboParameter MAX_PARK_SEL;
extern IntComboParameter MAX_LIVE_SEL;
extern IntComboParameter AIRP_RANGE;
extern IntComboParameter AIRP_HEIGHT;
extern IntComboParameter TIME_SHIFT_DAYS;
extern IntComboParameter TIME_SHIFT_HOURS;
extern IntComboParameter TIME_SHIFT_MINS;

// String registry: the store refreshes none of their controls.
extern StringParameter PROGRAM_VERSION;
extern StringParameter MSFS_INSTALL_PATH;
extern StringParameter lfolder0;
extern StringParameter lfolder1;
extern StringParameter lfolder2;
extern StringParameter lfolder3;
extern StringParameter lfolder4;
extern StringParameter lfolder5;
extern StringParameter lfolder6;
extern StringParameter lfolder7;
extern StringParameter lfolder8;
extern StringParameter lfolder9;
extern StringParameter AIG_VERSION;
extern StringParameter DBASE_VERSION;
extern StringParameter AIRPORTS_VERSION;
extern StringParameter LIV_SCAN_VERSION;
extern StringParameter ADDONS_SCAN_VERSION;
extern StringParameter MYSIMADDON24_VERSION;
extern StringParameter MSFS_2024_INSTALL_PATH;
extern StringComboParameter AI_PACKAGE_SELECTOR;  // 64 package orders
extern StringEditParameter DESTINATION;
extern StringParameter TRAFFIC_SERVICE_URL;  // scheme and host of the live-traffic service
extern StringParameter DOWNLOAD_SITE_URL;    // scheme and host of the maker's download site
extern StringParameter CA_BUNDLE;            // CA file that verifies both; empty: the system's
extern StringParameter MAKER_CONTACT;        // where the user mails tblo.zip

// String control registry.
extern StringEditParameter BLOCK_CALLSIGN;
extern StringComboParameter SIM_CHOICE;

// Secret registry, written after all others.
extern SecretParameter RT_LICENSE;  // the traffic service's account key

// In no registry: never loaded by the store, never rebuilt into the file.
extern FloatComboParameter MAX_FIT_FL;        // set from MAX_FIT by gf_selectHoursCombo
extern IntComboParameter parking_percentage;  // saved on a pick, never loaded: each process starts at 30
extern StringEditParameter ALL_INSTALL_PATH;  // the install path of the chosen simulator
extern SharedListComboParameter CALLSIGN_2_OBJECTID;  // its list starts with one empty text

// The registries in file order: bool, int, int combo, string, string control, secret.
extern const std::vector<BoolCheckBoxParameter*> boolParameterRegistry;
extern const std::vector<IntParameter*> intParameterRegistry;
extern const std::vector<IntComboParameter*> intComboParameterRegistry;
extern const std::vector<StringParameter*> stringParameterRegistry;
extern const std::vector<StringEditParameter*> stringControlParameterRegistry;
extern const std::vector<SecretParameter*> secretParameterRegistry;

// lfolder0 to lfolder9 in order.
extern const std::array<StringParameter*, 10> liveryFolderParameters;

// The keys of the settings snapshot in learned airport files.
extern const std::array<std::string, 9> learnedSnapshotKeys;

// The traffic range in nautical miles and the radius in metres of the engine's object
// request: 40.0 and 40 × 1852 until the first gf_setRange, whatever RANGE was loaded as.
extern std::atomic<double> rangeNm;
extern std::atomic<int32_t> rangeMetres;

// RANGE := nm clamped to 2..100, its combo entry selected when the value is listed; rangeNm
// := nm and rangeMetres := nm × 1852 + 10000 from the argument as given. RANGE is not saved.
void gf_setRange(int32_t nm);

// The hours of a Max fit code, always one of MAX_FIT_FL's allowed values.
float gf_codeToHours(int32_t code);

// MAX_FIT_FL := the hours of MAX_FIT, and its combo entry is selected.
void gf_selectHoursCombo();

// Refills the CALLSIGN_2_OBJECTID combo box from its shared list.
void gf_fillCallsignObjectIdCombo();

}  // namespace tlx
