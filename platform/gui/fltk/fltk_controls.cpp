// The FLTK widgets of the controls, the painter and the painted top-level window.
#include "platform/gui/fltk/fltk_controls.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tlx {
namespace {

// Builds the FLTK widgets for the controls and carries state both ways between them and their
// slots. A user event enters a widget's handle(), which keeps the slot's busy count raised
// meanwhile, and comes out through the slot's used or entered function; the caller then reads the
// widget with gf_pickedEntry or gf_typedText. Model changes come in through gf_showControlChange,
// whose casts rely on gf_makeControlWidget having chosen the widget class by the same spec.kind.
// The font and label type used throughout are registered by gf_setUpFltk, which has to run before
// anything is drawn.
constexpr Fl_Font uiFont = FL_FREE_FONT;
constexpr Fl_Fontsize uiFontSize = 12;
constexpr Fl_Labeltype plainLabel = FL_FREE_LABELTYPE;

Fl_Color lf_colour(Rgb c) { return fl_rgb_color(c.red, c.green, c.blue); }

// FLTK's own label types read '&' and '@' (and menus '/' and '|') as markup.
void lf_drawPlainLabel(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
  if (!label->value || !*label->value) return;
  fl_font(label->font, label->size);
  fl_color(label->color);
  const int n = static_cast<int>(std::strlen(label->value));
  const int width = static_cast<int>(fl_width(label->value, n));
  // Centred unless a side is asked for: a 40 pixel text in a 100 pixel box at x 10 starts at 40,
  // with the left flag at 10, with the right flag at 70.
  int left = x + (w - width) / 2;
  if (align & FL_ALIGN_LEFT) left = x;
  if (align & FL_ALIGN_RIGHT) left = x + w - width;
  // fl_draw takes the baseline, not the top: in a 24 pixel box, a line height of 14 with descent 3
  // gives y + 5 + 14 - 3 = y + 16.
  const int baseline = y + (h - fl_height()) / 2 + fl_height() - fl_descent();
  fl_push_clip(x, y, w, h);
  fl_draw(label->value, n, left, baseline);
  fl_pop_clip();
}

// A missing label measures zero wide but still one line high.
void lf_measurePlainLabel(const Fl_Label* label, int& w, int& h) {
  fl_font(label->font, label->size);
  w = label->value ? static_cast<int>(fl_width(label->value)) : 0;
  h = fl_height();
}

// Draws into the client area in progress. A line leaves out its end point and a text's
// position is its top-left corner, as the program's drawing calls expect.
class FltkPainter final : public Painter {
 public:
  void fillRect(const Rect& area, Rgb colour) override {
    if (area.right > area.left && area.bottom > area.top)
      fl_rectf(area.left, area.top, area.right - area.left, area.bottom - area.top, lf_colour(colour));
  }
  void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb colour) override {
    // dx and dy keep the full length while the end moves back one pixel along the longer axis, so
    // the slope is unchanged. From (0,0) to (10,5), x2 becomes 9 and y2 becomes 5 * 9 / 10 = 4.
    // The divisor is the longer side, which the test for an empty line keeps from being zero.
    const int32_t dx = x2 - x1;
    const int32_t dy = y2 - y1;
    if (dx == 0 && dy == 0) return;
    if (std::abs(dx) >= std::abs(dy)) {
      x2 -= dx > 0 ? 1 : -1;
      y2 = y1 + dy * (x2 - x1) / dx;
    } else {
      y2 -= dy > 0 ? 1 : -1;
      x2 = x1 + dx * (y2 - y1) / dy;
    }
    fl_color(lf_colour(colour));
    fl_line(x1, y1, x2, y2);
  }
  void drawText(int32_t x, int32_t y, std::string_view text, Rgb colour) override {
    fl_font(uiFont, uiFontSize);
    fl_color(lf_colour(colour));
    fl_draw(text.data(), static_cast<int>(text.size()), x, y + fl_height() - fl_descent());
  }
};

// A widget that counts its handle() calls in its slot and reports its use to the slot.
template <class Base>
class SlotWidget : public Base {
 public:
  // The slot is also the callback's data, so it must stay at its address for as long as the widget
  // lives.
  SlotWidget(ControlSlot* slot, int x, int y, int w, int h) : Base(x, y, w, h), slot_(slot) {
    Base::labelfont(uiFont);
    Base::labelsize(uiFontSize);
    Base::labeltype(plainLabel);
    Base::callback(&SlotWidget::onCallback, slot);
  }
  // A count rather than a flag, because handle() can be entered again while a drop-down list or a
  // message box runs its own event loop. Derived classes override handleInSlot so that their
  // handling is counted too.
  int handle(int event) override {
    ++slot_->busy;
    const int used = handleInSlot(event);
    --slot_->busy;
    return used;
  }

