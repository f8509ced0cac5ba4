// Reading the emulated simulator's scenario file and the installed titles it names.
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <numbers>
#include <pugixml.hpp>
#include <stdexcept>

#include "platform/simconnect/emulator.h"

namespace tlx {
namespace {

using nlohmann::json;

// Turns a scenario's JSON text into an EmuScenario and refuses what does not fit.
// gf_emuReadScenario parses the file and lf_scenarioFrom reads the top-level keys, leaving the
// user's track and the titles to their own readers. Values read through lf_read are optional: a
// missing or null key keeps what the target already held. Errors are thrown from whatever depth
// finds them, and gf_emuReadScenario adds the path to the message.
constexpr double degree = std::numbers::pi / 180.0;
constexpr std::string_view defaultLiveriesFile = "output/LiveriesScanned.xml";

// Refuses keys the reader does not know, so that a misspelt key does not go unnoticed.
void lf_checkKeys(const json& object, std::string_view where, std::initializer_list<std::string_view> keys) {
  // Tested first, because items() would also walk an array, with its indexes as keys, and the
  // message would then complain of an unknown key '0'.
  if (!object.is_object()) throw std::runtime_error(fmt::format("{} must be an object", where));
  for (const auto& [key, value] : object.items())
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
      throw std::runtime_error(fmt::format("unknown key '{}' in {}", key, where));
}

// Leaves the target untouched when the key is missing or null, so callers put the default there
// beforehand. A value of the wrong type, such as a text for a number, makes get throw.
template <typename T>
void lf_read(const json& object, const char* key, T* out) {
  const auto it = object.find(key);
  if (it != object.end() && !it->is_null()) *out = it->get<T>();
}

// Overload resolution prefers this more specialised form for optional targets, so the JSON is read
// as a plain T. The target stays as it was when the key is missing or null.
template <typename T>
void lf_read(const json& object, const char* key, std::optional<T>* out) {
  const auto it = object.find(key);
  if (it != object.end() && !it->is_null()) *out = it->get<T>();
}

EmuTrackPoint lf_trackPoint(const json& point) {
  // Only unknown keys are refused here; a point that leaves keys out keeps the defaults of
  // EmuTrackPoint for them.
  lf_checkKeys(point, "a track point",
               {"t", "lat", "lon", "alt_ft", "heading_deg", "gs_kt", "on_ground", "pitch_deg", "bank_deg"});
  EmuTrackPoint p;
  lf_read(point, "t", &p.timeS);
  lf_read(point, "lat", &p.latitudeDeg);
  lf_read(point, "lon", &p.longitudeDeg);
  lf_read(point, "alt_ft", &p.altitudeFt);
  lf_read(point, "heading_deg", &p.headingDeg);
  lf_read(point, "gs_kt", &p.groundSpeedKt);
  lf_read(point, "on_ground", &p.onGround);
  lf_read(point, "pitch_deg", &p.pitchDeg);
  lf_read(point, "bank_deg", &p.bankDeg);
  return p;
}

void lf_readUser(const json& user, EmuScenario* scenario) {
  lf_checkKeys(user, "\"user\"", {"object_id", "title", "model", "atc_id", "lights", "track"});
  lf_read(user, "object_id", &scenario->userObjectId);
  lf_read(user, "title", &scenario->userTitle);
  lf_read(user, "model", &scenario->userModel);
  lf_read(user, "atc_id", &scenario->userAtcId);
  lf_read(user, "lights", &scenario->userLights);
  // A track that is present but null is not taken as missing: it fails the array test below.
  if (const auto track = user.find("track"); track != user.end()) {
    if (!track->is_array()) throw std::runtime_error("\"track\" must be an array");
    for (const json& point : *track) scenario->userTrack.push_back(lf_trackPoint(point));
    // Starting at 1 leaves empty and one-point tracks alone. Equal times pass: 0, 5, 5 is
    // accepted, while 0, 5, 3 is refused.
    for (size_t i = 1; i < scenario->userTrack.size(); ++i)
      if (scenario->userTrack[i].timeS < scenario->userTrack[i - 1].timeS)
        throw std::runtime_error("the track's times must not go back");
  }
}

void lf_readTitlesFile(const std::filesystem::path& path, const EmuTitle& resting, EmuScenario* scenario) {
  pugi::xml_document document;
  if (!document.load_file(path.c_str()))
    throw std::runtime_error(fmt::format("cannot read the liveries file {}", path.string()));
  // pugixml returns null nodes for missing children, so a well-formed file without root/liveries
  // adds no titles and raises no error.
  for (const pugi::xml_node livery : document.child("root").child("liveries").children()) {
    // The liveries file supplies names only; the resting height and pitch come from the scenario's
    // defaults.
    EmuTitle title = resting;
    title.title = livery.attribute("title").as_string();
    // A missing attribute reads as an empty text, so elements without a title are skipped here.
    if (!title.title.empty()) scenario->titles.push_back(title);
  }
}

void lf_readTitles(const json& root, EmuScenario* scenario) {
  // The defaults must be read before any title, since both the listed titles and those of the
  // liveries file start as copies of this one.
  EmuTitle resting;
  lf_read(root, "default_static_cg_ft", &resting.staticCgFt);
  double pitchDeg = 0;
  lf_read(root, "default_static_pitch_deg", &pitchDeg);
  // The scenario gives degrees, EmuTitle holds radians: 3 degrees become about 0.0524.
  resting.staticPitchRad = pitchDeg * degree;

  std::vector<EmuTitle> listed;
  if (const auto titles = root.find("titles"); titles != root.end()) {
    if (!titles->is_array()) throw std::runtime_error("\"titles\" must be an array");
    for (const json& entry : *titles) {
      lf_checkKeys(entry, "a title", {"title", "static_cg_ft", "static_pitch_deg"});
      EmuTitle title = resting;
      lf_read(entry, "title", &title.title);
      lf_read(entry, "static_cg_ft", &title.staticCgFt);
      // The default goes back to degrees so that a missing key keeps it. With a default of 3
      // degrees, an entry without its own pitch ends at 3 degrees again, and one with 5 ends at
      // about 0.0873 radians.
      double entryPitchDeg = resting.staticPitchRad / degree;
      lf_read(entry, "static_pitch_deg", &entryPitchDeg);
      title.staticPitchRad = entryPitchDeg * degree;
      listed.push_back(title);
    }
  }
  std::string liveriesFile;
  lf_read(root, "liveries_file", &liveriesFile);
  // A liveries file named in the scenario must be readable, or reading fails. The default file is
  // tried only when the "titles" key is absent and the file exists, so even an empty "titles"
  // array keeps it out.
  if (!liveriesFile.empty())
    lf_readTitlesFile(liveriesFile, resting, scenario);
  else if (!root.contains("titles") && std::filesystem::exists(defaultLiveriesFile))
    lf_readTitlesFile(defaultLiveriesFile, resting, scenario);
  // A listed title gives its own resting values to the same title of the liveries file.
  std::erase_if(scenario->titles, [&](const EmuTitle& title) {
    return std::any_of(listed.begin(), listed.end(),
                       [&](const EmuTitle& l) { return l.title == title.title; });
  });
  // Appended after the erase above, so a title in both sources appears with its listed values.
  // File titles A and B with listed B and C give A, B, C.
  scenario->titles.insert(scenario->titles.end(), listed.begin(), listed.end());
}

EmuScenario lf_scenarioFrom(const json& root) {
  // Runs before any value is read, so a misspelt top-level key is reported ahead of other errors.
  // A new key must be added to this list as well as read below.
  lf_checkKeys(root, "the scenario",
               {"simulator",
                "application_name",
                "application_version",
                "frame_rate",
                "launch_after_s",
                "quit_after_s",
                "load_flight_after_s",
                "flight_running",
                "version_mismatch",
                "ground_elevation_ft",
                "first_ai_object_id",
                "max_objects",
                "added_delay_frames",
                "removed_delay_frames",
                "user",
                "zulu",
                "titles",
                "liveries_file",
                "default_static_cg_ft",
                "default_static_pitch_deg"});
  EmuScenario scenario;
  lf_read(root, "simulator", &scenario.simulatorYear);
  if (scenario.simulatorYear != 2020 && scenario.simulatorYear != 2024)
    throw std::runtime_error(
        fmt::format("\"simulator\" must be 2020 or 2024, not {}", scenario.simulatorYear));
  lf_read(root, "application_name", &scenario.applicationName);
  if (const auto version = root.find("application_version"); version != root.end()) {
    // Anything but an array of numbers throws here, null included; the length is checked
    // separately because the vector takes any number of entries.
    const auto numbers = version->get<std::vector<uint32_t>>();
    if (numbers.size() != 4) throw std::runtime_error("\"application_version\" must hold 4 numbers");
    scenario.applicationVersion = SimVersion{numbers[0], numbers[1], numbers[2], numbers[3]};
  }
  lf_read(root, "frame_rate", &scenario.frameRate);
  // The clocks are frame counts divided by this rate, so zero must never get through.
  if (!(scenario.frameRate > 0 && scenario.frameRate <= 1000))
    throw std::runtime_error("\"frame_rate\" must lie above 0 and at most 1000");
  lf_read(root, "launch_after_s", &scenario.launchAfterS);
  lf_read(root, "quit_after_s", &scenario.quitAfterS);
  lf_read(root, "load_flight_after_s", &scenario.loadFlightAfterS);
  lf_read(root, "flight_running", &scenario.flightRunning);
  lf_read(root, "version_mismatch", &scenario.versionMismatch);
  lf_read(root, "ground_elevation_ft", &scenario.groundElevationFt);
  lf_read(root, "first_ai_object_id", &scenario.firstAiObjectId);
  lf_read(root, "max_objects", &scenario.maxObjects);
  lf_read(root, "added_delay_frames", &scenario.addedDelayFrames);
  lf_read(root, "removed_delay_frames", &scenario.removedDelayFrames);
  // Zero is allowed for each of the three.
  if (scenario.addedDelayFrames < 0 || scenario.removedDelayFrames < 0 || scenario.maxObjects < 0)
    throw std::runtime_error("delays and \"max_objects\" must not be negative");
  if (const auto user = root.find("user"); user != root.end()) lf_readUser(*user, &scenario);
  if (const auto zulu = root.find("zulu"); zulu != root.end()) {
    lf_checkKeys(*zulu, "\"zulu\"", {"year", "day_of_year", "seconds"});
    lf_read(*zulu, "year", &scenario.zuluYear);
    lf_read(*zulu, "day_of_year", &scenario.zuluDayOfYear);
    lf_read(*zulu, "seconds", &scenario.zuluSeconds);
    // Keeping the start below 86400 seconds means that it lies within the given day; lf_baseValue
    // carries later times over into the following days.
    if (scenario.zuluDayOfYear < 1 || scenario.zuluDayOfYear > 366 || scenario.zuluSeconds < 0 ||
        scenario.zuluSeconds >= 86400)
      throw std::runtime_error("\"zulu\" needs a day of year 1 to 366 and seconds 0 to 86399");
  }
  // Reads the rest of the root object: the titles, the liveries file and the resting defaults.
  lf_readTitles(root, &scenario);
  return scenario;
}

}  // namespace

EmuScenario gf_emuReadScenario(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Tested outside the try block, so that this message does not get the path put in front a second
  // time.
  if (!file)
    throw std::runtime_error(fmt::format("Emulated simulator scenario {}: cannot be read", path.string()));
  // Parse errors, wrong types and refused values all leave as a runtime_error that names the file;
  // the original exception type is not kept.
  try {
    return lf_scenarioFrom(json::parse(file));
  } catch (const std::exception& e) {
    throw std::runtime_error(fmt::format("Emulated simulator scenario {}: {}", path.string(), e.what()));
  }
}

}  // namespace tlx
