// The headless window: a control model, every request kept as a text line, posted messages
// delivered by run() on its caller's thread.
#include "platform/gui/recording_window.h"

#include <fmt/format.h>

#include <chrono>

namespace tlx {
namespace {

// Stands in for a real window: control requests change a control model and leave a text line in
// calls_, while played input goes to the handlers given to create. A control request asks the
// model first and records afterwards, so its line can tell whether the control was found. Played
// control input must pass acceptsInput before its handler runs on the calling thread. post and
// quit hand their work to run through messages_ and exitCode_, both under mutex_, and wake it
// through posted_. The painter keeps a separate list of lines, written with the same rectangle and
// colour helpers.
std::string lf_rectText(const Rect& r) {
  return fmt::format("{},{},{},{}", r.left, r.top, r.right, r.bottom);
}
std::string lf_rgbText(Rgb c) { return fmt::format("{},{},{}", c.red, c.green, c.blue); }
std::string lf_indexText(std::optional<int32_t> index) { return index ? std::to_string(*index) : "none"; }
const char* lf_messageText(AppMessage message) {
  return message == AppMessage::StartRun ? "StartRun" : "EndProgram";
}

}  // namespace

void RecordingWindow::addControl(ControlId id, ControlKind kind, std::string text) {
  ControlSpec spec;
  spec.id = id;
  spec.kind = kind;
  spec.text = std::move(text);
  model_.add(spec);
}

// Hands out a copy made under the lock, so a test can walk through the lines while other threads
// still add to them.
std::vector<std::string> RecordingWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingWindow::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::vector<std::string> RecordingWindow::comboEntries(ControlId id) const { return model_.comboEntries(id); }

bool RecordingWindow::isAlwaysOnTop() const {
  std::lock_guard lock(mutex_);
  return onTop_;
}

void RecordingWindow::record(std::string line, bool found) {
  if (!found) line += " (no control)";
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(line));
}

bool RecordingWindow::acceptsInput(ControlId id, ControlKind kind) {
  model_.takeChanges();  // without widgets every change is shown at once
  return model_.kind(id) == kind && model_.isEnabled(id);
}

void RecordingWindow::command(ControlId id, ControlEvent event) const {
  // The handler is empty until create supplies one; input played before that reaches nobody,
  // though click, choose and type still answer true.
  if (events_.command) events_.command(id, event);
}

bool RecordingWindow::click(ControlId id) {
  if (!acceptsInput(id, ControlKind::Button) && !acceptsInput(id, ControlKind::CheckBox)) return false;
  command(id, ControlEvent::Clicked);
  return true;
}

bool RecordingWindow::choose(ControlId id, int32_t index) {
  if (!acceptsInput(id, ControlKind::ComboBox)) return false;
  // With three entries the indexes 0 to 2 pass; -1 and 3 are refused before the selection changes
  // or an event is sent.
  if (index < 0 || static_cast<size_t>(index) >= model_.comboEntries(id).size()) return false;
  // The model takes the selection before the event goes out, so a handler that asks for the
  // selection finds the new one.
  model_.noteUserSelection(id, index);
  command(id, ControlEvent::SelectionChanged);
  return true;
}

bool RecordingWindow::type(ControlId id, std::string_view text) {
  if (!acceptsInput(id, ControlKind::Edit)) return false;
  model_.noteUserText(id, text);
  command(id, ControlEvent::TextChanged);
  return true;
}

bool RecordingWindow::pressEnter(ControlId id) {
  if (!acceptsInput(id, ControlKind::Edit)) return false;
  // Whether Enter is caught stands only in the spec given to create, so an edit field added
  // through addControl alone is not found here and the answer is false.
  for (const ControlSpec& control : spec_.controls) {
    if (control.id != id) continue;
    if (!control.catchesEnter) return false;
    command(id, ControlEvent::EnterPressed);
    return true;
  }
  return false;
}

void RecordingWindow::pressClose() {
  if (events_.close) events_.close();
}

std::vector<std::string> RecordingWindow::paint() {
  // A new painter for each call keeps the lines of earlier paints out of the result; without a
  // paint handler the list is empty.
  RecordingPainter painter;
  if (events_.paint) events_.paint(&painter);
  return painter.calls();
}

void RecordingWindow::invalidate(const Rect& area, bool erase) {
  record(fmt::format("invalidate {} {}", lf_rectText(area), erase ? "erase" : "noerase"));
}

bool RecordingWindow::hasControl(ControlId id) { return model_.has(id); }

bool RecordingWindow::setControlText(ControlId id, std::string_view text) {
  const bool found = model_.setText(id, text);
  record(fmt::format("setText {} '{}'", id, text), found);
  return found;
}

std::optional<std::string> RecordingWindow::controlText(ControlId id) { return model_.text(id); }

bool RecordingWindow::enableControl(ControlId id, bool enabled) {
  const bool found = model_.setEnabled(id, enabled);
  record(fmt::format("enable {} {}", id, enabled), found);
  return found;
}

bool RecordingWindow::isControlEnabled(ControlId id) { return model_.isEnabled(id); }

bool RecordingWindow::setChecked(ControlId id, bool checked) {
  const bool found = model_.setChecked(id, checked);
  record(fmt::format("check {} {}", id, checked), found);
  return found;
}

std::optional<bool> RecordingWindow::isChecked(ControlId id) { return model_.isChecked(id); }

bool RecordingWindow::comboReset(ControlId id) {
  const bool found = model_.comboReset(id);
  record(fmt::format("comboReset {}", id), found);
  return found;
}

