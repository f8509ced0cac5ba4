// orva_encipher: enciphers a plain file into the data-file format with the data-file key
// (the built-in one, or the key file named by ORVA_DATA_KEY_FILE).
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/data_file_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orva_encipher PLAIN_FILE ENCIPHERED_FILE\n");
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    std::ostringstream plain;
    plain << in.rdbuf();
    tlx::gf_writeDataFile(argv[2], plain.str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orva_encipher: %s\n", e.what());
    return 1;
  }
  return 0;
}
