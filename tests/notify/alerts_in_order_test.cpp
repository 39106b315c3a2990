// Alerts are reported in the order they were sent, whatever order the bus
// answers them in: a failed connection answers a later alert at once while an
// earlier one still waits for a slow service.
#include <gtest/gtest.h>

#include "notify/alerts_in_order.h"

namespace {

using BodiesAndOutcomes = std::vector<std::pair<QString, AlertOutcome>>;

BodiesAndOutcomes bodiesAndOutcomes(const std::vector<AlertsInOrder::Answered>& answered) {
  BodiesAndOutcomes out;
  for (const auto& one : answered) out.emplace_back(one.body, one.outcome);
  return out;
}

TEST(AlertsInOrder, ALaterAnswerWaitsForTheEarlierOnes) {
  AlertsInOrder alerts;
  const uint64_t first = alerts.add("first");
  const uint64_t second = alerts.add("second");
  const uint64_t third = alerts.add("third");
  EXPECT_EQ(bodiesAndOutcomes(alerts.answer(third, AlertOutcome::NoBus)), BodiesAndOutcomes{});
  EXPECT_EQ(bodiesAndOutcomes(alerts.answer(second, AlertOutcome::NoBus)), BodiesAndOutcomes{});
  EXPECT_EQ(alerts.size(), 3);
  EXPECT_EQ(bodiesAndOutcomes(alerts.answer(first, AlertOutcome::Delivered)),
            (BodiesAndOutcomes{
                {"first", AlertOutcome::Delivered}, {"second", AlertOutcome::NoBus}, {"third", AlertOutcome::NoBus}}));
  EXPECT_EQ(alerts.size(), 0);

  // The same body twice is two alerts.
  const uint64_t again = alerts.add("first");
  const uint64_t twice = alerts.add("first");
  EXPECT_EQ(bodiesAndOutcomes(alerts.answer(twice, AlertOutcome::NotTaken)), BodiesAndOutcomes{});
  EXPECT_EQ(bodiesAndOutcomes(alerts.answer(again, AlertOutcome::Delivered)),
            (BodiesAndOutcomes{{"first", AlertOutcome::Delivered}, {"first", AlertOutcome::NotTaken}}));
}

TEST(AlertsInOrder, TakingAllGivesTheHeldOutcomesAndEmptiesIt) {
  AlertsInOrder alerts;
  alerts.add("out");
  const uint64_t held = alerts.add("held");
  EXPECT_EQ(bodiesAndOutcomes(alerts.answer(held, AlertOutcome::NoBus)), BodiesAndOutcomes{});
  const auto all = alerts.takeAll();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first, "out");
  EXPECT_EQ(all[0].second, std::nullopt);
  EXPECT_EQ(all[1].first, "held");
  EXPECT_EQ(all[1].second, AlertOutcome::NoBus);
  EXPECT_EQ(alerts.size(), 0);
}

}  // namespace
