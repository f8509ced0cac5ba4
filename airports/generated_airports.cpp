// Link files, generated stand files and the recovery of unreadable airports' codes.
#include "airports/generated_airports.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "airports/airport_facts.h"
#include "airports/archive_path.h"
#include "airports/publishers.h"
#include "airports/scan_report.h"
#include "core/number_text.h"
#include "core/program_paths.h"
#include "core/sim_choice.h"
#include "core/string_utils.h"
#include "core/text_file.h"
#include "core/xml_meta.h"
#include "platform/system/whole_file.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "refdata/airport_database.h"

namespace fs = std::filesystem;

namespace tlx {
namespace {

// Gives an airport found by the scan its file: a one-line text file that names an archived stand
// file, or a stand file generated from the decoded stands. linkAirportToArchive first fills in the
// publisher, which picks both the archive list and the target folder, and writeGeneratedAirport
// uses the same field later to choose its folder. handleUnrecognisedAirport has no decoded record,
// so it recovers a code from names and then takes the linking path. A file written on either path
// sets airportFilesChanged, and results and refusals go out as scan messages.
constexpr std::string_view kSimaddon = "simaddon";  // the publisher of the simulator maker's own airports

std::mutex airportLinkMutex;
std::atomic<bool> airportFilesChanged{false};
// Summed over all workers, so it can exceed the elapsed time.
std::atomic<int64_t> linkWaitNanoseconds{0};

std::string lf_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = gf_toUpperChar(c);
  return upper;
}

// A text that becomes one part of a path; refused with a scan message otherwise.
bool lf_plainPart(std::string_view part) {
  if (gf_isPlainPathPart(part)) return true;
  addScanMessage(fmt::format("{}'{}' cannot name a file, skipped", "===> ", part));
  return false;
}

// The text is written to the path that gf_replaceFile passes in, not straight to the link file.
bool lf_writeLinkFile(const fs::path& folder, std::string_view icao, std::string_view archivePath) {
  const std::string text = fmt::format("{}\n", archivePath);
  return gf_replaceFile(folder / txtFileName(icao),
                        [&text](const fs::path& temp) { return gf_writeTextFile(text, temp, false); });
}

}  // namespace

bool gf_airportFilesChanged() { return airportFilesChanged.load(); }
int64_t gf_airportLinkWaitNanoseconds() { return linkWaitNanoseconds.load(); }
void gf_resetAirportFilesChanged() { airportFilesChanged.store(false); }

// Uses the one list simAddonAirports20 whichever simulator is selected, unlike
// findThirdpartyArchive. The result is text for the link file; nothing is opened here.
std::optional<std::string> findSimaddonArchive(std::string_view icao) {
  if (gf_dbase().simAddonAirports20.contains(icao)) return fmt::format("archive/simaddon/{}.xml", icao);
  addScanMessage(fmt::format("{} does not exist as simaddon", icao));
  return std::nullopt;
}

std::optional<std::string> findThirdpartyArchive(std::string_view publisher, const AirportFile& airport) {
  std::string escaped(publisher);
  // Each round replaces the first blank left, and the inserted text has none, so the loop ends: "A
  // B C" becomes "A%20B%20C". Only the path uses this form; the list is searched with the
  // publisher as given.
  for (size_t blank = escaped.find(' '); blank != std::string::npos; blank = escaped.find(' '))
    escaped.replace(blank, 1, "%20");
  const auto& lists = msfs2020Selected ? gf_dbase().thirdPartyAirports20 : gf_dbase().thirdPartyAirports24;
  const auto list = std::find_if(lists.begin(), lists.end(), [publisher](const ThirdPartyAirports& l) {
    return l.publisher == publisher;
  });
  if (list != lists.end()) {
    for (const std::string& entry : list->airports) {
      // The call needs somewhere to put the number, but only its yes or no counts here.
      int32_t number = 0;
      if (gf_isPrefixedNumber(publisher, airport.code, entry, &number))
        return fmt::format("archive/thirdparty/{}/{}.xml", escaped, airport.code);
    }
  }
  addScanMessage(fmt::format("thirdparty {} {} does not exist", publisher, airport.code));
  return std::nullopt;
}

