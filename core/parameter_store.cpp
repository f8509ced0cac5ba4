// The parameters.xml store: row helpers, loading, rebuilding, saving one setting and removing
// a row, every operation under one mutex and every write an atomic replacement.
#include "core/parameter_store.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/log.h"
#include "core/program_paths.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/string_utils.h"
#include "core/version.h"
#include "core/xml_meta.h"
#include "platform/system/utf.h"
#include "platform/system/whole_file.h"

namespace tlx {
namespace {

using std::filesystem::path;

// Not recursive: the helpers whose names end in Locked expect it to be held and must not take it
// again. The public operations and lf_save take it.
std::mutex storeMutex;  // every operation on parameters.xml, from load to save

// Unreadable: any read error but "not found"; such a file is never written over.
enum class FileState { Loaded, Missing, Broken, Unreadable };

struct LoadedFile {
  FileState state = FileState::Missing;
  std::error_code readError;  // of an unreadable file
};

// Sorts the outcome of reading and parsing into the four states, on which the callers decide
// whether the file may be replaced. After Broken the document can still hold the part that was
// parsed.
LoadedFile lf_loadFile(pugi::xml_document* document) {
  std::string bytes;
  const std::error_code error = gf_readWholeFile(gf_parametersPath(), &bytes);
  if (error == std::errc::no_such_file_or_directory) return {FileState::Missing, {}};
  if (error) return {FileState::Unreadable, error};
  // load_buffer works on a copy of its own, so the document stays valid when bytes goes out of
  // scope.
  const pugi::xml_parse_result result = document->load_buffer(bytes.data(), bytes.size());
  return {result ? FileState::Loaded : FileState::Broken, {}};
}

// Writes the document over parameters.xml in one replacement, owner-only.
bool lf_writeFile(pugi::xml_document* document) {
  const bool ok = gf_replaceFile(gf_parametersPath(), [document](const path& temporary) {
    return gf_saveXmlWithDeclaration(document, temporary);
  });
  // The previous file is still in place here, since gf_replaceFile renames a temporary file over
  // it only after a complete write.
  if (!ok) gf_logError("saving: {} failed", gf_parametersPathText());
  return ok;
}

void lf_closingBanner() { gf_logLine(gf_centreText(70, 10, false, "", true)); }

// Each line says what was done: the backup and the removal come first.
bool lf_setAsideLocked() {
  // Moves a broken file out of the way: a copy with "0" before the last dot, then removal. On
  // false the broken file is still there, and the callers that would write a new one must not do
  // so.
  const path file = gf_parametersPath();
  const std::string text = gf_pathToUtf8(file);
  if (!gf_save1GenerationOf(file)) {
    gf_logError("{} is kept: no backup copy could be made", text);
    return false;
  }
  std::error_code error;
  std::filesystem::remove(file, error);
  if (error) {
    gf_logError("{} is kept: {}", text, error.message());
    return false;
  }
  gf_logError("{} failed to load, syntax error?\n --> saved as 0.xml,  file removed\n", text);
  return true;
}

// Gives the first row with this name, or a null node. A missing parameters node needs no check,
// because the children of a null pugixml node are an empty range.
pugi::xml_node lf_findRow(const pugi::xml_node& document, std::string_view name) {
  const pugi::xml_node parameters = gf_childUnderRoot(document, "parameters");
  for (const pugi::xml_node row : parameters.children("parameter"))
    if (std::string_view(row.attribute("name").as_string()) == name) return row;
  return {};
}

// String settings pass loggedText() here rather than value(), so keep to that form when adding a
// caller.
void lf_appendFailed(const std::string& name, const std::string& shownValue) {
  gf_logUnlessClosing("{}adding xml parameter {} with {} failed!", "===> ", name, shownValue);
}

// Builds the whole file from the registries without reading the old one, so a row that belongs to
// no registered setting is gone afterwards. With useDefaults the default values go into the file,
// while the settings in memory keep their current values.
void lf_rebuildLocked(bool useDefaults) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("root");
  pugi::xml_node parameters = root ? root.append_child("parameters") : pugi::xml_node();
  // This default is known only at run time and has to be set before the rows are written, or a
  // file of defaults would not carry the running version.
  if (useDefaults) PROGRAM_VERSION.setDefaultValue(programVersion.toString());
  if (parameters) {
    for (const auto* setting : boolParameterRegistry) setting->writeXml(&parameters, useDefaults);
    for (const auto* setting : intParameterRegistry) setting->writeXml(&parameters, useDefaults);
    for (const auto* setting : intComboParameterRegistry) setting->writeXml(&parameters, useDefaults);
    for (const auto* setting : stringParameterRegistry) setting->writeXml(&parameters, useDefaults);
    for (const auto* setting : stringControlParameterRegistry) setting->writeXml(&parameters, useDefaults);
    for (const auto* setting : secretParameterRegistry) setting->writeXml(&parameters, useDefaults);
  }
  lf_writeFile(&document);
  lf_closingBanner();
}

// Used when a file parsed but has no root element. The new file comes from the values in memory,
// not from the old rows.
void lf_fixRootLocked() {
  gf_logLine("\nPlacing a root level around a new parameters.xml to make it 100% xml compliance\n");
  // The rebuilt file replaces the old one in one rename; nothing is removed first.
  lf_rebuildLocked(false);
}

// The controls of the registered settings, refreshed after the store has let go of its lock.
void lf_refreshControls() {
  // Integers without a combo box, plain strings and secrets are not refreshed here; the three
  // registries below are the ones tied to controls.
  WindowPort& window = gf_mainWindow();
  for (const auto* setting : boolParameterRegistry) window.setChecked(setting->controlId, setting->current);
  for (const auto* setting : intComboParameterRegistry) gf_setControlTextFromInt(*setting);
  for (const auto* setting : stringControlParameterRegistry) gf_setControlTextFromString(*setting);
}

// Loads the registered settings; true when the file was missing or unusable.
bool lf_loadLocked() {
  gf_logLine(gf_centreText(70, 0, true, "parameters", false));
  const std::string pathText = gf_parametersPathText();
  pugi::xml_document document;
  const auto [state, readError] = lf_loadFile(&document);
  // Defaults must never replace a file that is there but could not be read.
  if (state == FileState::Unreadable)
    throw std::filesystem::filesystem_error("read", gf_parametersPath(), readError);
  if (state == FileState::Loaded) gf_logLine("from '{}'", pathText);
  // A null node stands for three cases: the file is missing, it is broken, or it parsed but has no
  // parameters node. All three lead to a file of defaults, and a broken one must be set aside
  // first.
  pugi::xml_node parameters =
      state == FileState::Loaded ? gf_childUnderRoot(document, "parameters") : pugi::xml_node();
  if (!parameters) {
    if (state == FileState::Broken && !lf_setAsideLocked()) {
      // The broken file could not be moved away, so nothing is written and the settings keep the
      // values they had.
      lf_closingBanner();
      return true;
    }
    gf_logLine("{} not found,  create new with default values:", pathText);
    lf_rebuildLocked(true);
    return true;
  }

  for (auto* setting : boolParameterRegistry) {
    // The optional tells a stored false from a missing row. Only a missing row takes the default
    // and is appended, so a setting new to the program enters an existing file at its first load.
    const auto stored = gf_findBoolParameter(document, setting->name);
    setting->current = stored.value_or(setting->defaultValue);
    setting->logValue();
    if (!stored && !gf_appendBoolParameter(&parameters, setting->name, setting->current))
      lf_appendFailed(setting->name, setting->current ? "true" : "false");
  }
  const auto loadInt = [&](IntParameter* setting) {
    if (const auto stored = gf_findIntParameter(document, setting->name)) {
      // The stored number passes through setClamped into the setting; the row in the document
      // keeps its old text, even if the two now differ.
      setting->setClamped(*stored);
      return;
    }
    setting->current = setting->defaultValue;
    setting->logValue();
    if (!gf_appendIntParameter(&parameters, setting->name, setting->current))
      lf_appendFailed(setting->name, std::to_string(setting->current));
  };
  for (auto* setting : intParameterRegistry) loadInt(setting);
  for (auto* setting : intComboParameterRegistry) loadInt(setting);
  const auto loadString = [&](StringParameter* setting) {
    // For a missing row readXml has already set and logged the default, so value() below is that
    // default.
    if (setting->readXml(document)) return;
    if (!gf_appendStringParameter(&parameters, setting->name, setting->value()))
      lf_appendFailed(setting->name, setting->loggedText());
  };
  for (auto* setting : stringParameterRegistry) loadString(setting);
  for (auto* setting : stringControlParameterRegistry) loadString(setting);
  for (auto* setting : secretParameterRegistry) loadString(setting);

  // Written back even when no row was added. Unlike a rebuild, this keeps rows that no registered
  // setting claims.
  lf_writeFile(&document);
  lf_closingBanner();
  return false;
}

// Writes one setting's value into every row of its name (appending one when there is none);
// true when the file had to be rebuilt, so that the controls want a refresh.
template <typename MakeText, typename LogValue>
bool lf_saveLocked(const std::string& name, MakeText makeText, LogValue logValue) {
  const std::string text = makeText();  // taken under the lock: the last save writes the latest value
  pugi::xml_document document;
  const FileState state = lf_loadFile(&document).state;
  if (state == FileState::Unreadable) {  // left as it is; the run's start-up reports it
    logValue();
    return false;
  }
  if (state == FileState::Loaded) {
    pugi::xml_node root = document.child("root");
    // Without a root element the document itself is the holder, so a parameters node at the top
    // level is still found and edited.
    pugi::xml_node holder = root ? root : static_cast<pugi::xml_node>(document);
    pugi::xml_node parameters = holder.child("parameters");
    if (!parameters) parameters = holder.append_child("parameters");
    bool found = false;
    // No break after a match: a name that occurs twice gets the new value in both rows, so the
    // first one, which lf_findRow reads, cannot be left stale.
    for (pugi::xml_node row : parameters.children("parameter")) {
      if (std::string_view(row.attribute("name").as_string()) != name) continue;
      pugi::xml_attribute value = row.attribute("value");
      if (!value) value = row.append_attribute("value");
      value.set_value(text.c_str());
      found = true;
    }
    if (!found) gf_appendStringParameter(&parameters, name, text);
    logValue();
    // The edited document is dropped in this case; lf_fixRootLocked writes a new file from the
    // settings in memory instead.
    if (!root) {
      lf_fixRootLocked();
      return true;
    }
    lf_writeFile(&document);
    return false;
  }
  // If the broken file cannot be set aside it is not overwritten, and the new value lives in
  // memory only.
  if (state == FileState::Broken && !lf_setAsideLocked()) {
    logValue();
    return false;
  }
  document.reset();  // a failed load leaves the part it could parse
  // Reached for a missing file or one just set aside. The new file holds this single row; the next
  // lf_loadLocked appends the other settings with their defaults.
  pugi::xml_node root = document.append_child("root");
  pugi::xml_node parameters = root.append_child("parameters");
  gf_appendStringParameter(&parameters, name, text);
  logValue();
  lf_writeFile(&document);
  return false;
}

template <typename MakeText, typename LogValue>
void lf_save(const std::string& name, MakeText makeText, LogValue logValue) {
  bool rebuilt = false;
  {
    std::lock_guard lock(storeMutex);
    rebuilt = lf_saveLocked(name, makeText, logValue);
  }
  // Runs after the lock's scope has ended, since the mutex is not recursive and a control update
  // that led back to a save would block on it.
  if (rebuilt) lf_refreshControls();
}

}  // namespace

