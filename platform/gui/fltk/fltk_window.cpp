// The window port on FLTK 1.3 and X11: the GUI thread's requests, its loop, message boxes.
#include "platform/gui/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "platform/gui/control_model.h"
#include "platform/gui/fltk/fltk_controls.h"

// Last: Xlib defines many plain-word macros.
#include <FL/x.H>

namespace tlx {
namespace {

constexpr double waitForever = 1e20;
constexpr Rgb windowBackground{0, 0, 0};

// Runs a program handler; an exception must not unwind through FLTK's event code.
template <class Handler>
void lf_guarded(const char* what, Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window %s handler: %s\n", what, e.what());
  }
}

struct BoxRequest {
  std::string text;
  std::string caption;
  std::promise<void> done;
};

// The screen position of the window's frame, the outermost window below the root that holds
// it (the window itself where no window manager frames it).
Point lf_framePosition(Fl_Window* window) {
  Display* display = fl_display;
  Window outer = fl_xid(window);
  for (;;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, outer, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == 0 || parent == root) break;
    outer = parent;
  }
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, outer, &attributes)) return {window->x(), window->y()};
  return {attributes.x, attributes.y};
}

// Opens the display once, with the program's font. False when there is none.
bool lf_openDisplay() {
  if (!fl_display) {
    // FLTK ends the process when it cannot open the display; asking first lets us answer.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    fl_open_display(display);
  }
  gf_setUpFltk();
  return true;
}

void lf_printBox(std::string_view text, std::string_view caption) {
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
}

}  // namespace

// The GUI thread's side of the window. Members after `mutex` are the requests of other
// threads; everything else belongs to the GUI thread (the model has its own lock).
struct FltkWindow::Impl {
  Impl();
  ~Impl();

  bool create(const WindowSpec& spec, WindowEvents handlers);
  int run();
  void paint(Painter* painter, int width, int height);
  void onWidget(ControlSlot* slot);
  void onWindowCallback();
  void close() {
    if (events.close) lf_guarded("close", [&] { events.close(); });
  }
  // Run by FLTK when the close descriptor can be read, nested loops included.
  static void serveCloseRequest(int descriptor, void* data) {
    if (gf_drainDescriptor(descriptor)) static_cast<Impl*>(data)->close();
  }
  void dispatch(ControlId id, ControlEvent event) {
    if (events.command) lf_guarded("command", [&] { events.command(id, event); });
  }

  void wakeChecks() {
    if (!checkWakePending.exchange(true)) Fl::awake();
  }
  void wakeLoop() {
    if (!loopWakePending.exchange(true)) Fl::awake();
  }
  // Run by FLTK at the start of every wait, nested loops included: shows the model, the
  // repaint area and the window requests. Calls no program handler.
  static void serveChecks(void* data) { static_cast<Impl*>(data)->applyRequests(); }
  void applyRequests();
  void applyAlwaysOnTop(bool onTop);
  // Run between waits of the outer loop: delivers messages and message boxes.
  void serveLoop();
  void showBox(std::string_view text, std::string_view caption);
  void endLoop();

  ControlModel model;
  const std::thread::id guiThread = std::this_thread::get_id();
  MessageBoxHook boxHook;
  WindowEvents events;
  std::vector<std::unique_ptr<ControlSlot>> slots;  // creation order
  std::map<ControlId, ControlSlot*> slotById;
  std::unique_ptr<Fl_Double_Window> window;
  bool erasePending = false;
  bool paintedOnce = false;
  int closeDescriptor = -1;
  std::atomic<bool> checkWakePending{false};
  std::atomic<bool> loopWakePending{false};

  std::mutex mutex;
  std::optional<Rect> damage;
  bool damageErase = false;
  std::optional<bool> onTop;
  std::deque<AppMessage> messages;
  std::deque<std::shared_ptr<BoxRequest>> boxes;
  std::optional<int> exitCode;
  bool loopEnded = false;
};

FltkWindow::Impl::Impl() {
  Fl::lock();  // starts FLTK's wake-up channel before any other thread can use it
  model.setChangeListener([this] { wakeChecks(); });
}

FltkWindow::Impl::~Impl() {
  Fl::remove_check(&Impl::serveChecks, this);
  endLoop();
  window.reset();
  Fl::unlock();
}

