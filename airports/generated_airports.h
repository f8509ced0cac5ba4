// What the scan does with each airport it decodes: a link file to the archived stand file
// when the maker has one for the package's publisher, else a generated stand file in
// airports/my_simaddon or airports/my_thirdparty; and the airports whose records cannot be
// read (0x113 under MSFS 2024), linked when their code can still be found.
//
// File names come only from airport codes the airport database knows, and archive
// folders only from the publisher table; each is checked as one plain path part and
// refused with a scan message otherwise.
// Threads: the scan workers. linkAirportToArchive holds airportLinkMutex for its whole run
// (publisher detection included); writeGeneratedAirport writes through an atomic replace,
// so two workers writing the same file never mix (the last one stands).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "airports/airport_file.h"

namespace tlx {

// Set by every link file written and every generated file saved.
bool gf_airportFilesChanged();
// Clears it: the window's simulator switch, and the start of each test.
void gf_resetAirportFilesChanged();

// The time the workers have waited for airportLinkMutex since the process began (benchmarks).
int64_t gf_airportLinkWaitNanoseconds();

// Fills the BGL path and publisher fields; true when a link file was written.
// packagesFolder bounds the manifest search (publishers.h).
bool linkAirportToArchive(AirportFile* airport, std::string_view bglPath,
                          const std::filesystem::path& packagesFolder);

// "archive/simaddon/ICAO.xml" when the simaddon archive holds the airport.
std::optional<std::string> findSimaddonArchive(std::string_view icao);
// "archive/thirdparty/PUBLISHER/ICAO.xml" (blanks as "%20") when the chosen simulator's
// list of the publisher holds the airport.
std::optional<std::string> findThirdpartyArchive(std::string_view publisher, const AirportFile& airport);

// Cuts the text so that it begins at "Community" (case-sensitive), when it holds it.
void pathFromCommunity(std::string* path);

// Sorts the stands by id (byte order), cuts the BGL path for an airport with a publisher,
// and saves the generated file; nothing for an airport without stands.
void writeGeneratedAirport(AirportFile* airport, int32_t helipadCount);

void handleUnrecognisedAirport(std::string_view bglPath, const std::filesystem::path& packagesFolder);
// The code from the file's stem, the manifest's title or a "-CODE-" in the path; empty
// when none is found.
std::string recoverAirportIcao(std::string_view bglPath, const std::filesystem::path& packagesFolder);

}  // namespace tlx
