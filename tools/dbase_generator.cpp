// The dbase.xml generator.
#include "tools/dbase_generator.h"

#include <fmt/format.h>

#include <iterator>
#include <random>
#include <set>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace tlx {
namespace {

using Texts = std::vector<std::string>;

// Category of a generated type: index into the sets below; 5 is Light (no set).
enum Cat { Large, Heavy, Buzjet, Rotor, HighPerf, Light, CatCount };

const std::array<Texts, CatCount> realTypes = {{
    {"A318", "A319", "A320", "A321", "A20N", "A21N", "B736", "B737", "B738", "B739",
     "B38M", "B39M", "E170", "E175", "E190", "E195", "CRJ7", "CRJ9", "CRJX", "AT72",
     "AT76", "DH8D", "BCS1", "BCS3", "B712", "MD82", "MD88", "B752", "B753"},
    {"A306", "A310", "A332", "A333", "A339", "A343", "A346", "A359", "A35K", "A388", "B744", "B748",
     "B762", "B763", "B764", "B772", "B77L", "B77W", "B788", "B789", "B78X", "MD11", "IL76"},
    {"C25A", "C25B", "C525", "C550", "C560", "C56X", "C680", "C68A", "C700", "C750", "CL30",
     "CL35", "CL60", "E35L", "E50P", "E55P", "F2TH", "F900", "FA7X", "FA8X", "GL5T", "GL7T",
     "GLEX", "GLF4", "GLF5", "GLF6", "LJ35", "LJ45", "LJ60", "LJ75", "PC24", "H25B"},
    {"EC35", "EC45", "EC30", "EC55", "EC75", "AS50", "AS55", "AS65", "A109", "A139", "A169",
     "A189", "B06",  "B407", "B429", "S76",  "S92",  "R44",  "R22",  "H160", "NH90", "UH60"},
    {"F16", "F18H", "F18S", "F35", "EUFI", "RFAL", "HAWK", "T38", "F15", "A10"},
    {"C172", "C182", "C152", "C208", "PA28", "PA32", "PA34", "PA46", "SR20", "SR22", "BE58",
     "BE36", "BE20", "DA40", "DA42", "DA62", "P28A", "TBM9", "PC12", "DHC6", "C206", "M20P"},
}};

// Typical full spans (m) and their spread per category.
constexpr std::array<double, CatCount> spanBase = {28.0, 47.0, 13.0, 10.0, 9.0, 10.0};
constexpr std::array<double, CatCount> spanRange = {8.0, 33.0, 17.0, 6.0, 4.0, 5.0};

const Texts realAirlines = {
    "DLH", "BAW", "AFR", "KLM", "UAL", "AAL", "DAL", "SWA", "RYR", "EZY", "UAE", "QTR", "SIA", "CPA", "ANA",
    "JAL", "QFA", "ACA", "THY", "SAS", "FIN", "IBE", "TAP", "AUA", "SWR", "EIN", "VIR", "ETD", "KAL", "AAR",
    "CES", "CSN", "CCA", "EVA", "CAL", "MAS", "GIA", "THA", "AIC", "ETH", "KQA", "SAA", "RAM", "MSR", "SVA",
    "ELY", "ASA", "JBU", "NKS", "FFT", "WJA", "AMX", "AVA", "LAN", "TAM", "GLO", "AZU", "EWG", "CFG", "TUI"};
const Texts cargoAirlines = {"UPS", "FDX", "GTI", "CLX", "BOX", "DHK", "ABW", "CKS", "NCA"};
const Texts cargoTypes = {"B744", "B748", "B763", "B77L", "MD11", "A306", "B752", "AT72", "C208"};

// A registration pattern of one country: prefix, then the tail's shape ('L' letter, 'D'
// digit), and the airlines that fly there.
struct RegistrationPattern {
  const char* prefix;
  const char* tail;
  Texts airlines;
};

const std::vector<RegistrationPattern> patterns = {
    {"D-A", "LLL", {"DLH", "EWG", "CFG", "TUI"}},
    {"N", "DDDLL", {"UAL", "AAL", "DAL", "SWA", "JBU", "NKS", "FFT"}},
    {"N", "DDDDD", {"UPS", "FDX", "GTI", "ASA"}},
    {"G-", "LLLL", {"BAW", "EZY", "VIR"}},
    {"F-G", "LLL", {"AFR"}},
    {"F-H", "LLL", {"AFR", "TUI"}},
    {"VH-", "LLL", {"QFA"}},
    {"JA", "DDDL", {"ANA", "JAL"}},
    {"B-", "DDDD", {"CES", "CSN", "CCA", "CPA"}},
    {"C-F", "LLL", {"ACA", "WJA"}},
    {"C-G", "LLL", {"ACA", "WJA"}},
    {"EI-", "LLL", {"RYR", "EIN"}},
    {"PH-", "LLL", {"KLM"}},
    {"HB-", "LLL", {"SWR"}},
    {"OE-", "LLL", {"AUA"}},
    {"9V-S", "LL", {"SIA"}},
    {"A6-", "LLL", {"UAE", "ETD"}},
    {"HL", "DDDD", {"KAL", "AAR"}},
    {"A7-", "LLL", {"QTR"}},
    {"TC-", "LLL", {"THY"}},
    {"B-", "LLLL", {"EVA", "CAL"}},
    {"XA-", "LLL", {"AMX"}},
};

class Generator {
 public:
  explicit Generator(const DbaseGeneratorOptions& options) : options_(options), random_(options.seed) {}

