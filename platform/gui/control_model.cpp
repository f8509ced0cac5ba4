// The control model: states by id under one mutex, with change marks for the GUI thread.
#include "platform/gui/control_model.h"

#include <algorithm>

namespace tlx {
namespace {

// Keeps the state of the window's controls so that it can be read and changed without touching the
// controls themselves. One mutex guards the states and the listener. Program changes go through
// one shared routine, which edits the state, marks what changed and calls the listener after
// unlocking; takeChanges then hands the marked states over and clears the marks. User input comes
// in through the note methods, which set no marks and call no listener. Queries return copies, so
// nothing they give out depends on the lock.
bool lf_isInside(std::optional<int32_t> index, size_t count) {
  return index && *index >= 0 && static_cast<size_t>(*index) < count;
}

}  // namespace

// A change already under way may hold a copy of the earlier listener and still call it after this
// returns.
void ControlModel::setChangeListener(std::function<void()> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void ControlModel::add(const ControlSpec& spec) {
  std::lock_guard lock(mutex_);
  Entry& entry = controls_[spec.id];
  // Adding an id again starts it afresh: entries, selection and pending change marks of the
  // earlier control are dropped. No mark is set and no listener is called.
  entry = Entry{};
  entry.state.kind = spec.kind;
  entry.state.text = spec.text;
  entry.state.enabled = spec.enabled;
  // Other kinds ignore the spec's check mark, so it stays false for them.
  entry.state.checked = spec.kind == ControlKind::CheckBox && spec.checked;
}

// The caller must hold mutex_ for as long as it uses the returned pointer. A control of the wrong
// kind is treated like a missing one.
ControlModel::Entry* ControlModel::find(ControlId id, std::optional<ControlKind> kind) {
  const auto it = controls_.find(id);
  if (it == controls_.end() || (kind && it->second.state.kind != *kind)) return nullptr;
  return &it->second;
}

const ControlModel::Entry* ControlModel::find(ControlId id, std::optional<ControlKind> kind) const {
  return const_cast<ControlModel*>(this)->find(id, kind);
}

// The edit runs under the lock, so it must not call the model's public methods, which take the
// same non-recursive mutex. It returns the bits of what it changed. The result is false only when
// no control fits; an edit that changes nothing still gives true.
bool ControlModel::change(ControlId id, std::optional<ControlKind> kind,
                          const std::function<uint8_t(ControlState*)>& edit) {
  std::function<void()> listener;
  {
    std::lock_guard lock(mutex_);
    Entry* entry = find(id, kind);
    if (!entry) return false;
    const uint8_t what = edit(&entry->state);
    if (what == 0) return true;
    // Marks add up until they are taken, so a new text followed by a disable is delivered as one
    // change with both bits.
    entry->changed |= what;
    listener = listener_;
  }
  // Called on a copy and outside the lock, so the listener may itself use the model without a
  // deadlock.
  if (listener) listener();
  return true;
}

bool ControlModel::has(ControlId id) const {
  std::lock_guard lock(mutex_);
  return find(id, std::nullopt) != nullptr;
}

std::optional<ControlKind> ControlModel::kind(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, std::nullopt);
  return entry ? std::optional(entry->state.kind) : std::nullopt;
}

bool ControlModel::setText(ControlId id, std::string_view text) {
  // Capturing the view is enough, because the edit has run by the time change returns.
  return change(id, std::nullopt, [text](ControlState* state) -> uint8_t {
    if (state->text == text) return 0;
    state->text = text;
    return changeText;
  });
}

std::optional<std::string> ControlModel::text(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, std::nullopt);
  return entry ? std::optional(entry->state.text) : std::nullopt;
}

bool ControlModel::setEnabled(ControlId id, bool enabled) {
  return change(id, std::nullopt, [enabled](ControlState* state) -> uint8_t {
    if (state->enabled == enabled) return 0;
    state->enabled = enabled;
    return changeEnabled;
  });
}

// False for an unknown id as well as for a disabled control; has tells the two apart.
bool ControlModel::isEnabled(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, std::nullopt);
  return entry && entry->state.enabled;
}

bool ControlModel::setChecked(ControlId id, bool checked) {
  return change(id, ControlKind::CheckBox, [checked](ControlState* state) -> uint8_t {
    if (state->checked == checked) return 0;
    state->checked = checked;
    return changeChecked;
  });
}