bool linkAirportToArchive(AirportFile* airport, std::string_view bglPath, const fs::path& packagesFolder) {
  // The lock is tried first so that only real waiting is timed. The second lock call must stay
  // inside the branch, since locking a unique_lock that already owns its mutex throws.
  std::unique_lock lock(airportLinkMutex, std::try_to_lock);
  if (!lock.owns_lock()) {
    const auto start = std::chrono::steady_clock::now();
    lock.lock();
    linkWaitNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
            .count();
  }
  // These fields are filled before the first return, so they are set even when no link is made and
  // writeGeneratedAirport can rely on them.
  airport->bglPath = std::string(bglPath);
  PackagePublisher found = publisherOfPackage(bglPath, packagesFolder);
  airport->publisher = std::move(found.publisher);
  airport->manufacturer = std::move(found.manufacturer);
  airport->creator = std::move(found.creator);
  // An airport without a publisher is left unlinked with no message; a code that is no plain path
  // part is reported by lf_plainPart.
  if (airport->publisher.empty() || !lf_plainPart(airport->code)) return false;
  const bool simaddon = airport->publisher == kSimaddon;
  if (!simaddon && !lf_plainPart(airport->publisher)) return false;
  const auto archivePath =
      simaddon ? findSimaddonArchive(airport->code) : findThirdpartyArchive(airport->publisher, *airport);
  if (!archivePath) return false;
  const fs::path& folder = simaddon ? mySimaddonFolder : myThirdpartyFolder;
  if (!lf_writeLinkFile(folder, airport->code, *archivePath)) {
    addScanMessage(
        fmt::format("{}Linking {} did not succeed", "===> ", (folder / txtFileName(airport->code)).string()));
    return false;
  }
  if (simaddon) {
    addScanMessage(fmt::format("{} airport {} linked to {}", kSimaddon, airport->code, *archivePath));
  } else {
    addScanMessage(fmt::format("thirdparty airport {} linked to {}", airport->code, *archivePath));
  }
  // Reached only once the link file is written, so a failed attempt does not signal a change.
  airportFilesChanged.store(true);
  return true;
}

// "D:/Sim/Community/pack/a.bgl" becomes "Community/pack/a.bgl"; the first occurrence counts, and a
// text without the word stays whole.
void pathFromCommunity(std::string* path) {
  const size_t at = path->find("Community");
  if (at != std::string::npos) path->erase(0, at);
}

void writeGeneratedAirport(AirportFile* airport, int32_t helipadCount) {
  // The stands are tested first, so an airport without stands produces no message about its code.
  if (airport->stands.empty() || !lf_plainPart(airport->code)) return;
  if (!airport->publisher.empty()) pathFromCommunity(&airport->bglPath);
  // Everything but simaddon goes to the third-party folder, airports without a publisher included.
  const fs::path& folder = airport->publisher == kSimaddon ? mySimaddonFolder : myThirdpartyFolder;
  const size_t count = airport->stands.size();
  const std::string helipads =
      helipadCount > 0 ? fmt::format(", of which {} helipad{}", helipadCount, gf_pluralSuffix(helipadCount))
                       : "";
  addScanMessage(fmt::format("Generated {}: {} position{}{}", xmlFileName(airport->code).string(), count,
                             gf_pluralSuffix(count), helipads));
  // Sorts the caller's own stands in place. The ids compare as text, so "10" comes before "2".
  std::sort(airport->stands.begin(), airport->stands.end(),
            [](const Stand& a, const Stand& b) { return a.id < b.id; });
  if (!fs::exists(folder)) fs::create_directories(folder);
  const fs::path path = folder / xmlFileName(airport->code);
  if (saveAirportFile(*airport, path, AirportFileMode::Generated, metaSimType.load())) {
    airportFilesChanged.store(true);
  } else {
    addScanMessage(fmt::format("{}Generating {} did not succeed", "===> ", path.string()));
  }
}

std::string recoverAirportIcao(std::string_view bglPath, const fs::path& packagesFolder) {
  const std::string stem = lf_upper(fs::path(std::string(bglPath)).stem().string());
  // The stem is the only source tested against the airport facts in this function; "eddf.bgl"
  // gives EDDF if the facts know it.
  if (stem.size() == 4 && gf_airportFacts(stem)) {
    addScanMessage(fmt::format("Non complyingairport has ICAO code '{}' as BGL stem", stem));
    return stem;
  }
  // The path is searched only when a manifest was found and its title gave no code.
  if (const auto manifest = gf_searchManifest(bglPath, packagesFolder)) {
    const std::string fromTitle = lf_upper(gf_airportCodeAtStart(manifest->title));
    if (!fromTitle.empty()) {
      addScanMessage(fmt::format("Non complying airport has ICAO '{}' in title '{}' of manifest", fromTitle,
                                 manifest->title));
      return fromTitle;
    }
    const std::string fromPath = lf_upper(gf_airportCodeInName(bglPath));
    if (!fromPath.empty()) {
      addScanMessage(fmt::format("Non complying airport has ICAO '{}' in BGL path '{}'", fromPath, bglPath));
      return fromPath;
    }
  }
  addScanMessage(fmt::format("==================> Non complying airport lost ... '{}'", bglPath));
  return {};
}

void handleUnrecognisedAirport(std::string_view bglPath, const fs::path& packagesFolder) {
  addScanMessage(fmt::format("\n==> Not recognised airport {}", bglPath));
  const std::string icao = recoverAirportIcao(bglPath, packagesFolder);
  // Stops on the empty text of a failed recovery, and on a code of another length.
  if (icao.size() != 4) return;
  // Carries only the code, as no stands were decoded. A link is therefore the only possible
  // result, and a failed one has no generated file to fall back on.
  AirportFile airport;
  airport.code = icao;
  linkAirportToArchive(&airport, bglPath, packagesFolder);
}

}  // namespace tlx
