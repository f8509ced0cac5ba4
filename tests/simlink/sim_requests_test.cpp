// The link's calls between frames: which of them the SimConnect error flag holds back, and
// what a refused one logs and sets.
#include "simlink/sim_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "simlink/sim_connection.h"
#include "simlink/sim_user.h"
#include "tests/simlink/sim_link_fixture.h"

namespace tlx::test {
namespace {

struct RequestCase {
  std::string name;
  std::function<void()> call;
  bool sentWhileError;      // the error flag does not hold it back
  std::string refusalLine;  // logged when the layer refuses the call; empty: nothing logged
};

const std::vector<RequestCase>& lf_cases() {
  static const std::vector<RequestCase> cases{
      {"AI in range", [] { gf_requestAiInRange(5000); }, false,
       "==> SimConnect request ac within range fails"},
      {"static data", [] { gf_requestStaticData(7); }, false, "==> SimConnect request StaticCG fails"},
      {"AI controls", [] { gf_setAiControls(7, 100, -100); }, false, ""},
      {"all-lights toggle", [] { gf_allLightsToggle(7); }, false, "==> SimConnect gf_allLightsToggle fails"},
      {"flight plan", [] { gf_setAiFlightPlan(7, "7.pln"); }, true, ""},
      {"user on ground", [] { gf_requestUserOnGroundEverySecond(); }, true,
       "==> SimConnect request ac gnd/air fails"},
  };
  return cases;
}

class SimRequestsTest : public DispatchedLinkTest {
 protected:
  uint32_t lastPacket() const {
    uint32_t packet = 0;
    EXPECT_TRUE(gf_simLastSentPacketId(handle(), &packet));
    return packet;
  }
};

TEST_F(SimRequestsTest, TheErrorFlagHoldsBackAllButTheFlightPlanAndTheOnGroundRequest) {
  for (const RequestCase& c : lf_cases()) {
    SCOPED_TRACE(c.name);
    connectAndOpen();
    const uint32_t before = lastPacket();
    c.call();
    EXPECT_EQ(lastPacket(), before + 1) << "sent while the flag is clear";
    runState.simConnectError.store(true);
    c.call();
    EXPECT_EQ(lastPacket(), c.sentWhileError ? before + 2 : before + 1);
  }
}

TEST_F(SimRequestsTest, ARefusedCallLogsItsLineAndSetsTheErrorFlag) {
  for (const RequestCase& c : lf_cases()) {
    SCOPED_TRACE(c.name);
    resetLink();  // no connection: the layer refuses every call
    const long before = c.refusalLine.empty() ? 0 : logged(c.refusalLine);
    c.call();
    const bool handled = !c.refusalLine.empty();
    if (handled) {
      EXPECT_EQ(logged(c.refusalLine), before + 1);
    }
    EXPECT_EQ(runState.simConnectError.load(), handled);
    EXPECT_EQ(gf_statusText(), handled ? "SimConnect request error" : "");
  }
}

}  // namespace
}  // namespace tlx::test
