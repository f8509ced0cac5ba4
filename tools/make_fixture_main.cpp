// orva_make_fixture: writes a generated plain data file, an aircraft and airline database
// (dbase.xml) or an airport database (airports.xml); orva_encipher then makes the .enc.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/airports_generator.h"
#include "tools/dbase_generator.h"

namespace {

// COUNT is the number of registrations (dbase) or made-up airports (airports).
std::string lf_generate(std::string_view kind, int argc, char** argv) {
  const auto count = [&](size_t fallback) { return argc > 3 ? std::stoul(argv[3]) : fallback; };
  const uint32_t seed = argc > 4 ? static_cast<uint32_t>(std::stoul(argv[4])) : 1;
  if (kind == "dbase") {
    tlx::DbaseGeneratorOptions options;
    options.registrations = count(options.registrations);
    options.seed = seed;
    return tlx::gf_generateDbaseXml(options);
  }
  if (kind == "airports") {
    tlx::AirportsGeneratorOptions options;
    options.airports = count(options.airports);
    options.seed = seed;
    return tlx::gf_generateAirportsXml(options);
  }
  throw std::invalid_argument("unknown kind " + std::string(kind));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: orva_make_fixture dbase|airports OUT.xml [COUNT [SEED]]\n");
    return 2;
  }
  try {
    const std::string xml = lf_generate(argv[1], argc, argv);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orva_make_fixture: %s\n", e.what());
    return 1;
  }
  return 0;
}
