// Where a window's alert goes, whatever the session bus does: the service
// answering at once or 3 s late, a bus that never answers Hello, no bus at all.
// The window's thread never waits on it (a 10 ms probe timer sees no gap of
// 30 ms but a lone one of the machine's), nothing aborts, and an alert that
// nothing took is said on stderr.
#include <optional>

#include "analysis_fixture.h"
#include "net/gbk.h"
#include "support/event_gap_probe.h"
#include "support/private_session_bus.h"

namespace {

struct DeliveryCase {
  const char* name;
  AlertBus bus;
  AlertOutcome outcome;
};

class AlertDeliveryTest : public AnalysisTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(AlertDeliveryTest, TheWindowNeverWaitsAndTheAlertEndsSomewhere) {
  const DeliveryCase& c = GetParam();
  const AlertBusFixture desktop(c.bus);
  ASSERT_TRUE(desktop.ready());
  const PrivateSessionBus* bus = desktop.bus();

  const QString body = Q("甲：已不是组内最高票，落后 5 票");
  testing::internal::CaptureStderr();
  EventGapProbe probe;
  form.SendRankAlerts({gbk::fromQString(body)});
  ASSERT_NE(form.Notifier, nullptr);
  std::optional<AlertOutcome> outcome;
  QObject::connect(form.Notifier, &DesktopNotifier::answered, [&](const QString&, AlertOutcome o) { outcome = o; });
  // libdbus gives up on a Hello after 25 s.
  EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 40000));
  const ::testing::AssertionResult neverWaited = probe.neverWaited();
  const QString err = QString::fromUtf8(testing::internal::GetCapturedStderr());

  EXPECT_EQ(outcome, c.outcome);
  EXPECT_TRUE(neverWaited);
  EXPECT_EQ(form.TrayIcon, nullptr);  // no tray here: offscreen
  if (c.outcome == AlertOutcome::Delivered) {
    EXPECT_EQ(bus->notifications().bodies(), QStringList{body});
    EXPECT_EQ(err, "");
  } else {
    EXPECT_TRUE(err.contains(Q("提醒未送达桌面（无会话总线）：") + body)) << err.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Buses, AlertDeliveryTest,
    ::testing::Values(DeliveryCase{"ServiceAnswers", AlertBus::ServiceAnswers, AlertOutcome::Delivered},
                      DeliveryCase{"ServiceAnswersIn3s", AlertBus::ServiceAnswersIn3s, AlertOutcome::Delivered},
                      DeliveryCase{"NeverAnswers", AlertBus::NeverAnswers, AlertOutcome::NoBus},
                      DeliveryCase{"None", AlertBus::None, AlertOutcome::NoBus}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
