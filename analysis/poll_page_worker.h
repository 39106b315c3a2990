#pragma once
// The poll-page worker of one analysis pass and the slot it hands the page
// over in. The window awaits the delivery; the worker touches nothing else.
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "net/settings.h"

// Holds "123" until the worker delivers; a flag beside it tells delivery, so a
// page that reads "123" ends the wait too.
class FetchedPageSlot {
 public:
  // `told` runs on the delivering thread once the page is in, before the worker ends.
  void onDelivery(std::function<void()> told);
  // `passing`: the fetch failed in a way that may pass (see isPassingFailure).
  void deliver(std::string page, bool passing = false);
  bool delivered() const;
  bool passingFailure() const;
  // The delivered text; the slot is left empty.
  std::string take();

 private:
  mutable std::mutex mutex_;
  std::string text_ = "123";
  bool delivered_ = false;
  bool passing_ = false;
  std::function<void()> told_;
};

// Fetches PageUrl once and delivers the body, or the error marker on any
// failure. Created not started; its owner waits for it before releasing it.
class xiancheng : public QThread {
  Q_OBJECT

 public:
  xiancheng(const Settings& settings, std::shared_ptr<FetchedPageSlot> slot);

  std::string PageUrl;  // set before the start

 protected:
  void run() override;

 private:
  const Settings settings_;
  const std::shared_ptr<FetchedPageSlot> slot_;
};