bool gf_appendStringAttribute(pugi::xml_node* node, const char* attributeName, std::string_view text) {
  // A null node gives a null attribute, which the check below turns into false, so callers can
  // chain these helpers with &&.
  pugi::xml_attribute attribute = node->append_attribute(attributeName);
  // set_value wants a terminated string, which a string_view does not promise, hence the copy.
  return attribute && attribute.set_value(std::string(text).c_str());
}

bool gf_appendBoolAttribute(pugi::xml_node* node, const char* attributeName, bool value) {
  return gf_appendStringAttribute(node, attributeName, value ? "true" : "false");
}

bool gf_appendStringParameter(pugi::xml_node* node, std::string_view name, std::string_view text) {
  pugi::xml_node row = node->append_child("parameter");
  return row && gf_appendStringAttribute(&row, "name", name) && gf_appendStringAttribute(&row, "value", text);
}

bool gf_appendIntParameter(pugi::xml_node* node, std::string_view name, int32_t value) {
  return gf_appendStringParameter(node, name, std::to_string(value));
}

bool gf_appendBoolParameter(pugi::xml_node* node, std::string_view name, bool value) {
  return gf_appendStringParameter(node, name, value ? "true" : "false");
}

std::optional<int32_t> gf_findIntParameter(const pugi::xml_node& document, std::string_view name) {
  const pugi::xml_node row = lf_findRow(document, name);
  if (!row) return std::nullopt;
  // No value means no row. A row whose value attribute is missing or holds no number gives 0,
  // which loadInt then treats as a stored number.
  return row.attribute("value").as_int(0);
}

