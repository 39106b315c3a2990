#include "notify/desktop_notification.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "notify/notify_caller.h"

DesktopNotifier::DesktopNotifier(QObject* parent)
    : QObject(parent), thread_(new QThread), caller_(new NotifyCaller) {
  thread_->setObjectName("desktop notifications");
  caller_->moveToThread(thread_);
  connect(thread_, &QThread::finished, caller_, &QObject::deleteLater);
  connect(caller_, &NotifyCaller::answered, this, [this](const QString& body, AlertOutcome outcome) {
    --pending_;
    emit answered(body, outcome);
  });
  thread_->start();
}

DesktopNotifier::~DesktopNotifier() {
  thread_->quit();
  if (thread_->wait(1000)) {
    delete thread_;
    return;
  }
  // Still held by a bus that never answers: the thread ends on its own when
  // libdbus gives up, and nothing of this object is left for it to reach.
  disconnect(caller_, nullptr, this, nullptr);
  connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
}

void DesktopNotifier::send(const QString& body) {
  ++pending_;
  QMetaObject::invokeMethod(caller_, [caller = caller_, body] { caller->call(body); }, Qt::QueuedConnection);
}

void logUndeliveredAlert(const QString& body, AlertOutcome outcome) {
  const char* why = outcome == AlertOutcome::NoBus ? "无会话总线" : "通知服务未接收";
  std::fprintf(stderr, "%s: 提醒未送达桌面（%s）：%s\n", qPrintable(QCoreApplication::applicationName()), why,
               body.toUtf8().constData());
  std::fflush(stderr);
}
