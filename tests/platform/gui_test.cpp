// The window port: the null window, the combo prefix rule and the recording window.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "platform/gui/recording_window.h"
#include "platform/gui/window.h"

namespace tlx {
namespace {

TEST(WindowPort, NullWindowHasNoControlsUntilOneIsInstalled) {
  EXPECT_FALSE(gf_mainWindow().hasControl(7));
  EXPECT_FALSE(gf_mainWindow().setControlText(7, "x"));
  EXPECT_EQ(gf_mainWindow().comboSelection(7), std::nullopt);

  RecordingWindow window;
  window.addControl(7, ControlKind::Edit, "old");
  gf_installMainWindow(&window);
  EXPECT_TRUE(gf_mainWindow().setControlText(7, "new"));
  EXPECT_EQ(gf_mainWindow().controlText(7), "new");
  gf_installMainWindow(nullptr);
  EXPECT_FALSE(gf_mainWindow().hasControl(7));
  EXPECT_EQ(window.calls(), std::vector<std::string>{"setText 7 'new'"});
}

TEST(WindowPort, ComboPrefixIgnoresAsciiCaseAndTakesTheFirstMatch) {
  const std::vector<std::string> entries = {"MSFS 2020", "MSFS 2024", "AIG, FSLTL", "aig"};
  struct Case {
    std::string_view prefix;
    std::optional<int32_t> index;
  };
  const Case cases[] = {
      {"msfs", 0},         {"MSFS 2024", 1}, {"aig", 2},
      {"AIG, fsltl", 2},   {"", 0},          {"MSFS 2020 and more", std::nullopt},
      {"x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prefix));
    EXPECT_EQ(gf_findComboPrefix(entries, c.prefix), c.index);
  }
  EXPECT_EQ(gf_findComboPrefix({}, ""), std::nullopt);
}

TEST(RecordingWindow, CombosResetFillAndSelect) {
  RecordingWindow window;
  window.addControl(5, ControlKind::ComboBox);
  window.comboAdd(5, "stale");
  window.comboReset(5);
  for (const char* entry : {"2", "5", "10"}) window.comboAdd(5, entry);
  EXPECT_EQ(window.comboEntries(5), (std::vector<std::string>{"2", "5", "10"}));

  EXPECT_TRUE(window.comboSelectIndex(5, 2));
  EXPECT_EQ(window.comboSelection(5), 2);
  EXPECT_EQ(window.comboSelectPrefix(5, "7"), std::nullopt);
  EXPECT_EQ(window.comboSelection(5), 2) << "a failed prefix search keeps the selection";
  EXPECT_EQ(window.comboSelectPrefix(5, "1"), 2);
  window.comboSelectIndex(5, 3);
  EXPECT_EQ(window.comboSelection(5), std::nullopt) << "an index outside the entries selects nothing";
  window.comboSelectIndex(5, 0);
  window.comboSelectIndex(5, std::nullopt);
  EXPECT_EQ(window.comboSelection(5), std::nullopt);
  EXPECT_EQ(window.calls().back(), "comboSelect 5 none");
}

TEST(RecordingWindow, RequestsForMissingOrOtherControlsChangeNothing) {
  RecordingWindow window;
  window.addControl(1, ControlKind::Edit, "text");
  window.addControl(2, ControlKind::CheckBox);

  EXPECT_FALSE(window.setChecked(1, true));
  EXPECT_FALSE(window.comboAdd(2, "x"));
  EXPECT_FALSE(window.enableControl(3, false));
  EXPECT_FALSE(window.isControlEnabled(3));
  EXPECT_EQ(window.isChecked(1), std::nullopt);

  EXPECT_TRUE(window.isControlEnabled(1));
  EXPECT_TRUE(window.enableControl(1, false));
  EXPECT_FALSE(window.isControlEnabled(1));
  EXPECT_TRUE(window.setChecked(2, true));
  EXPECT_EQ(window.isChecked(2), true);
  window.showWarning("Could not open", "ORVA");

  EXPECT_EQ(window.calls(),
            (std::vector<std::string>{"check 1 true (no control)", "comboAdd 2 'x' (no control)",
                                      "enable 3 false (no control)", "enable 1 false", "check 2 true",
                                      "warning 'ORVA' 'Could not open'"}));
}

TEST(RecordingWindow, InvalidationsFromManyThreadsAreAllKept) {
  RecordingWindow window;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&window, t] {
      for (int i = 0; i < 100; ++i) window.invalidate({0, t, 880, 476}, i % 2 == 0);
    });
  for (auto& thread : threads) thread.join();
  const auto calls = window.calls();
  EXPECT_EQ(calls.size(), 400u);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "invalidate 0,3,880,476 erase"), 50);
}

TEST(RecordingPainter, KeepsEachDrawingCall) {
  RecordingPainter painter;
  painter.fillRect({0, 448, 880, 476}, {50, 205, 50});
  painter.drawLine(1, 2, 3, 4, {0, 0, 0});
  painter.drawText(3, 455, "ready", {255, 255, 0});
  EXPECT_EQ(painter.calls(),
            (std::vector<std::string>{"fillRect 0,448,880,476 50,205,50", "line 1,2 3,4 0,0,0",
                                      "text 3,455 255,255,0 'ready'"}));
}

}  // namespace
}  // namespace tlx
