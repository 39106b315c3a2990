/*
 * Builds the recharge window and runs its two actions against the main window's session. Button1
 * posts the typed order number with the session's cookie line and reports the platform's verdict.
 * Button2 re-reads the balance through the main window. Every handler runs inside
 * main_.runGuarded, and a one-second timer copies the main strip's status line into Label7 so the
 * window follows the log-in state. Image2 receives the downloaded QR code from the main window,
 * while Image1 is painted with the order-number illustration on first show.
 */
#include "account/recharge_window.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QScopeGuard>
#include <QTimer>

#include "account/account_messages.h"
#include "account/form_post.h"
#include "account/order_number_picture.h"
#include "app/controls.h"
#include "app/first_show.h"
#include "app/keyboard_access.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/http_client.h"
#include "net/text.h"

namespace {

QLabel* pictureBox(QWidget* parent, const char* name, const QRect& geometry) {
  auto* box = placeControl(new QLabel(parent), name, geometry);
  box->setAlignment(Qt::AlignLeft | Qt::AlignTop);  // unscaled, from the top-left corner
  return box;
}

// The first family the desktop has wins; the application's font comes last.
QFont pixelFont(QWidget* control, QStringList families, int pixels) {
  QFont font = control->font();
  // The application's family is appended last, and setFamilies treats list order as priority, so
  // it is used only when neither named family is installed.
  families << font.family();
  font.setFamilies(families);
  font.setPixelSize(pixels);
  return font;
}

// Shrinks a label's font until its text fits: the support number is a build
// setting and may be longer than the box was drawn for.
void fitText(QLabel* label) {
  QFont font = label->font();
  // Shrinks one pixel at a time from the starting size but never below 9, so a long enough text
  // can still overflow at 9 pixels.
  while (font.pixelSize() > 9 && QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  label->setFont(font);
}

}  // namespace

TForm7::TForm7(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), main_(main) {
  makeFixedWindow(this, Qt::Window, "TForm7", "充值", QRect(327, 40, 580, 509));
  createControls();
  setKeyboardStops({{Button2}, {Edit1, Label4}, {Button1}});

  connect(Button1, &QPushButton::clicked, this, [this] { main_.runGuarded([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { main_.runGuarded([this] { Button2Click(); }); });
  connect(Timer1, &QTimer::timeout, this, [this] { main_.runGuarded([this] { Timer1Timer(); }); });
  // Started at construction, so Label7 is refreshed every second even while the window is hidden.
  Timer1->start();
}

void TForm7::createControls() {
  Label1 = makeLabel(this, "Label1", "在线充值", QRect(248, 13, 85, 21));
  Label1->setFont(pixelFont(Label1, {"SimHei", "Noto Sans CJK SC"}, 20));
  setFontColor(Label1, Qt::blue);
  Label2 = placeControl(new QLabel(this), "Label2", QRect(8, 13, 217, 21));
  // Plain text, so the support number from the build setting is never read as markup.
  Label2->setTextFormat(Qt::PlainText);
  Label2->setText(QString::fromUtf8("有问题联系QQ：") + QString::fromStdString(main_.settings().supportQQ));
  Label2->setFont(pixelFont(Label2, {"SimSun", "Noto Serif CJK SC"}, 20));
  whenFirstShown(Label2, [this] { fitText(Label2); });
  setFontColor(Label2, Qt::red);
  Label7 = makeLabel(this, "Label7", "", QRect(334, 13, 242, 19));
  Button2 = makeButton(this, "Button2", "刷新余额", QRect(496, 38, 75, 25));
  Label12 = makeLabel(this, "Label12", "请用支付宝app扫描，而不是用微信扫描 ", QRect(20, 62, 277, 15));
  setFontColor(Label12, Qt::red);
  Image2 = pictureBox(this, "Image2", QRect(42, 88, 231, 211));
  Image1 = pictureBox(this, "Image1", QRect(322, 97, 232, 187));
  // The illustration is painted only when the window is first shown, not at construction.
  whenFirstShown(Image1, [this] { Image1->setPixmap(QPixmap::fromImage(orderNumberPicture())); });
  Label3 = makeLabel(this, "Label3", "", QRect(24, 304, 289, 20));
  Label5 = makeLabel(this, "Label5", "充值金额应为整数,最少额度为1元 ", QRect(180, 340, 245, 15));
  setFontColor(Label5, Qt::red);
  Label11 = makeLabel(this, "Label11", "使用支付宝app扫描上方左图 二维码，完成支付后 在下方输入支付宝订单号 ",
                      QRect(28, 360, 533, 15));
  setFontColor(Label11, Qt::blue);
  Label6 = makeLabel(this, "Label6", "确认后将自动充值，无须联系客服 ", QRect(180, 384, 237, 15));
  setFontColor(Label6, Qt::blue);
  Label4 = makeLabel(this, "Label4", "支付宝订单号：", QRect(29, 410, 100, 15));
  Edit1 = makeEdit(this, "Edit1", "", QRect(128, 407, 321, 21));
  Button1 = makeButton(this, "Button1", "确认充值", QRect(464, 405, 105, 25));
  Label13 = makeLabel(this, "Label13", "(支付宝订单号在该笔交易的详情里：手机支付宝支付后点击进入该笔交易",
                      QRect(36, 436, 533, 15));
  setFontColor(Label13, Qt::red);
  Label14 = makeLabel(this, "Label14", "点击创建时间 ，就会显示出来订单号，如右图所示。)", QRect(116, 456, 357, 15));
  setFontColor(Label14, Qt::red);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
}

void TForm7::Button1Click() {
  Button1->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button1->setEnabled(true); });
  const std::string orderNumber = text::trimmed(gbk::fromQString(Edit1->text()));
  // The trimmed number is written back, so the field shows exactly what is sent.
  Edit1->setText(gbk::toQString(orderNumber));
  if (main_.UserName.empty()) return main_.showMessage(msg::RechargeLogInFirst());

  // Taken before the POST; a log-out or a new log-in during it drops the answer without a message.
  const uint64_t session = main_.SessionGeneration;
  std::string answer;
  {
    HttpClient client(main_.settings().connectTo, main_.settings().httpLimits);
    client.setReferer(main_.settings().platformBase + "/user.php");
    // Edit7 holds the cookie line that TakeSession set and ForgetSession clears.
    client.addHeaderLine(gbk::fromQString(main_.Edit7->text()));
    // The body goes exactly as built: the word for recharge is already encoded.
    client.setFieldEncoding(false);
    const account::FormAnswer posted = account::postFollowingRedirect(
        client, main_.settings().platformBase + "/user.php", {"jyh=" + orderNumber + "&cz=%B3%E4%D6%B5"});
    if (main_.SessionEndedSince(session)) return;
    // After a failure the page is empty, so the checks below also end in RechargeFailed.
    if (posted.failed) main_.showMessage(msg::RechargeNetworkFailure());
    answer = posted.page;
  }

  // The platform's acceptance and length texts are matched as GBK substrings of the answer.
  static const std::string accepted = gbk::fromUtf8("已提交，请等待1分钟");
  static const std::string wrongLength = gbk::fromUtf8("订单号位数不对，请核对");
  if (text::contains(answer, accepted)) {
    main_.showMessage(msg::RechargeSubmitted());
  } else if (text::contains(answer, wrongLength)) {
    main_.showMessage(msg::OrderNumberWrongLength());
  } else {
    main_.showMessage(msg::RechargeFailed());
  }
}

void TForm7::Button2Click() {
  Button2->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button2->setEnabled(true); });
  if (main_.UserName.empty()) return main_.showMessage(msg::PleaseLogIn());
  switch (main_.ReReadBalance()) {
    case TForm1::BalanceRead::Read:
      return main_.showMessage(msg::BalanceRefreshed());
    case TForm1::BalanceRead::Failed:
      return main_.showMessage(msg::RefreshFailed());
    case TForm1::BalanceRead::NoMarker:
    case TForm1::BalanceRead::SessionEnded:
      return;
  }
}

// Log-out clears Label34, so Label7 empties within a second of it.
void TForm7::Timer1Timer() { Label7->setText(main_.Label34->text()); }
