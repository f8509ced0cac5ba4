// A recording stand-in for the desktop's opener.
#include "tests/support/fake_opener.h"

#include <filesystem>
#include <sstream>

#include "platform/system/process.h"

namespace tlx::test {
namespace {

// Writes a shell script into a temporary folder, puts that folder ahead of the system ones in
// PATH, and reads back the log the script appends to. The folder is built before the two
// variables, whose values point into it.
std::string lf_pathWithFolderFirst(const std::filesystem::path& folder) {
  return folder.string() + ":/usr/bin:/bin";
}

}  // namespace

FakeOpener::FakeOpener()
    : path_("PATH", lf_pathWithFolderFirst(folder_.path()).c_str()),
      log_("ORVA_OPENER_LOG", (folder_ / "opened.txt").c_str()) {
  const auto script = folder_ / "xdg-open";
  writeFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"$ORVA_OPENER_LOG\"\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

std::vector<std::string> FakeOpener::lines() const {
  gf_waitForStartedPrograms();
  std::vector<std::string> out;
  // The script's first run creates the log, so without a start the list is empty; readFile would
  // throw.
  if (!std::filesystem::exists(folder_ / "opened.txt")) return out;
  std::istringstream in(readFile(folder_ / "opened.txt"));
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace tlx::test
