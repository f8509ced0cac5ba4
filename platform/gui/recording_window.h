// The headless window: a main window and a painter that keep what they were asked, for tests
// and for runs without a display. No toolkit, no display; the controls live in a ControlModel.
//
// Call order: add the controls a test needs (addControl) or create() the window with its
// controls, install it (gf_installMainWindow), run the code under test, read calls(). The
// user's input is played with click, choose, type, pressEnter and pressClose, whose handlers
// run on the calling thread, which stands for the GUI thread; so do paint() and run(). run()
// looks at the descriptor of closeWhenReadable after the messages and every 10 ms while it
// waits.
// Threads: the WindowPort members, post, quit and setAlwaysOnTop may be used from any thread
// (one mutex); a RecordingPainter belongs to one thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/app_window.h"
#include "platform/gui/control_model.h"

namespace tlx {

// Requests are kept as text lines in the order they came, for example
//   "invalidate 0,448,880,476 erase"    "setText 101 'abc'"    "enable 101 false"
//   "check 101 true"    "comboReset 101"    "comboAdd 101 'x'"    "comboSelect 101 2" / "none"
//   "comboSelectPrefix 101 'ms' -> 1" / "-> none"    "warning 'ORVA' 'text'"
//   "create 'ORVA' 400,20 880x476"    "post StartRun"    "quit 0"    "alwaysOnTop true"
//   "move 10,20"
// A request for a missing control (or one of the wrong kind) gets " (no control)" appended
// and changes nothing. Reads and played input are not kept.
class RecordingWindow final : public AppWindow {
 public:
  void addControl(ControlId id, ControlKind kind, std::string text = {});

  std::vector<std::string> calls() const;
  void clearCalls();
  std::vector<std::string> comboEntries(ControlId id) const;
  // What create() was given (empty before).
  const WindowSpec& createdWindow() const { return spec_; }
  bool isAlwaysOnTop() const;

  // The user's input. Each answers false and does nothing for a control that is missing,
  // disabled or of another kind. A clicked check box keeps its mark, as in the real window.
  bool click(ControlId id);                        // buttons and check boxes: Clicked
  bool choose(ControlId id, int32_t index);        // combo boxes: selects, SelectionChanged
  bool type(ControlId id, std::string_view text);  // edit fields: new text, TextChanged
  bool pressEnter(ControlId id);                   // edit fields that catch Enter: EnterPressed
  void pressClose();
  // One paint of the whole window by the paint handler: its drawing calls.
  std::vector<std::string> paint();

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

  bool create(const WindowSpec& spec, WindowEvents events) override;
  void post(AppMessage message) override;
  void quit(int exitCode) override;
  void setAlwaysOnTop(bool onTop) override;
  void closeWhenReadable(int descriptor) override;
  int run() override;
  Point windowPosition() override;
  void moveWindow(Point position) override;

 private:
  void record(std::string line, bool found = true);
  // The control when it exists, is enabled and is of that kind.
  bool acceptsInput(ControlId id, ControlKind kind);
  void command(ControlId id, ControlEvent event) const;

  ControlModel model_;
  WindowSpec spec_;
  WindowEvents events_;

  mutable std::mutex mutex_;  // guards what follows
  std::condition_variable posted_;
  std::vector<std::string> calls_;
  std::deque<AppMessage> messages_;
  std::optional<int> exitCode_;
  bool onTop_ = false;
  Point position_;
  int closeDescriptor_ = -1;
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
