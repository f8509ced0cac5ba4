// The airports.xml generator.
#include "tools/airports_generator.h"

#include <fmt/format.h>

#include <iterator>
#include <random>
#include <unordered_set>
#include <vector>

namespace tlx {
namespace {

// A code region: the prefix of its codes, its box and how many of the made-up airports
// (per thousand) lie in it.
struct Region {
  std::string_view prefix;
  double south, north, west, east;
  unsigned perMille;
};

// The perMille shares add up to 1000, which pickRegion relies on: with less, the rest would go to
// the first region, and with more, the last regions would be cut short.
constexpr std::array<Region, 24> regions = {{
    {"K", 25.0, 49.0, -124.0, -67.0, 330}, {"C", 43.0, 60.0, -130.0, -55.0, 60},
    {"ED", 47.3, 55.0, 6.0, 15.0, 45},     {"EG", 50.0, 58.6, -6.0, 1.7, 40},
    {"LF", 42.5, 51.0, -4.5, 8.0, 45},     {"LE", 36.0, 43.7, -9.2, 3.3, 25},
    {"LI", 37.0, 47.0, 7.0, 18.5, 25},     {"ES", 55.3, 69.0, 11.0, 24.0, 20},
    {"EN", 58.0, 71.0, 5.0, 31.0, 15},     {"EF", 60.0, 70.0, 21.0, 31.5, 10},
    {"EH", 50.8, 53.5, 3.4, 7.2, 8},       {"LS", 45.8, 47.8, 6.0, 10.5, 8},
    {"LO", 46.4, 49.0, 9.5, 17.2, 6},      {"EP", 49.0, 54.8, 14.1, 24.1, 10},
    {"SB", -33.7, 5.2, -73.9, -34.8, 70},  {"MM", 14.5, 32.7, -117.1, -86.7, 30},
    {"Y", -43.6, -10.7, 113.3, 153.6, 60}, {"NZ", -46.6, -34.4, 166.4, 178.5, 15},
    {"RJ", 31.0, 45.5, 129.5, 145.8, 20},  {"Z", 20.0, 45.0, 98.0, 123.0, 40},
    {"VT", 6.0, 20.4, 97.4, 105.6, 10},    {"FA", -34.8, -22.1, 16.5, 32.9, 30},
    {"OM", 22.6, 26.1, 51.6, 56.4, 4},     {"UU", 50.0, 62.0, 30.0, 60.0, 74},
}};

// All draws come from one random stream, so the output follows from the options alone, and adding
// or reordering a draw changes the rows after it. An object is good for one run, since run() moves
// the text out.
class Generator {
 public:
  explicit Generator(const AirportsGeneratorOptions& options) : options_(options), random_(options.seed) {}

  std::string run();

 private:
  // Portable draws: mt19937 gives the same numbers on every build, distributions do not.
  size_t draw(size_t count) { return count == 0 ? 0 : random_() % count; }
  bool chance(unsigned percent) { return random_() % 100 < percent; }
  double between(double low, double high) {
    return low + (high - low) * static_cast<double>(random_()) / 4294967295.0;
  }
  char letter() { return static_cast<char>('A' + draw(26)); }
  char digit() { return static_cast<char>('0' + draw(10)); }

  const Region& pickRegion();
  std::string makeCode(const Region& region);
  std::string makeIata();
  int32_t makeStands();
  void row(std::string_view attributes);
  void madeUpAirports();
  void edgeRows();

