// The window port: what the core and the settings ask of the program's main window, kept
// free of any toolkit header so ordinary code never sees a toolkit's macros.
//
// Call order: the shell builds its window and installs it with gf_installMainWindow before
// the first run starts; until then (and in tests that install nothing) gf_mainWindow()
// answers with a null window that has no controls and ignores every request.
// Threads: every WindowPort member may be called from any thread; an implementation hands
// the work to the GUI thread (invalidate without waiting). A Painter is used only on the
// GUI thread, inside a paint. THE INSTALLED WINDOW MUST OUTLIVE EVERY CALL: uninstall only
// when no other thread can call it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tlx {

// A rectangle in client coordinates; right and bottom lie just outside it.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// Draws into the paint in progress. Texts are UTF-8 and use the window's current font on a
// transparent background; the colour of each call holds for that call only.
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void fillRect(const Rect& area, Rgb colour) = 0;
  virtual void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb colour) = 0;
  virtual void drawText(int32_t x, int32_t y, std::string_view text, Rgb colour) = 0;
};

using ControlId = uint16_t;

// The main window and its controls, found by control id. A request for a control the
// window does not have answers false (or no value) and changes nothing.
class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Asks for a repaint of the area, with its background erased first when erase is set.
  virtual void invalidate(const Rect& area, bool erase) = 0;

  virtual bool hasControl(ControlId id) = 0;
  virtual bool setControlText(ControlId id, std::string_view text) = 0;
  virtual std::optional<std::string> controlText(ControlId id) = 0;
  virtual bool enableControl(ControlId id, bool enabled) = 0;
  virtual bool isControlEnabled(ControlId id) = 0;  // false also when there is no such control

  // Check boxes.
  virtual bool setChecked(ControlId id, bool checked) = 0;
  virtual std::optional<bool> isChecked(ControlId id) = 0;

  // Combo boxes: entries are added at the end; a selection of nullopt (or an index outside
  // the entries) leaves no entry selected.
  virtual bool comboReset(ControlId id) = 0;
  virtual bool comboAdd(ControlId id, std::string_view entry) = 0;
  virtual bool comboSelectIndex(ControlId id, std::optional<int32_t> index) = 0;
  // Selects the first entry that begins with the prefix, ignoring ASCII letter case
  // (gf_findComboPrefix); without one the selection stays as it was and nullopt is returned.
  virtual std::optional<int32_t> comboSelectPrefix(ControlId id, std::string_view prefix) = 0;
  virtual std::optional<int32_t> comboSelection(ControlId id) = 0;
  // The entry's text exactly as it was added, whatever the toolkit's menus make of its
  // characters; none for an index outside the entries.
  virtual std::optional<std::string> comboEntry(ControlId id, int32_t index) = 0;

  // A message box with the warning icon and no owner window; returns when dismissed.
  virtual void showWarning(std::string_view text, std::string_view caption) = 0;
};

// The window before the real one exists: no controls, nothing to repaint; a warning goes to
// the terminal, since no box can show it. Tests derive from it to change one answer.
class NullWindow : public WindowPort {
 public:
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
  std::optional<std::string> comboEntry(ControlId id, int32_t index) override;
  void showWarning(std::string_view text, std::string_view caption) override;
};

// Installs the window that gf_mainWindow answers with; nullptr goes back to the null window.
void gf_installMainWindow(WindowPort* window);

// The installed main window, or the null window. Any thread.
WindowPort& gf_mainWindow();

// The index of the first entry that begins with the prefix, ASCII letters compared without
// case; the combo-box prefix rule shared by every implementation.
std::optional<int32_t> gf_findComboPrefix(const std::vector<std::string>& entries, std::string_view prefix);

}  // namespace tlx
