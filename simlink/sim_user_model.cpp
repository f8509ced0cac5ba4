// The user's aircraft title and model, and the ICAO type, half wing span and category taken
// from them.
#include "simlink/sim_user_model.h"

#include <fmt/format.h>

#include <array>
#include <mutex>
#include <string_view>
#include <utility>

#include "core/log.h"
#include "core/status_line.h"
#include "core/user_error.h"
#include "platform/simconnect/sim_api.h"
#include "refdata/aircraft_database.h"
#include "refdata/aircraft_types.h"
#include "simlink/sim_link.h"

namespace tlx {
namespace {

// Turns the simulator's title and model replies into the half wing span and category that other
// code reads from the atomics, and into a title for the window. onUserTitle stores the title;
// onUserModel then maps the model text with lf_icaoType, looks up the span, falls back on the
// title and hands the result to lf_publish. The title has to be stored first: without it a bare
// "737" gets no variant and the title fallback finds nothing. gf_resetUserModel puts everything
// back for the next run.
constexpr size_t titleCharacters = 48;
constexpr size_t modelBytes = 32;  // STRING32
constexpr std::string_view textMarker = ".0.text";

struct Rename {
  std::string_view from;
  std::string_view to;
};

// Models whose text is no ICAO type.
constexpr std::array<Rename, 4> modelRenames{{
    {"A350-900", "A359"},
    {"N738B", "B38M"},
    {"777", "772"},
    {"A330-200 (RR)", "A332"},
}};

// The variant of a "737" by a text in its title, tested in this order.
constexpr std::array<Rename, 4> b737ByTitle{{
    {"DG 737-800", "B738"},
    {"DG 737-700", "B737"},
    {"DG 737-600", "B736"},
    {"DG 737-900", "B739"},
}};

// Titles that name the type of a model the database does not know.
constexpr std::array<Rename, 3> typeByTitleStart{{
    {"Aerosoft A319", "A319"},
    {"Aerosoft A320", "A320"},
    {"Aerosoft A321", "A321"},
}};

// Guards only the copy the window reads. userTitle has no lock, so the handlers and the reset must
// not run at the same time.
std::mutex titleTextMutex;
std::string userAircraftTitle;  // guarded by titleTextMutex
std::string userTitle;          // SimClient thread: the last title reported

// The lock ends before the repaint, so a repaint that reads the title back through
// gf_userAircraftTitle does not wait for a mutex its own thread holds.
void lf_showTitle(std::string_view title) {
  {
    std::lock_guard lock(titleTextMutex);
    userAircraftTitle = title;
  }
  gf_repaintSimStatus();
}

void lf_setModelKnown(bool known) {
  userModelKnown.store(known);
  gf_repaintSimStatus();
}

// The flag goes last, with release order: a reader that loads it with acquire order and sees true
// also sees the half span and category stored before it.
void lf_publish(double halfSpan, AircraftCategory category) {
  userHalfSpan.store(halfSpan);
  userCategory.store(category);
  userDataKnown.store(true, std::memory_order_release);
}

void lf_publish(double halfSpan) { lf_publish(halfSpan, userCategory.load()); }

// The first count characters of a UTF-8 text.
std::string_view lf_firstCharacters(std::string_view text, size_t count) {
  size_t end = 0;
  for (size_t characters = 0; end < text.size(); ++end) {
    // UTF-8 continuation bytes have the top bits 10 and are not counted, so the cut falls between
    // characters. For the bytes C3 A9 41 and a count of 1 the loop stops at 41 and keeps two
    // bytes.
    const bool startsCharacter = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (startsCharacter && characters++ == count) break;
  }
  return text.substr(0, end);
}

bool lf_hasKnownSpan(std::string_view type) {
  return gf_isKnownAircraftType(type) && gf_halfWingspanOf(type) != 0;
}

// "ATCCOM.AC_MODEL_A320.0.text": the 4, 3 or 2 characters before the marker, the first that
// is a type with a known span; the model itself when none is, or when it holds too few
// characters before the marker.
std::string lf_typeBeforeMarker(std::string_view model, size_t markerAt) {
  // Longest first: "AC_MODEL_772.0.text" tries "_772", then "772", and gets to "72" only if
  // neither has a known span.
  for (const size_t length : {4U, 3U, 2U}) {
    // With too few characters before the marker, the unsigned subtraction below would wrap.
    if (markerAt < length) continue;
    const std::string_view candidate = model.substr(markerAt - length, length);
    if (lf_hasKnownSpan(candidate)) return std::string(candidate);
  }
  return std::string(model);
}

std::string lf_icaoType(std::string_view model, std::string_view title) {
  for (const Rename& rename : modelRenames)
    if (model == rename.from) return std::string(rename.to);
  if (model.size() > 6)
    if (const size_t at = model.find(textMarker); at != std::string_view::npos)
      return lf_typeBeforeMarker(model, at);
  // At least two characters must follow the prefix: "$$:A320" gives "A320", while "$$:A" stays as
  // it is.
  if (model.size() > 4 && model.starts_with("$$:")) return std::string(model.substr(3));
  if (model == "737")
    for (const Rename& variant : b737ByTitle)
      if (title.find(variant.from) != std::string_view::npos) return std::string(variant.to);
  return std::string(model);
}

std::string_view lf_typeFromTitle(std::string_view title) {
  for (const Rename& start : typeByTitleStart)
    if (title.starts_with(start.from)) return start.to;
  return {};
}

// CRJ7 supplies the span, or the database's largest when CRJ7 has none. The category stays what
// was stored before, which is Light after a reset.
void lf_noModel() {
  lf_showTitle("Unknown (encrypted?) aircraft");
  gf_setStatusText("171: No model info from your user aircraft received in SimConnect, CRJ7 is taken instead",
                   true);
  const double halfSpan = gf_halfWingspanOf("CRJ7");
  lf_publish(halfSpan != 0 ? halfSpan : gf_dbase().maxHalfWingspan);
}

void lf_takeModel(std::string_view rawModel) {
  if (rawModel.empty()) return lf_noModel();
  gf_logIndentedLine("model raw: {}", rawModel);
  std::string model = lf_icaoType(rawModel, userTitle);
  std::string line = "SimConnect: User aircraft model: " + model;

  if (model.find("camerapod") != std::string::npos || model.find("Crew Vessel") != std::string::npos) {
    lf_setModelKnown(true);
    lf_publish(gf_halfWingspanOf("E190"), AircraftCategory::Light);
    gf_logIndentedLine(line);
    return;
  }

  const double largest = gf_dbase().maxHalfWingspan;
  // A half span equal to the largest stands for "unknown" from here on. ICAO type designators have
  // at most four characters, so a longer text gets it without a look-up.
  double halfSpan = model.size() < 5 ? gf_halfWingspanOf(model) : largest;
  if (halfSpan == largest) {
    if (const std::string_view type = lf_typeFromTitle(userTitle); !type.empty()) {
      model = type;
      line = "SimConnect: User aircraft model deduced from title: " + model;
      halfSpan = gf_halfWingspanOf(model);
      if (halfSpan == 0) halfSpan = largest;
    }
    if (halfSpan == largest) {
      lf_setModelKnown(false);
      gf_setStatusText("User aircraft wing span unknown, max is taken instead, please report in my Forum!",
                       true);
    }
  }
  if (halfSpan != largest) {
    lf_setModelKnown(true);
    // Nautical miles to metres: 0.00967 nm is logged as 17.9 meter.
    line += fmt::format(", half wing span: {:.1F} meter", halfSpan * 1852);
  }
  // Has to follow the title fallback, which may have replaced the model.
  const AircraftCategory category = gf_aircraftCategory(model);
  line += fmt::format(", category: {}", gf_aircraftCategoryName(category));
  lf_publish(halfSpan, category);
  gf_logIndentedLine(line);
}

}  // namespace

std::atomic<double> userHalfSpan{0};
std::atomic<AircraftCategory> userCategory{AircraftCategory::Light};
std::atomic<bool> userDataKnown{false};
std::atomic<bool> userModelKnown{true};

std::string gf_userAircraftTitle() {
  std::lock_guard lock(titleTextMutex);
  return userAircraftTitle;
}

void onUserTitle(const SimReceived& message) {
  const std::string reported = gf_simDataString(message, 0, message.data.size());
  if (reported.empty()) {
    gf_logLine("! Title of your aircraft is empty?");
    return;
  }
  const std::string_view title = lf_firstCharacters(reported, titleCharacters);
  // Compares the cut title, so titles that differ only after 48 characters count as the same.
  if (title == userTitle) return;
  lf_showTitle(title);
  userTitle = title;
  gf_logIndentedLine("SimConnect: User aircraft title: {}", title);
}

void onUserModel(const SimReceived& message) {
  // A UserErrorException from the mapping keeps its own number; other standard exceptions become
  // 73.
  try {
    lf_takeModel(gf_simDataString(message, 0, modelBytes));
  } catch (const UserErrorException&) {
    throw;
  } catch (const std::exception&) {
    throw UserErrorException(73, "It looks like you have not selected an aircraft as user vehicle");
  }
}

// These values repeat the initial ones above, so that a second run starts like the first.
void gf_resetUserModel() {
  userTitle.clear();
  {
    std::lock_guard lock(titleTextMutex);
    userAircraftTitle.clear();
  }
  userHalfSpan.store(0);
  userCategory.store(AircraftCategory::Light);
  userDataKnown.store(false);
  userModelKnown.store(true);
}

}  // namespace tlx