std::optional<bool> gf_findBoolParameter(const pugi::xml_node& document, std::string_view name) {
  const pugi::xml_node row = lf_findRow(document, name);
  if (!row) return std::nullopt;
  // pugixml judges by the first character: 1, t, T, y or Y is true and anything else false. A row
  // without a value attribute is therefore false, not the setting's default.
  return row.attribute("value").as_bool(false);
}

std::optional<std::string> gf_findStringParameter(const pugi::xml_node& document, std::string_view name) {
  const pugi::xml_node row = lf_findRow(document, name);
  if (!row) return std::nullopt;
  // Copied because the characters belong to the document, which the caller may drop before the
  // text.
  return std::string(row.attribute("value").as_string());
}

// True tells the caller that there were no usable stored settings. For an unreadable file the
// exception leaves through the lock's scope, which frees the mutex, and the controls are not
// refreshed.
bool loadParameters() {
  bool fresh = false;
  {
    std::lock_guard lock(storeMutex);
    fresh = lf_loadLocked();
  }
  lf_refreshControls();
  return fresh;
}

// The controls show the values in memory afterwards, also when useDefaults put the defaults into
// the file.
void saveParameters(bool useDefaults) {
  {
    std::lock_guard lock(storeMutex);
    lf_rebuildLocked(useDefaults);
  }
  lf_refreshControls();
}

