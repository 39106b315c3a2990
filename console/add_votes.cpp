// Adding votes to the selected task.
#include <QPushButton>
#include <QScopeGuard>

#include "account/account_messages.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "console/console_messages.h"
#include "console/task_line.h"
#include "console/task_requests.h"
#include "net/gbk.h"
#include "net/http_client.h"

void TForm1::Button8Click() {
  Button8->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button8->setEnabled(true); });
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  // The line is kept as selected now: a refresh during the input box may clear the selection.
  const std::optional<std::string> line = SelectedTaskLine();
  if (!line) return showMessage(msg::SelectTaskFirst());

  const QString typed =
      dialogs().inputBox(QString::fromUtf8("加票操作"), QString::fromUtf8("请输入要加的票数"), QString());
  const std::optional<std::string> count = task_request::typedNumber(gbk::fromQString(typed));
  if (!count) return showMessage(msg::VoteCountInvalid());
  const std::string taskId = task_line::SelectedTaskId(*line);
  if (taskId.empty()) return showMessage(msg::TaskListNotLoadedOrder());

  const std::string site = settings().platformSiteName();
  const uint64_t session = SessionGeneration;
  try {
    HttpClient client(settings().connectTo, settings().httpLimits);
    client.setUserAgent(user_agent::desktopBrowser);
    const std::string answer =
        client.get(task_request::addVotesUrl({settings().platformBase, UserName, Password}, taskId, *count));
    if (SessionEndedSince(session)) return;
    showMessage(task_request::isAccepted(answer) ? msg::VotesAdded(taskId) : msg::AddVotesRefused(taskId, site));
  } catch (const HttpError&) {
    if (SessionEndedSince(session)) return;
    showMessage(msg::AddVotesNetworkFailure(site));
  }
  if (!ReReadBalanceAfterTask()) return;
  StartTaskListRefresh();
}