std::optional<bool> ControlModel::isChecked(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, ControlKind::CheckBox);
  return entry ? std::optional(entry->state.checked) : std::nullopt;
}

bool ControlModel::comboReset(ControlId id) {
  return change(id, ControlKind::ComboBox, [](ControlState* state) -> uint8_t {
    // Resetting a combo box that is already empty sets no mark and wakes no listener.
    if (state->entries.empty() && !state->selection) return 0;
    state->entries.clear();
    state->selection.reset();
    return changeEntries | changeSelection;
  });
}

bool ControlModel::comboAdd(ControlId id, std::string_view entry) {
  return change(id, ControlKind::ComboBox, [entry](ControlState* state) -> uint8_t {
    // Equal entries are kept as separate ones. Appending at the end leaves an existing selection
    // index valid.
    state->entries.emplace_back(entry);
    return changeEntries;
  });
}

bool ControlModel::comboSelect(ControlId id, std::optional<int32_t> index) {
  return change(id, ControlKind::ComboBox, [index](ControlState* state) -> uint8_t {
    // An index outside the entries clears the selection: with three entries, 3 and -1 both do, and
    // the call still returns true.
    const std::optional<int32_t> selection = lf_isInside(index, state->entries.size()) ? index : std::nullopt;
    if (state->selection == selection) return 0;
    state->selection = selection;
    return changeSelection;
  });
}

std::optional<int32_t> ControlModel::comboSelectPrefix(ControlId id, std::string_view prefix) {
  std::optional<int32_t> found;
  change(id, ControlKind::ComboBox, [prefix, &found](ControlState* state) -> uint8_t {
    // Without a match the selection stays as it was. A match that is already selected is returned
    // too, but sets no mark.
    found = gf_findComboPrefix(state->entries, prefix);
    if (!found || state->selection == found) return 0;
    state->selection = found;
    return changeSelection;
  });
  return found;
}

std::optional<int32_t> ControlModel::comboSelection(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, ControlKind::ComboBox);
  return entry ? entry->state.selection : std::nullopt;
}

std::vector<std::string> ControlModel::comboEntries(ControlId id) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, ControlKind::ComboBox);
  return entry ? entry->state.entries : std::vector<std::string>{};
}

std::optional<std::string> ControlModel::comboEntry(ControlId id, int32_t index) const {
  std::lock_guard lock(mutex_);
  const Entry* entry = find(id, ControlKind::ComboBox);
  // The negative test comes before the cast, which would turn -1 into a huge unsigned number.
  if (!entry || index < 0 || static_cast<size_t>(index) >= entry->state.entries.size()) return std::nullopt;
  return entry->state.entries[static_cast<size_t>(index)];
}

std::vector<ControlModel::Change> ControlModel::takeChanges(const std::vector<ControlId>& deferred) {
  std::lock_guard lock(mutex_);
  std::vector<Change> changes;
  for (auto& [id, entry] : controls_) {
    // Deferred controls keep their marks, so a later call delivers them with the state they have
    // by then.
    if (entry.changed == 0 || std::find(deferred.begin(), deferred.end(), id) != deferred.end()) continue;
    // Carries the whole current state, not each step: two texts set in a row arrive as one change
    // with the second text.
    changes.push_back(Change{id, entry.changed, entry.state});
    entry.changed = 0;
  }
  return changes;
}

void ControlModel::noteUserText(ControlId id, std::string_view text) {
  std::lock_guard lock(mutex_);
  Entry* entry = find(id, std::nullopt);
  // While a program text waits to be taken, the user's text is ignored; storing it would overwrite
  // the waiting text before it was delivered.
  if (entry && !(entry->changed & changeText)) entry->state.text = text;
}

void ControlModel::noteUserSelection(ControlId id, std::optional<int32_t> index) {
  std::lock_guard lock(mutex_);
  Entry* entry = find(id, ControlKind::ComboBox);
  // Pending entries block this too, since the user's index refers to the list shown before them
  // and could point to another entry in the new one.
  if (!entry || (entry->changed & (changeEntries | changeSelection))) return;
  entry->state.selection = lf_isInside(index, entry->state.entries.size()) ? index : std::nullopt;
}

}  // namespace tlx
