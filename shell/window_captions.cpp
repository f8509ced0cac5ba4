// The captions beside the main window's controls, each on its control's row.
#include <fmt/format.h>

#include <string>

#include "core/display_state.h"
#include "core/setting_controls.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "shell/window_painting.h"

namespace tlx {
namespace {

// Draws the fixed and changing texts beside the controls, taking each text's height from its
// control's row and its colour from the current settings. paintCaptions wraps the painter in a
// Captions object and passes it through the upper and then the lower half of the window. Nothing
// is cached: settings, display state and control states are read again at each paint, so a changed
// value shows once its area is invalidated. Grey stands for unusable or switched off, while yellow
// and red draw attention to settings with notable effects.
Rgb lf_blackOrGrey(bool usable) { return usable ? paintBlack : paintGrey; }
Rgb lf_yellowWhenOn(const BoolParameter& setting) { return setting.current ? paintYellow : paintBlack; }
bool lf_enabled(const WindowControl& control) { return gf_mainWindow().isControlEnabled(control.controlId); }
// Just the value 1 takes the singular, so a count of 0 reads "days" and a count of 1 reads "day".
std::string lf_plural(std::string_view unit, const IntParameter& count) {
  return fmt::format("{}{}", unit, count.current == 1 ? "" : "s");
}

// "Max park" and "Max live": red when both limits are 0, yellow when only this one is.
Rgb lf_limitColour(const IntParameter& limit, const IntParameter& other) {
  // The test for both limits comes first, since the second test alone would give yellow. With Max
  // park 0 and Max live 50, the first caption is yellow and the second black; with both at 0, both
  // are red.
  if (limit.current == 0 && other.current == 0) return paintRed;
  return limit.current == 0 ? paintYellow : paintBlack;
}

// Borrows the painter for one paint and does not own it, so an instance must not outlive the paint
// call.
class Captions {
 public:
  explicit Captions(Painter* painter) : painter_(painter) {}
  void draw(std::string_view text, int32_t x, const WindowControl& row, Rgb colour) {
    gf_drawText(painter_, x, row.rowY, text, colour);
  }

