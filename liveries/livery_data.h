// LiveryData: one usable livery of an installed AI package, the record that the livery scan,
// LiveriesScanned.xml and the livery indexes pass on; the title claim of one scan, and the
// table of the simulator's stock aircraft.
//
// Call order: a scan claims each title (gf_claimLiveryTitle, scan_results.h) and builds its
// record with gf_unclaimedLivery, or claims with the claiming constructor (any scan worker);
// clearLiveryScanResults (scan_results.h) releases every claimed title after the scan.
// Threads: the claim takes scannedTitlesMutex for the insertion alone; scannedLiveries
// belongs to the run's worker thread; stockAircraftTypes is only read.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tlx {

struct LiveryData {
  std::string airline;       // ICAO airline code, "ZZZ" (generic) or "PVT"; empty marks the empty record
  std::string model;         // ICAO type designator
  std::string title;         // the title the simulator creates the livery by
  std::string atcId;         // the registration the livery shows, or empty
  int32_t packageIndex = 0;  // 1.. in scan order (10 for every later folder); 0 when read from the file
  bool cargo = false;

  // The empty record.
  LiveryData() = default;

  // A record of a scan: claims the title in scannedTitles. A title already claimed in this
  // scan gives the empty record, whatever the other arguments.
  LiveryData(int32_t packageIndex, std::string airline, std::string model, bool passenger, std::string title,
             std::string atcId);

  bool empty() const { return airline.empty(); }
};

// A record with the fields as given; its title is not claimed (the caller has claimed it).
LiveryData gf_unclaimedLivery(int32_t packageIndex, std::string airline, std::string model, bool passenger,
                              std::string title, std::string atcId);

// All fields but packageIndex are equal (texts byte for byte).
bool liveryEquals(const LiveryData& a, const LiveryData& b);

// Ascending by airline, then model, then title, as unsigned bytes; atcId, cargo and
// packageIndex take no part.
bool liveryDataLess(const LiveryData& a, const LiveryData& b);

// The program-wide list of the scan and of LiveriesScanned.xml. Worker thread only.
extern std::list<LiveryData> scannedLiveries;

// Tests only: empties scannedLiveries.
void gf_clearScannedLiveries();

// The titles claimed by records of the current scan (byte order, case counts).
extern std::set<std::string, std::less<>> scannedTitles;
extern std::mutex scannedTitlesMutex;

// Inserts the title into scannedTitles under its mutex; false when it was claimed already.
// The section parsers that build their records field by field claim with it.
bool gf_claimScannedTitle(std::string_view title);

// Folder name of a stock aircraft -> its ICAO type; matched exactly (case counts).
extern const std::unordered_map<std::string, std::string> stockAircraftTypes;

// The stock aircraft's type, or nothing for any other folder name.
std::optional<std::string> gf_stockAircraftType(const std::string& folderName);

}  // namespace tlx
