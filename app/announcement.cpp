/*
 * A thread fetches the announcement with a fresh HttpClient for each attempt. It pauses with a
 * growing backoff after each HttpError until the fetch succeeds or the thread is interrupted. It
 * then queues the decoded text to the memo's thread.
 */
#include "app/announcement.h"

#include <QPlainTextEdit>

#include <algorithm>

#include "net/hand_over.h"
#include "net/gbk.h"
#include "net/http_client.h"

getgg::getgg(const Settings& settings, QPlainTextEdit* memo)
    : url_(settings.announcementUrl), connectTo_(settings.connectTo), limits_(settings.httpLimits), memo_(memo) {
  setObjectName("getgg");
}

int getgg::retryPauseMs(int failedAttempts) {
  // Failure 1 gives 1000 ms and failure 3 gives 4000 ms. From failure 6 on, 32000 is capped to
  // 30000. Capping the doublings at 5 keeps the shift small.
  const int doublings = std::min(failedAttempts - 1, 5);
  return std::min(1000 << doublings, 30000);
}

void getgg::run() {
  for (int failures = 0; !isInterruptionRequested();) {
    try {
      HttpClient client(connectTo_, limits_);
      client.setUserAgent(user_agent::legacyBrowser);
      deliver(client.get(url_));
      return;
    } catch (const HttpError&) {
      // An unreachable server would otherwise be asked again in a tight loop.
      pause(retryPauseMs(++failures));
    }
  }
}

void getgg::deliver(const std::string& body) {
  QString text = gbk::toQString(body);
  // CRLF is replaced first, so each one becomes a single newline and not two.
  text.replace("\r\n", "\n").replace('\r', '\n');
  struct Delivery {
    QPointer<QPlainTextEdit> memo;
    QString text;
    HandOver order;
  };
  // With memo_ as the context, the lambda runs on the memo's thread; the QPointer copy lets a memo
  // deleted meanwhile be skipped.
  QMetaObject::invokeMethod(
      memo_.data(), [delivery = Delivery{memo_, text, {}}] {
        delivery.order.run([&] {
          if (delivery.memo) delivery.memo->setPlainText(delivery.text);
        });
      },
      Qt::QueuedConnection);
}

void getgg::pause(int ms) {
  // Interruption is seen within 50 ms, and the pause may run up to 49 ms past ms.
  for (int slept = 0; slept < ms && !isInterruptionRequested(); slept += 50) msleep(50);
}
