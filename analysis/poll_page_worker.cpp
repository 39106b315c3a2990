#include "analysis/poll_page_worker.h"

#include <QLabel>
#include <QScopeGuard>
#include <QTimer>

#include "analysis/analysis_look.h"
#include "analysis/analysis_messages.h"
#include "analysis/page_fetch.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "net/text.h"

void FetchedPageSlot::deliver(std::string page) {
  std::lock_guard lock(mutex_);
  text_ = std::move(page);
  delivered_ = true;
}

bool FetchedPageSlot::delivered() const {
  std::lock_guard lock(mutex_);
  return delivered_;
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
  std::string page;
  try {
    page = analysis::fetchPollPage(PageUrl, settings_);
  } catch (const std::exception&) {
    page = msg::PollFetchError();
  }
  slot_->deliver(std::move(page));
}

std::optional<std::string> TForm1::FetchVotePage(const std::string& votePageUrl) {
  const auto slot = FetchedPage = std::make_shared<FetchedPageSlot>();
  xiancheng worker(settings(), slot);
  worker.PageUrl = votePageUrl;
  // Releasing the worker waits for its thread, on every way out.
  const auto release = qScopeGuard([&worker] { worker.wait(); });
  QTimer::singleShot(50, &worker, [&worker] { worker.start(); });
  waitUntil([&slot] { return slot->delivered(); });

  std::string page = slot->take();
  if (text::contains(page, msg::PollFetchError())) {
    showTip(msg::PollFetchFailed());
    showLine(Label9, msg::PollFetchFailedLine(), Qt::red, 15);
    return std::nullopt;
  }
  return page;
}
