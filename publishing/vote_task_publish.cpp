// Publishing a vote task: the checks, the POST to /user.php and its verdict.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <optional>

#include "account/account_messages.h"
#include "app/main_window.h"
#include "net/gbk.h"
#include "net/http_client.h"
#include "net/text.h"
#include "publishing/publish_answer.h"
#include "publishing/publishing_messages.h"
#include "publishing/vote_task.h"

void TForm1::Button17Click() {
  Button17->setEnabled(false);
  const auto reenable = qScopeGuard([this] { Button17->setEnabled(true); });
  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  const std::string quantity = gbk::fromQString(Edit5->text());
  if (quantity.empty()) return showMessage(msg::TaskQuantityEmpty());
  if (!text::parseInteger(quantity)) return showMessage(msg::TaskQuantityNotANumber());
  const std::string steps = gbk::fromQString(Edit3->text());
  if (publishing::stepsNeedWriting(steps)) return showMessage(msg::VoteStepsNotWritten());
  const std::optional<int32_t> speedLimit = text::parseInteger(gbk::fromQString(Edit10->text()));
  if (!speedLimit) return showMessage(msg::VoteSpeedLimitNotANumber());
  Edit10->setText(QString::number(*speedLimit));

  publishing::VoteTask task;
  task.steps = steps;
  task.link = gbk::fromQString(Edit4->text());
  task.multiAccountTakeover = ComboBox3->currentIndex() == 0;
  task.speedLimit = std::to_string(*speedLimit);
  task.oncePerAccount = RadioButton1->isChecked();
  task.quantity = quantity;
  task.followAccount = gbk::fromQString(Edit9->text());

  const std::string site = settings().platformSiteName();
  const uint64_t session = SessionGeneration;
  std::string answer;
  bool redirected = false;
  try {
    HttpClient client(settings().connectTo, settings().httpLimits);
    client.setUserAgent(user_agent::desktopBrowser);
    client.setFieldEncoding(false);
    client.setReferer(settings().platformBase + "/user.php");
    client.addHeaderLine(gbk::fromQString(Edit7->text()));
    answer = client.postForm(settings().platformBase + "/user.php", {publishing::voteTaskBody(task)});
  } catch (const HttpError& failure) {
    if (SessionEndedSince(session)) return;
    // Redirects are not followed: the platform's 302 after a publication
    // arrives as a failure.
    if (!publishing::isPublishedRedirect(failure.what())) return showMessage(msg::PublishNetworkFailure(site));
    redirected = true;
  }
  if (SessionEndedSince(session)) return;

  if (!redirected && !publishing::isPublishedAnswer(answer)) {
    if (answer.empty()) return showMessage(msg::PublishEmptyAnswer(site));
    return showMessage(publishing::platformReason(answer));
  }
  showMessage(msg::TaskPublished());
  RefreshAfterPublishing(nullptr);
}

void TForm1::RefreshAfterPublishing(HttpClient* client) {
  if (ReReadBalanceAfterTask(client)) StartTaskListRefresh();
}
