// The window port on FLTK 1.3 and X11: the program's one window on a display. FLTK and X11
// stay inside its .cpp files.
//
// Call order: construct it on the GUI thread (the thread that will call run) before any
// other thread can reach it, then as AppWindow says: create, post, run. Threads: only the GUI
// thread touches widgets. The WindowPort members write the control model and post, quit,
// setAlwaysOnTop and invalidate leave a request; each wakes the GUI thread with at most one
// wake-up outstanding of each kind (FLTK's wake-up channel is bounded), and none of them
// waits for the GUI thread. Repaint requests are merged into one area. showWarning from
// another thread hands the box to the GUI thread and blocks until it is dismissed; on the
// GUI thread before create() it opens the display itself. Once the loop has ended (or
// without a display) a box goes to the standard error stream instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/gui/app_window.h"

namespace tlx {

using MessageBoxHook = std::function<void(std::string_view text, std::string_view caption)>;

class FltkWindow final : public AppWindow {
 public:
  FltkWindow();
  ~FltkWindow() override;
  FltkWindow(const FltkWindow&) = delete;
  FltkWindow& operator=(const FltkWindow&) = delete;

  // Tests: message boxes go to the hook, still on the GUI thread and still blocking their
  // caller until it returns, instead of to the screen. Set before other threads start.
  void setMessageBoxHook(MessageBoxHook hook);
  // GUI thread: the X11 id of the window once created, else 0 (for xwd -id).
  uint64_t nativeWindowId() const;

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
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tlx
