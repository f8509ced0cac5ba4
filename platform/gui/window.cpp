// The installed-window slot, the null window and the combo prefix rule.
#include "platform/gui/window.h"

#include <atomic>
#include <cstdio>

namespace tlx {
namespace {

// Keeps one process-wide pointer to the main window and answers with a do-nothing window while
// none is installed, so callers get a usable reference without testing for null.
// gf_installMainWindow swaps the pointer and gf_mainWindow reads it; ownership stays with the
// installer. The prefix search stands apart and uses no shared state.
NullWindow nullWindow;
std::atomic<WindowPort*> installedWindow{nullptr};

char lf_lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void NullWindow::invalidate(const Rect&, bool) {}
bool NullWindow::hasControl(ControlId) { return false; }
bool NullWindow::setControlText(ControlId, std::string_view) { return false; }
std::optional<std::string> NullWindow::controlText(ControlId) { return std::nullopt; }
bool NullWindow::enableControl(ControlId, bool) { return false; }
bool NullWindow::isControlEnabled(ControlId) { return false; }
bool NullWindow::setChecked(ControlId, bool) { return false; }
std::optional<bool> NullWindow::isChecked(ControlId) { return std::nullopt; }
bool NullWindow::comboReset(ControlId) { return false; }
bool NullWindow::comboAdd(ControlId, std::string_view) { return false; }
bool NullWindow::comboSelectIndex(ControlId, std::optional<int32_t>) { return false; }
std::optional<int32_t> NullWindow::comboSelectPrefix(ControlId, std::string_view) { return std::nullopt; }
std::optional<int32_t> NullWindow::comboSelection(ControlId) { return std::nullopt; }
std::optional<std::string> NullWindow::comboEntry(ControlId, int32_t) { return std::nullopt; }
void NullWindow::showWarning(std::string_view text, std::string_view caption) {
  // The views need not end in a zero byte, so each length is passed as the precision, which printf
  // expects as an int.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
               static_cast<int>(text.size()), text.data());
}

// The release store pairs with the acquire load in gf_mainWindow: a thread that sees the pointer
// also sees the window as it was built before installation.
void gf_installMainWindow(WindowPort* window) { installedWindow.store(window, std::memory_order_release); }

WindowPort& gf_mainWindow() {
  WindowPort* window = installedWindow.load(std::memory_order_acquire);
  return window ? *window : nullWindow;
}

std::optional<int32_t> gf_findComboPrefix(const std::vector<std::string>& entries, std::string_view prefix) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    // Skipping shorter entries also keeps entry[k] within the text below. An empty prefix passes
    // for each entry, so it finds index 0 unless the list is empty.
    if (entry.size() < prefix.size()) continue;
    bool same = true;
    for (size_t k = 0; k < prefix.size() && same; ++k)
      same = lf_lowerAscii(entry[k]) == lf_lowerAscii(prefix[k]);
    // The lowest index wins: for "ms" in {"Other", "MSa", "msb"} the answer is 1.
    if (same) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace tlx
