// The headless window port: a main window and a painter that keep what they were asked, for
// tests and for runs without a display. No toolkit, no display.
//
// Call order: add the controls a test needs, install the window (gf_installMainWindow), run
// the code under test, read calls(). Threads: RecordingWindow may be used from any thread
// (one mutex); RecordingPainter belongs to one thread.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/window.h"

namespace tlx {

enum class ControlKind { Button, CheckBox, ComboBox, Edit, Label };

// Requests are kept as text lines in the order they came, for example
//   "invalidate 0,448,880,476 erase"    "setText 101 'abc'"    "enable 101 false"
//   "check 101 true"    "comboReset 101"    "comboAdd 101 'x'"    "comboSelect 101 2" / "none"
//   "comboSelectPrefix 101 'ms' -> 1" / "-> none"    "warning 'ORVA' 'text'"
// A request for a missing control (or one of the wrong kind) gets " (no control)" appended
// and changes nothing. Reads are not kept.
class RecordingWindow final : public WindowPort {
 public:
  void addControl(ControlId id, ControlKind kind, std::string text = {});

  std::vector<std::string> calls() const;
  void clearCalls();
  std::vector<std::string> comboEntries(ControlId id) const;

  void invalidate(const Rect& area, bool erase) override;
  bool hasControl(ControlId id) override;
  bool setControlText(ControlId id, std::string_view text) override;
  std::optional<std::string> controlText(ControlId id) override;
  bool enableControl(ControlId id, bool enabled) override;
  bool isControlEnabled(ControlId id) override;
  bool setChecked(ControlId id, bool checked) override;
  std::optional<bool> isChecked(ControlId id) override;
  bool comboReset(ControlId id) override;
  bool comboAdd(ControlId id, std::string_view entry) override;
  bool comboSelectIndex(ControlId id, std::optional<int32_t> index) override;
  std::optional<int32_t> comboSelectPrefix(ControlId id, std::string_view prefix) override;
  std::optional<int32_t> comboSelection(ControlId id) override;
  void showWarning(std::string_view text, std::string_view caption) override;

 private:
  struct Control {
    ControlKind kind = ControlKind::Label;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> entries;
    std::optional<int32_t> selection;
  };

  // The control of that id and kind (any kind when kind is empty), else null.
  Control* find(ControlId id, std::optional<ControlKind> kind);
  void record(std::string line, bool found);

  mutable std::mutex mutex_;
  std::map<ControlId, Control> controls_;
  std::vector<std::string> calls_;
};

// Keeps each drawing call as a text line:
//   "fillRect 0,448,880,476 50,205,50"    "line 1,2 3,4 0,0,0"    "text 3,455 255,255,0 'abc'"
class RecordingPainter final : public Painter {
 public:
  void fillRect(const Rect& area, Rgb colour) override;
  void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb colour) override;
  void drawText(int32_t x, int32_t y, std::string_view text, Rgb colour) override;

  const std::vector<std::string>& calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
};

}  // namespace tlx
