// The FLTK pieces of the window (the controls' widgets, the painted top-level window, the
// pinned font) for fltk_window.cpp. FLTK's types are only named here, never included.
//
// Threads: GUI thread only, like every FLTK call. Call order: gf_setUpFltk once the display
// is open, then make the window and, inside it, the controls.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gui/app_window.h"
#include "platform/gui/control_model.h"

class Fl_Widget;
class Fl_Double_Window;

namespace tlx {

// A control's widget and what it knows of its control. busy counts the widget's handle()
// calls in progress: the model's changes to the control wait meanwhile, since an open
// drop-down list still uses the entries it was given.
struct ControlSlot {
  ControlSpec spec;
  Fl_Widget* widget = nullptr;
  int busy = 0;
  std::function<void(ControlSlot*)> used;     // clicked, picked, or its text changed
  std::function<void(ControlSlot*)> entered;  // Enter in an edit field that catches it
};

// Pins the font and size of everything drawn (DejaVu Sans 12 px) and the label type that
// shows captions and entries as they stand. Once per process; later calls do nothing.
void gf_setUpFltk();

// The widget of the slot's control, added to the group being built. A control reaching past
// the client width is cut at the edge, so that an edit field keeps its cursor in sight.
Fl_Widget* gf_makeControlWidget(ControlSlot* slot, int clientWidth);
// Shows a change of the model on the slot's widget.
void gf_showControlChange(ControlSlot* slot, const ControlModel::Change& change);
// What the user has picked in a combo box, or typed into an edit field.
std::optional<int32_t> gf_pickedEntry(const ControlSlot& slot);
std::string gf_typedText(const ControlSlot& slot);

// The top-level window a WindowSpec describes; each draw runs paint with a Painter for the client area
// and its size, then draws the controls on top.
std::unique_ptr<Fl_Double_Window> gf_makePaintedWindow(const WindowSpec& spec,
                                                       std::function<void(Painter*, int, int)> paint);

}  // namespace tlx
