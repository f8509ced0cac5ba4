// The main window's creation at its saved position and the saving of that position.
#include "shell/main_window.h"

#include <pugixml.hpp>

#include <algorithm>
#include <utility>

#include "core/parameter_store.h"
#include "core/settings_table.h"

namespace tlx {
namespace {

void lf_setClamped(IntParameter* axis, int32_t value) {
  axis->current = std::clamp(value, axis->minimum, axis->maximum);
}

bool lf_atLimit(const IntParameter& axis) {
  const int32_t value = axis.current;
  return value == axis.minimum || value == axis.maximum;
}

// MAIN_WINDOW_X and MAIN_WINDOW_Y from parameters.xml, before the run's start-up loads the
// settings; a file that does not parse is put aside so that the start-up writes a new one.
void lf_readWindowPosition() {
  pugi::xml_document document;
  if (!gf_loadParametersDocument(&document)) return;
  lf_setClamped(&MAIN_WINDOW_X,
                gf_findIntParameter(document, MAIN_WINDOW_X.name).value_or(MAIN_WINDOW_X.defaultValue));
  lf_setClamped(&MAIN_WINDOW_Y,
                gf_findIntParameter(document, MAIN_WINDOW_Y.name).value_or(MAIN_WINDOW_Y.defaultValue));
  setClampedSetting(MAIN_WINDOW_X.defaultValue, MAIN_WINDOW_Y.defaultValue);
}

}  // namespace

bool initInstance(AppWindow* window, WindowEvents events) {
  lf_readWindowPosition();
  WindowSpec spec;
  spec.title = programName;
  spec.position = {MAIN_WINDOW_X.current, MAIN_WINDOW_Y.current};
  spec.width = mainWindowWidth;
  spec.height = mainWindowHeight;
  spec.controls = gf_mainWindowControls();
  return window->create(spec, std::move(events));
}

void setClampedSetting(int32_t x, int32_t y) {
  for (auto [axis, value] : {std::pair{&MAIN_WINDOW_X, x}, std::pair{&MAIN_WINDOW_Y, y}}) {
    if (!lf_atLimit(*axis)) continue;
    lf_setClamped(axis, value);
    axis->save();
  }
}

void gf_saveWindowPosition(AppWindow* window) {
  const Point position = window->windowPosition();
  const int32_t previousX = MAIN_WINDOW_X.current;
  const int32_t previousY = MAIN_WINDOW_Y.current;
  lf_setClamped(&MAIN_WINDOW_X, position.x);
  MAIN_WINDOW_X.save();
  lf_setClamped(&MAIN_WINDOW_Y, position.y);
  MAIN_WINDOW_Y.save();
  setClampedSetting(previousX, previousY);
}

}  // namespace tlx