bool gf_removeParameter(std::string_view name) {
  std::lock_guard lock(storeMutex);
  pugi::xml_document document;
  // Missing, broken and unreadable files all count as "nothing to remove"; a broken one is left
  // where it is.
  if (lf_loadFile(&document).state != FileState::Loaded) return false;
  const pugi::xml_node row = lf_findRow(document, name);
  if (!row) return false;
  // The row handle must not be used after this call, so the log line below takes the name from the
  // argument.
  row.parent().remove_child(row);
  gf_logUnlessClosing("Parameter '{}' removed", name);
  lf_writeFile(&document);
  return true;
}

// Fills the caller's document under the lock, which is released on return: later changes to the
// file do not show in it. Its content is meant to be used only after true.
bool gf_loadParametersDocument(pugi::xml_document* document) {
  std::lock_guard lock(storeMutex);
  const FileState state = lf_loadFile(document).state;
  if (state == FileState::Broken) lf_setAsideLocked();
  return state == FileState::Loaded;
}

void BoolParameter::save() const {
  // The value is passed as a callable so that it is read once lf_save holds the lock, not when
  // save() is called.
  lf_save(
      name, [this] { return std::string(current ? "true" : "false"); }, [this] { logValue(); });
}

void IntParameter::save() const {
  lf_save(
      name, [this] { return std::to_string(current); }, [this] { logValue(); });
}

void StringParameter::save() const {
  lf_save(
      name, [this] { return value(); }, [this] { logValue(); });
}

// Appends one row and does not look for an existing one, so it suits the empty parameters node of
// lf_rebuildLocked; into a loaded file it would add duplicates.
bool BoolParameter::writeXml(pugi::xml_node* parameters, bool useDefaults) const {
  const bool ok = gf_appendBoolParameter(parameters, name, useDefaults ? defaultValue : current.load());
  if (!ok) lf_appendFailed(name, current ? "true" : "false");
  logValue();
  return ok;
}

bool IntParameter::writeXml(pugi::xml_node* parameters, bool useDefaults) const {
  const bool ok = gf_appendIntParameter(parameters, name, useDefaults ? defaultValue : current.load());
  if (!ok) lf_appendFailed(name, std::to_string(current));
  logValue();
  return ok;
}

bool StringParameter::writeXml(pugi::xml_node* parameters, bool useDefaults) const {
  const bool ok = gf_appendStringParameter(parameters, name, useDefaults ? defaultValue() : value());
  if (!ok) lf_appendFailed(name, loggedText());
  logValue();
  return ok;
}

// The setting has a value either way; the result says whether it came from the file. A stored
// empty text counts as stored and does not bring back the default.
bool StringParameter::readXml(const pugi::xml_node& document) {
  const std::optional<std::string> stored = gf_findStringParameter(document, name);
  set(stored ? *stored : defaultValue());
  logValue();
  return stored.has_value();
}

}  // namespace tlx
