// The painting of the main window's regions, status block and parking statistics, and the
// refresh of the traffic counts.
#include "shell/window_painting.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "core/display_state.h"
#include "core/number_text.h"
#include "core/parameters.h"
#include "core/run_state.h"
#include "core/settings_table.h"
#include "core/status_line.h"
#include "core/version.h"
#include "engine/aircraft.h"
#include "engine/parked_counts.h"
#include "liveries/livery_count.h"
#include "shell/main_window.h"
#include "simlink/sim_link.h"

namespace tlx {
namespace {

// End points in window pixels; the tables below hold only horizontal and vertical lines.
struct Line {
  int32_t x1, y1, x2, y2;
};

constexpr std::array<Line, 4> whiteLines{
    {{0, 28, 880, 28}, {0, 113, 880, 113}, {0, 449, 880, 449}, {0, 392, 880, 392}}};
// The separators of the options rows, and the line that closes the time-shift column.
constexpr std::array<Line, 8> blackLines{{{0, 140, 880, 140},
                                          {0, 168, 642, 168},
                                          {0, 196, 642, 196},
                                          {0, 224, 880, 224},
                                          {0, 252, 642, 252},
                                          {0, 280, 642, 280},
                                          {0, 308, 880, 308},
                                          {642, 140, 642, 308}}};

void lf_text(Painter* painter, int32_t x, int32_t y, std::string_view text, Rgb colour) {
  gf_drawText(painter, x, y, text, colour);
}

// The lamp is read once, so both comparisons judge the same value even if another thread sets it
// in between.
bool lf_lampShown(const DisplayValue<Lamp>& lamp) {
  const Lamp state = lamp.get();
  return state == Lamp::Working || state == Lamp::Waiting;
}

// "# simaddon: 3", or "# simaddon: ..." while there is none; green only with some.
void lf_countText(Painter* painter, int32_t x, std::string_view label, int64_t count) {
  // The text tests for zero but the colour for a positive count, so a negative count would appear
  // as a number in yellow.
  const std::string shown = count == 0 ? std::string("...") : std::to_string(count);
  lf_text(painter, x, 91, fmt::format("{}: {}", label, shown), count > 0 ? paintGreen : paintYellow);
}

// Values at x 642 on the same rows as the "Weather" and "Traffic" labels of paintStatusBlock.
// Without a login neither is drawn, whatever the lamps say.
void lf_paintServiceValues(Painter* painter) {
  if (!displayState.loggedIn.get()) return;
  // A pressure of 0 or less counts as not received and stays hidden. The width of 4 pads 998 to "
  // 998", as wide as 1013.
  if (lf_lampShown(displayState.weatherLamp) && displayState.qnh.get() > 0)
    lf_text(painter, 642, 63, fmt::format("qnh: {:4}", displayState.qnh.get()), paintGreen);
  // Unlike the pressure, a count of 0 is shown, as "live:   0".
  if (lf_lampShown(displayState.trafficLamp))
    lf_text(painter, 642, 91, fmt::format("live: {:3}", displayState.liveCount.get()), paintGreen);
}

// Returns string literals, so the view that paintParkingStats takes of the result stays valid. An
// empty result means no marker is drawn.
const char* lf_planMarker() {
  const bool soft = displayState.softMarker.get();
  const bool week = displayState.weekMarker.get();
  if (soft && week) return "*WS*";
  if (soft) return "*S*";
  if (week) return "*W*";
  return "";
}

}  // namespace

void paintMainWindow(Painter* painter) {
  // The fills come first because each covers whatever lies beneath it; a fill moved below the
  // lines or texts would erase them. They also remove the previous painting's text, which
  // paintStatusBlock and paintParkingStats do not clear themselves.
  painter->fillRect(headerRect, paintBlack);
  painter->fillRect(statusBlockRect, paintBlack);
  painter->fillRect(settingsAreaRect, paintLightBlue);
  painter->fillRect(parkingStatsRect, paintBlack);
  painter->fillRect(statusLineRect, statusBandColour);
  for (const Line& l : whiteLines) painter->drawLine(l.x1, l.y1, l.x2, l.y2, paintWhite);

  lf_text(painter, 3, 7, fmt::format("Version {}", programVersion.toString()), paintGreen);
  lf_text(painter, 390, 7, programName, paintGreen);
  for (const Line& l : blackLines) painter->drawLine(l.x1, l.y1, l.x2, l.y2, paintBlack);

  paintStatusBlock(painter);
  lf_paintServiceValues(painter);
  paintCaptions(painter);
  paintParkingStats(painter);
  gf_paintStatusLine(painter);
}

void paintStatusBlock(Painter* painter) {
  // The connection flag and the title are each read once, so the lamp, the text colours and the
  // branch below agree within one painting.
  const bool connected = simConnected.load();
  const std::string title = displayState.userAircraftTitle.value();
  // Red without a connection; green needs both a running simulator and a user aircraft title; a
  // connection that lacks either gives yellow.
  const Rgb simColour = !connected                              ? paintRed
                        : runState.simRunning && !title.empty() ? paintGreen
                                                                : paintYellow;
  painter->fillRect(simLampRect, simColour);
  lf_text(painter, 398, 63, "Sim", paintGreen);
  if (connected) {
    std::string simulator = gf_simulatorText();
    const std::string stand = displayState.userStandText.value();
    if (!stand.empty()) simulator += ", user stand " + stand;
    lf_text(painter, 5, 35, simulator, simColour);
    // An unknown model turns the title yellow even while the lamp is green; a known one follows
    // the lamp.
    lf_text(painter, 5, 63, title, displayState.userModelKnown.get() ? simColour : paintYellow);
  } else {
    lf_text(painter, 5, 35, "MSFS", paintGreen);
  }

  const int64_t liveries = liveryCountShown.load();
  if (liveries > 0) {
    lf_text(painter, 5, 91, fmt::format("# liveries: {}", liveries), paintGreen);
  } else {
    lf_text(painter, 5, 91, "# liveries: ...", paintRed);
  }
  lf_countText(painter, 141, "# simaddon", displayState.simaddonAirportCount.get());
  lf_countText(painter, 278, "# thirdp", displayState.thirdPartyAirportCount.get());

  // Idle is tested before the login, so an idle service shows a black lamp, the colour of the
  // block's own fill, even when logged in.
  const Rgb serviceColour = displayState.serviceIdle.get() ? paintBlack
                            : displayState.loggedIn.get()  ? paintGreen
                                                           : paintRed;
  painter->fillRect(serviceLampRect, serviceColour);
  lf_text(painter, 430, 63, "RT", paintGreen);
  if (displayState.weatherLamp.get() != Lamp::NotShown)
    lf_text(painter, 458, 63, "Weather",
            displayState.weatherLamp.get() == Lamp::Working ? paintGreen : paintYellow);
  if (displayState.trafficLamp.get() != Lamp::NotShown)
    lf_text(painter, 458, 91, "Traffic",
            displayState.trafficLamp.get() == Lamp::Working ? paintGreen : paintYellow);
  // The two lamp rectangles meet at x 425. The divider is drawn after both fills, since the
  // service lamp's fill starts at that column and would cover it.
  painter->drawLine(425, 29, 425, 112, paintBlack);
}

void paintParkingStats(Painter* painter) {
  const std::string parkAirport = displayState.parkAirportText.value();
  // With no airport the region keeps just its black fill. With an airport whose file is not read,
  // only the name appears, in yellow, and the figures below are skipped.
  if (parkAirport.empty()) return;
  const int32_t row1 = statsRowY;
  const int32_t row2 = statsRowY + 28;
  const bool fileRead = displayState.parkFileRead.get();
  lf_text(painter, 5, row1, parkAirport, fileRead ? paintGreen : paintYellow);
  if (!fileRead) return;

  lf_text(painter, 85, row1,
          fmt::format(" {}, {}{}, wk={}", displayState.parkFileCode.value(),
                      displayState.parkPublisherText.value(), displayState.handmadeFile.get() ? " (h)" : "",
                      displayState.rtTrafficWeek.get()),
          paintGreen);
  if (const std::string_view marker = lf_planMarker(); !marker.empty())
    lf_text(painter, 370, row1, marker, paintGreen);
  // Read once for both rows: it hides the quality text here and the parking limit in the second
  // row together.
  const bool parkTrafficOnly = RT_PARKTRAFFIC_ONLY.current;
  if (!parkTrafficOnly)
    lf_text(painter, 430, row1, fmt::format("qf: {}", displayState.qualityText.value()), paintGreen);
  if (const std::string reserved = displayState.reservedStandName.value(); !reserved.empty())
    lf_text(painter, 571, row1, fmt::format("reserved stand: {}", reserved),
            displayState.reservedStandFound.get() ? paintGreen : paintRed);
  lf_text(painter, 748, row1, fmt::format("# updates: {:4}", displayState.standUpdateCount.get()),
          paintGreen);

  lf_text(painter, 5, row2, fmt::format("# stands: {:3}", displayState.standCount.get()), paintGreen);
  lf_text(painter, 111, row2, fmt::format("parked live: {:3}", displayState.liveParkedCount.get()),
          paintGreen);
  // The average is held in a local so that the value tested is the value printed; 0 means there is
  // nothing to show.
  if (const float hours = displayState.liveParkedHours.get(); hours > 0)
    lf_text(painter, 249, row2, fmt::format("average fit: {}", gf_formatNumberShort(hours)), paintGreen);
  const int32_t maxPark = displayState.maxParkCount.get();
  // Static aircraft figures appear only with a positive limit; a limit of 0 leaves this part of
  // the row blank.
  if (maxPark > 0) {
    lf_text(painter, 430, row2, fmt::format("static: {:3}", displayState.staticCount.get()), paintGreen);
    // Pending statics follow the count in yellow brackets: 12 placed and 3 pending read "static:
    // 12" and " (3)".
    if (const int64_t pendingStatics = displayState.pendingStaticCount.get(); pendingStatics != 0)
      lf_text(painter, 500, row2, fmt::format(" ({})", pendingStatics), paintYellow);
    const float hours = displayState.staticParkedHours.get();
    if (!displayState.weekMarker.get() && hours > 0)
      lf_text(painter, 571, row2, fmt::format("average fit: {}", gf_formatNumberShort(hours)), paintGreen);
  }
  if (!parkTrafficOnly) {
    // A limit of 40 at 25 percent reads "max park:  40 (=25 %)"; a limit of 0 is put into words
    // instead.
    const std::string limit =
        maxPark == 0 ? std::string("no max park live")
                     : fmt::format("max park: {:3} (={} %)", maxPark, displayState.maxParkPercent.get());
    lf_text(painter, 708, row2, limit, paintGreen);
  }
}

// Walks the engine's list without taking a lock here, so it belongs on the worker thread; painting
// reads the stored liveCount instead. An aircraft in any state other than ACTIVE is left out
// whatever its phase.
int64_t gf_countMovingLive() {
  int64_t count = 0;
  for (const LiveAircraft& live : liveAircraftList)
    if (live.state == SimState::ACTIVE && live.phase != MovementPhase::PARKED) ++count;
  return count;
}

// Parked aircraft are left out of liveCount and reported through liveParkedCount. The three values
// are stored one after another, so a painting in between can mix new and old counts until the next
// repaint.
void gf_updateTrafficCounts() {
  const int64_t parked = gf_countLiveParked(true);
  displayState.liveCount.set(gf_countMovingLive());
  const int64_t statics = gf_averageStaticParkedHours(true);
  displayState.staticCount.set(statics);
  displayState.liveParkedCount.set(parked);
}

}  // namespace tlx