 protected:
  virtual int handleInSlot(int event) { return Base::handle(event); }
  ControlSlot* slot_;

 private:
  static void onCallback(Fl_Widget*, void* data) {
    ControlSlot* slot = static_cast<ControlSlot*>(data);
    if (slot->used) slot->used(slot);
  }
};

using ButtonWidget = SlotWidget<Fl_Button>;

// A check box that only the program marks: FLTK's check button toggles itself before its
// callback, so this is a plain push button that draws a box and shows `checked`.
class CheckBoxWidget final : public SlotWidget<Fl_Button> {
 public:
  CheckBoxWidget(ControlSlot* slot, int x, int y, int w, int h) : SlotWidget(slot, x, y, w, h) {
    clear_visible_focus();
  }
  // Separate from value(), which is only the pressed look: a click reports to the slot, and the
  // mark moves when the model's change comes back.
  void setChecked(bool checked) {
    checked_ = checked;
    redraw();
  }
  void draw() override {
    const bool active = active_r();
    const Fl_Color grey = fl_rgb_color(160, 160, 160);
    const Fl_Color face = !active   ? fl_rgb_color(240, 240, 240)
                          : value() ? fl_rgb_color(204, 228, 247)
                                    : FL_WHITE;
    fl_rectf(x(), y(), w(), h(), face);  // value() is set while the mouse holds it down
    fl_rect(x(), y(), w(), h(), active ? fl_rgb_color(51, 51, 51) : grey);
    if (!checked_) return;
    fl_color(active ? FL_BLACK : grey);
    fl_line_style(FL_SOLID, 2);
    // In a 13 by 13 box at the origin the mark runs (2,6), (5,10), (10,2).
    fl_line(x() + 2, y() + h() / 2, x() + w() / 2 - 1, y() + h() - 3, x() + w() - 3, y() + 2);
    // The line style is shared drawing state; left at 2, it would thicken lines drawn later.
    fl_line_style(0);
  }

 private:
  bool checked_ = false;
};

// A drop-down list whose entries are kept here.
class ComboWidget final : public SlotWidget<Fl_Choice> {
 public:
  ComboWidget(ControlSlot* slot, int x, int y, int w, int h) : SlotWidget(slot, x, y, w, h) {
    // The menu items leave their own font and size at zero, so the rows of the open list take
    // these.
    textfont(uiFont);
    textsize(uiFontSize);
    when(FL_WHEN_RELEASE_ALWAYS);  // picking the current entry again is reported too
  }
  void setEntries(std::vector<std::string> entries) {
    std::vector<Fl_Menu_Item> items(entries.size() + 1);  // value-initialised; the last ends the menu
    for (size_t i = 0; i < entries.size(); ++i) {
      items[i].text = entries[i].c_str();
      items[i].labeltype_ = plainLabel;
    }
    // FLTK keeps this pointer without copying the items, and moves the value to the first one, so
    // select() has to follow.
    menu(entries.empty() ? nullptr : items.data());
    entries_.swap(entries);  // moves no string: the items' pointers stay valid
    items_.swap(items);
  }
  void select(std::optional<int32_t> index) {
    // An index past the end shows nothing, like no selection: with 3 entries, index 3 becomes -1.
    value(index && *index < static_cast<int32_t>(entries_.size()) ? *index : -1);
  }

 private:
  std::vector<std::string> entries_;
  std::vector<Fl_Menu_Item> items_;
};

// An edit field; when its control catches Enter, the key is reported and goes no further.
class EditWidget final : public SlotWidget<Fl_Input> {
 public:
  EditWidget(ControlSlot* slot, int x, int y, int w, int h) : SlotWidget(slot, x, y, w, h) {
    box(FL_BORDER_BOX);
    textfont(uiFont);
    textsize(uiFontSize);
    when(FL_WHEN_CHANGED);
  }

 protected:
  int handleInSlot(int event) override {
    // Fl::event_key() still holds the last key during other events, hence the check of the event
    // type.
    const bool enter =
        event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter);
    if (enter && slot_->spec.catchesEnter) {
      if (slot_->entered) slot_->entered(slot_);
      return 1;
    }
    return Fl_Input::handle(event);
  }
};

