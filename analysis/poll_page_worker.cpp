/*
 * A worker thread fetches one poll page and hands over the body in a shared slot guarded by a
 * mutex. On failure it hands over the error marker instead, with a flag for a failure that may
 * pass. The window's coroutine sets the slot's delivery callback, starts the worker, awaits the
 * callback, then takes the text. FetchVotePage repeats single fetches through
 * RetryPassingFailures, and tells the customer when the final text still carries the error marker.
 */
#include "analysis/poll_page_worker.h"

#include <QLabel>
#include <QScopeGuard>

#include "analysis/analysis_look.h"
#include "analysis/analysis_messages.h"
#include "analysis/page_fetch.h"
#include "net/http_client.h"
#include "app/main_window.h"
#include "net/awaitables.h"
#include "net/text.h"

void FetchedPageSlot::onDelivery(std::function<void()> told) {
  std::lock_guard lock(mutex_);
  told_ = std::move(told);
}

void FetchedPageSlot::deliver(std::string page, bool passing) {
  // The callback is copied under the lock and run after the lock is released. The mutex is not
  // recursive, so a callback that calls delivered() or take() would otherwise deadlock.
  std::function<void()> told;
  {
    std::lock_guard lock(mutex_);
    text_ = std::move(page);
    delivered_ = true;
    passing_ = passing;
    told = told_;
  }
  if (told) told();
}

bool FetchedPageSlot::delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
}

bool FetchedPageSlot::passingFailure() const {
  std::lock_guard lock(mutex_);
  return passing_;
}

std::string FetchedPageSlot::take() {
  std::lock_guard lock(mutex_);
  // The slot is left empty, so a second take returns "" rather than "123" or the page again.
  return std::exchange(text_, std::string());
}

xiancheng::xiancheng(const Settings& settings, std::shared_ptr<FetchedPageSlot> slot)
    : settings_(settings), slot_(std::move(slot)) {
  setObjectName("xiancheng");
}

void xiancheng::run() {
  try {
    slot_->deliver(analysis::fetchPollPage(PageUrl, settings_));
  } catch (const HttpError& failure) {
    // The HTTP error's text decides whether this failure may pass; the flag becomes
    // FetchVotePageOnce's result.
    slot_->deliver(msg::PollFetchError(), analysis::isPassingFailure(failure.what()));
  } catch (const std::exception&) {
    // Any other failure gets the same marker but never counts as passing.
    slot_->deliver(msg::PollFetchError());
  }
}

QCoro::Task<std::optional<std::string>> TForm1::FetchVotePage(std::string votePageUrl) {
  std::string page;
  co_await RetryPassingFailures([&] { return FetchVotePageOnce(votePageUrl, page); });
  // The check is for containment, so a page whose text includes the marker also counts as a failed
  // fetch.
  if (text::contains(page, msg::PollFetchError())) {
    showTip(msg::PollFetchFailed());
    showLine(Label9, msg::PollFetchFailedLine(), Qt::red, 15);
    co_return std::nullopt;
  }
  co_return page;
}

QCoro::Task<bool> TForm1::FetchVotePageOnce(std::string votePageUrl, std::string& page) {
  const auto slot = FetchedPage = std::make_shared<FetchedPageSlot>();
  Delivery delivered(this);
  // The callback is set before the worker starts, so no delivery can miss it. It captures
  // `delivered` by reference, which holds because the guard below waits for the thread before
  // `delivered` is destroyed.
  slot->onDelivery([&delivered] { delivered.deliver(); });
  xiancheng worker(settings(), slot);
  worker.PageUrl = votePageUrl;
  // Releasing the worker waits for its thread, on every way out.
  const auto release = qScopeGuard([&worker] { worker.wait(); });
  co_await Pause(this, 50);
  worker.start();
  co_await delivered.arrival();
  page = slot->take();
  // A delivered page leaves the flag false.
  co_return slot->passingFailure();
}
