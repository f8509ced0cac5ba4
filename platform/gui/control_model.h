// The state of a window's controls by id (enabled, checked, text, entries, selection), shared
// by the headless window and the toolkit window: other threads write the model, the GUI
// thread takes what changed and shows it on the widgets.
//
// Call order: set the change listener and add the controls before other threads use the
// model. Threads: every member may be called from any thread and holds one short mutex, never
// while calling out; the listener is called after a change, by the thread that made it, with
// the mutex released. Setting a value the control already has is no change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/app_window.h"

namespace tlx {

struct ControlState {
  ControlKind kind = ControlKind::Button;
  std::string text;
  bool enabled = true;
  bool checked = false;
  std::vector<std::string> entries;
  std::optional<int32_t> selection;
};

// Bits of ControlModel::Change::what.
enum ControlChange : uint8_t {
  changeText = 1,
  changeEnabled = 2,
  changeChecked = 4,
  changeEntries = 8,
  changeSelection = 16,
};

class ControlModel {
 public:
  struct Change {
    ControlId id = 0;
    uint8_t what = 0;  // ControlChange bits
    ControlState state;
  };

  void setChangeListener(std::function<void()> listener);
  // A new control (or a control replaced) with the state it is created with, not a change.
  void add(const ControlSpec& spec);

  bool has(ControlId id) const;
  std::optional<ControlKind> kind(ControlId id) const;

  // Any kind of control. A button's text is its caption.
  bool setText(ControlId id, std::string_view text);
  std::optional<std::string> text(ControlId id) const;
  bool setEnabled(ControlId id, bool enabled);
  bool isEnabled(ControlId id) const;  // false also when there is no such control

  // Check boxes only.
  bool setChecked(ControlId id, bool checked);
  std::optional<bool> isChecked(ControlId id) const;

  // Combo boxes only; the rules of WindowPort.
  bool comboReset(ControlId id);
  bool comboAdd(ControlId id, std::string_view entry);
  bool comboSelect(ControlId id, std::optional<int32_t> index);
  std::optional<int32_t> comboSelectPrefix(ControlId id, std::string_view prefix);
  std::optional<int32_t> comboSelection(ControlId id) const;
  std::vector<std::string> comboEntries(ControlId id) const;
  std::optional<std::string> comboEntry(ControlId id, int32_t index) const;

  // GUI thread: the controls changed since the last take, in id order, with their whole
  // state; the deferred controls stay marked for a later take.
  std::vector<Change> takeChanges(const std::vector<ControlId>& deferred = {});
  // GUI thread: what the user typed or picked, already shown by the widget. A change by the
  // program that is not yet shown wins over it.
  void noteUserText(ControlId id, std::string_view text);
  void noteUserSelection(ControlId id, std::optional<int32_t> index);

 private:
  struct Entry {
    ControlState state;
    uint8_t changed = 0;
  };

  // The entry of that id and kind (any kind without one), else null; mutex_ held.
  Entry* find(ControlId id, std::optional<ControlKind> kind);
  const Entry* find(ControlId id, std::optional<ControlKind> kind) const;
  // Runs edit on the entry under the mutex; edit returns the change bits it made. Calls the
  // listener when there were any. False when there is no such control.
  bool change(ControlId id, std::optional<ControlKind> kind,
              const std::function<uint8_t(ControlState*)>& edit);

  mutable std::mutex mutex_;
  std::map<ControlId, Entry> controls_;
  std::function<void()> listener_;
};

}  // namespace tlx