  std::string run();

 private:
  // Portable draws: mt19937 gives the same numbers on every build, distributions do not.
  size_t draw(size_t count) { return count == 0 ? 0 : random_() % count; }
  const std::string& pick(const Texts& texts) { return texts[draw(texts.size())]; }
  bool chance(unsigned percent) { return random_() % 100 < percent; }
  std::string shape(const char* tail);

  void section(const char* name, const std::string& rows);
  static std::string attr(std::string_view text);
  static std::string join(const Texts& texts);

  void makeTypes();
  void makeAirlines();
  void typeSections();
  std::string wingspans();
  std::string similarTypes();
  std::string publishers();
  std::string fixes();
  void airportSections();
  std::string registrations();

  DbaseGeneratorOptions options_;
  std::mt19937 random_;
  std::string out_;
  std::array<Texts, CatCount> types_;
  Texts allTypes_;
  Texts airlines_;
  Texts publisherNames_;
};

std::string Generator::shape(const char* tail) {
  std::string text;
  for (const char* c = tail; *c; ++c)
    text += *c == 'L' ? static_cast<char>('A' + draw(26)) : static_cast<char>('0' + draw(10));
  return text;
}

std::string Generator::attr(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string Generator::join(const Texts& texts) {
  std::string joined;
  for (const auto& text : texts) joined += (joined.empty() ? "" : ",") + text;
  return joined;
}

void Generator::section(const char* name, const std::string& rows) {
  fmt::format_to(std::back_inserter(out_), "{}<{}>\n{}{}</{}>\n", options_.withRoot ? "  " : "", name, rows,
                 options_.withRoot ? "  " : "", name);
}

void Generator::makeTypes() {
  std::set<std::string> seen;
  for (size_t cat = 0; cat < CatCount; ++cat)
    for (const auto& type : realTypes[cat]) types_[cat].push_back(type), seen.insert(type);
  // Made-up types: Z, a letter, a digit and a letter or digit; about the real mix of categories.
  constexpr std::array<Cat, 20> mix = {Light, Light, Light,  Light,  Light, Light,   Light,
                                       Large, Large, Large,  Large,  Large, Large,   Heavy,
                                       Heavy, Heavy, Buzjet, Buzjet, Rotor, HighPerf};
  for (size_t made = 0; made < options_.extraTypes;) {
    // Every draw in its own statement: the order of operands is not fixed by the language.
    std::string type = "Z" + shape("LD");
    type += chance(50) ? shape("L") : shape("D");
    if (!seen.insert(type).second) continue;
    types_[mix[draw(mix.size())]].push_back(type);
    ++made;
  }
  for (const auto& list : types_) allTypes_.insert(allTypes_.end(), list.begin(), list.end());
}

void Generator::makeAirlines() {
  std::set<std::string> seen(realAirlines.begin(), realAirlines.end());
  seen.insert(cargoAirlines.begin(), cargoAirlines.end());
  airlines_.assign(seen.begin(), seen.end());
  for (size_t made = 0; made < options_.extraAirlines;) {
    std::string code = shape("LLL");
    if (seen.insert(code).second) airlines_.push_back(code), ++made;
  }
}

void Generator::typeSections() {
  // Two elements per section, as the maker's file splits long lists; their items merge.
  const auto twoRows = [](const char* element, const Texts& list, const std::string& extra) {
    const size_t half = list.size() / 2;
    return fmt::format("    <{} types=\"{}\"/>\n    <{} types=\"{}{}\"/>\n", element,
                       join(Texts(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(half))), element,
                       join(Texts(list.begin() + static_cast<std::ptrdiff_t>(half), list.end())), extra);
  };
  const bool edge = options_.edgeRows;
  section("aircrafts", twoRows("aircraft", allTypes_, edge ? ",  ZZZ1 ,\tZZZ2,,ZZZ3" : ""));
  section("high_performance", twoRows("hpf", types_[HighPerf], edge ? ",PC24" : ""));
  section("heavy", twoRows("hvy", types_[Heavy], ""));
  section("large", twoRows("lar", types_[Large], edge ? ",A306" : ""));
  section("buzjet", twoRows("bzj", types_[Buzjet], ""));
  section("rotorcraft", twoRows("rot", types_[Rotor], ""));
  section("cargo_types", twoRows("cargo_type", cargoTypes, ""));
}

std::string Generator::wingspans() {
  std::string rows;
  for (size_t cat = 0; cat < CatCount; ++cat) {
    for (const auto& type : types_[cat]) {
      // The first type of each category always has a span, so no category falls back.
      if (type != types_[cat].front() && chance(10)) continue;
      const double metres = spanBase[cat] + spanRange[cat] * static_cast<double>(draw(1000)) / 1000.0;
      rows += fmt::format("    <wingspan type=\"{}\" meters=\"{:.2f}\"/>\n", type, metres);
    }
  }
  if (options_.edgeRows) {
    rows +=
        "    <wingspan type=\"NOPE\" meters=\"30\"/>\n"
        "    <wingspan type=\"A320\" meters=\"99\"/>\n"
        "    <wingspan type=\"ZZZ1\"/>\n"
        "    <wingspan type=\"ZZZ2\" meters=\"0\"/>\n"
        "    <wingspan type=\"ZZZ3\" meters=\"-12\"/>\n"
        "    <wingspan type=\"B06\" meters=\"wide\"/>\n"
        "    <wingspan meters=\"20\"/>\n";
  }
  return rows;
}

std::string Generator::similarTypes() {
  std::string rows;
  const Texts groups[] = {{"A319", "A320", "A321"}, {"A20N", "A21N"},         {"B737", "B738", "B739"},
                          {"B38M", "B39M"},         {"B772", "B77L", "B77W"}, {"B788", "B789", "B78X"},
                          {"E170", "E175"},         {"E190", "E195"},         {"CRJ7", "CRJ9", "CRJX"},
                          {"AT72", "AT76"},         {"A332", "A333", "A339"}, {"A359", "A35K"}};
  for (const auto& group : groups) rows += fmt::format("    <similar types=\"{}\"/>\n", join(group));
  for (size_t i = 0; i < 40; ++i) {
    const Texts& list = types_[draw(3)];
    const std::string& a = pick(list);
    const std::string& b = pick(list);
    rows += fmt::format("    <similar types=\"{}, {}\"/>\n", a, b);
  }
  return rows;
}

std::string Generator::publishers() {
  static const Texts first = {"Nordic", "Alpine",  "Coastal", "Urban",  "Desert", "Polar", "Island",
                              "Summit", "Harbour", "Prairie", "Canyon", "Forest", "Delta", "Meridian"};
  static const Texts second = {"Gates",    "Wings",  "Fields", "Works",   "Skies",   "Runways",
                               "Horizons", "Tarmac", "Aprons", "Beacons", "Vectors", "Hangars"};
  static const Texts suffix = {"Scenery", "Simulations", "Designs", "Studio", "Sim"};
  std::set<std::string> names;
  while (names.size() < 200) {
    std::string name = pick(first);
    name += " " + pick(second);
    name += " " + pick(suffix);
    names.insert(std::move(name));
  }
  std::string rows;
  for (const auto& name : names) {
    std::string compact, dashed;
    for (const char c : name) {
      const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      if (c != ' ') compact += lower;
      dashed += c == ' ' ? '-' : lower;
    }
    publisherNames_.push_back(name);
    rows += fmt::format("    <pub names=\"{}, {}, {}\"/>\n", attr(name), compact, dashed);
  }
  if (options_.edgeRows) {
    rows +=
        "    <pub names=\"Alpha Scenery, alphascenery\"/>\n"
        "    <pub names=\"Alpha Scenery, alphascenery\"/>\n"
        "    <pub names=\"Bravo &amp; Sons, bravosons,\"/>\n";
  }
  return rows;
}

std::string Generator::fixes() {
  std::string rows =
      "    <fx wro=\"B737-800\" cor=\"B738\"/>\n"
      "    <fx wro=\"737-800\" cor=\"B738\"/>\n"
      "    <fx wro=\"B777-300ER\" cor=\"B77W\"/>\n"
      "    <fx wro=\"A320neo\" cor=\"A20N\"/>\n"
      "    <fx wro=\"A-320\" cor=\"A320\"/>\n"
      "    <fx wro=\"B787-9\" cor=\"B789\"/>\n";
  for (size_t i = 0; i < 100; ++i) {
    const std::string& type = pick(allTypes_);
    rows += fmt::format("    <fx wro=\"{}-{}\" cor=\"{}\"/>\n", type, i, type);
  }
  if (options_.edgeRows) {
    rows +=
        "    <fx wro=\"ABCD\" cor=\"NOPE\"/>\n"
        "    <fx wro=\"B737-800\" cor=\"B737\"/>\n"
        "    <fx wro=\"\" cor=\"A320\"/>\n";
  }
  return rows;
}

void Generator::airportSections() {
  static const Texts regions = {"ED", "EG", "LF", "LE", "LI", "EH", "EB", "LS", "LO", "EK", "ES", "EN", "EF",
                                "LP", "LG", "LT", "K",  "C",  "Y",  "RJ", "Z",  "VH", "OM", "OT", "SB", "FA"};
  const auto airport = [&] {
    const std::string& region = pick(regions);
    return region + shape(region.size() == 1 ? "LLL" : "LL");
  };
  std::set<std::string> addons;
  while (addons.size() < 120) addons.insert(airport());
  section("simaddons20",
          fmt::format("    <simaddon20 arpts=\"{}\"/>\n", join(Texts(addons.begin(), addons.end()))));
  for (const auto& [name, element, count] : {std::tuple{"thirdparties20", "thirdpartie20", 150},
                                             std::tuple{"thirdparties24", "thirdpartie24", 80}}) {
    std::string rows;
    for (int i = 0; i < count; ++i) {
      Texts entries;
      for (size_t n = 1 + draw(6); n > 0; --n) {
        std::string entry = airport();
        if (chance(40)) entry += shape("D");
        entries.push_back(std::move(entry));
      }
      rows += fmt::format("    <{} pub=\"{}\" arpts=\"{}\"/>\n", element, attr(pick(publisherNames_)),
                          join(entries));
    }
    section(name, rows);
  }
}

std::string Generator::registrations() {
  std::string rows;
  const auto row = [&](std::string_view reg, const std::string& airline, const std::string& type,
                       std::string_view opr, bool cargo) {
    fmt::format_to(std::back_inserter(rows),
                   "    <db reg=\"{}\" airl=\"{}\" type=\"{}\" opr=\"{}\" cargo=\"{}\"/>\n", reg, airline,
                   type, opr, cargo ? "true" : "false");
  };
  // The edge registrations are never made at random, so the counts stay exact.
  std::unordered_set<std::string> seen = {"D-AIAB", "D-ABCD", "DA-BCD"};
  seen.reserve(options_.registrations * 2);
  const std::set<std::string> cargoOps(cargoAirlines.begin(), cargoAirlines.end());
  const std::set<std::string> cargoTypeSet(cargoTypes.begin(), cargoTypes.end());
  for (size_t made = 0; made < options_.registrations;) {
    const RegistrationPattern& pattern = patterns[draw(patterns.size())];
    std::string reg = pattern.prefix + shape(pattern.tail);
    if (reg.size() <= 5 || !seen.insert(reg).second) continue;
    const std::string& airline = pick(pattern.airlines);
    const std::string& type =
        chance(75) ? pick(types_[Large]) : pick(chance(80) ? types_[Heavy] : types_[Buzjet]);
    const std::string opr = chance(10) ? pick(airlines_) : std::string{};
    row(reg, airline, type, opr, cargoOps.contains(airline) || (cargoTypeSet.contains(type) && chance(30)));
    ++made;
  }
  for (const auto key : generatorShortKeys) {
    const std::string& airline = pick(realAirlines);
    row(key, airline, pick(types_[Large]), {}, false);
  }
  if (options_.edgeRows) {
    rows +=
        "    <db reg=\"D-AIAB\" airl=\"DLH\" type=\"A320\" opr=\"\" cargo=\"0\"/>\n"
        "    <db reg=\"D-AIAB\" airl=\"EWG\" type=\"A319\" opr=\"\" cargo=\"0\"/>\n"
        "    <db airl=\"DLH\" type=\"A321\"/>\n"
        "    <db reg=\"D-ABCD\" airl=\"DLH\" type=\"B748\" opr=\"\" cargo=\"no\"/>\n"
        "    <db reg=\"DA-BCD\" airl=\"CFG\" type=\"A333\" opr=\"TUI\" cargo=\"yes\"/>\n";
  }
  return rows;
}

std::string Generator::run() {
  makeTypes();
  makeAirlines();
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (options_.withRoot) out_ += "<root>\n";
  typeSections();
  section("similar_types", similarTypes());
  section("ICAO_airlines", fmt::format("    <ICAO codes=\"{}\"/>\n", join(airlines_)));
  Texts cargoOps = cargoAirlines;
  cargoOps.push_back(pick(airlines_));
  section("cargo_operators", fmt::format("    <ICAO codes=\"{}\"/>\n", join(cargoOps)));
  section("publishers", publishers());
  section("wingspans", wingspans());
  section("fixes", fixes());
  airportSections();
  section("dbase", registrations());
  if (options_.withRoot) out_ += "</root>\n";
  return std::move(out_);
}

}  // namespace

std::string gf_generateDbaseXml(const DbaseGeneratorOptions& options) { return Generator(options).run(); }

}  // namespace tlx
