// Synthetic X11 input for window tests.
#include "tests/platform/window/x_events.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

namespace tlx::test {
namespace {

// Builds X events by hand and has the server deliver them to one window. Click and key fill an
// event, address it through lf_address and pass it to send twice, for press and release; closeBox
// sends one client message the same way, while focus asks the server directly. The calls use the
// connection without testing it, so ok() must have answered true first.
Display* lf_display(void* display) { return static_cast<Display*>(display); }

// The fields a pointer or key event shares: where it goes and on which screen.
template <class Event>
void lf_address(Event* event, int type, Display* display, Window window) {
  event->type = type;
  event->display = display;
  event->window = window;
  event->root = DefaultRootWindow(display);
  event->same_screen = True;
}

}  // namespace

XEventPlayer::XEventPlayer(uint64_t windowId) : display_(XOpenDisplay(nullptr)), window_(windowId) {}

XEventPlayer::~XEventPlayer() {
  if (display_) XCloseDisplay(lf_display(display_));
}

void XEventPlayer::send(void* event, long mask) {
  Display* display = lf_display(display_);
  XSendEvent(display, window_, False, mask, static_cast<XEvent*>(event));
  XFlush(display);
}

void XEventPlayer::focus() {
  Display* display = lf_display(display_);
  XSetInputFocus(display, window_, RevertToParent, CurrentTime);
  XFlush(display);
}

void XEventPlayer::click(int x, int y) {
  Display* display = lf_display(display_);
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  // The event carries the point twice, relative to the window and to the root. For a window whose
  // origin lies at root (100, 50), a click at (10, 5) gets root (110, 55).
  XTranslateCoordinates(display, window_, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
  XEvent event{};
  XButtonEvent& button = event.xbutton;
  lf_address(&button, ButtonPress, display, window_);
  button.x = x;
  button.y = y;
  button.x_root = rootX;
  button.y_root = rootY;
  button.button = Button1;
  send(&event, ButtonPressMask);
  button.type = ButtonRelease;
  // X reports the button state as it was just before the event, so the mask is set for the release
  // but not for the press.
  button.state = Button1Mask;
  send(&event, ButtonReleaseMask);
}

void XEventPlayer::key(const char* keysymName) {
  Display* display = lf_display(display_);
  XEvent event{};
  XKeyEvent& key = event.xkey;
  lf_address(&key, KeyPress, display, window_);
  key.keycode = XKeysymToKeycode(display, XStringToKeysym(keysymName));
  send(&event, KeyPressMask);
  key.type = KeyRelease;
  send(&event, KeyReleaseMask);
}

void XEventPlayer::type(std::string_view text) {
  // For letters and digits the keysym name is the character itself; a space would need the name
  // "space".
  for (const char c : text) key(std::string(1, c).c_str());
}

void XEventPlayer::closeBox() {
  Display* display = lf_display(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty mask the server sends the event to the client that created the window, whatever
  // events it selected.
  send(&event, NoEventMask);
}

}  // namespace tlx::test
