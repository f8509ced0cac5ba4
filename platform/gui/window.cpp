// The installed-window slot, the null window and the combo prefix rule.
#include "platform/gui/window.h"

#include <atomic>
#include <cstdio>

namespace tlx {
namespace {

// Stands in before the real window exists: no controls, nothing to repaint. A warning still
// reaches the user on the terminal, since it cannot be shown in a box.
class NullWindow final : public WindowPort {
 public:
  void invalidate(const Rect&, bool) override {}
  bool hasControl(ControlId) override { return false; }
  bool setControlText(ControlId, std::string_view) override { return false; }
  std::optional<std::string> controlText(ControlId) override { return std::nullopt; }
  bool enableControl(ControlId, bool) override { return false; }
  bool isControlEnabled(ControlId) override { return false; }
  bool setChecked(ControlId, bool) override { return false; }
  std::optional<bool> isChecked(ControlId) override { return std::nullopt; }
  bool comboReset(ControlId) override { return false; }
  bool comboAdd(ControlId, std::string_view) override { return false; }
  bool comboSelectIndex(ControlId, std::optional<int32_t>) override { return false; }
  std::optional<int32_t> comboSelectPrefix(ControlId, std::string_view) override { return std::nullopt; }
  std::optional<int32_t> comboSelection(ControlId) override { return std::nullopt; }
  void showWarning(std::string_view text, std::string_view caption) override {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                 static_cast<int>(text.size()), text.data());
  }
};

NullWindow nullWindow;
std::atomic<WindowPort*> installedWindow{nullptr};

char lf_lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

void gf_installMainWindow(WindowPort* window) { installedWindow.store(window, std::memory_order_release); }

WindowPort& gf_mainWindow() {
  WindowPort* window = installedWindow.load(std::memory_order_acquire);
  return window ? *window : nullWindow;
}

std::optional<int32_t> gf_findComboPrefix(const std::vector<std::string>& entries, std::string_view prefix) {
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string& entry = entries[i];
    if (entry.size() < prefix.size()) continue;
    bool same = true;
    for (size_t k = 0; k < prefix.size() && same; ++k)
      same = lf_lowerAscii(entry[k]) == lf_lowerAscii(prefix[k]);
    if (same) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace tlx
