// The FLTK window on a real (virtual) display: the painted bands and the controls on a
// screenshot, input played through the X server, messages, boxes and requests from threads.
#include "platform/gui/fltk/fltk_window.h"

#include <FL/Fl.H>
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/platform/window/x_events.h"
#include "tests/support/screenshot.h"

namespace tlx {
namespace {

using test::Picture;

constexpr Rgb lightBlue{153, 204, 255};
constexpr Rgb green{50, 205, 50};
constexpr Rgb yellow{255, 255, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb black{0, 0, 0};
constexpr Rgb white{255, 255, 255};
// An upper limit for each wait, not a delay: a wait ends as soon as its condition holds.
constexpr std::chrono::seconds patience{20};

enum : ControlId {
  buttonId = 1,
  markedBoxId = 2,  // its handler flips the mark
  comboId = 3,
  enterEditId = 4,  // catches Enter
  plainEditId = 5,
  ignoredBoxId = 6,  // its handler leaves the mark alone
  wideEditId = 7,    // reaches past the window's right edge
};

// gf_rectAt takes left, top, width and height, while a Rect written in braces holds left, top,
// right and bottom. This button therefore spans x 20 to 99 and y 40 to 59.
constexpr Rect buttonArea = gf_rectAt(20, 40, 80, 20);
constexpr Rect markedBoxArea = gf_rectAt(20, 70, 12, 12);
constexpr Rect ignoredBoxArea = gf_rectAt(40, 70, 12, 12);
constexpr Rect comboArea = gf_rectAt(20, 90, 100, 21);
constexpr Rect enterEditArea = gf_rectAt(20, 120, 100, 16);
constexpr Rect plainEditArea = gf_rectAt(20, 140, 100, 16);
constexpr Rect statusBand{0, 448, 880, 476};
// The right and bottom edges lie outside the area: the lamp's last column is 424 and its last row
// 111.
constexpr Rect lamp{397, 30, 425, 112};

// Leaves out two pixels on each side, so that a control's border does not count as its content.
// The marked box at 20,70 to 32,82 becomes 22,72 to 30,80.
Rect lf_inside(const Rect& r) { return {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}; }
int64_t lf_countOf(const Picture& picture, const Rect& area, Rgb colour) {
  return picture.count(area, [colour](Rgb c) { return c == colour; });
}
// A mark is recognised by a single dark pixel inside the box, so the check does not depend on how
// the mark is drawn.
bool lf_showsMark(const Picture& picture, const Rect& box) {
  return picture.count(lf_inside(box), [](Rgb c) { return c.red < 100 && c.green < 100 && c.blue < 100; }) >
         0;
}

// The background has to come first, because each later shape paints over it. The tests look for
// these colours at fixed points, so a change here must be matched there.
void lf_paintDemo(Painter* painter) {
  painter->fillRect({0, 0, 880, 476}, lightBlue);
  painter->fillRect({0, 0, 880, 28}, black);
  painter->drawLine(0, 28, 880, 28, white);
  painter->fillRect(lamp, red);
  painter->drawLine(500, 300, 510, 300, black);
  painter->fillRect(statusBand, green);
  painter->drawText(3, 455, "Status text & more", yellow);
}

class FltkWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    // Skipping in SetUp keeps the test body from running, so without a display no window is
    // created.
    if (!display || !*display) GTEST_SKIP() << "no X display: run under xvfb-run, as make test does";
  }

  WindowSpec lf_spec() const {
    WindowSpec spec;
    spec.title = "ORVA window test";
    spec.position = {30, 40};
    spec.width = 880;
    spec.height = 476;
    // The trailing flags go by position: the second one puts the mark in the marked box, and the
    // third one makes the first edit field catch Enter.
    spec.controls = {
        {buttonId, ControlKind::Button, buttonArea, "Press"},
        {markedBoxId, ControlKind::CheckBox, markedBoxArea, "", true, true},
        {ignoredBoxId, ControlKind::CheckBox, ignoredBoxArea, ""},
        {comboId, ControlKind::ComboBox, comboArea, ""},
        {enterEditId, ControlKind::Edit, enterEditArea, "", true, false, true},
        {plainEditId, ControlKind::Edit, plainEditArea, ""},
        {wideEditId, ControlKind::Edit, gf_rectAt(111, 160, 1200, 16), "cut at the edge"},
    };
    return spec;
  }

