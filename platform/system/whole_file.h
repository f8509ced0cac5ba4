// Whole files: reading one at once, creating an owner-only one, and replacing one so that it
// is always either the old file or the new one, whole. Any thread.
//
// Every file the program rewrites goes through gf_replaceFile: the new content is written
// into an owner-only folder beside the target, synced, and renamed over the target, which
// keeps it owner-only; the folder is synced after the rename. Two replacements of the same
// target at the same time do not mix: each writes in a folder of its own, the last rename wins.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace tlx {

// Creates the file anew (it must not exist: an existing file or link at the path is refused,
// never followed), readable and writable by the owner only, and opens it for binary
// writing. Null on any failure, with errno set. The caller closes it.
std::FILE* gf_createPrivateFile(const std::filesystem::path& path);

// A fresh name in the target's folder: the target's file name, a dot, a number unique in
// this process (drawn from the process id up), and ".part".
std::filesystem::path gf_tempSiblingOf(const std::filesystem::path& target);

// Calls write with a temporary path (the target's file name in a new owner-only folder named
// by gf_tempSiblingOf); when it returns true, syncs that file and renames it over the target.
// False when write returned false, left no file, or a step after it failed; the temporary
// folder is removed then. An exception of write is passed on, also after the folder was
// removed. When the folder cannot be made (the target's folder is missing or closed), write
// is still called, with a path it cannot create, so that it reports its failure as it
// would; false then. When every name drawn is taken already, false without a call.
bool gf_replaceFile(const std::filesystem::path& target,
                    const std::function<bool(const std::filesystem::path& temp)>& write);

// The whole file's bytes; the system's error of the open or the read (bytes then empty), or
// none. A missing file gives std::errc::no_such_file_or_directory.
std::error_code gf_readWholeFile(const std::filesystem::path& path, std::string* bytes);

// Test seam: asked before every open of gf_readWholeFile; an error it returns fails that
// open as the system would (such as EACCES, which a test run as root never meets).
using OpenCheck = std::error_code (*)(const std::filesystem::path& path);
void gf_installOpenCheck(OpenCheck check);  // nullptr removes it

}  // namespace tlx
