// Test helper: plays a user's clicks, keys and close box to one X11 window through the X
// server, as synthetic events on a display connection of its own.
//
// Call order: construct with the window's id once it is shown, check ok(), play. One thread.
// Events reach the window in the order they were played.
#pragma once

#include <cstdint>
#include <string_view>

namespace tlx::test {

class XEventPlayer {
 public:
  explicit XEventPlayer(uint64_t windowId);
  ~XEventPlayer();
  XEventPlayer(const XEventPlayer&) = delete;
  XEventPlayer& operator=(const XEventPlayer&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Gives the window the keyboard focus.
  void focus();
  // A left-button click at a point in window coordinates.
  void click(int x, int y);
  // A key pressed and released, by its X keysym name ("Return", "Escape", "Down", "a").
  void key(const char* keysymName);
  // Each character of a text of letters and digits as a key.
  void type(std::string_view text);
  // The window manager's close request (the close box).
  void closeBox();

 private:
  void send(void* event, long mask);

  void* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace tlx::test