  WindowEvents lf_events() {
    WindowEvents events;
    events.command = [this](ControlId id, ControlEvent event) {
      // Records before it flips the mark, so the recorded line shows the state in which the
      // handler found the box.
      lf_see(id, event);
      if (id == markedBoxId && event == ControlEvent::Clicked)
        window_.setChecked(id, !window_.isChecked(id).value());
    };
    events.paint = [this](Painter* painter) {
      ++paints_;
      lf_paintDemo(painter);
    };
    events.close = [this] { lf_see("close"); };
    events.message = [this](AppMessage message) {
      if (message == AppMessage::StartRun) {
        ++starts_;
        lf_see("start " + std::to_string(starts_));
      } else {
        lf_see(fmt::format("end at {},{}", window_.windowPosition().x, window_.windowPosition().y));
        // Ends the loop with code 5, which run then returns, so a test that finds 5 knows the
        // program ended by this message. The position is recorded just before, which makes "end
        // at" the last line expected.
        window_.quit(5);
      }
    };
    return events;
  }

  void lf_see(ControlId id, ControlEvent event) {
    // The event's number is the index here, so the names must keep the order of ControlEvent.
    const char* names[] = {"clicked", "selection", "enter", "text"};
    std::string line = std::to_string(id) + " " + names[static_cast<int>(event)];
    // The values are asked of the window from inside the handler, so each line also proves what
    // the model held at that moment. Picking entry 2 gives "3 selection 2".
    if (id == comboId) line += " " + std::to_string(window_.comboSelection(id).value_or(-1));
    if (event == ControlEvent::TextChanged || event == ControlEvent::EnterPressed)
      line += " '" + window_.controlText(id).value_or("?") + "'";
    if (id == markedBoxId || id == ignoredBoxId) line += window_.isChecked(id).value() ? " marked" : " clear";
    lf_see(line);
  }
  void lf_see(std::string line) {
    {
      // Handlers write on the GUI thread while the driver reads on its own, so the list is touched
      // only under the lock. The lock is released before the waiters are woken.
      std::lock_guard lock(mutex_);
      seen_.push_back(std::move(line));
    }
    seen_changed_.notify_all();
  }
  // Waits (bounded) until the handlers have seen the line.
  bool lf_waitForSeen(const std::string& line) {
    std::unique_lock lock(mutex_);
    // The whole list is searched, so a line that came before the wait began is found too. For the
    // same reason this cannot wait for a second copy of a line.
    return seen_changed_.wait_for(lock, patience,
                                  [&] { return std::find(seen_.begin(), seen_.end(), line) != seen_.end(); });
  }
  std::vector<std::string> lf_seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  // Shows the window and runs its loop here while the driver runs on a thread of its own;
  // when the driver ends, it asks the program to end.
  void lf_runWith(const std::function<void()>& driver) {
    ASSERT_TRUE(window_.create(lf_spec(), lf_events()));
    for (const char* entry : {"alpha", "b/c & d", "gamma", "K_L&M/1"}) window_.comboAdd(comboId, entry);
    // Selects "b/c & d", entry 1 counting from 0. The combo tests count their Down keys from here.
    window_.comboSelectIndex(comboId, 1);
    windowId_ = window_.nativeWindowId();
    ASSERT_NE(windowId_, 0u);
    // The driver needs its own thread because run keeps this one busy until the program ends.
    std::thread driving([&] {
      // The window counts as shown once its size is right, the status band is painted and the
      // combo box covers the background at 60,100. Input sent earlier could miss its control.
      const test::ScreenshotResult shown = test::waitForScreenshot(windowId_, [](const Picture& p) {
        return p.width == 880 && p.height == 476 && p.at(440, 470) == green && p.at(60, 100) != lightBlue;
      });
      if (shown.done) {
        // Kept for checks after the loop has ended. The join below makes it readable from the
        // test's thread.
        first_ = *shown.picture;
        driver();
      } else {
        ADD_FAILURE() << "the window never showed: " << shown.error;
      }
      // Posted on both paths, because run would otherwise not return. A failed ASSERT inside the
      // driver leaves only the driver, so this line is still reached.
      window_.post(AppMessage::EndProgram);
    });
    exitCode_ = window_.run();
    driving.join();
  }

