/*
 * Returns at once if done already holds; otherwise sleeps 100 ms and processes pending events
 * before each new check.
 */
#include "app/wait.h"

#include <QCoreApplication>
#include <QThread>

void waitUntil(const std::function<bool()>& done) {
  while (!done()) {
    QThread::msleep(100);
    QCoreApplication::processEvents();
  }
}
