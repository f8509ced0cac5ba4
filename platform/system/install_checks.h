// Facts about where and how the program runs, for the new-version notice. Any thread.
#pragma once

#include <filesystem>
#include <vector>

namespace tlx {

// The folders of system-wide installed programs: /usr and /opt.
std::vector<std::filesystem::path> gf_programFilesFolders();

// The folder of the running program's executable file; empty when the system does not say.
std::filesystem::path gf_executableFolder();

// True when the process runs with the rights of the superuser (effective user id 0).
bool gf_isProcessElevated();

// True when a file can be created in the folder and one byte written to it. The test file
// never outlives the call and nothing that already exists is opened or changed.
bool gf_canWriteTestFile(const std::filesystem::path& folder);

}  // namespace tlx
