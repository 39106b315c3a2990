/*
 * Wires the program's windows to an in-process simulated platform on loopback, with every dialog
 * captured by a DialogRecorder. Members are declared so the server exists before the Windows
 * object that takes its base address, and the form references bind to windows that object owns.
 * Helpers log in through the real widgets, enter a session directly through the server, publish
 * tasks with a plain HttpClient, and spin the event loop until a condition holds. G and Q turn
 * UTF-8 literals into GBK bytes and QStrings, because the platform's pages are GBK.
 */
#pragma once
// The windows pointed at an in-process stand-in platform on loopback, with
// every dialog recorded.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "app/windows.h"
#include "net/gbk.h"
#include "net/http_client.h"
#include "sim/sim_server.h"
#include "support/sim_options.h"
#include "support/dialog_recorder.h"

inline std::string G(const char* utf8) { return gbk::fromUtf8(utf8); }
inline QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The program's settings with the platform at `platformBase` and no other server.
inline Settings settingsFor(const std::string& platformBase) {
  Settings settings = Settings::fromBuild();
  settings.platformBase = platformBase;
  // The announcement and video addresses point at loopback so no outside server is contacted;
  // connectTo is cleared as well.
  settings.announcementUrl = "http://127.0.0.1:9/gg1.txt";
  settings.tutorialVideoUrl = "http://127.0.0.1:9/video.html";
  settings.connectTo.clear();
  return settings;
}

// Processes events until `done` holds; false when `limit` passes first.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // The condition is checked before the limit, so a condition already true returns at once and a
    // limit of 0 still runs done once.
    if (clock.elapsed() > limit.count()) return false;
    QCoreApplication::processEvents();
    // The 10 ms sleep between passes keeps the loop from spinning while network work proceeds.
    QThread::msleep(10);
  }
  return true;
}

// Makes the server reply with this status, body and headers in place of its normal page.
inline sim::Fault answer(int status, const std::string& body,
                         std::vector<std::pair<std::string, std::string>> headers = {}) {
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Answer;
  fault.status = status;
  fault.body = body;
  fault.headers = std::move(headers);
  return fault;
}

class PlatformTest : public ::testing::Test {
 protected:
  // Test mode makes QStandardPaths return test-only directories, which the payment-picture cache
  // test relies on.
  PlatformTest() { QStandardPaths::setTestModeEnabled(true); }

  std::string site() const { return server.platformBase().substr(std::string("http://").size()); }

  // Logged in as the platform would leave it, without the log-in's requests.
  void enterSession(const std::string& name) {
    form.UserName = name;
    form.Password = server.openSession(name);
    form.Edit7->setText(QString::fromStdString("Cookie: user=" + name + ";pass=" + form.Password));
  }

  void logIn(const QString& name, const QString& password) {
    form.Edit1->setText(name);
    form.Edit2->setText(password);
    QTest::mouseClick(form.Button4, Qt::LeftButton);
  }

  // Publishes a vote task for `name`, as the vote form would.
  void publishTask(const std::string& name, const std::string& steps, int quantity,
                   const std::string& address = "http://example.com/v") {
    HttpClient client;
    client.addHeaderLine("Cookie: user=" + name + ";pass=" + server.openSession(name));
    client.setFieldEncoding(false);
    client.postForm(server.platformBase() + "/user.php",
                    {"yq=" + steps + "&wz=" + address + "&drjs=3&dj=3&xs=0&dq=&is=0&sl=" +
                     std::to_string(quantity) + "&gzh=&1=+"});
  }

  // Built on frozenClock, which is why RechargeTest moves time on with server.advance.
  sim::SimServer server{frozenClock()};
  DialogRecorder dialogs;
  Windows windows{settingsFor(server.platformBase()), dialogs};
  TForm1& form = *windows.form1;
  TForm6& registration = *windows.form6;
  TForm7& recharge = *windows.form7;
};
