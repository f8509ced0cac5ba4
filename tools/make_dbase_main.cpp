// orva_make_dbase: writes a generated aircraft and airline database (plain dbase.xml).
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/dbase_generator.h"

// Generates the whole XML in memory before opening the output file, so a malformed number or a
// failed generation leaves an existing file untouched.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: orva_make_dbase OUT.xml [REGISTRATIONS [SEED]]\n");
    return 2;
  }
  try {
    tlx::DbaseGeneratorOptions options;
    if (argc > 2) options.registrations = std::stoul(argv[2]);
    if (argc > 3) options.seed = static_cast<uint32_t>(std::stoul(argv[3]));
    const std::string xml = tlx::gf_generateDbaseXml(options);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    // Flushing brings out write errors still hidden by buffering; a failed open is also caught
    // here, since the stream then stays in its failed state.
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orva_make_dbase: %s\n", e.what());
    return 1;
  }
  return 0;
}
