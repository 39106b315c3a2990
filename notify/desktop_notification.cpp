#include "notify/desktop_notification.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "notify/alerts_in_order.h"
#include "notify/notify_caller.h"

DesktopNotifier::DesktopNotifier(QObject* parent) : DesktopNotifier(Options(), parent) {}

DesktopNotifier::DesktopNotifier(Options options, QObject* parent)
    : QObject(parent), thread_(new QThread), caller_(new NotifyCaller(options)), alerts_(new AlertsInOrder) {
  thread_->setObjectName("desktop notifications");
  caller_->moveToThread(thread_);
  connect(thread_, &QThread::finished, caller_, &QObject::deleteLater);
  connect(caller_, &NotifyCaller::answered, this, &DesktopNotifier::takeAnswer);
  thread_->start();
}

DesktopNotifier::~DesktopNotifier() {
  // Cut off while the caller surely lives: its thread runs until told to quit.
  disconnect(caller_, nullptr, this, nullptr);
  abandonPending();
  thread_->quit();
  if (thread_->wait(1000)) {
    delete thread_;
    return;
  }
  // Still held by a bus that never answers: the thread ends on its own when
  // libdbus gives up, and nothing of this object is left for it to reach.
  connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
  // Ended in the meantime: its finished went by, and deleting it drops a late call of deleteLater.
  if (thread_->isFinished()) delete thread_;
}

int DesktopNotifier::pending() const { return alerts_->size(); }

void DesktopNotifier::send(const QString& body) {
  const uint64_t id = alerts_->add(body);
  QMetaObject::invokeMethod(
      caller_, [caller = caller_, id, body] { caller->call(id, body); }, Qt::QueuedConnection);
}

void DesktopNotifier::takeAnswer(uint64_t id, AlertOutcome outcome) {
  // A quick answer waits for those of the alerts before it.
  for (const AlertsInOrder::Answered& done : alerts_->answer(id, outcome)) emit answered(done.body, done.outcome);
}

void DesktopNotifier::abandonPending() {
  for (const auto& [body, outcome] : alerts_->takeAll()) {
    const AlertOutcome said = outcome.value_or(AlertOutcome::Unanswered);
    if (said != AlertOutcome::Delivered) logUndeliveredAlert(body, said);
  }
}

void logUndeliveredAlert(const QString& body, AlertOutcome outcome) {
  const char* why = outcome == AlertOutcome::NoBus        ? "无会话总线"
                    : outcome == AlertOutcome::Unanswered ? "未等到桌面答复"
                                                          : "通知服务未接收";
  std::fprintf(stderr, "%s: 提醒未送达桌面（%s）：%s\n", qPrintable(QCoreApplication::applicationName()), why,
               body.toUtf8().constData());
  std::fflush(stderr);
}
