// The window port as the shell drives it: one fixed-size window with absolutely placed
// controls over an area the program paints, the message loop, and the program's own messages.
// Kept free of any toolkit header, like window.h.
//
// Call order (GUI thread, the one that will run the loop): construct the implementation,
// create() it with its controls and handlers, install it (gf_installMainWindow), post the
// first message, run() until quit(). The handlers of WindowEvents are called only on the GUI
// thread, inside run(). Threads: post, quit, setAlwaysOnTop and every WindowPort member may
// be called from any thread and never wait for the GUI thread (showWarning excepted, which
// returns when the box is dismissed). create, run, windowPosition and moveWindow belong to
// the GUI thread. A HANDLER MUST NOT CALL run(), AND THE GUI THREAD MUST NEVER WAIT FOR A
// THREAD THAT MAY CALL showWarning: the box is shown by the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/window.h"

namespace tlx {

enum class ControlKind : uint8_t { Button, CheckBox, ComboBox, Edit };

// What the user did with a control. Check boxes report Clicked and keep their mark: the
// command handler decides the new state with setChecked. Combo boxes report SelectionChanged
// whenever the user picks an entry, the current one included.
enum class ControlEvent : uint8_t { Clicked, SelectionChanged, EnterPressed, TextChanged };

// The program's own posted messages, delivered in the order they were posted.
enum class AppMessage : uint8_t { StartRun, EndProgram };

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

// The rectangle of a control placed at (x, y) with its width and height.
constexpr Rect gf_rectAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  return Rect{x, y, x + width, y + height};
}

// One control as created. text is a button's caption or an edit field's first text; check
// boxes and combo boxes have none. An edit field with catchesEnter reports EnterPressed for
// the Enter key and the key goes no further.
struct ControlSpec {
  ControlId id = 0;
  ControlKind kind = ControlKind::Button;
  Rect area;
  std::string text;
  bool enabled = true;
  bool checked = false;
  bool catchesEnter = false;
  bool operator==(const ControlSpec&) const = default;
};

// The window: its title, the screen position of its top-left corner, the size of the
// painted client area (fixed: the user cannot resize it) and its controls in creation
// order, which is also the keyboard focus order.
struct WindowSpec {
  std::string title;
  Point position;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<ControlSpec> controls;
};

// The program's handlers, each optional. paint draws the client area under the controls;
// close is the window's close box (the window stays open: the program ends it with quit);
// Escape does nothing.
struct WindowEvents {
  std::function<void(ControlId id, ControlEvent event)> command;
  std::function<void(Painter* painter)> paint;
  std::function<void()> close;
  std::function<void(AppMessage message)> message;
};

class AppWindow : public WindowPort {
 public:
  // GUI thread, once: builds the window and its controls and shows it. False when the
  // window cannot be made (no display).
  virtual bool create(const WindowSpec& spec, WindowEvents events) = 0;

  // Queues the message for the message handler. Any thread; never lost, never waits.
  virtual void post(AppMessage message) = 0;
  // Ends run() with the exit code once the handler in progress has returned. Any thread.
  virtual void quit(int exitCode) = 0;
  // Keeps the window above the others as far as the window manager allows. Any thread.
  virtual void setAlwaysOnTop(bool onTop) = 0;
  // GUI thread, before run(): a request to close from outside the window (the close
  // signals' pipe). Whenever the descriptor can be read inside run(), the window reads and
  // drops what is there and calls the close handler, as for the close box.
  virtual void closeWhenReadable(int descriptor) = 0;

  // GUI thread: delivers input, paints and messages until quit; returns its exit code.
  virtual int run() = 0;
  // GUI thread: the screen position of the window's top-left corner, and moving it there.
  virtual Point windowPosition() = 0;
  virtual void moveWindow(Point position) = 0;
};

// Reads and drops what a non-blocking descriptor holds now; true when it held something.
// For the implementations of closeWhenReadable.
bool gf_drainDescriptor(int descriptor);

}  // namespace tlx