bool RecordingWindow::comboAdd(ControlId id, std::string_view entry) {
  const bool found = model_.comboAdd(id, entry);
  record(fmt::format("comboAdd {} '{}'", id, entry), found);
  return found;
}

bool RecordingWindow::comboSelectIndex(ControlId id, std::optional<int32_t> index) {
  const bool found = model_.comboSelect(id, index);
  record(fmt::format("comboSelect {} {}", id, lf_indexText(index)), found);
  return found;
}

std::optional<int32_t> RecordingWindow::comboSelectPrefix(ControlId id, std::string_view prefix) {
  // The index cannot tell a missing combo box from a prefix without a match, since both give none.
  // The kind decides instead: a failed match is kept as "-> none", a missing control as "-> none
  // (no control)".
  const bool found = model_.kind(id) == ControlKind::ComboBox;
  const std::optional<int32_t> index = model_.comboSelectPrefix(id, prefix);
  record(fmt::format("comboSelectPrefix {} '{}' -> {}", id, prefix, lf_indexText(index)), found);
  return index;
}

std::optional<int32_t> RecordingWindow::comboSelection(ControlId id) { return model_.comboSelection(id); }
std::optional<std::string> RecordingWindow::comboEntry(ControlId id, int32_t index) {
  return model_.comboEntry(id, index);
}

void RecordingWindow::showWarning(std::string_view text, std::string_view caption) {
  record(fmt::format("warning '{}' '{}'", caption, text));
}

bool RecordingWindow::create(const WindowSpec& spec, WindowEvents events) {
  spec_ = spec;
  events_ = std::move(events);
  for (const ControlSpec& control : spec.controls) model_.add(control);
  {
    // The lock ends with this block because record takes the same mutex, which is not recursive;
    // calling it with the lock held would deadlock.
    std::lock_guard lock(mutex_);
    position_ = spec.position;
  }
  record(fmt::format("create '{}' {},{} {}x{}", spec.title, spec.position.x, spec.position.y, spec.width,
                     spec.height));
  return true;
}

void RecordingWindow::post(AppMessage message) {
  {
    std::lock_guard lock(mutex_);
    // The line and the message go in under one lock, so the "post" lines stand in the order in
    // which the messages are queued.
    calls_.push_back(fmt::format("post {}", lf_messageText(message)));
    messages_.push_back(message);
  }
  posted_.notify_all();
}

void RecordingWindow::quit(int exitCode) {
  {
    std::lock_guard lock(mutex_);
    calls_.push_back(fmt::format("quit {}", exitCode));
    // A later call replaces the code as long as run has not returned: quit(0) followed by quit(3)
    // makes run return 3.
    exitCode_ = exitCode;
  }
  posted_.notify_all();
}

void RecordingWindow::setAlwaysOnTop(bool onTop) {
  std::lock_guard lock(mutex_);
  // Written directly instead of through record, so that the line and the new state appear together
  // under one lock.
  calls_.push_back(fmt::format("alwaysOnTop {}", onTop));
  onTop_ = onTop;
}

void RecordingWindow::closeWhenReadable(int descriptor) { closeDescriptor_ = descriptor; }

int RecordingWindow::run() {
  std::unique_lock lock(mutex_);
  // The waits test this before they sleep and after each wake-up, so a post or quit that came
  // earlier is not missed and a spurious wake-up does no harm.
  const auto ready = [this] { return exitCode_ || !messages_.empty(); };
  for (;;) {
    // The exit code is looked at before the queue, so messages still waiting when quit is called
    // are not delivered. It is not cleared either: another call of run returns the same code at
    // once.
    if (exitCode_) return *exitCode_;
    if (!messages_.empty()) {
      const AppMessage message = messages_.front();
      messages_.pop_front();
      // The handler runs without the lock, since it may call post, quit or a recorded request,
      // each of which takes mutex_. The message has already left the queue, so it is delivered
      // once.
      lock.unlock();
      if (events_.message) events_.message(message);
      lock.lock();
      continue;
    }
    if (closeDescriptor_ < 0) {
      posted_.wait(lock, ready);
      continue;
    }
    lock.unlock();
    // Also done without the lock, so that the close handler can call quit; the loop then sees the
    // exit code on its next turn.
    if (gf_drainDescriptor(closeDescriptor_) && events_.close) events_.close();
    lock.lock();
    // Nothing wakes the wait when the descriptor becomes readable.
    posted_.wait_for(lock, std::chrono::milliseconds(10), ready);
  }
}

Point RecordingWindow::windowPosition() {
  std::lock_guard lock(mutex_);
  return position_;
}

void RecordingWindow::moveWindow(Point position) {
  std::lock_guard lock(mutex_);
  calls_.push_back(fmt::format("move {},{}", position.x, position.y));
  position_ = position;
}

void RecordingPainter::fillRect(const Rect& area, Rgb colour) {
  calls_.push_back(fmt::format("fillRect {} {}", lf_rectText(area), lf_rgbText(colour)));
}

void RecordingPainter::drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Rgb colour) {
  calls_.push_back(fmt::format("line {},{} {},{} {}", x1, y1, x2, y2, lf_rgbText(colour)));
}

void RecordingPainter::drawText(int32_t x, int32_t y, std::string_view text, Rgb colour) {
  calls_.push_back(fmt::format("text {},{} {} '{}'", x, y, lf_rgbText(colour), text));
}

}  // namespace tlx
