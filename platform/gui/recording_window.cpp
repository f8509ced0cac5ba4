// The headless window port: controls held in a map, every request kept as a text line.
#include "platform/gui/recording_window.h"

#include <fmt/format.h>

namespace tlx {
namespace {

std::string lf_rectText(const Rect& r) {
  return fmt::format("{},{},{},{}", r.left, r.top, r.right, r.bottom);
}
std::string lf_rgbText(Rgb c) { return fmt::format("{},{},{}", c.red, c.green, c.blue); }
std::string lf_indexText(std::optional<int32_t> index) { return index ? std::to_string(*index) : "none"; }

}  // namespace

void RecordingWindow::addControl(ControlId id, ControlKind kind, std::string text) {
  std::lock_guard lock(mutex_);
  Control& control = controls_[id];
  control = Control{};
  control.kind = kind;
  control.text = std::move(text);
}

std::vector<std::string> RecordingWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void RecordingWindow::clearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::vector<std::string> RecordingWindow::comboEntries(ControlId id) const {
  std::lock_guard lock(mutex_);
  const auto it = controls_.find(id);
  return it == controls_.end() ? std::vector<std::string>{} : it->second.entries;
}

RecordingWindow::Control* RecordingWindow::find(ControlId id, std::optional<ControlKind> kind) {
  const auto it = controls_.find(id);
  if (it == controls_.end() || (kind && it->second.kind != *kind)) return nullptr;
  return &it->second;
}

void RecordingWindow::record(std::string line, bool found) {
  if (!found) line += " (no control)";
  calls_.push_back(std::move(line));
}

void RecordingWindow::invalidate(const Rect& area, bool erase) {
  std::lock_guard lock(mutex_);
  record(fmt::format("invalidate {} {}", lf_rectText(area), erase ? "erase" : "noerase"), true);
}

bool RecordingWindow::hasControl(ControlId id) {
  std::lock_guard lock(mutex_);
  return find(id, std::nullopt) != nullptr;
}

bool RecordingWindow::setControlText(ControlId id, std::string_view text) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, std::nullopt);
  if (control) control->text = text;
  record(fmt::format("setText {} '{}'", id, text), control);
  return control;
}

std::optional<std::string> RecordingWindow::controlText(ControlId id) {
  std::lock_guard lock(mutex_);
  const Control* control = find(id, std::nullopt);
  return control ? std::optional(control->text) : std::nullopt;
}

bool RecordingWindow::enableControl(ControlId id, bool enabled) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, std::nullopt);
  if (control) control->enabled = enabled;
  record(fmt::format("enable {} {}", id, enabled), control);
  return control;
}

bool RecordingWindow::isControlEnabled(ControlId id) {
  std::lock_guard lock(mutex_);
  const Control* control = find(id, std::nullopt);
  return control && control->enabled;
}

bool RecordingWindow::setChecked(ControlId id, bool checked) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, ControlKind::CheckBox);
  if (control) control->checked = checked;
  record(fmt::format("check {} {}", id, checked), control);
  return control;
}

std::optional<bool> RecordingWindow::isChecked(ControlId id) {
  std::lock_guard lock(mutex_);
  const Control* control = find(id, ControlKind::CheckBox);
  return control ? std::optional(control->checked) : std::nullopt;
}

bool RecordingWindow::comboReset(ControlId id) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, ControlKind::ComboBox);
  if (control) {
    control->entries.clear();
    control->selection.reset();
  }
  record(fmt::format("comboReset {}", id), control);
  return control;
}

bool RecordingWindow::comboAdd(ControlId id, std::string_view entry) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, ControlKind::ComboBox);
  if (control) control->entries.emplace_back(entry);
  record(fmt::format("comboAdd {} '{}'", id, entry), control);
  return control;
}

bool RecordingWindow::comboSelectIndex(ControlId id, std::optional<int32_t> index) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, ControlKind::ComboBox);
  if (control) {
    const bool inside = index && *index >= 0 && static_cast<size_t>(*index) < control->entries.size();
    control->selection = inside ? index : std::nullopt;
  }
  record(fmt::format("comboSelect {} {}", id, lf_indexText(index)), control);
  return control;
}

std::optional<int32_t> RecordingWindow::comboSelectPrefix(ControlId id, std::string_view prefix) {
  std::lock_guard lock(mutex_);
  Control* control = find(id, ControlKind::ComboBox);
  std::optional<int32_t> found;
  if (control) {
    found = gf_findComboPrefix(control->entries, prefix);
    if (found) control->selection = found;
  }
  record(fmt::format("comboSelectPrefix {} '{}' -> {}", id, prefix, lf_indexText(found)), control);
  return found;
}

std::optional<int32_t> RecordingWindow::comboSelection(ControlId id) {
  std::lock_guard lock(mutex_);
  const Control* control = find(id, ControlKind::ComboBox);
  return control ? control->selection : std::nullopt;
}

void RecordingWindow::showWarning(std::string_view text, std::string_view caption) {
  std::lock_guard lock(mutex_);
  record(fmt::format("warning '{}' '{}'", caption, text), true);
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