bool FltkWindow::Impl::create(const WindowSpec& spec, WindowEvents handlers) {
  if (window) return false;
  if (!lf_openDisplay()) return false;
  events = std::move(handlers);
  window = gf_makePaintedWindow(spec, [this](Painter* painter, int w, int h) { paint(painter, w, h); });
  window->begin();
  for (const ControlSpec& control : spec.controls) {
    auto slot = std::make_unique<ControlSlot>();
    slot->spec = control;
    slot->used = [this](ControlSlot* used) { onWidget(used); };
    slot->entered = [this](ControlSlot* used) { dispatch(used->spec.id, ControlEvent::EnterPressed); };
    gf_makeControlWidget(slot.get(), spec.width);
    model.add(control);
    slotById[control.id] = slot.get();
    slots.push_back(std::move(slot));
  }
  window->end();
  window->size_range(spec.width, spec.height, spec.width, spec.height);
  window->callback([](Fl_Widget*, void* data) { static_cast<Impl*>(data)->onWindowCallback(); }, this);
  window->show();
  // The checks run at the start of every wait, so what was asked before is shown at once.
  Fl::add_check(&Impl::serveChecks, this);
  return true;
}

void FltkWindow::Impl::paint(Painter* painter, int width, int height) {
  if (erasePending || !paintedOnce) painter->fillRect({0, 0, width, height}, windowBackground);
  erasePending = false;
  paintedOnce = true;
  if (events.paint) lf_guarded("paint", [&] { events.paint(painter); });
}

void FltkWindow::Impl::onWidget(ControlSlot* slot) {
  const ControlId id = slot->spec.id;
  switch (slot->spec.kind) {
    case ControlKind::Button:
    case ControlKind::CheckBox:
      dispatch(id, ControlEvent::Clicked);
      break;
    case ControlKind::ComboBox:
      model.noteUserSelection(id, gf_pickedEntry(*slot));
      dispatch(id, ControlEvent::SelectionChanged);
      break;
    case ControlKind::Edit:
      model.noteUserText(id, gf_typedText(*slot));
      dispatch(id, ControlEvent::TextChanged);
      break;
  }
}

void FltkWindow::Impl::onWindowCallback() {
  // Escape reaches the window as an unused shortcut; only the close box closes.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  close();
}

void FltkWindow::Impl::applyRequests() {
  checkWakePending.store(false);
  std::optional<Rect> area;
  std::optional<bool> top;
  bool erase = false;
  {
    std::lock_guard lock(mutex);
    area.swap(damage);
    top.swap(onTop);
    erase = damageErase;
    damageErase = false;
  }
  if (top) applyAlwaysOnTop(*top);

  std::vector<ControlId> busy;
  for (const auto& slot : slots)
    if (slot->busy > 0) busy.push_back(slot->spec.id);
  for (const ControlModel::Change& change : model.takeChanges(busy)) {
    const auto it = slotById.find(change.id);
    if (it != slotById.end()) gf_showControlChange(it->second, change);
  }

  if (area) {
    const int left = std::max(0, area->left);
    const int upper = std::max(0, area->top);
    const int right = std::min(window->w(), area->right);
    const int bottom = std::min(window->h(), area->bottom);
    if (right > left && bottom > upper) {
      window->damage(FL_DAMAGE_ALL, left, upper, right - left, bottom - upper);
      erasePending = erasePending || erase;
    }
  }
}

