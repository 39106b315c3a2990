#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include "app/announcement.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "net/gbk.h"
#include "net/http_client.h"  // completes the page clients for the destructor

TForm1::TForm1(const Settings& settings, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), settings_(settings), dialogs_(dialogs) {
  makeFixedWindow(this, Qt::Window, "TForm1", "Tolvaro 微信投票刷票器V28.3(工作室版)", QRect(298, 140, 661, 585));
  setCentralWidget(new QWidget(this));
  History = analysis::FollowedHistory(settings.historyPath);

  createShell();
  createLoginStrip();
  createAnalysisControls();
  createPublishingControls();
  createFollowerAndReadPages();
  createConsoleControls();
  connectHandlers();
  SetUpKeyboardAccess();
  FormCreate();
}

TForm1::~TForm1() {
  if (announcement_) {
    announcement_->requestInterruption();
    announcement_->wait();
    delete announcement_;
  }
}

void TForm1::createShell() {
  QWidget* client = centralWidget();

  PageControl1 = placeControl(new QTabWidget(client), "PageControl1", QRect(3, 52, 659, 458));
  auto addPage = [&](const char* name, const char* caption) {
    auto* page = new QWidget;
    page->setObjectName(name);
    PageControl1->addTab(page, QString::fromUtf8(caption));
    return page;
  };
  TabSheet1 = addPage("TabSheet1", "微信投票");
  TabSheet3 = addPage("TabSheet3", "微信关注粉丝");
  TabSheet5 = addPage("TabSheet5", "网址阅读量-真人点击");
  TabSheet6 = addPage("TabSheet6", "任务列表总控台");
  PageControl1->setCurrentIndex(0);

  Memo3 = makeMemo(client, "Memo3", QRect(4, 513, 649, 67));

  // State holders that lie outside the visible client area.
  Edit7 = makeEdit(client, "Edit7", "", QRect(700, 0, 100, 21));
  Edit7->setVisible(false);
  Memo4 = makeMemo(client, "Memo4", QRect(700, 30, 100, 60));
  Memo4->setVisible(false);
  Memo4->setPlainText(QString::fromUtf8(
      "【第三方投票活动  一般【二般的参照例7】 无需提供网址， 只提供 投票步骤即可】\n"
      "\n"
      "【投票步骤：】例如：\n"
      "1：关注公众号 城南社区，发送 投票 ，搜索 18 号，投票\n"
      "2：关注公众号 美丽乡村，点击菜单 活动投票 ，搜索 张三 ，投票\n"
      "3：关注公众号 青年之声，回复 投票 获取链接，搜索 编号 7 ，点击投票\n"
      "4：关注公众号 城市晚报，点击菜单 评选 ，找到 李四 ，点击投票\n"
      "5：关注公众号 阳光少年，发送 参赛 ，搜索 23 号 王五 ，投票\n"
      "6：关注公众号 书香校园，点击菜单 最美教师 ，搜索 赵六 ，点击投票\n"
      "\n"
      "7：【对于一些无需 关注公众号的，或者进入网址就能投票的，\n"
      "     则 步骤填写：\n"
      "        例1：投票步骤：进入网址 投 某某 。  投票网址：填入投票网址\n"
      "       \n"
      "        例2: 投票步骤：进入网址 点击 助力（或点赞，加油等） 。投票网址：填入投票网址\n"
      " \n"
      "【总结：第三方投票活动，步骤很重要， 准确且精简的投票步骤，可以很好的提高效率】\n"));
  ComboBox3 = placeControl(new QComboBox(client), "ComboBox3", QRect(700, 100, 100, 21));
  ComboBox3->addItem(QString::fromUtf8("多号投手接手（允许一个投手用多个不同的微信号投票）"));
  ComboBox3->addItem(QString::fromUtf8("只允许单号单人接手（只允许一个投手用一个微信号投票）"));
  ComboBox3->setCurrentIndex(-1);
  ComboBox3->setVisible(false);
  Label30 = makeLabel(client, "Label30", "接手模式：", QRect(700, 125, 60, 13));
  Label30->setVisible(false);
  Memo2 = makeMemo(client, "Memo2", QRect(700, 140, 100, 40));
  Memo2->setVisible(false);
  Button2 = makeButton(client, "Button2", "点击下单 ", QRect(700, 190, 75, 25));
  Button2->setVisible(false);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(500);
}

