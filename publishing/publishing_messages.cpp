#include "publishing/publishing_messages.h"

#include "net/gbk.h"

namespace msg {

#define TOLVARO_FIXED_MESSAGE(Name, utf8)                \
  const std::string& Name() {                            \
    static const std::string text = gbk::fromUtf8(utf8); \
    return text;                                         \
  }

TOLVARO_FIXED_MESSAGE(TaskQuantityEmpty, "请填写需求数量")
TOLVARO_FIXED_MESSAGE(TaskQuantityNotANumber, "需求数量请填写数字")
TOLVARO_FIXED_MESSAGE(VoteStepsNotWritten, "请在投票步骤输入框内填写投票步骤")
TOLVARO_FIXED_MESSAGE(VoteSpeedLimitNotANumber, "限速请填写纯数字，不要有字符或空格")
TOLVARO_FIXED_MESSAGE(FollowerAddressEmpty, "请填写微信图文网址")
TOLVARO_FIXED_MESSAGE(ReadAddressEmpty, "请填写图文网址")
TOLVARO_FIXED_MESSAGE(TaskPublished, "任务发布成功-任务进度在任务列表总控台显示")

#undef TOLVARO_FIXED_MESSAGE

namespace {

// The three publishing failures share their advice and name the site in it.
std::string publishFailure(const char* what, const std::string& site) {
  static const std::string advice =
      gbk::fromUtf8("-任务发布失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：");
  static const std::string after = gbk::fromUtf8(" \r\n(手机登陆平台网址也可以操作下单)");
  return gbk::fromUtf8(what) + advice + site + after;
}

}  // namespace

std::string PublishNetworkFailure(const std::string& site) { return publishFailure("网络错误", site); }
std::string PublishEmptyAnswer(const std::string& site) { return publishFailure("未知错误2", site); }
std::string PublishRefusedWithoutReason(const std::string& site) { return publishFailure("未知错误", site); }

}  // namespace msg
