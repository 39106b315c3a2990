// Every window for the keyboard: Tab reaches each usable control that can be
// seen once, in layout order (rows top to bottom, left to right, group by
// group), never one that cannot be seen, and each control has a name for
// screen readers.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <map>

#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "analysis/analysis_fixture.h"
#include "analysis/trend_window.h"

namespace {

bool isControl(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->focusPolicy() & Qt::TabFocus;
  return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
         qobject_cast<QComboBox*>(widget) || qobject_cast<QTabBar*>(widget) ||
         (qobject_cast<QAbstractScrollArea*>(widget) && widget->focusPolicy() != Qt::NoFocus);
}

// Radio buttons that exclude each other are one stop, as on every desktop:
// Tab reaches the button of the group that last had the focus, else its
// first; arrow keys move within. (Qt keeps Tab on the one last focused.)
bool isGroupStop(QWidget* widget, const std::vector<QWidget*>& siblings) {
  auto* radio = qobject_cast<QRadioButton*>(widget);
  if (radio == nullptr || !radio->autoExclusive()) return true;
  const auto stop = std::find_if(siblings.begin(), siblings.end(), [](QWidget* sibling) {
    auto* other = qobject_cast<QRadioButton*>(sibling);
    return other && other->autoExclusive() && other->isEnabled() && (other->focusPolicy() & Qt::TabFocus);
  });
  EXPECT_NE(stop, siblings.end()) << "no stop in the group of " << radio->text().toStdString();
  return stop != siblings.end() && *stop == radio;
}

// The part of `widget` inside its parents' areas, in its own coordinates.
QRect seenPart(QWidget* widget, QWidget* window) {
  QRect seen = widget->rect();
  QPoint origin;  // of `widget`, in the coordinates of the parent reached
  for (QWidget* inner = widget; inner != window; inner = inner->parentWidget()) {
    origin += inner->pos();
    seen = seen.translated(inner->pos()) & inner->parentWidget()->rect();
  }
  return seen.translated(-origin);
}

// Most of it can be seen: a board's option wider than the box that scrolls it counts.
bool isSeen(QWidget* widget, QWidget* window) {
  const QRect seen = seenPart(widget, window);
  return 2 * seen.width() * seen.height() >= widget->width() * widget->height();
}

// Where a child is read: a control that spans several rows (a tall button
// beside the boxes it sends) is read with the last row it spans.
int readingTop(QWidget* widget, const std::vector<QWidget*>& siblings) {
  int top = widget->y();
  for (QWidget* other : siblings)
    if (other->y() > top && other->y() <= widget->geometry().bottom()) top = other->y();
  return top;
}

// Controls a person can use now, in reading order: siblings in rows (tops
// less than 8 pixels apart share one), each row left to right; the controls
// of a group where the group stands. A scroll area's contents count as seen,
// as it scrolls to the control it focuses.
void collect(QWidget* parent, QWidget* window, std::vector<QWidget*>& controls, bool scrolled = false) {
  std::vector<QWidget*> children;
  for (QObject* child : parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget && !widget->isWindow() && widget->isVisibleTo(window) && (scrolled || isSeen(widget, window)))
      children.push_back(widget);
  }
  std::map<QWidget*, int> tops;
  for (QWidget* child : children) tops[child] = readingTop(child, children);
  std::sort(children.begin(), children.end(), [&](QWidget* a, QWidget* b) { return tops[a] < tops[b]; });
  for (size_t row = 0; row < children.size();) {
    size_t end = row;
    while (end < children.size() && tops[children[end]] - tops[children[row]] < 8) ++end;
    std::stable_sort(children.begin() + row, children.begin() + end,
                     [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    row = end;
  }
  for (QWidget* child : children) {
    if (!isControl(child)) {
      collect(child, window, controls, scrolled);
      continue;
    }
    if (child->isEnabled() && child->focusPolicy() != Qt::NoFocus && isGroupStop(child, children))
      controls.push_back(child);
    if (auto* area = qobject_cast<QScrollArea*>(child); area && area->widget())
      collect(area->widget(), window, controls, true);
  }
}

std::vector<QWidget*> controlsInLayoutOrder(QWidget* window) {
  std::vector<QWidget*> controls;
  collect(window, window, controls);
  return controls;
}

// An editable list's field, a tab bar's arrows: parts of a control, named by it.
// A scroll area is a box of controls.
bool isPartOfControl(QWidget* widget, QWidget* window) {
  for (QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
    if (isControl(parent) && !qobject_cast<QScrollArea*>(parent)) return true;
  return false;
}

// The control that the focus widget belongs to (an editable list's field is part of the list).
QWidget* controlOf(QWidget* focus, const std::vector<QWidget*>& controls) {
  for (QWidget* widget = focus; widget; widget = widget->parentWidget())
    if (std::find(controls.begin(), controls.end(), widget) != controls.end()) return widget;
  return focus;
}

// Object names, or the caption of a board's option, which has none.
std::string namesOf(const std::vector<QWidget*>& widgets) {
  QStringList names;
  for (QWidget* widget : widgets) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    names << (widget->objectName().isEmpty() && button ? button->text() : widget->objectName());
  }
  return names.join(' ').toStdString();
}

// Presses Tab from the first control until the focus comes back to it; each
// control it lands on must be seen.
std::vector<QWidget*> tabWalk(QWidget* window, const std::vector<QWidget*>& controls) {
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window));
  controls.front()->setFocus(Qt::TabFocusReason);
  std::vector<QWidget*> reached;
  for (size_t presses = 0; presses <= 2 * controls.size(); ++presses) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) break;
    QWidget* control = controlOf(focus, controls);
    if (!reached.empty() && control == reached.front()) break;
    reached.push_back(control);
    EXPECT_TRUE(isSeen(control, window)) << namesOf({control}) << " has the focus, but only "
                                         << seenPart(control, window).width() << "x"
                                         << seenPart(control, window).height() << " of it can be seen";
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  return reached;
}