  AirportsGeneratorOptions options_;
  std::mt19937 random_;
  std::unordered_set<std::string> codes_;
  std::unordered_set<std::string> iatas_;
  std::string out_;
};

// Walks the shares with what is left of the draw: 400 is past K (330) with 70 left, past C (60)
// with 10 left, and lands in ED (45).
const Region& Generator::pickRegion() {
  size_t mark = draw(1000);
  for (const Region& region : regions) {
    if (mark < region.perMille) return region;
    mark -= region.perMille;
  }
  return regions.front();
}

std::string Generator::makeCode(const Region& region) {
  for (size_t attempt = 0;; ++attempt) {
    std::string code(region.prefix);
    // After many clashes (a small region full of codes) only local codes are made, one
    // digit longer every 20 attempts, so every count of airports can be given codes.
    if (attempt < 20 && !chance(10)) {
      while (code.size() < 4) code += letter();
    } else {
      // A local code: a letter and digits, as small fields have them.
      code = std::string(1, region.prefix[0]);
      code += digit();
      code += chance(50) ? letter() : digit();
      // Attempts 0 to 19 add one digit here, for four characters in all; attempts 20 to 39 add
      // two, 40 to 59 three. The longer codes are what lets the unlimited loop end.
      for (size_t digits = 1 + attempt / 20; digits > 0; --digits) code += digit();
    }
    // ZZ belongs to the edge rows, whose codes are not entered in codes_. The prefix test comes
    // first, so a rejected ZZ code is not recorded.
    if (!code.starts_with("ZZ") && codes_.insert(code).second) return code;
  }
}

std::string Generator::makeIata() {
  if (!chance(33)) return {};
  // The tries are limited because three letters give just 17576 codes. An airport that finds none
  // free goes without, as about two thirds do anyway.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Braces evaluate the three draws from left to right, which function arguments would not
    // guarantee, so the same seed gives the same code.
    std::string iata{letter(), letter(), letter()};
    if (iatas_.insert(iata).second) return iata;
  }
  return {};
}

int32_t Generator::makeStands() {
  const size_t roll = draw(100);
  if (roll < 70) return 0;
  if (roll < 85) return 1;
  if (roll < 95) return 2;
  return static_cast<int32_t>(3 + draw(200));
}

void Generator::row(std::string_view attributes) {
  fmt::format_to(std::back_inserter(out_), "{}<airport {}/>\n", options_.withRoot ? "    " : "  ",
                 attributes);
}

void Generator::madeUpAirports() {
  // The real airports are written first and their codes entered, so no made-up airport repeats
  // one. They come on top of options_.airports.
  for (const GeneratedAirport& real : generatorRealAirports) {
    codes_.insert(std::string(real.code));
    iatas_.insert(std::string(real.iata));
    row(fmt::format(R"(code="{}" iata="{}" lat="{}" lon="{}" alt="{}" stands="{}")", real.code, real.iata,
                    real.latitude, real.longitude, real.altitude, real.stands));
  }
  for (size_t made = 0; made < options_.airports; ++made) {
    const Region& region = pickRegion();
    const std::string code = makeCode(region);
    const std::string iata = makeIata();
    // Each draw gets a statement of its own, which fixes its place in the stream; makeStands is
    // the sole draw made inside the format call.
    const double latitude = between(region.south, region.north);
    const double longitude = between(region.west, region.east);
    const double altitude = chance(80) ? between(-20.0, 2500.0) : between(2500.0, 9000.0);
    row(fmt::format(R"(code="{}" iata="{}" lat="{:.6f}" lon="{:.6f}" alt="{:.0f}" stands="{}")", code, iata,
                    latitude, longitude, altitude, makeStands()));
  }
}

void Generator::edgeRows() {
  // Rows with an attribute missing, a number that cannot be read or is out of range, blanks and a
  // plus sign, an extra attribute, or a position right at the limits, with ZZ07 as a plain one
  // among them.
  for (const std::string_view attributes : {
           R"(iata="" lat="10.5" lon="10.5" alt="0" stands="0")",
           R"(code="ZZ01" iata="" lon="10.0" alt="0" stands="0")",
           R"(code="ZZ02" iata="" lat="10.0" alt="0" stands="0")",
           R"(code="ZZ03" iata="" lat="10.0" lon="10.0" stands="0")",
           R"(code="ZZ04" iata="ZZD" lat="11.0" lon="11.0" alt="12")",
           R"(code="ZZ05" lat="11.0" lon="11.0" alt="12" stands="1")",
           R"(code="ZZ06" lat="11.0" lon="11.0" alt="12")",
           R"(code="ZZ07" iata="" lat="12.0" lon="12.0" alt="5" stands="1")",
           R"(code="ZZ08" iata="" lat="abc" lon="12.0" alt="5" stands="1")",
           R"(code="ZZ09" iata="" lat="91.5" lon="12.0" alt="5" stands="1")",
           R"(code="ZZ10" iata="" lat="12.0" lon="-180.5" alt="5" stands="1")",
           R"(code="ZZ11" iata="" lat="12.0" lon="12.0" alt="high" stands="1")",
           R"(code="ZZ12" iata="" lat="13.0" lon="13.0" alt="5" stands="many")",
           R"(code="ZZ13" iata="AAA" lat="14.0" lon="14.0" alt="5" stands="1")",
           R"(code="ZZ14" iata="" lat=" +45.5 " lon="14.5" alt="5" stands="2" name="Extra Field")",
           R"(code="ZZ15" iata="" lat="90" lon="-180" alt="0" stands="0")",
           R"(code="ZZ16" iata="" lat="12.5x" lon="12.0" alt="5" stands="1")",
       })
    row(attributes);
  fmt::format_to(std::back_inserter(out_), "{0}<runway ident=\"09/27\"/>\n{0}<!-- a comment -->\n",
                 options_.withRoot ? "    " : "  ");
  // Far from the first, so that sorting must bring the two together.
  madeUpAirports();
  // The same code as an earlier row, now with IATA BBB instead of AAA and 2 stands instead of 1,
  // so the two can be told apart.
  row(R"(code="ZZ13" iata="BBB" lat="14.0" lon="14.0" alt="5" stands="2")");
}

std::string Generator::run() {
  out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  if (options_.withRoot) out_ += "<root>\n  <meta/>\n  ";
  out_ += "<airports>\n";
  // edgeRows() calls madeUpAirports() itself, so calling both here would write the real airports
  // twice and double the made-up ones.
  if (options_.edgeRows) {
    edgeRows();
  } else {
    madeUpAirports();
  }
  out_ += options_.withRoot ? "  </airports>\n</root>\n" : "</airports>\n";
  // out_ is a member, so without the move the whole text would be copied.
  return std::move(out_);
}

}  // namespace

std::string gf_generateAirportsXml(const AirportsGeneratorOptions& options) {
  return Generator(options).run();
}

}  // namespace tlx