void FltkWindow::Impl::applyAlwaysOnTop(bool above) {
  // FLTK 1.3 has no call for it: ask the window manager (EWMH). Without one nothing happens.
  Display* display = fl_display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = fl_xid(window.get());
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
  event.xclient.data.l[3] = 1;  // asked by an application
  XSendEvent(display, RootWindow(display, fl_screen), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

int FltkWindow::Impl::run() {
  if (closeDescriptor >= 0) Fl::add_fd(closeDescriptor, FL_READ, &Impl::serveCloseRequest, this);
  for (;;) {
    serveLoop();
    {
      std::lock_guard lock(mutex);
      if (exitCode) break;
    }
    // Something posted while a message box ran its own loop woke that loop, not this one.
    if (loopWakePending.load()) continue;
    Fl::wait(waitForever);
  }
  if (closeDescriptor >= 0) Fl::remove_fd(closeDescriptor);
  endLoop();
  if (window) window->hide();
  std::lock_guard lock(mutex);
  return *exitCode;
}

void FltkWindow::Impl::serveLoop() {
  loopWakePending.store(false);
  std::deque<AppMessage> posted;
  {
    std::lock_guard lock(mutex);
    posted.swap(messages);
  }
  for (const AppMessage message : posted) {
    {
      std::lock_guard lock(mutex);
      if (exitCode) return;  // what comes after the quit is not delivered
    }
    if (events.message) lf_guarded("message", [&] { events.message(message); });
  }
  for (;;) {
    std::shared_ptr<BoxRequest> request;
    {
      std::lock_guard lock(mutex);
      if (exitCode || boxes.empty()) return;
      request = boxes.front();
      boxes.pop_front();
    }
    showBox(request->text, request->caption);
    request->done.set_value();
  }
}

void FltkWindow::Impl::showBox(std::string_view text, std::string_view caption) {
  if (boxHook) {
    boxHook(text, caption);
    return;
  }
  // A box asked for before the window exists (an error at start) still opens the display.
  if (!lf_openDisplay()) {
    lf_printBox(text, caption);
    return;
  }
  fl_message_title(std::string(caption).c_str());
  fl_alert("%s", std::string(text).c_str());
}

void FltkWindow::Impl::endLoop() {
  std::deque<std::shared_ptr<BoxRequest>> waiting;
  {
    std::lock_guard lock(mutex);
    loopEnded = true;
    waiting.swap(boxes);
  }
  for (const auto& request : waiting) {
    lf_printBox(request->text, request->caption);
    request->done.set_value();
  }
}

FltkWindow::FltkWindow() : impl_(std::make_unique<Impl>()) {}
FltkWindow::~FltkWindow() = default;

void FltkWindow::setMessageBoxHook(MessageBoxHook hook) { impl_->boxHook = std::move(hook); }

uint64_t FltkWindow::nativeWindowId() const {
  return impl_->window && impl_->window->shown() ? fl_xid(impl_->window.get()) : 0;
}

void FltkWindow::invalidate(const Rect& area, bool erase) {
  if (area.right <= area.left || area.bottom <= area.top) return;
  {
    std::lock_guard lock(impl_->mutex);
    std::optional<Rect>& damage = impl_->damage;
    damage = damage ? Rect{std::min(damage->left, area.left), std::min(damage->top, area.top),
                           std::max(damage->right, area.right), std::max(damage->bottom, area.bottom)}
                    : area;
    impl_->damageErase = impl_->damageErase || erase;
  }
  impl_->wakeChecks();
}

bool FltkWindow::hasControl(ControlId id) { return impl_->model.has(id); }
bool FltkWindow::setControlText(ControlId id, std::string_view text) {
  return impl_->model.setText(id, text);
}
std::optional<std::string> FltkWindow::controlText(ControlId id) { return impl_->model.text(id); }
bool FltkWindow::enableControl(ControlId id, bool enabled) { return impl_->model.setEnabled(id, enabled); }
bool FltkWindow::isControlEnabled(ControlId id) { return impl_->model.isEnabled(id); }
bool FltkWindow::setChecked(ControlId id, bool checked) { return impl_->model.setChecked(id, checked); }
std::optional<bool> FltkWindow::isChecked(ControlId id) { return impl_->model.isChecked(id); }
bool FltkWindow::comboReset(ControlId id) { return impl_->model.comboReset(id); }
bool FltkWindow::comboAdd(ControlId id, std::string_view entry) { return impl_->model.comboAdd(id, entry); }
bool FltkWindow::comboSelectIndex(ControlId id, std::optional<int32_t> index) {
  return impl_->model.comboSelect(id, index);
}
std::optional<int32_t> FltkWindow::comboSelectPrefix(ControlId id, std::string_view prefix) {
  return impl_->model.comboSelectPrefix(id, prefix);
}
std::optional<int32_t> FltkWindow::comboSelection(ControlId id) { return impl_->model.comboSelection(id); }
std::optional<std::string> FltkWindow::comboEntry(ControlId id, int32_t index) {
  return impl_->model.comboEntry(id, index);
}

void FltkWindow::showWarning(std::string_view text, std::string_view caption) {
  if (std::this_thread::get_id() == impl_->guiThread) {
    impl_->showBox(text, caption);
    return;
  }
  auto request = std::make_shared<BoxRequest>();
  request->text = text;
  request->caption = caption;
  std::future<void> dismissed = request->done.get_future();
  bool queued = false;
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->loopEnded) {
      impl_->boxes.push_back(request);
      queued = true;
    }
  }
  if (!queued) {
    lf_printBox(text, caption);  // the loop has ended: nobody will show it
    return;
  }
  impl_->wakeLoop();
  dismissed.wait();
}

bool FltkWindow::create(const WindowSpec& spec, WindowEvents events) {
  return impl_->create(spec, std::move(events));
}

void FltkWindow::post(AppMessage message) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->messages.push_back(message);
  }
  impl_->wakeLoop();
}

void FltkWindow::quit(int exitCode) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->exitCode) impl_->exitCode = exitCode;
  }
  impl_->wakeLoop();
}

void FltkWindow::setAlwaysOnTop(bool onTop) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->onTop = onTop;
  }
  impl_->wakeChecks();
}

void FltkWindow::closeWhenReadable(int descriptor) { impl_->closeDescriptor = descriptor; }

int FltkWindow::run() { return impl_->run(); }

Point FltkWindow::windowPosition() {
  Fl_Window* window = impl_->window.get();
  if (!window) return {};
  return window->shown() ? lf_framePosition(window) : Point{window->x(), window->y()};
}

void FltkWindow::moveWindow(Point position) {
  // The position asked for is that of the frame's corner (the window manager's default
  // gravity), the same corner windowPosition gives, so a saved position does not drift.
  if (impl_->window) impl_->window->position(position.x, position.y);
}

}  // namespace tlx
