// Starting other programs: the desktop's opener for a folder. Any thread.
//
// A program is started from its argument list alone, never through a shell command line,
// so no text in an argument can change what runs. It is not waited for: a background thread
// reaps it when it ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tlx {

// Starts argv[0], looked up in PATH, with the arguments as they stand and this process's
// environment less the account key (ORVA_RT_LICENSE). False when it could not be started (no
// such program, no argument list).
bool gf_startProgram(const std::vector<std::string>& argv);

// Opens the folder in the desktop's file manager ("xdg-open" with the absolute folder as its
// one argument). False when the opener could not be started.
bool gf_openFolderWithDesktop(const std::filesystem::path& folder);

// Tests: returns once every program started so far has ended and been reaped.
void gf_waitForStartedPrograms();

}  // namespace tlx
