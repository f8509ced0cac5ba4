// The main window's display model and its texts.
#include "core/display_state.h"

namespace tlx {

DisplayState displayState;

// Returns a copy made under the lock; a reference would let a later set() change the text while
// the caller reads it.
std::string DisplayText::value() const {
  std::lock_guard lock(mutex_);
  return text_;
}

bool DisplayText::empty() const {
  std::lock_guard lock(mutex_);
  return text_.empty();
}

bool DisplayText::set(std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    // An equal text ends here without a repaint, so writers may call set() repeatedly with the
    // same value.
    if (text_ == text) return false;
    text_.assign(text);
  }
  // Outside the lock: the window may read the text while it handles the request.
  gf_mainWindow().invalidate(region_, false);
  return true;
}

// Goes through set() throughout, so only the regions of values that really change are repainted.
void gf_resetRunDisplay() {
  DisplayState& d = displayState;
  for (DisplayText* text : {&d.userAircraftTitle, &d.parkAirportText, &d.userStandText}) text->set("");
  d.serviceIdle.set(true);
  d.userModelKnown.set(true);
  d.qnh.set(0);
  // -1 stands for unknown, since 0 would be a real mean.
  d.staticParkedHours.set(-1.0F);
  d.liveParkedHours.set(-1.0F);
  for (DisplayValue<int64_t>* count : {&d.liveCount, &d.liveParkedCount, &d.staticCount}) count->set(0);
  d.trafficLamp.set(Lamp::NotShown);
  d.weatherLamp.set(Lamp::NotShown);
}

// The run reset covers the per-run values; the rest, loggedIn among them, is set back only here
// and so outlasts a run restart.
void gf_resetDisplayState() {
  gf_resetRunDisplay();
  DisplayState& d = displayState;
  for (DisplayText* text :
       {&d.objectIdText, &d.parkFileCode, &d.parkPublisherText, &d.qualityText, &d.reservedStandName})
    text->set("");
  for (DisplayValue<bool>* flag : {&d.loggedIn, &d.parkAirportLoaded, &d.parkFileRead, &d.handmadeFile,
                                   &d.softMarker, &d.weekMarker, &d.reservedStandFound})
    flag->set(false);
  // Starts as true, unlike the flags in the loop above.
  d.timeShiftUsable.set(true);
  for (DisplayValue<int64_t>* count : {&d.simaddonAirportCount, &d.thirdPartyAirportCount,
                                       &d.tbloAirportCount, &d.standCount, &d.pendingStaticCount})
    count->set(0);
  for (DisplayValue<int32_t>* number :
       {&d.maxParkCount, &d.maxParkPercent, &d.standUpdateCount, &d.rtTrafficWeek})
    number->set(0);
}

}  // namespace tlx
