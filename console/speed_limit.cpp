// The selected task's speed limit: read from its task page, changed, posted back.
#include <QLineEdit>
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

void TForm1::Button18Click() {
  Button18->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button18->setEnabled(true); });
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  const std::optional<std::string> line = SelectedTaskLine();
  if (!line) return showMessage(msg::SelectTaskFirst());
  // An empty id is refused only after the customer has seen the current limit.
  const std::string taskId = task_line::SelectedTaskId(*line);
  const std::string base = settings().platformBase;
  const std::string cookieLine = gbk::fromQString(Edit7->text());

  const uint64_t session = SessionGeneration;
  std::string limit;
  try {
    HttpClient client(settings().connectTo, settings().httpLimits);  // the client's own user agent
    client.setReferer(base + "/user.php");
    client.addHeaderLine(cookieLine);
    limit = task_request::currentLimit(client.get(task_request::limitPageUrl(base, taskId)));
  } catch (const HttpError&) {
    // Unread, the limit stays empty and the customer types one.
  }
  if (SessionEndedSince(session)) return;

  const QString typed = dialogs().inputBox(gbk::toQString(task_request::limitCaption(limit)),
                                           QString::fromUtf8("请输入每分钟的最大速度，0代表不限速。50代表1分钟限制50票"),
                                           gbk::toQString(limit));
  const std::optional<std::string> newLimit = task_request::typedNumber(gbk::fromQString(typed));
  if (!newLimit) return showMessage(msg::LimitInvalid());
  if (taskId.empty()) return showMessage(msg::TaskListNotLoadedOrder());

  try {
    HttpClient client(settings().connectTo, settings().httpLimits);
    client.setUserAgent(user_agent::desktopBrowser);
    client.setReferer(task_request::limitPageUrl(base, taskId));
    client.addHeaderLine(cookieLine);
    client.setFieldEncoding(false);  // the form is sent exactly as built
    const std::string answer =
        client.postForm(task_request::limitPostUrl(base, taskId), {task_request::limitForm(*newLimit)});
    if (SessionEndedSince(session)) return;
    showMessage(task_request::isLimitAccepted(answer) ? msg::LimitSet(taskId) : msg::LimitRefused(taskId));
  } catch (const HttpError&) {
    if (SessionEndedSince(session)) return;
    showMessage(msg::LimitNetworkFailure(settings().platformSiteName()));
  }
}
