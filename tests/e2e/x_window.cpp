// Finding a window of another process by its title.
#include "tests/e2e/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tlx::test {
namespace {

// Searches the window tree depth first, from the root window down, for a viewable window with
// exactly the given title. gf_findWindowByTitle opens the connection, runs the search and closes
// it again.
uint64_t lf_search(Display* display, Window window, std::string_view title, int depth) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name) {
    const bool same = title == name;
    XFree(name);
    XWindowAttributes attributes{};
    // IsViewable requires the ancestors to be mapped as well. A hidden window with the right title
    // does not end the search; its children are still visited.
    if (same && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
      return window;
  }
  if (depth >= 3) return 0;  // window managers nest top-level windows at most a few deep
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
  uint64_t found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i)
    found = lf_search(display, children[i], title, depth + 1);
  // Xlib allocated the list, and the recursion above reads from it, so it is freed only now.
  if (children) XFree(children);
  return found;
}

}  // namespace

uint64_t gf_findWindowByTitle(std::string_view title) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 0;
  const uint64_t found = lf_search(display, DefaultRootWindow(display), title, 0);
  XCloseDisplay(display);
  return found;
}

}  // namespace tlx::test