// The whole walk of a window: every control once, in layout order, each named.
void expectKeyboardReachesAll(QWidget* window) {
  SCOPED_TRACE(window->objectName().toStdString());
  window->show();  // a page control places its tab bar when shown
  const std::vector<QWidget*> controls = controlsInLayoutOrder(window);
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(namesOf(tabWalk(window, controls)), namesOf(controls));
  // Every control is named, those reached with arrow keys too.
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (isControl(control) && control->isVisibleTo(window) && !isPartOfControl(control, window)) {
      EXPECT_FALSE(control->accessibleName().trimmed().isEmpty()) << namesOf({control});
    }
  }
}

class KeyboardAccessTest : public AnalysisTest {};

TEST_F(KeyboardAccessTest, TabReachesEveryControlOfEveryPageInLayoutOrder) {
  form.show();
  // The rule reads the page as a person does.
  EXPECT_EQ(namesOf(controlsInLayoutOrder(&form)),
            "Edit1 Edit2 Button4 Button5 Button13 qt_tabwidget_tabbar Label37 Memo1 Button1 ScrollBox1 "
            "ComboBox1 FollowCheck TrendButton Edit3 Edit4 Button16 Edit5 Edit10 RadioButton1 Edit9 Button17 Memo3");
  // The second choice of the vote form is reached with an arrow key.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.RadioButton1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.RadioButton1, Qt::Key_Right);
  EXPECT_TRUE(form.RadioButton2->hasFocus());
  for (int page = 0; page < form.PageControl1->count(); ++page) {
    SCOPED_TRACE(page);
    form.PageControl1->setCurrentIndex(page);
    expectKeyboardReachesAll(&form);
  }
}

TEST_F(KeyboardAccessTest, TheBoardJoinsTheChainAfterItsBox) {
  // Three groups, the target in the second: each group is one stop.
  dialogs.modalActions.push_back([this](QWidget&) { form3.ComboBox1->setCurrentIndex(5); });
  analyse(article("vote-singers"));
  ASSERT_EQ(groupBoxes(), 3u);
  expectKeyboardReachesAll(&form);
  EXPECT_EQ(form.Button2->focusPolicy(), Qt::NoFocus);
  const std::vector<QWidget*> controls = controlsInLayoutOrder(&form);
  const auto box = std::find(controls.begin(), controls.end(), form.ScrollBox1);
  ASSERT_NE(box, controls.end());
  EXPECT_EQ(*(box + 1), form.OptionButtonTable[0]);
  EXPECT_EQ(form.OptionButtonTable[1]->accessibleName(), form.OptionButtonTable[1]->text());
}

TEST_F(KeyboardAccessTest, TheSecondaryWindowsToo) {
  QTest::mouseClick(form.TrendButton, Qt::LeftButton);
  for (QWidget* window : std::initializer_list<QWidget*>{&form3, windows.form6.get(), windows.form7.get(), form.TrendForm})
    expectKeyboardReachesAll(window);
}

TEST_F(KeyboardAccessTest, EditBoxesAreNamedByTheLabelBesideThem) {
  const struct {
    QWidget* control;
    const char* name;
  } cases[] = {
      {form.Edit1, "帐号"},           {form.Edit2, "密码"},           {form.ComboBox1, "目标选手"},
      {form.Edit5, "需求数量"},       {form.Memo1, "填写投票网址检测活动类型"},
      {form3.ComboBox1, "目标选手"},  {windows.form6->Edit3, "QQ号"}, {windows.form7->Edit1, "支付宝订单号"},
      {form.Button17, "发布投票任务"}, {form.Label37, "软件视频教程"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.control->accessibleName(), Q(c.name));
  }
}

TEST_F(KeyboardAccessTest, EnterOnALinkLabelOpensItsPage) {
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.Label37->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form.Label37, Qt::Key_Return);
  QTest::keyClick(form.Label37, Qt::Key_Space);
  EXPECT_EQ(dialogs.openedUrls, (QStringList{Q("http://127.0.0.1:9/video.html"), Q("http://127.0.0.1:9/video.html")}));
}

}  // namespace
