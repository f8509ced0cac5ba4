// parameters.xml: the file of every registered setting ("root" / "parameters" / one
// "parameter" row with "name" and "value" per setting), and the row helpers that the
// airport stand files use for their settings section too.
//
// Call order: the shell creates the settings folder before the first run; every run's
// start-up calls loadParameters (through gf_checkParameters) before anything reads a
// setting; from then on each changed setting is written with its save() member.
// Threads: any. ONE MUTEX SERIALISES EVERY OPERATION ON THE FILE, and each write goes to a
// temporary file that replaces parameters.xml by a rename (gf_replaceFile), so a reader
// never sees half a file. The file is readable and writable by its owner only (it holds a
// secret).
// The store refreshes controls only after it has let go of its lock.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tlx {

// Row helpers: the append helpers return false when an element or attribute could not be
// appended (what was appended stays).
bool gf_appendStringParameter(pugi::xml_node* node, std::string_view name, std::string_view text);
bool gf_appendIntParameter(pugi::xml_node* node, std::string_view name, int32_t value);
bool gf_appendBoolParameter(pugi::xml_node* node, std::string_view name, bool value);
bool gf_appendStringAttribute(pugi::xml_node* node, const char* attributeName, std::string_view text);
bool gf_appendBoolAttribute(pugi::xml_node* node, const char* attributeName, bool value);

// The "value" of the first "parameter" row of that name under "parameters" (of "root", or of
// the document when it has no "root"); a row without "value" reads as 0, false or "".
// Empty when there is no such row.
std::optional<int32_t> gf_findIntParameter(const pugi::xml_node& document, std::string_view name);
std::optional<bool> gf_findBoolParameter(const pugi::xml_node& document, std::string_view name);
std::optional<std::string> gf_findStringParameter(const pugi::xml_node& document, std::string_view name);

// Loads every registered setting: ints clamped, a missing row added with the default, the
// controls refreshed. True when the file was missing or unusable: no setting was changed,
// and the file has been written with defaults (an unparsable file is first kept as
// parameters0.xml; when that copy fails, the file is left as it is). A file that is there
// but cannot be read is left as it is and raises std::filesystem::filesystem_error "read"
// with the path and the system's reason. A save() then leaves it alone too.
bool loadParameters();

// Rebuilds the whole file from the registries, with the defaults when useDefaults is set
// (PROGRAM_VERSION's default then becomes the running version), else the current values.
// Current values never change. "saving: {} failed" when it cannot be written.
void saveParameters(bool useDefaults);

// Removes the first row of that name; true when one was removed ("Parameter '{}' removed").
bool gf_removeParameter(std::string_view name);

// parameters.xml for a reader before the first run (the window's position); true when it
// loaded. A file that does not parse is set aside as loadParameters does; a missing file and
// one that is there but cannot be read are left as they are (the start-up of the run reports
// the latter). Takes the store lock.
bool gf_loadParametersDocument(pugi::xml_document* document);

}  // namespace tlx
