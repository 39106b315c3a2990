#include "publishing/page_task.h"

#include "net/gbk.h"
#include "net/text.h"

namespace publishing {

namespace {

// The steps the platform's workers read; FormEncode works byte by byte, so the
// pieces may be joined before it.
const std::string& taskText(PageTask kind) {
  static const std::string follower = gbk::fromUtf8(
      "[公众号粉丝任务]  "
      "进入下面网址后点击左上方蓝字关注该公众号即可："
      "  截图请上传关注成功后的截图");
  static const std::string read = gbk::fromUtf8(
      "[点击量/阅读量任务]  "
      "点击进入该网址 截图即可");
  return kind == PageTask::Follower ? follower : read;
}

}  // namespace

std::string pageTaskUrl(std::string_view platformBase, std::string_view userName, std::string_view password,
                        PageTask kind, int32_t quantity, std::string_view address) {
  return std::string(platformBase) + "/api.php?user=" + text::queryValue(userName) +
         "&pass=" + text::queryValue(password) + "&1=1&yq=" + text::formEncode(taskText(kind)) +
         "&sl=" + std::to_string(quantity) + "&wz=" + text::formEncode(address) + "&drjs=4";
}

PageTaskOutcome pageTaskOutcome(std::string_view answer) {
  if (const auto number = text::parseInteger(answer))
    return *number > 1000 ? PageTaskOutcome::Published : PageTaskOutcome::RefusedWithoutReason;
  return answer.empty() ? PageTaskOutcome::Empty : PageTaskOutcome::PlatformMessage;
}

}  // namespace publishing
