// Publishing follower and read tasks: one GET to /api.php through the page's
// own client, whose cookies outlive each request.
#include <QLineEdit>
#include <QScopeGuard>
#include <optional>

#include "account/account_messages.h"
#include "app/main_window.h"
#include "console/shown_answer.h"
#include "net/gbk.h"
#include "net/http_client.h"
#include "net/text.h"
#include "publishing/page_task.h"
#include "publishing/publishing_messages.h"

void TForm1::Button12Click() {
  PublishPageTask(publishing::PageTask::Follower, *IdHTTP12, IdHTTP12Busy_, Edit14, Edit12);
}

void TForm1::Button15Click() { PublishPageTask(publishing::PageTask::Read, *IdHTTP14, IdHTTP14Busy_, Edit20, Edit18); }

void TForm1::PublishPageTask(publishing::PageTask kind, HttpClient& client, bool& busy, QLineEdit* quantityBox,
                             QLineEdit* addressBox) {
  // The window keeps handling clicks while a request waits; a client carries
  // one request at a time.
  if (busy) return;
  busy = true;
  const auto release = qScopeGuard([&busy] { busy = false; });

  if (UserName.empty()) return showMessage(msg::PleaseLogInOrRegister());
  const std::string quantityText = gbk::fromQString(quantityBox->text());
  if (quantityText.empty()) return showMessage(msg::TaskQuantityEmpty());
  const std::string address = gbk::fromQString(addressBox->text());
  if (address.empty())
    return showMessage(kind == publishing::PageTask::Follower ? msg::FollowerAddressEmpty() : msg::ReadAddressEmpty());
  const std::optional<int32_t> quantity = text::parseInteger(quantityText);
  if (!quantity) return showMessage(msg::TaskQuantityNotANumber());

  const std::string site = settings().platformSiteName();
  const uint64_t session = SessionGeneration;
  std::string answer;
  try {
    answer = client.get(publishing::pageTaskUrl(settings().platformBase, UserName, Password, kind, *quantity, address));
  } catch (const HttpError&) {
    if (SessionEndedSince(session)) return;
    showMessage(msg::PublishNetworkFailure(site));
  }
  if (SessionEndedSince(session)) return;

  switch (publishing::pageTaskOutcome(answer)) {
    case publishing::PageTaskOutcome::Published:
      showMessage(msg::TaskPublished());
      break;
    case publishing::PageTaskOutcome::RefusedWithoutReason:
      showMessage(msg::PublishRefusedWithoutReason(site));
      break;
    case publishing::PageTaskOutcome::Empty:
      return showMessage(msg::PublishEmptyAnswer(site));
    case publishing::PageTaskOutcome::PlatformMessage:
      return showMessage(msg::shownAnswer(answer));
  }
  RefreshAfterPublishing(&client);
}
