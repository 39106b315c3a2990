// The console page: its refresh button and the double-click on a task.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "account/account_messages.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "console/task_line.h"
#include "console/task_list_box.h"
#include "net/gbk.h"

std::optional<std::string> TForm1::SelectedTaskLine() const {
  const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  return gbk::fromQString(selected.front()->text());
}

void TForm1::Button11Click() {
  Button11->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button11->setEnabled(true); });
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  if (!ReReadBalanceAfterTask()) return;
  TaskListDone = false;
  // Its own list: another refresh ending first does not end this wait.
  const std::shared_ptr<const std::atomic<bool>> listDone = StartTaskListRefresh();
  const uint64_t session = SessionGeneration;
  waitUntil([&listDone] { return listDone->load(); });
  if (SessionEndedSince(session)) return;
  // ListBox1 is always a TaskListBox (console_controls.cpp).
  static_cast<TaskListBox*>(ListBox1)->fitHorizontalExtent();
}

void TForm1::ListBox1DblClick() {
  const std::optional<std::string> line = SelectedTaskLine();
  if (!line) return;
  const task_line::ShownTask task = task_line::shownTask(*line);
  Edit3->setText(gbk::toQString(task.steps));
  Edit4->setText(gbk::toQString(task.address));
  Memo5->setPlainText(gbk::toQString(task.steps + "\r\n" + task.address));
}
