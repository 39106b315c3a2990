#include "analysis/poll_page_worker.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

#include "analysis/analysis_look.h"
#include "analysis/analysis_messages.h"
#include "analysis/page_fetch.h"
#include "net/http_client.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "net/text.h"

void FetchedPageSlot::deliver(std::string page, bool passing) {
  std::lock_guard lock(mutex_);
  text_ = std::move(page);
  delivered_ = true;
  passing_ = passing;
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
    slot_->deliver(msg::PollFetchError(), analysis::isPassingFailure(failure.what()));
  } catch (const std::exception&) {
    slot_->deliver(msg::PollFetchError());
  }
}

std::optional<std::string> TForm1::FetchVotePage(const std::string& votePageUrl) {
  std::string page;
  RetryPassingFailures([&] {
    const auto slot = FetchedPage = std::make_shared<FetchedPageSlot>();
    xiancheng worker(settings(), slot);
    worker.PageUrl = votePageUrl;
    // Releasing the worker waits for its thread, on every way out.
    const auto release = qScopeGuard([&worker] { worker.wait(); });
    QTimer::singleShot(50, &worker, [&worker] { worker.start(); });
    waitUntil([&slot] { return slot->delivered(); });
    page = slot->take();
    return slot->passingFailure();
  });
  if (text::contains(page, msg::PollFetchError())) {
    showTip(msg::PollFetchFailed());
    showLine(Label9, msg::PollFetchFailedLine(), Qt::red, 15);
    return std::nullopt;
  }
  return page;
}