  FltkWindow window_;
  uint64_t windowId_ = 0;
  int exitCode_ = -1;
  Picture first_;
  // The fixture is built on the thread that later calls run, which makes that one the GUI thread.
  const std::thread::id guiThread_ = std::this_thread::get_id();
  std::atomic<int> paints_{0};
  // Changed only on the GUI thread and read there after the loop, so it needs no lock.
  int starts_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable seen_changed_;
  std::vector<std::string> seen_;
};

TEST_F(FltkWindowTest, ShowsThePaintedAreaUnderItsControls) {
  // The driver has nothing to do, since the checks use the picture taken when the window first
  // showed.
  lf_runWith([] {});
  ASSERT_EQ(first_.width, 880);
  const Picture& p = first_;
  test::expectPixels(p, {
                            {"status band", 440, 470, green},
                            {"header", 600, 14, black},
                            {"white line", 600, 28, white},
                            {"lamp's last column and row", 424, 111, red},
                            {"right of the lamp", 425, 60, lightBlue},
                            {"line's start", 500, 300, black},
                            {"line's last pixel", 509, 300, black},
                            {"line's end point left out", 510, 300, lightBlue},
                            {"options area", 300, 250, lightBlue},
                            {"edit field", enterEditArea.left + 3, enterEditArea.top + 3, white},
                        });
  // Yellow has a red value of 255 and the green band one of 50, so the limit of 150 counts the
  // pixels of the letters, including most blended edges.
  EXPECT_GT(p.count({3, 450, 200, 472}, [](Rgb c) { return c.red > 150; }), 40) << "the status text is drawn";
  EXPECT_EQ(lf_countOf(p, lf_inside(buttonArea), lightBlue), 0) << "the button covers the painted area";
  EXPECT_EQ(lf_countOf(p, lf_inside(comboArea), lightBlue), 0) << "so does the combo box";
  EXPECT_TRUE(lf_showsMark(p, markedBoxArea));
  EXPECT_FALSE(lf_showsMark(p, ignoredBoxArea));
  // The field starts at 111 and is 1200 wide, so it would end at 1311, far beyond the window's
  // 880. Its border must appear in the window's last column, 879.
  EXPECT_EQ(p.at(878, 165), white) << "the wide edit field is cut at the window's edge,";
  EXPECT_EQ(p.at(879, 165), black) << "which its right border shows";
  EXPECT_EQ(exitCode_, 5);
}

TEST_F(FltkWindowTest, ModelChangesFromAnotherThreadReachTheWidgets) {
  lf_runWith([this] {
    window_.setChecked(markedBoxId, false);
    window_.setChecked(ignoredBoxId, true);
    window_.comboReset(comboId);
    window_.enableControl(buttonId, false);
    // The calls above come from the driver's thread and the widgets follow later on the GUI
    // thread, so the screen has to be waited for. The model can be asked at once.
    const auto changed = test::waitForScreenshot(windowId_, [](const Picture& p) {
      return !lf_showsMark(p, markedBoxArea) && lf_showsMark(p, ignoredBoxArea);
    });
    EXPECT_TRUE(changed.done) << changed.error;
    EXPECT_FALSE(window_.isControlEnabled(buttonId));
    EXPECT_EQ(window_.comboSelection(comboId), std::nullopt);
  });
  EXPECT_EQ(exitCode_, 5);
}

TEST_F(FltkWindowTest, CheckBoxesKeepTheirMarkUntilTheHandlerSetsIt) {
  lf_runWith([this] {
    test::XEventPlayer player(windowId_);
    ASSERT_TRUE(player.ok());
    // The box whose handler does nothing is clicked first. Once the second click has been seen,
    // the first has been handled as well.
    player.click(ignoredBoxArea.left + 5, ignoredBoxArea.top + 5);
    player.click(markedBoxArea.left + 5, markedBoxArea.top + 5);
    ASSERT_TRUE(lf_waitForSeen("2 clicked marked")) << "the handler sees the mark as it was";
    const auto shown =
        test::waitForScreenshot(windowId_, [](const Picture& p) { return !lf_showsMark(p, markedBoxArea); });
    EXPECT_TRUE(shown.done) << "the handler's new state is shown";
    EXPECT_FALSE(lf_showsMark(*shown.picture, ignoredBoxArea)) << "FLTK did not mark it itself";
  });
  EXPECT_EQ(lf_seen(), (std::vector<std::string>{"6 clicked clear", "2 clicked marked", "end at 30,40"}));
  EXPECT_EQ(window_.isChecked(markedBoxId), false);
  EXPECT_EQ(window_.isChecked(ignoredBoxId), false);
}

TEST_F(FltkWindowTest, EnterIsCaughtOnlyInTheFieldsThatAskForIt) {
  lf_runWith([this] {
    test::XEventPlayer player(windowId_);
    ASSERT_TRUE(player.ok());
    // Key events go to the window that has the focus, while clicks go to the one under the
    // pointer, so the tests that type ask for the focus first.
    player.focus();
    player.click(enterEditArea.left + 10, enterEditArea.top + 8);
    player.type("ab");
    player.key("Return");
    player.click(plainEditArea.left + 10, plainEditArea.top + 8);
    player.type("c");
    player.key("Return");
    player.click(buttonArea.left + 10, buttonArea.top + 10);  // a marker after the keys
    EXPECT_TRUE(lf_waitForSeen("1 clicked"));
  });
  // Each typed letter gives a text line of its own. Return gives an enter line in the first field
  // and no line at all in the second.
  EXPECT_EQ(lf_seen(), (std::vector<std::string>{"4 text 'a'", "4 text 'ab'", "4 enter 'ab'", "5 text 'c'",
                                                 "1 clicked", "end at 30,40"}));
  EXPECT_EQ(window_.controlText(enterEditId), "ab");
}

TEST_F(FltkWindowTest, EscapeLeavesTheWindowOpenAndTheCloseBoxAsksTheHandler) {
  lf_runWith([this] {
    test::XEventPlayer player(windowId_);
    ASSERT_TRUE(player.ok());
    player.focus();
    // FLTK by default treats Escape as a request to close the window. The expected list has the
    // click before the only "close", so Escape must not have caused one.
    player.key("Escape");
    player.click(buttonArea.left + 10, buttonArea.top + 10);
    ASSERT_TRUE(lf_waitForSeen("1 clicked"));
    player.closeBox();
    ASSERT_TRUE(lf_waitForSeen("close"));
    // The handler only records the request, so the window has to stay until the program itself
    // ends it.
    const auto still =
        test::waitForScreenshot(windowId_, [](const Picture& p) { return p.at(440, 470) == green; });
    EXPECT_TRUE(still.done) << "the window is still shown: " << still.error;
  });
  EXPECT_EQ(lf_seen(), (std::vector<std::string>{"1 clicked", "close", "end at 30,40"}));
}

// The close signals' pipe: what is there before the loop and what comes while it waits each
// ask the close handler once, and the descriptor is read dry.
TEST_F(FltkWindowTest, ARequestOnTheCloseDescriptorAsksTheCloseHandler) {
  int ends[2] = {-1, -1};
  // The pipe does not block, so reading it once it is empty returns at once instead of hanging.
  ASSERT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
  // Two bytes that wait together count as one request, so they lead to a single "close".
  ASSERT_EQ(write(ends[1], "ab", 2), 2);
  window_.closeWhenReadable(ends[0]);
  lf_runWith([&] {
    ASSERT_TRUE(lf_waitForSeen("close"));
    ASSERT_EQ(write(ends[1], "c", 1), 1);
    // Waits for the number of lines, because lf_waitForSeen would be satisfied by the first
    // "close".
    std::unique_lock lock(mutex_);
    EXPECT_TRUE(seen_changed_.wait_for(lock, patience, [&] { return seen_.size() == 2; }));
  });
  EXPECT_EQ(lf_seen(), (std::vector<std::string>{"close", "close", "end at 30,40"}));
  char rest = 0;
  // The write end is still open, so -1 means an empty pipe. A closed one would give 0.
  EXPECT_EQ(read(ends[0], &rest, 1), -1);
  close(ends[0]);
  close(ends[1]);
}

TEST_F(FltkWindowTest, AComboPickReachesTheModelBeforeTheHandler) {
  lf_runWith([this] {
    test::XEventPlayer player(windowId_);
    ASSERT_TRUE(player.ok());
    player.focus();
    player.click(comboArea.left + 20, comboArea.top + 10);  // opens the list at the current entry
    // The list opens at entry 1, so one step down reaches entry 2 and Return takes it.
    player.key("Down");
    player.key("Return");
    EXPECT_TRUE(lf_waitForSeen("3 selection 2"));
  });
  EXPECT_EQ(window_.comboSelection(comboId), 2);
}

// FLTK's menus read '_', '&' and '/' as markup; a callsign holding them comes back as added.
TEST_F(FltkWindowTest, AnEntryWithMenuCharactersIsReadBackExactly) {
  lf_runWith([this] {
    test::XEventPlayer player(windowId_);
    ASSERT_TRUE(player.ok());
    player.focus();
    player.click(comboArea.left + 20, comboArea.top + 10);
    player.key("Down");
    // Two steps down from entry 1 reach entry 3, whose text holds all three menu characters.
    player.key("Down");
    player.key("Return");
    EXPECT_TRUE(lf_waitForSeen("3 selection 3"));
  });
  EXPECT_EQ(window_.comboEntry(comboId, 3), "K_L&M/1");
  EXPECT_EQ(window_.comboEntry(comboId, 1), "b/c & d");
  // The four entries have the indices 0 to 3, so 4 is the first one out of range and gives
  // nothing.
  EXPECT_EQ(window_.comboEntry(comboId, 4), std::nullopt);
}

// Many threads post, repaint and write the model at once: every message arrives, in the order
// of each poster, and no writer waits for the GUI thread's wake-up channel to drain.
TEST_F(FltkWindowTest, MessagesFromManyThreadsAreAllDeliveredAmidRepaintFloods) {
  constexpr int posters = 4;
  constexpr int postsEach = 250;
  lf_runWith([this] {
    std::vector<std::thread> threads;
    for (int t = 0; t < posters; ++t)
      threads.emplace_back([this, t] {
        for (int i = 0; i < postsEach; ++i) {
          // Over all threads this makes 4 * 250 * 40 = 40,000 repaint requests around 1,000
          // messages, enough to show a wake-up that blocks its sender.
          for (int k = 0; k < 40; ++k) window_.invalidate({0, 448, 880, 476}, k % 2 == 0);
          // The text differs for each thread and step, so no write repeats the last one: thread 3
          // at step 7 writes 3007.
          window_.setControlText(plainEditId, std::to_string(t * 1000 + i));
          window_.post(AppMessage::StartRun);
        }
      });
    for (auto& thread : threads) thread.join();
    // The count reaches 1000 only if no message is lost, and the equality after the run also rules
    // out one delivered twice.
    EXPECT_TRUE(lf_waitForSeen("start " + std::to_string(posters * postsEach)));
  });
  EXPECT_EQ(starts_, posters * postsEach);
  EXPECT_GT(paints_.load(), 0);
  EXPECT_EQ(exitCode_, 5);
}

TEST_F(FltkWindowTest, AWarningFromAWorkerBlocksItUntilTheGuiThreadHasAnsweredIt) {
  std::mutex hookMutex;
  std::condition_variable hookChanged;
  bool inHook = false;
  bool release = false;
  std::thread::id hookThread;
  std::string shown;
  // Stands in for the message box, so the test decides when it is dismissed. Returning from the
  // hook is the dismissal.
  window_.setMessageBoxHook([&](std::string_view text, std::string_view caption) {
    {
      std::lock_guard lock(hookMutex);
      hookThread = std::this_thread::get_id();
      shown = std::string(caption) + ": " + std::string(text);
      inHook = true;
    }
    hookChanged.notify_all();
    // A real box runs a loop of FLTK's own until it is dismissed; so does this one.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
      {
        std::lock_guard lock(hookMutex);
        if (release || std::chrono::steady_clock::now() > deadline) return;
      }
      // Runs outside the lock, so the driver can set release meanwhile. The limit of 0.05 s makes
      // the loop look at release again even when no event comes.
      Fl::wait(0.05);
    }
  });
  lf_runWith([&] {
    std::atomic<bool> returned{false};
    // showWarning holds its caller until the box is answered, so it gets a thread of its own and
    // the driver stays free to dismiss the box.
    std::thread worker([&] {
      window_.showWarning("Could not open folder with parameters.xml", "ORVA");
      returned = true;
    });
    {
      std::unique_lock lock(hookMutex);
      EXPECT_TRUE(hookChanged.wait_for(lock, patience, [&] { return inHook; }));
      EXPECT_FALSE(returned.load()) << "the caller waits while the box is up";
    }
    window_.post(AppMessage::StartRun);  // wakes the box's loop, not the window's
    {
      std::lock_guard lock(hookMutex);
      release = true;
    }
    // The worker refers to variables of this lambda, so it has to end before they do.
    worker.join();
    EXPECT_TRUE(returned.load());
    EXPECT_TRUE(lf_waitForSeen("start 1")) << "a message posted while the box was up is delivered after it";
  });
  EXPECT_EQ(hookThread, guiThread_);
  EXPECT_EQ(shown, "ORVA: Could not open folder with parameters.xml");
}

TEST_F(FltkWindowTest, AlwaysOnTopAndMovingAreServedOnTheGuiThread) {
  lf_runWith([this] {
    // The request comes from a thread that is neither the GUI's nor the driver's, and it has to
    // return there before the message is posted.
    std::thread other([this] { window_.setAlwaysOnTop(true); });
    other.join();
    window_.post(AppMessage::StartRun);
    ASSERT_TRUE(lf_waitForSeen("start 1"));
  });
  EXPECT_EQ(window_.windowPosition(), (Point{30, 40})) << "no window manager moves it under Xvfb";
  // The loop has ended by now, but the window still exists and can be moved directly from its own
  // thread.
  window_.moveWindow({50, 60});
  EXPECT_EQ(window_.windowPosition(), (Point{50, 60}));
}

}  // namespace
}  // namespace tlx
