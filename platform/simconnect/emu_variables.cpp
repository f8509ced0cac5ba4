// The emulated simulator's variables, units and event names, and the packing of data blocks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/simconnect/emu_state.h"

namespace tlx::emu {
namespace {

// Translates variable and unit names into enum values and factors, and packs object values into
// data blocks and back. gf_variableByName and gf_unitFactor resolve what a Field needs;
// gf_buildBlock then divides a base value by the field's factor, and gf_applyBlock multiplies by
// it to store a value. Both directions use lf_storedField, so a settable variable is read from the
// place where it is written. Each numeric quantity has one base unit (radians, feet, knots and
// seconds among them), through which the conversions pass.
enum class Quantity : uint8_t { angle, length, speed, time, count, percent, text };

// The quantity decides which units a variable accepts, and marks the text variables, which take
// none.
struct VariableInfo {
  std::string_view name;  // upper case
  Variable var;
  Quantity quantity;
};

// Needs a row for each value of Variable, because lf_info relies on finding one. Names must be in
// upper case, as the search compares them with upper-cased input.
constexpr std::array<VariableInfo, 25> variables{{
    {"PLANE LATITUDE", Variable::latitude, Quantity::angle},
    {"PLANE LONGITUDE", Variable::longitude, Quantity::angle},
    {"PLANE PITCH DEGREES", Variable::pitch, Quantity::angle},
    {"PLANE BANK DEGREES", Variable::bank, Quantity::angle},
    {"PLANE HEADING DEGREES TRUE", Variable::heading, Quantity::angle},
    {"PLANE ALTITUDE", Variable::altitude, Quantity::length},
    {"VERTICAL SPEED", Variable::verticalSpeed, Quantity::speed},
    {"AIRSPEED TRUE", Variable::airspeedTrue, Quantity::speed},
    {"PLANE ALT ABOVE GROUND", Variable::altAboveGround, Quantity::length},
    {"GROUND VELOCITY", Variable::groundVelocity, Quantity::speed},
    {"ZULU TIME", Variable::zuluTime, Quantity::time},
    {"ZULU DAY OF YEAR", Variable::zuluDayOfYear, Quantity::count},
    {"ZULU YEAR", Variable::zuluYear, Quantity::count},
    {"LIGHT STATES", Variable::lightStates, Quantity::count},
    {"LIGHT ON STATES", Variable::lightOnStates, Quantity::count},
    {"GROUND ALTITUDE", Variable::groundAltitude, Quantity::length},
    {"SIM ON GROUND", Variable::simOnGround, Quantity::count},
    {"ATC ID", Variable::atcId, Quantity::text},
    {"STATIC CG TO GROUND", Variable::staticCgToGround, Quantity::length},
    {"STATIC PITCH", Variable::staticPitch, Quantity::angle},
    {"TITLE", Variable::title, Quantity::text},
    {"ATC MODEL", Variable::atcModel, Quantity::text},
    {"SPOILERS HANDLE POSITION", Variable::spoilersHandle, Quantity::percent},
    {"GENERAL ENG THROTTLE LEVER POSITION:1", Variable::throttle1, Quantity::percent},
    {"GENERAL ENG THROTTLE LEVER POSITION:2", Variable::throttle2, Quantity::percent},
}};

// A value in this unit times the factor gives the base value: 100 METERS are about 328.08 feet.
struct UnitInfo {
  std::string_view name;  // upper case
  Quantity quantity;
  double factor;  // one of these units in the quantity's base unit
};

constexpr double degree = std::numbers::pi / 180.0;
constexpr double feetPerMeter = 1.0 / 0.3048;
// Feet per second to metres per second, then metres per hour, then nautical miles of 1852 m: 1
// ft/s is about 0.5925 knots.
constexpr double knotsPerFootPerSecond = 0.3048 * 3600.0 / 1852.0;

// Matching is exact after trimming and upper-casing, so singular and plural forms each need a row.
constexpr std::array<UnitInfo, 17> units{{
    {"RADIAN", Quantity::angle, 1.0},
    {"RADIANS", Quantity::angle, 1.0},
    {"DEGREE", Quantity::angle, degree},
    {"DEGREES", Quantity::angle, degree},
    {"FEET", Quantity::length, 1.0},
    {"FOOT", Quantity::length, 1.0},
    {"METER", Quantity::length, feetPerMeter},
    {"METERS", Quantity::length, feetPerMeter},
    {"KNOTS", Quantity::speed, 1.0},
    {"KNOT", Quantity::speed, 1.0},
    {"FEET PER SECOND", Quantity::speed, knotsPerFootPerSecond},
    {"SECONDS", Quantity::time, 1.0},
    {"SECOND", Quantity::time, 1.0},
    {"NUMBER", Quantity::count, 1.0},
    {"BOOL", Quantity::count, 1.0},
    {"MASK", Quantity::count, 1.0},
    {"PERCENT", Quantity::percent, 1.0},
}};

// These spellings are the canonical ones that gf_canonicalSystemEvent hands out, and
// gf_queueSystemEvent compares them with regard to case.
constexpr std::array<std::string_view, 5> systemEvents{"Sim", "ObjectAdded", "ObjectRemoved", "FlightLoaded",
                                                       "Frame"};

// Upper case is required here, since gf_isKnownSimEvent upper-cases only the name it is given.
constexpr std::array<std::string_view, 17> simEvents{"GEAR_SET",
                                                     "ENGINE_AUTO_START",
                                                     "ENGINE_AUTO_SHUTDOWN",
                                                     "THROTTLE_SET",
                                                     "FLAPS_SET",
                                                     "SPOILERS_SET",
                                                     "NAV_LIGHTS_SET",
                                                     "BEACON_LIGHTS_SET",
                                                     "LANDING_LIGHTS_SET",
                                                     "TAXI_LIGHTS_SET",
                                                     "STROBES_SET",
                                                     "LOGO_LIGHTS_SET",
                                                     "CABIN_LIGHTS_SET",
                                                     "ALL_LIGHTS_TOGGLE",
                                                     "FREEZE_LATITUDE_LONGITUDE_SET",
                                                     "FREEZE_ALTITUDE_SET",
                                                     "FREEZE_ATTITUDE_SET"};

// Dereferences the search result directly, which is valid only while the table has a row for each
// Variable.
const VariableInfo& lf_info(Variable var) {
  return *std::find_if(variables.begin(), variables.end(),
                       [var](const VariableInfo& info) { return info.var == var; });
}

// Only spaces at the ends are removed, so " feet " matches FEET, while a doubled space inside a
// name does not match.
std::string lf_trimmedUpper(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return gf_upper(text);
}

// Where an object stores a settable variable, and how many base units one stored unit is.
template <typename Object>  // EmuObject or const EmuObject
auto* lf_storedField(Object& object, Variable var, double* basePerStored) {
  // The reference takes over the constness of the object, so that reading a const object yields a
  // const pointer and the one switch serves both directions.
  auto& p = object.pose;
  *basePerStored = 1.0;
  switch (var) {
    // Stored in degrees while the base unit is radians: 47.5 stored is about 0.829 in base units.
    case Variable::latitude:
      *basePerStored = degree;
      return &p.latitudeDeg;
    case Variable::longitude:
      *basePerStored = degree;
      return &p.longitudeDeg;
    // Pitch, bank and heading are stored in radians already, so the factor stays 1.
    case Variable::pitch:
      return &p.pitchRad;
    case Variable::bank:
      return &p.bankRad;
    case Variable::heading:
      return &p.headingRad;
    case Variable::altitude:
      return &p.altitudeFt;
    // Stored in feet per second while speeds have knots as base: 10 stored is about 5.925 in base
    // units.
    case Variable::verticalSpeed:
      *basePerStored = knotsPerFootPerSecond;
      return &p.verticalSpeedFps;
    case Variable::airspeedTrue:
      return &p.airspeedKt;
    case Variable::spoilersHandle:
      return &object.spoilersPercent;
    case Variable::throttle1:
      return &object.throttle1Percent;
    case Variable::throttle2:
      return &object.throttle2Percent;
    default:
      // Null marks a variable that has no settable field of its own. The cast gives this return
      // the same pointer type as the others, which the deduced return type demands.
      return static_cast<decltype(&p.altitudeFt)>(nullptr);
  }
}

// The variable's value in its quantity's base unit (radians, feet, knots, seconds).
double lf_baseValue(const State& state, const EmuObject& object, Variable var) {
  double basePerStored = 1.0;
  // Settable variables are done here; the switch below sees only those without a stored field.
  if (const double* stored = lf_storedField(object, var, &basePerStored)) return *stored * basePerStored;
  const EmuScenario& s = state.scenario;
  // A lambda, so that the title is looked up only for the two variables that need it. A title that
  // is not installed gets the defaults of EmuTitle.
  const auto resting = [&] {
    const EmuTitle* title = gf_findTitle(state, object.title);
    return title ? *title : EmuTitle{};
  };
  switch (var) {
    // The ground is flat: one elevation holds for every position.
    case Variable::altAboveGround:
      return object.pose.altitudeFt - s.groundElevationFt;
    // Only the user reports a ground speed, taken from the airspeed; other objects report 0.
    case Variable::groundVelocity:
      return object.isUser ? object.pose.airspeedKt : 0.0;
    case Variable::groundAltitude:
      return s.groundElevationFt;
    case Variable::simOnGround:
      return object.onGround ? 1.0 : 0.0;
    case Variable::staticCgToGround:
      return resting().staticCgFt;
    case Variable::staticPitch:
      return resting().staticPitchRad;
    // Both variables give the same mask, the scenario's lights for the user and 0 for other
    // objects.
    case Variable::lightStates:
    case Variable::lightOnStates:
      return object.isUser ? static_cast<double>(s.userLights) : 0.0;
    default:
      break;
  }
  // Zulu date and time from the scenario's start plus the simulator time.
  double seconds = s.zuluSeconds + state.simTimeS;
  int day = s.zuluDayOfYear;
  int year = s.zuluYear;
  // Each pass carries one day over. A start on day 365 of 2023 at 86000 s, 1000 s into the run,
  // gives 87000 s, which becomes 600 s on day 1 of 2024.
  while (seconds >= 86400.0) {
    seconds -= 86400.0;
    // Century years are leap years only when divisible by 400: 2000 has 366 days, 1900 has 365.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (++day > (leap ? 366 : 365)) day = 1, ++year;
  }
  if (var == Variable::zuluTime) return seconds;
  if (var == Variable::zuluDayOfYear) return day;
  return year;
}

// Expects a text variable: whatever is neither ATC ID nor TITLE is answered as ATC MODEL, which is
// empty for objects other than the user.
std::string lf_textValue(const State& state, const EmuObject& object, Variable var) {
  if (var == Variable::atcId) return object.atcId;
  if (var == Variable::title) return object.title;
  return object.isUser ? state.scenario.userModel : std::string();  // ATC MODEL
}

// Copies the bytes as they lie in memory, with no padding between fields, so a field's offset is
// the sum of the sizes before it.
void lf_put(std::vector<std::byte>* block, const void* bytes, size_t size) {
  const auto* first = static_cast<const std::byte*>(bytes);
  block->insert(block->end(), first, first + size);
}

// 0 stands for a length that depends on the text. Numeric fields take 8 bytes, whether floating
// point or whole.
size_t lf_fieldSize(SimDataType type) {
  return type == SimDataType::string32 ? 32 : type == SimDataType::stringV ? 0 : 8;
}

}  // namespace

std::optional<Variable> gf_variableByName(std::string_view name) {
  const std::string upper = lf_trimmedUpper(name);
  for (const VariableInfo& info : variables)
    if (info.name == upper) return info.var;
  return std::nullopt;
}

bool gf_isTextVariable(Variable var) { return lf_info(var).quantity == Quantity::text; }

std::optional<double> gf_unitFactor(Variable var, std::string_view unitName) {
  const Quantity quantity = lf_info(var).quantity;
  const std::string upper = lf_trimmedUpper(unitName);
  // A text has no unit, so only an empty or blank unit name fits, and the factor is a neutral 1.
  if (quantity == Quantity::text) return upper.empty() ? std::optional<double>(1.0) : std::nullopt;
  // The quantity must match too: FEET is a known unit but gives no factor for a latitude.
  for (const UnitInfo& unit : units)
    if (unit.name == upper && unit.quantity == quantity) return unit.factor;
  return std::nullopt;
}

size_t gf_blockSize(const Definition& definition) {
  size_t size = 0;
  for (const Field& field : definition.fields) {
    // One text of variable length makes the whole size unknown. Otherwise the sizes add up: two
    // float64 fields and a string32 give 48. A definition without fields also yields 0.
    if (field.type == SimDataType::stringV) return 0;
    size += lf_fieldSize(field.type);
  }
  return size;
}

std::vector<std::byte> gf_buildBlock(const State& state, const Definition& definition,
                                     const EmuObject& object) {
  std::vector<std::byte> block;
  for (const Field& field : definition.fields) {
    // The field's data type, not its variable, decides between the text and the number path.
    if (field.type == SimDataType::string32 || field.type == SimDataType::stringV) {
      std::string text = lf_textValue(state, object, field.var);
      if (field.type == SimDataType::string32) {
        // Cutting at 31 bytes leaves room for a terminating zero, and the padding below fills the
        // field to exactly 32 bytes, which the offsets of later fields depend on.
        text = gf_cutUtf8(text, 31);
        text.resize(32, '\0');
      } else {
        // A variable-length text takes its own bytes plus the terminator, so "ABC" occupies 4.
        text.push_back('\0');
      }
      lf_put(&block, text.data(), text.size());
      continue;
    }
    // For example, an altitude of 1000 ft requested in METERS is 1000 / 3.28084, about 304.8.
    const double value = lf_baseValue(state, object, field.var) / field.unitFactor;
    if (field.type == SimDataType::float64) {
      lf_put(&block, &value, sizeof value);
    } else {
      // The small addition keeps a value that conversion left just under a whole number, such as
      // 2.9999999999, from becoming 2. Floor rounds negative values down: -0.5 becomes -1, where a
      // plain cast would give 0.
      const auto whole = static_cast<int64_t>(std::floor(value + 1e-9));
      lf_put(&block, &whole, sizeof whole);
    }
  }
  return block;
}

// Walks the block with the same field sizes as gf_buildBlock, but passes over what cannot be set
// instead of refusing the block.
bool gf_applyBlock(const Definition& definition, std::span<const std::byte> block, EmuObject* object) {
  bool pose = false;
  size_t offset = 0;
  for (const Field& field : definition.fields) {
    const size_t size = lf_fieldSize(field.type);
    double basePerStored = 1.0;
    double* stored = lf_storedField(*object, field.var, &basePerStored);
    // Skipped are variables without a stored field, text fields, and numbers that the block is too
    // short to hold in full.
    if (stored && size == 8 && offset + size <= block.size()) {
      // The value goes through the base unit into the stored one: a latitude of 0.829 RADIANS is
      // multiplied by 1 and divided by the degree factor, giving about 47.5 degrees.
      double value = 0;
      if (field.type == SimDataType::float64) {
        // Copied with memcpy because the bytes at this offset need not be aligned for a double.
        std::memcpy(&value, block.data() + offset, 8);
      } else {
        int64_t whole = 0;
        std::memcpy(&whole, block.data() + offset, 8);
        value = static_cast<double>(whole);
      }
      *stored = value * field.unitFactor / basePerStored;
      // Relies on the order of the enum: latitude to airspeedTrue must stay its first values. The
      // spoiler and throttle positions come later, so they are stored without counting as pose.
      pose = pose || field.var <= Variable::airspeedTrue;
    }
    // Advances for skipped fields too, or the fields after them would be read from the wrong
    // place.
    offset += size;
  }
  return pose;
}

// Ignores case, so "objectadded" gives "ObjectAdded". Spaces are not trimmed, unlike in variable
// and unit names.
std::string gf_canonicalSystemEvent(std::string_view name) {
  const std::string upper = gf_upper(name);
  for (std::string_view event : systemEvents)
    if (gf_upper(event) == upper) return std::string(event);
  return {};
}

// Case does not matter here either; spaces around the name make it unknown.
bool gf_isKnownSimEvent(std::string_view name) {
  const std::string upper = gf_upper(name);
  return std::find(simEvents.begin(), simEvents.end(), upper) != simEvents.end();
}

std::string gf_upper(std::string_view text) {
  std::string upper(text);
  // Only the letters a to z change, whatever the locale, so the bytes of multi-byte UTF-8
  // characters stay intact.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string gf_cutUtf8(std::string_view text, size_t maxBytes) {
  // Beyond this return the text is longer than maxBytes, which makes text[end] below a valid index
  // from the start.
  if (text.size() <= maxBytes) return std::string(text);
  // The loop tests the first byte left out; if it continues a character, the cut moves back to
  // that character's start. "abé" has 4 bytes, so a limit of 3 would split the é, and the result
  // is "ab".
  size_t end = maxBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

}  // namespace tlx::emu
