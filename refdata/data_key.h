// The key of the enciphered data files (dbase.enc, airports.enc, AIG-regcodes.enc).
//
// Only the deciphering and the project's own encipher tool call gf_loadDataFileKey; each
// builds the key into a local DataFileKey for one file and wipes it afterwards
// (gf_wipeDataFileKey). THE KEY IS NEVER LOGGED, SHOWN, PASSED ON OR WRITTEN TO ANY FILE.
// Any thread; no state.
#pragma once

#include <array>

namespace tlx {

using DataFileKey = std::array<unsigned char, 32>;

// Names a file holding another key as 64 hexadecimal digits (surrounding whitespace
// allowed). Unset or empty: the program's built-in key.
inline constexpr const char* dataFileKeyVariable = "ORVA_DATA_KEY_FILE";

// Fills the key: from the file named by dataFileKeyVariable when set, otherwise the
// built-in key. Raises std::runtime_error naming the key file (never its content) when
// that file cannot be read or holds no valid key.
void gf_loadDataFileKey(DataFileKey* key);

void gf_wipeDataFileKey(DataFileKey* key);

}  // namespace tlx
