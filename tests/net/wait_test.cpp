// Waits on the window's thread handle events as they arrive.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include "account/registration_window.h"
#include "app/qt_dialogs.h"
#include "net/wait.h"
#include "app/windows.h"
#include "support/dialog_recorder.h"
#include "support/offline_settings.h"

namespace {

TEST(WindowWait, ReturnsAtOnceWhenTheConditionAlreadyHolds) {
  int checks = 0;
  waitUntil([&] { return ++checks > 0; });
  EXPECT_EQ(checks, 1);
}

TEST(WindowWait, AWakeFromAnotherThreadEndsTheWait) {
  std::atomic<bool> done{false};
  WindowWait wait([&] { return done.load(); });
  std::thread worker([&] {
    done = true;
    wait.wake();
  });
  wait.run();
  worker.join();
  EXPECT_TRUE(done.load());
}

TEST(WindowWait, AKeyTypedIntoTheModalRegistrationWindowIsHandledBeforeTheThreadIdlesAgain) {
  DialogRecorder recorder;
  Windows windows{offlineSettings(), recorder};
  TForm6& registration = *windows.form6;
  QtDialogs dialogs;

  // The key is posted as the window system would. The dispatcher announces each
  // round in which it may block; the round after the posting handles the key, so
  // at the next announcement it is in the box. A wait that sleeps between
  // rounds never lets the dispatcher block at all.
  bool posted = false;
  int rounds = 0;
  QString textWhenIdle;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  const auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
    if (!posted || ++rounds != 2) return;
    textWhenIdle = registration.Edit1->text();
    QTimer::singleShot(0, &registration, [&] { registration.close(); });
  });
  QTimer::singleShot(0, &registration, [&] {
    registration.Edit1->setFocus();
    QCoreApplication::postEvent(registration.Edit1, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    posted = true;
  });
  // A wait that never lets the dispatcher block must fail here, not hang.
  QTimer::singleShot(5000, &registration, [&] { registration.close(); });
  dialogs.execModal(registration);
  QObject::disconnect(connection);

  EXPECT_GE(rounds, 2);
  EXPECT_EQ(textWhenIdle, "a");
  EXPECT_TRUE(registration.isHidden());
  EXPECT_FALSE(registration.isModal());
}

}  // namespace
