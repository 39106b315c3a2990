// The selected task's screenshot page, opened in the desktop's browser.
#include "account/account_messages.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "console/console_messages.h"
#include "console/task_line.h"
#include "console/task_requests.h"

void TForm1::Button3Click() {
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  const std::optional<std::string> line = SelectedTaskLine();
  if (!line) return showMessage(msg::SelectTaskFirst());
  const std::string taskId = task_line::SelectedTaskId(*line);
  if (taskId.empty()) return showMessage(msg::TaskListNotLoadedOperate());
  // Every value is query-encoded, so the address is plain ASCII.
  dialogs().openUrl(QString::fromStdString(
      task_request::screenshotsUrl({settings().platformBase, UserName, Password}, taskId)));
}
