// The status and error texts with their expiry, and the painting of the status line.
#include "core/status_line.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>

#include "core/log.h"
#include "core/run_state.h"
#include "platform/system/utf.h"

namespace tlx {
namespace {

constexpr int32_t expirySeconds = 25;

// The two texts and the stamp are guarded by statusMutex; the counter is written by the
// second tick alone and read by the setters.
std::mutex statusMutex;
std::string statusText;
std::string errorText;
int32_t statusStamp = 0;  // counter value when the status text was set (>= 1); 0: nothing to expire
std::atomic<int32_t> statusCounter{0};

void lf_invalidateLine() { gf_mainWindow().invalidate(statusLineRect, true); }

// The body of gf_setStatusText; statusMutex is held.
void lf_setStatusTextLocked(std::string_view text, bool log) {
  if (!errorText.empty()) return;
  statusText = text;
  statusStamp = text.empty() ? 0 : std::max(statusCounter.load(), 1);
  if (log && !text.empty() && !gf_isClosing()) gf_logLine(text);
  lf_invalidateLine();
}

}  // namespace

void gf_setStatusText(std::string_view text, bool log) {
  std::lock_guard lock(statusMutex);
  lf_setStatusTextLocked(text, log);
}

void gf_clearStatusText() { gf_setStatusText({}, true); }

void gf_setErrorLine(std::string_view text) {
  std::lock_guard lock(statusMutex);
  statusText.clear();
  statusStamp = 0;
  errorText = text;
  if (!gf_isClosing()) gf_logLine("Error {}", text);
  lf_invalidateLine();
}

void gf_clearErrorText() {
  {
    std::lock_guard lock(statusMutex);
    errorText.clear();
  }
  gf_clearStatusText();
}

void gf_statusSecondTick() {
  const int32_t counter = statusCounter.fetch_add(1) + 1;
  // Tested and cleared in one step, so a text set meanwhile is not cleared at once.
  std::lock_guard lock(statusMutex);
  if (statusStamp > 0 && counter - statusStamp >= expirySeconds) lf_setStatusTextLocked({}, true);
}

void gf_resetStatusLine() {
  std::lock_guard lock(statusMutex);
  statusText.clear();
  errorText.clear();
  statusStamp = 0;
  statusCounter.store(0);
}

std::string gf_statusText() {
  std::lock_guard lock(statusMutex);
  return statusText;
}

std::string gf_errorText() {
  std::lock_guard lock(statusMutex);
  return errorText;
}

void gf_paintStatusLine(Painter* painter) {
  std::lock_guard lock(statusMutex);
  if (!errorText.empty()) {
    gf_drawErrorLine(painter, errorText);
  } else {
    gf_drawStatusLine(painter, statusText);
  }
}

void gf_drawStatusLine(Painter* painter, std::string_view text) {
  painter->fillRect(statusLineRect, statusBandColour);
  if (!text.empty()) gf_drawText(painter, statusTextX, statusTextY, text, statusTextColour);
}

void gf_drawErrorLine(Painter* painter, std::string_view text) {
  painter->fillRect(statusLineRect, errorBandColour);
  gf_drawText(painter, statusTextX, statusTextY, text, statusTextColour);
}

void gf_drawText(Painter* painter, int32_t x, int32_t y, std::string_view text, Rgb colour) {
  try {
    utf8_to_wide(text);  // the window draws only well-formed text; this gives the reason
  } catch (const std::runtime_error& e) {
    gf_logUnlessClosing("TextOut utf8  to wide failed for '{}': {}", text, e.what());
    return;
  }
  painter->drawText(x, y, text, colour);
}

}  // namespace tlx