class PaintedWindow final : public Fl_Double_Window {
 public:
  PaintedWindow(const WindowSpec& spec, std::function<void(Painter*, int, int)> paint)
      : Fl_Double_Window(spec.position.x, spec.position.y, spec.width, spec.height),
        paint_(std::move(paint)) {
    copy_label(spec.title.c_str());
  }
  void draw() override {
    // When only a child needs drawing, the window's buffer still holds the painted background, so
    // paint is skipped. Otherwise it runs first, since it would cover the controls.
    if (damage() & ~FL_DAMAGE_CHILD) {
      FltkPainter painter;
      paint_(&painter, w(), h());
    }
    draw_children();
  }

 private:
  std::function<void(Painter*, int, int)> paint_;
};

}  // namespace

void gf_setUpFltk() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The leading space is FLTK's style prefix for a regular face, neither bold nor italic.
    Fl::set_font(uiFont, " DejaVu Sans");
    Fl::set_labeltype(plainLabel, lf_drawPlainLabel, lf_measurePlainLabel);
    fl_message_font(uiFont, uiFontSize);
  });
}

Fl_Widget* gf_makeControlWidget(ControlSlot* slot, int clientWidth) {
  const ControlSpec& spec = slot->spec;
  const int x = spec.area.left;
  const int y = spec.area.top;
  // With left 300, right 420 and a client width of 400 the control is 100 wide; one starting
  // beyond the edge still gets 1.
  const int w = std::max(1, std::min(spec.area.right, clientWidth) - x);
  const int h = std::max(1, spec.area.bottom - y);
  Fl_Widget* widget = nullptr;
  switch (spec.kind) {
    case ControlKind::Button:
      // The widget's constructor adds it to the group being built, which owns and deletes it; the
      // slot only points to it.
      widget = new ButtonWidget(slot, x, y, w, h);
      widget->copy_label(spec.text.c_str());
      break;
    case ControlKind::CheckBox: {
      auto* box = new CheckBoxWidget(slot, x, y, w, h);
      box->setChecked(spec.checked);
      widget = box;
      break;
    }
    case ControlKind::ComboBox:
      // Starts empty, as the spec is not read for entries; they arrive as a model change.
      widget = new ComboWidget(slot, x, y, w, h);
      break;
    case ControlKind::Edit: {
      auto* edit = new EditWidget(slot, x, y, w, h);
      edit->value(spec.text.data(), static_cast<int>(spec.text.size()));
      widget = edit;
      break;
    }
  }
  if (!spec.enabled) widget->deactivate();
  slot->widget = widget;
  return widget;
}

void gf_showControlChange(ControlSlot* slot, const ControlModel::Change& change) {
  Fl_Widget* widget = slot->widget;
  const ControlState& state = change.state;
  if (change.what & changeEnabled) state.enabled ? widget->activate() : widget->deactivate();
  switch (slot->spec.kind) {
    case ControlKind::Button:
      if (change.what & changeText) widget->copy_label(state.text.c_str());
      break;
    case ControlKind::CheckBox:
      if (change.what & changeChecked) static_cast<CheckBoxWidget*>(widget)->setChecked(state.checked);
      break;
    case ControlKind::ComboBox: {
      auto* combo = static_cast<ComboWidget*>(widget);
      if (change.what & changeEntries) combo->setEntries(state.entries);
      // New entries reset the widget's value, so the selection is set again even when its own bit
      // is clear.
      if (change.what & (changeEntries | changeSelection)) combo->select(state.selection);
      break;
    }
    case ControlKind::Edit:
      if (change.what & changeText)
        static_cast<EditWidget*>(widget)->value(state.text.data(), static_cast<int>(state.text.size()));
      break;
  }
  widget->redraw();
}

// For combo box slots only, as the cast is unchecked; FLTK gives -1 when nothing is picked.
std::optional<int32_t> gf_pickedEntry(const ControlSlot& slot) {
  const int index = static_cast<const ComboWidget*>(slot.widget)->value();
  return index >= 0 ? std::optional<int32_t>(index) : std::nullopt;
}

std::string gf_typedText(const ControlSlot& slot) {
  const auto* edit = static_cast<const EditWidget*>(slot.widget);
  // Copied by length, since the pointer leads into the widget's own buffer, which later edits
  // change.
  return std::string(edit->value(), static_cast<size_t>(edit->size()));
}

std::unique_ptr<Fl_Double_Window> gf_makePaintedWindow(const WindowSpec& spec,
                                                       std::function<void(Painter*, int, int)> paint) {
  return std::make_unique<PaintedWindow>(spec, std::move(paint));
}

}  // namespace tlx