 private:
  Painter* painter_;
};

void lf_upperCaptions(Captions* c) {
  // One colour is shared by all the time-shift captions, so they grey out together when the shift
  // cannot be used.
  const Rgb timeShift = lf_blackOrGrey(displayState.timeShiftUsable.get());
  c->draw("Time shift:", 652, TIME_SHIFT_DAYS, timeShift);
  c->draw("Keep", 672, KEEP_SIM_TIME_PAR, timeShift);
  c->draw("Sim Time", 672, TIME_SHIFT_HOURS, timeShift);
  c->draw("Stay on top", 768, ALWAYS_ON_TOP, paintBlack);
  c->draw("Nav lights", 768, NAV_LIGHTS_WHILE_PARKED, paintBlack);
  // The colours are reversed here compared with lf_yellowWhenOn: yellow warns that the option is
  // off.
  c->draw("GUID changes", 768, GUID_CHANGES, GUID_CHANGES.current ? paintBlack : paintYellow);
  c->draw(lf_plural("day", TIME_SHIFT_DAYS), 798, TIME_SHIFT_DAYS, timeShift);
  c->draw(lf_plural("hour", TIME_SHIFT_HOURS), 798, TIME_SHIFT_HOURS, timeShift);
  c->draw(lf_plural("minute", TIME_SHIFT_MINS), 798, TIME_SHIFT_MINS, timeShift);
  c->draw("Scan for liveries", 25, SCAN_LIVERIES, lf_yellowWhenOn(SCAN_LIVERIES));
  c->draw("Automatic:", 237, LIG_AUTOMATIC, paintBlack);
  c->draw("Prioritize", 556, LIG_PRIORITIZE, paintBlack);
  c->draw("Scan for addon airports", 25, SCAN_AIRPORTS, lf_yellowWhenOn(SCAN_AIRPORTS));
  if (displayState.tbloAirportCount.get() > 0)
    c->draw(fmt::format("Mail tblo.zip to {}", MAKER_CONTACT.value()), 323, SCAN_AIRPORTS, paintRed);
  c->draw("Max aircraft matching depth", 5, MATCHING_DEPTH, paintBlack);
  c->draw("Optional:", 258, LIGHT_AIRCRAFT, paintBlack);
  // These three captions follow the enabled state of their boxes in the window, not whether the
  // boxes are marked.
  c->draw("Light aircraft", 343, LIGHT_AIRCRAFT, lf_blackOrGrey(lf_enabled(LIGHT_AIRCRAFT)));
  c->draw("Helicopters", 450, HELICOPTERS, lf_blackOrGrey(lf_enabled(HELICOPTERS)));
  c->draw("FighterJets", 556, HIGH_PERF_AIRCRAFT, lf_blackOrGrey(lf_enabled(HIGH_PERF_AIRCRAFT)));
  c->draw("Traffic injection", 5, RANGE, paintBlack);
  c->draw("Radius:", 163, RANGE, paintBlack);
  c->draw("nm, or", 270, RANGE, paintBlack);
  c->draw("Auto range", 343, AUTO_RANGE, paintBlack);
  c->draw("Ah:", 430, AR_ABOVE_HEIGHT, lf_blackOrGrey(AUTO_RANGE.current));
  c->draw("ft", 536, AR_ABOVE_HEIGHT, lf_blackOrGrey(AUTO_RANGE.current));
  c->draw("AirOnly", 592, AIRBORNE_ONLY, lf_yellowWhenOn(AIRBORNE_ONLY));
}

void lf_lowerCaptions(Captions* c) {
  c->draw("Block callsign:", 5, BLOCK_CALLSIGN, paintBlack);
  // Drawn when a callsign is chosen and its object id has arrived; between the choice and the
  // answer the text is empty and nothing appears.
  if (const std::string objectId = displayState.objectIdText.value();
      !CALLSIGN_2_OBJECTID.value().empty() && !objectId.empty())
    c->draw(objectId, 476, CALLSIGN_2_OBJECTID, paintBlack);
  c->draw("Collision avoidance", 5, COLLISION_USER_GND, paintBlack);
  c->draw("User ground", 237, COLLISION_USER_GND, paintBlack);
  c->draw("User air", 343, COLLISION_USER_AIR, paintBlack);
  c->draw("Live X parked", 450, COLLISION_LIVE_PARKED_GND, paintBlack);
  c->draw("Airport parking", 5, MAX_PARK_SEL, workBusy ? paintYellow : paintBlack);
  c->draw("Max park (static+live):", 171, MAX_PARK_SEL, lf_limitColour(MAX_PARK_SEL, MAX_LIVE_SEL));
  c->draw("Max live (park incl):", 401, MAX_LIVE_SEL, lf_limitColour(MAX_LIVE_SEL, MAX_PARK_SEL));
  c->draw("Straight push backs only", 672, STRAIGHT_PBS_ONLY, lf_blackOrGrey(STRAIGHT_PBS_ONLY.current));
  c->draw("Destination:", 137, DESTINATION, paintBlack);
  c->draw("Range:", 303, AIRP_RANGE, paintBlack);
  c->draw("nm", 403, AIRP_RANGE, paintBlack);
  c->draw("Height above gnd:", 440, AIRP_HEIGHT, paintBlack);
  c->draw("ft", 646, AIRP_HEIGHT, paintBlack);
  if (displayState.parkAirportLoaded.get() && !workBusy) {
    // Copied once so that the range test and the printed number agree even if the countdown moves
    // on during the paint.
    const int32_t minutes = renewalMinutes;
    if (INITIAL_LOAD_ONLY.current) {
      c->draw("(no next ... )", 5, AIRP_RANGE, paintBlack);
    } else if (minutes >= 1 && minutes <= 19) {
      c->draw(fmt::format("(next in {} min)", minutes), 5, AIRP_RANGE, paintBlack);
    }
  }
  c->draw("ILO", 25, INITIAL_LOAD_ONLY, lf_yellowWhenOn(INITIAL_LOAD_ONLY));
  // The planner's captions turn grey while parked traffic alone is used, because these settings
  // then have no part in the parking.
  const Rgb planner = lf_blackOrGrey(!RT_PARKTRAFFIC_ONLY.current);
  c->draw("Week", 91, WEEK, planner);
  c->draw("Soft", 171, PARK_SOFT, planner);
  c->draw("Target:", 264, parking_percentage, planner);
  c->draw("%", 378, parking_percentage, planner);
  c->draw("Max fit:", 506, MAX_FIT_FL, planner);
  c->draw("hrs", 632, MAX_FIT_FL, paintBlack);
  c->draw("PT only", 687, RT_PARKTRAFFIC_ONLY, paintBlack);
}

}  // namespace

void paintCaptions(Painter* painter) {
  Captions captions(painter);
  lf_upperCaptions(&captions);
  lf_lowerCaptions(&captions);
}

}  // namespace tlx
