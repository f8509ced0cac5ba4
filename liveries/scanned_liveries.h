// The final form of the scanned livery list and its file output/LiveriesScanned.xml.
//
// Call order: after every package folder is scanned, the scan calls
// gf_finishScannedLiveries and then writeLiveriesScannedXml; the start-up pipeline calls
// readScannedLiveriesXml. The aircraft database must be read before the final form.
// Threads: the run's worker thread only, once no scan worker runs (scannedLiveries has no lock).
#pragma once

#include <string_view>

namespace tlx {

// A key of the database's registrations of at most five characters: a registration
// prefix that the database knows fleets by, not the registration of one aircraft.
bool gf_isRegistrationPrefixKey(std::string_view text);

// Takes what the aircraft database knows of each livery's atcId: cargo flag, airline (the
// operator when it names one) and model, each change recorded in
// registrationConversionLines. Empty database values are never taken over; an atcId that
// is a registration prefix key is dropped (recorded as well).
void applyRegistrationDataToLiveries();

// Of the liveries of one airline and model, keeps only those of the earliest package
// folder in scan order (the smallest packageIndex). Linear in the list.
void gf_keepFirstPackageLiveries();

// Stable sort by liveryDataLess, then drops each livery equal (liveryEquals) to the one
// before it.
void gf_sortScannedLiveries();

// The settings the final form depends on; the scan fills it from the settings.
struct FinalFormOptions {
  bool prioritizePackages = false;  // LIG_PRIORITIZE
};

// The final form: registration data, the package priority when asked for, sort and
// neighbour duplicates removed.
void gf_finishScannedLiveries(const FinalFormOptions& options);

// Writes scannedLiveries to output/LiveriesScanned.xml (through a temporary file, so that a
// failed save leaves the earlier file whole) and logs "{} liveries in {}". Does nothing for
// an empty list. False, with an error line in place of the count, when the save failed.
bool writeLiveriesScannedXml();

// Replaces scannedLiveries with the liveries of output/LiveriesScanned.xml (packageIndex 0),
// sorted stably by liveryDataLess, and logs "{} liveries read from {}". Raises
// UserErrorException 51 (file not loadable), 52 (root without "liveries"), 999 (a livery
// without "airl", "type" or "title") and 533 (no livery); the list then holds the liveries
// read before the failure.
void readScannedLiveriesXml();

}  // namespace tlx
