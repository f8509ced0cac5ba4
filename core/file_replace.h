// Replacing a file as a whole: the new content goes to a temporary file beside the target,
// which is renamed over the target only once it was written completely. A failure at any
// step leaves the target as it was (the previous file, or none) and no temporary file.
//
// Any thread. Two replacements of the same target at the same time do not mix: each writes
// a temporary file of its own, and the last rename wins.
#pragma once

#include <filesystem>
#include <functional>

namespace tlx {

// A fresh name in the target's folder: the target's file name, a dot, a number unique in
// this process, and ".part".
std::filesystem::path gf_tempSiblingOf(const std::filesystem::path& target);

// Calls write with a temporary path beside the target; when it returns true, renames that
// file over the target. False when write returned false, left no file, or the rename
// failed; the temporary file is removed then. An exception of write is passed on, also
// after the temporary file was removed.
bool gf_replaceFile(const std::filesystem::path& target,
                    const std::function<bool(const std::filesystem::path& temp)>& write);

}  // namespace tlx