void TForm1::connectHandlers() {
  on(Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  Timer1->start();
  Timer2->start();
  // One application-wide filter: wheel turns over any control of this window,
  // key releases in Edit2 and clicks on the two link labels.
  qApp->installEventFilter(this);
  connectLoginStrip();
  connectAnalysis();
  connectPublishing();
  connectConsole();
}

void TForm1::FormCreate() {
  // Qt widgets paint double-buffered by nature; nothing to switch on.
  ComboBox3->setCurrentIndex(0);
  announcement_ = new getgg(settings_, Memo3);
  announcement_->start();
  setFontColor(TabSheet6, Qt::red);
  RadioButton1->setChecked(true);
  Edit10->setText("30");
}

void TForm1::Timer1Timer() {
  const QLocale locale = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  // The long time format without its time-zone name, which would not fit the label.
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QLatin1Char('t'));
  Label24->setText(locale.toString(now.date(), QLocale::ShortFormat) + " " +
                   locale.toString(now.time(), timeFormat.trimmed()));
}

void TForm1::FormMouseWheel(int delta) {
  ScrollBox1->verticalScrollBar()->triggerAction(delta < 0 ? QAbstractSlider::SliderSingleStepAdd
                                                           : QAbstractSlider::SliderSingleStepSub);
}

void TForm1::Edit2KeyUp(int key) {
  // As a click on Button4, which its own log-in keeps disabled.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Button4->isEnabled()) Button4Click();
}

void TForm1::Label35Click() {
  QString lines;
  for (const QString& line : Memo4->toPlainText().split('\n')) lines += line + "\r\n";
  dialogs_.showMessage(QApplication::applicationName(), lines);
}

void TForm1::Label37Click() {
  dialogs_.openUrl(QString::fromStdString(settings_.tutorialVideoUrl));
}

void TForm1::showMessage(const std::string& gbkText) {
  dialogs_.showMessage(QApplication::applicationName(), gbk::toQString(gbkText));
}

void TForm1::runGuarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& failure) {
    dialogs_.showError(QString::fromLocal8Bit(failure.what()));
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  event->accept();
  // The program ends at once: alerts still on their way are said on stderr, none dropped silently.
  if (Notifier) Notifier->abandonPending();
  emit closed();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    auto* target = qobject_cast<QWidget*>(watched);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Qt offers one wheel turn to each parent in turn; act only on the widget under
    // the pointer, so each turn scrolls once.
    if (target && target->window() == this) {
      QWidget* under = childAt(mapFromGlobal(wheel->globalPosition().toPoint()));
      // A sideways swipe has no vertical turn and does not scroll.
      const int turn = wheel->angleDelta().y();
      if (turn != 0 && target == (under ? under : this)) runGuarded([&] { FormMouseWheel(turn); });
    }
    return false;
  }
  if (watched == Edit2 && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->isAutoRepeat()) return false;
    // The Enter that closes a message box is released after focus came back to
    // Edit2; only a key pressed here too counts as released here.
    if (event->type() == QEvent::KeyPress) {
      keyPressedInEdit2_ = keyEvent->key();
    } else if (keyPressedInEdit2_ == keyEvent->key()) {
      keyPressedInEdit2_ = 0;
      runGuarded([&] { Edit2KeyUp(keyEvent->key()); });
    }
    return false;
  }
  if (watched == Label35 || watched == Label37) {
    // As a link: a left press on the label released over it acts once; the
    // second click of a double-click does not count.
    auto* label = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        pressedLinkLabel_ = mouse->button() == Qt::LeftButton ? label : nullptr;
        break;
      }
      case QEvent::MouseButtonDblClick:
        pressedLinkLabel_ = nullptr;
        break;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && pressedLinkLabel_ == label &&
            label->rect().contains(mouse->position().toPoint()))
          runGuarded([&] { label == Label35 ? Label35Click() : Label37Click(); });
        if (mouse->button() == Qt::LeftButton) pressedLinkLabel_ = nullptr;
        break;
      }
      case QEvent::KeyPress: {
        // From the keyboard, as a link: Enter or Space acts once.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() ||
            (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space))
          break;
        runGuarded([&] { label == Label35 ? Label35Click() : Label37Click(); });
        return true;
      }
      default:
        break;
    }
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}
