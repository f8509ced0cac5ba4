// Settings tied to the state of their controls: a bool setting with its check box, and the
// controls of the static parking and the time shift switched off while a static-parking
// calculation is scheduled or running, and on again afterwards.
//
// Call order: gf_disableControlsDuringWork when a calculation is scheduled or started,
// gf_enableControlsAfterWork when it has ended; each start overwrites the remembered states
// of the time-shift controls.
// Threads: any (the engine's worker and the GUI thread); the controls are reached only
// through gf_mainWindow(). The flags and the countdown are atomics read without a lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/parameters.h"

namespace tlx {

// Set while a static-parking calculation is scheduled or running; then no new one starts.
// Also cleared by the run reset before a restart.
extern std::atomic<bool> workBusy;

// The main window's push buttons that these helpers switch.
extern PushButton nowButton;
extern PushButton reReadButton;
extern PushButton flushStaticButton;

// Its other push buttons: "tblo" (the zip of unrecognised add-on airports, enabled by the
// airport scan) and the three of the callsign block.
extern PushButton tbloButton;
extern PushButton unblockButton;
extern PushButton callsignListButton;  // "cs->oid:"
extern PushButton blockButton;

// The main window may enable "Now" again (the INITIAL_LOAD_ONLY handler reads it).
extern std::atomic<bool> nowButtonAllowed;

// Minutes until the next static-parking renewal, as the main window shows them.
extern std::atomic<int32_t> renewalMinutes;

// Run reset: workBusy cleared.
void gf_resetWorkBusy();

// Tests only: nowButtonAllowed, the renewal minutes and the remembered states of the
// time-shift controls back to their initial values (the run reset keeps them).
void gf_resetControlValues();

// current := value, saved at once, and its check box checked exactly when value is true.
void gf_setCheckParameter(BoolCheckBoxParameter* setting, bool value);

// The start of a static-parking calculation: sets workBusy and disables its controls.
void gf_disableControlsDuringWork();

// Its end: clears workBusy, shows 19 minutes to the renewal and enables the controls again,
// the time-shift controls as they were at the start and the planner controls only while
// RT_PARKTRAFFIC_ONLY is off.
void gf_enableControlsAfterWork();

// Enables PARK_SOFT, WEEK, parking_percentage and MAX_FIT_FL when RT_PARKTRAFFIC_ONLY is off,
// disables them when it is on; then repaints the settings area.
void gf_enableParkingControls();

}  // namespace tlx
