// Writing airport stand files.
#include "airports/airport_file.h"

#include <fmt/format.h>

#include <cmath>
#include <gsl/narrow>
#include <string>
#include <system_error>

#include "core/geodesy.h"
#include "core/log.h"
#include "core/version.h"
#include "core/xml_meta.h"
#include "platform/system/whole_file.h"
#include "refdata/flight_texts.h"
#include "refdata/registrations.h"

namespace tlx {
namespace {

// Builds the XML document of one stand file in memory and then saves it. saveAirportFile has the
// meta header written first, lets writeAirportParameters add the parameters, and then appends one
// "parkpos" per stand. The mode, the stand's manual flag and the file's handmade flag choose
// between a full description and just the changes. The helpers below append to nodes of that one
// document, and saving is the last step, so a failure or exception while building leaves the
// target as it was.
const char* lf_boolText(bool value) { return value ? "true" : "false"; }

// pugixml takes a null-terminated string here, which a string_view does not promise, hence the
// copy. pugixml keeps its own copy of the value, so text may end with this call.
void lf_appendAttribute(pugi::xml_node* node, const char* name, std::string_view value) {
  const std::string text(value);
  node->append_attribute(name).set_value(text.c_str());
}

void lf_appendParameter(pugi::xml_node* parameters, const char* name, std::string_view value) {
  pugi::xml_node parameter = parameters->append_child("parameter");
  // pugixml returns a null node when it cannot append; the parameter is then skipped and the save
  // goes on.
  if (!parameter) return;
  lf_appendAttribute(&parameter, "name", name);
  lf_appendAttribute(&parameter, "value", value);
}

void lf_appendIntParameter(pugi::xml_node* parameters, const char* name, int32_t value) {
  lf_appendParameter(parameters, name, fmt::format("{}", value));
}

void lf_appendBoolParameter(pugi::xml_node* parameters, const char* name, bool value) {
  lf_appendParameter(parameters, name, lf_boolText(value));
}

// The record holds the heading in radians and the radius in nautical miles, while the file has
// degrees and metres: a heading of pi is written as "180.0", a radius of 0.005 as "9.3" (9.26 m).
// Six decimals of a degree keep the position to about 0.1 m.
void lf_appendFullStand(pugi::xml_node* parkpos, const Stand& stand) {
  lf_appendAttribute(parkpos, "latitude", fmt::format("{:.6f}", stand.latitude));
  lf_appendAttribute(parkpos, "longitude", fmt::format("{:.6f}", stand.longitude));
  lf_appendAttribute(parkpos, "heading", fmt::format("{:.1f}", stand.heading * kRadiansToDegrees));
  lf_appendAttribute(parkpos, "radius", fmt::format("{:.1f}", stand.radius * kMetresPerNm));
  // A helipad carries "heli" in place of "cargo", so one element has one or the other.
  if (stand.helipad) {
    lf_appendAttribute(parkpos, "heli", "true");
  } else {
    lf_appendAttribute(parkpos, "cargo", lf_boolText(stand.cargo));
  }
  lf_appendAttribute(parkpos, "ramp", lf_boolText(stand.ramp));
  if (stand.manual) lf_appendAttribute(parkpos, "manual", "true");
}

// Each changed value follows its own flag. A stand with neither change gets no attribute here, but
// its "parkpos" still has the id and the usage records.
void lf_appendChanges(pugi::xml_node* parkpos, const Stand& stand) {
  if (stand.radiusChanged) {
    lf_appendAttribute(parkpos, "radius_change", "true");
    lf_appendAttribute(parkpos, "radius", fmt::format("{:.1f}", stand.radius * kMetresPerNm));
  }
  if (stand.cargoChanged) {
    lf_appendAttribute(parkpos, "cargo_change", "true");
    lf_appendAttribute(parkpos, "cargo", lf_boolText(stand.cargo));
  }
}

void lf_appendOptions(pugi::xml_node* parkpos, const Stand& stand) {
  for (const StandOption& option : stand.options) {
    // Number 0 is left out silently, before the half hours are looked at, so it causes no error
    // line.
    if (option.number == 0) continue;
    // Converted before "opt" is appended, so a record that fails leaves no half-filled element
    // behind; the stand's other records are still written.
    const auto hours = gf_bitsetToHours(option.halfHours);
    if (!hours) {
      gf_logError("bit set problem: {} {} {}", option.registration, option.callsign,
                  gf_airlineTypeText(option));
      continue;
    }
    pugi::xml_node opt = parkpos->append_child("opt");
    if (!opt) continue;
    lf_appendAttribute(&opt, "reg", option.registration);
    // The reader takes airline and type of a known registration from the database.
    if (!gf_findRegistration(option.registration)) {
      lf_appendAttribute(&opt, "airl", option.airline);
      lf_appendAttribute(&opt, "type", option.type);
    }
    if (!option.hard) lf_appendAttribute(&opt, "soft", "true");
    lf_appendAttribute(&opt, "day", fmt::format("{}", option.day));
    lf_appendAttribute(&opt, "hh", *hours);
    // Two callsigns share one attribute, joined by ":", as in "AB1:AB2". A second callsign without
    // a first one is not written.
    if (!option.callsign.empty()) {
      lf_appendAttribute(
          &opt, "cs", option.callsign2.empty() ? option.callsign : option.callsign + ":" + option.callsign2);
    }
    if (option.coupled) lf_appendAttribute(&opt, "cpl", "true");
  }
}

}  // namespace

// The ending is added to the text because replace_extension would cut a name at its last dot:
// "a.b" has to become "a.b.xml", not "a.xml".
std::filesystem::path xmlFileName(std::string_view name) {
  return std::filesystem::path(std::string(name) + ".xml");
}

std::filesystem::path txtFileName(std::string_view name) {
  return std::filesystem::path(std::string(name) + ".txt");
}

bool writeAirportParameters(pugi::xml_node* root, const AirportFile& file, AirportFileMode mode) {
  pugi::xml_node parameters = root->append_child("parameters");
  if (!parameters) return false;
  const bool generated = mode == AirportFileMode::Generated;
  lf_appendParameter(&parameters, "airport_name", file.airportName);
  lf_appendParameter(&parameters, "publisher", file.publisher);
  if (file.handmade) lf_appendParameter(&parameters, "handmade", "true");
  if (file.handmade || generated) lf_appendIntParameter(&parameters, "altitude", file.altitude);
  // The airport scan tells its own files from hand-made ones by this parameter. Without it the
  // next scan would move generated files to the backup folder.
  if (generated) lf_appendIntParameter(&parameters, "num_parkpos", gsl::narrow<int32_t>(file.stands.size()));
  if (file.handmade) {
    lf_appendIntParameter(&parameters, "Qf_real", file.qfReal);
    lf_appendIntParameter(&parameters, "Qf_soft", file.qfSoft);
  }
  // The publisher itself is written above even when empty; these three source details are added
  // just in that case.
  if (file.publisher.empty()) {
    lf_appendParameter(&parameters, "BGLpath", file.bglPath);
    lf_appendParameter(&parameters, "manufacturer", file.manufacturer);
    lf_appendParameter(&parameters, "creator", file.creator);
  }
  if (!generated) {
    const VisitSettings& settings = file.visitSettings;
    lf_appendIntParameter(&parameters, "RANGE", settings.range);
    lf_appendBoolParameter(&parameters, "AUTO_RANGE", settings.autoRange);
    lf_appendBoolParameter(&parameters, "WEEK", settings.week);
    lf_appendBoolParameter(&parameters, "PARK_SOFT", settings.parkSoft);
    lf_appendIntParameter(&parameters, "parking_percentage", settings.parkingPercentage);
    lf_appendBoolParameter(&parameters, "INITIAL_LOAD_ONLY", settings.initialLoadOnly);
    // Hours become half hours less one: 24.0 gives 47 and 0.5 gives 0. The exception for a value
    // outside int32_t leaves saveAirportFile before anything is saved.
    lf_appendIntParameter(&parameters, "MAX_FIT",
                          gsl::narrow<int32_t>(std::round(2.0 * settings.maxFitHours - 1.0)));
    lf_appendBoolParameter(&parameters, "RT_PARKTRAFFIC_ONLY", settings.rtParkTrafficOnly);
    lf_appendIntParameter(&parameters, "MAX_LIVE_SEL", settings.maxLiveSel);
  }
  return true;
}

bool saveAirportFile(const AirportFile& file, const std::filesystem::path& path, AirportFileMode mode,
                     int32_t simType) {
  pugi::xml_document document;
  MetaInfo info;
  info.version = programVersion.toString();
  info.setSimType(simType);
  // Has to run before the lookup of "root" below, which finds the element but does not create it.
  // With no "root" the lookup gives a null node, and appending "parameters" to it fails.
  if (!gf_writeMetaHeader(&document, info)) return false;

  pugi::xml_node root = document.child("root");
  if (!writeAirportParameters(&root, file, mode)) return false;
  pugi::xml_node parkpositions = root.append_child("parkpositions");
  if (!parkpositions) return false;

  for (const Stand& stand : file.stands) {
    pugi::xml_node parkpos = parkpositions.append_child("parkpos");
    if (!parkpos) return false;
    lf_appendAttribute(&parkpos, "id", stand.id);
    if (mode == AirportFileMode::Generated) {
      lf_appendFullStand(&parkpos, stand);
      continue;
    }
    // lf_appendChanges writes no position, so a stand placed by hand needs the full form or its
    // place would be lost.
    if (stand.manual || file.handmade) {
      lf_appendFullStand(&parkpos, stand);
    } else {
      lf_appendChanges(&parkpos, stand);
    }
    lf_appendOptions(&parkpos, stand);
  }

  std::error_code ec;
  // With the error code a failure here does not throw; it shows when the file itself cannot be
  // written. A bare file name has no parent and needs no folder.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  return gf_replaceFile(path, [&document](const std::filesystem::path& temp) {
    return gf_saveXmlWithDeclaration(&document, temp);
  });
}

}  // namespace tlx
