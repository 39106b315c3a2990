#include "console/console_messages.h"

#include "console/shown_answer.h"
#include "net/gbk.h"

namespace msg {

namespace {

// "before" + value + "after", the fixed parts converted once.
class Around {
 public:
  Around(const char* beforeUtf8, const char* afterUtf8)
      : before_(gbk::fromUtf8(beforeUtf8)), after_(gbk::fromUtf8(afterUtf8)) {}
  std::string operator()(const std::string& value) const { return before_ + value + after_; }

 private:
  std::string before_;
  std::string after_;
};

}  // namespace

#define TOLVARO_FIXED_MESSAGE(Name, utf8)                \
  const std::string& Name() {                            \
    static const std::string text = gbk::fromUtf8(utf8); \
    return text;                                         \
  }

TOLVARO_FIXED_MESSAGE(SelectTaskFirst, "请选中列表任务")
TOLVARO_FIXED_MESSAGE(TaskListNotLoadedOrder, "任务列表故障未加载，请切换到网址平台下单，帐号密码通用")
TOLVARO_FIXED_MESSAGE(TaskListNotLoadedOperate, "任务列表故障未加载，请切换到网址平台操作，帐号密码通用")
TOLVARO_FIXED_MESSAGE(VoteCountInvalid, "加票失败－未填写加票数量，或加票数量不为整数或者有空格")
TOLVARO_FIXED_MESSAGE(LimitInvalid, "限速失败－未填写数值，或数值不为整数或者有空格")

#undef TOLVARO_FIXED_MESSAGE

std::string VotesAdded(const std::string& taskId) {
  static const Around text("任务编号: ", " 加票成功");
  return text(taskId);
}

std::string AddVotesRefused(const std::string& taskId, const std::string& site) {
  static const Around head("任务编号：", " 加票失败网络故障或者余额不足。\r\n请到平台网址尝试下单：");
  static const std::string tail = gbk::fromUtf8(" \r\n(手机登陆平台网址也可以操作下单)");
  return head(taskId) + site + tail;
}

std::string AddVotesNetworkFailure(const std::string& site) {
  static const Around text("网络错误-加票失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：",
                           " \r\n(手机登陆平台网址也可以操作下单)");
  return text(site);
}

std::string TaskStopped(const std::string& taskId) {
  static const Around text("任务编号：", "  终止成功，该任务已下架，约15分钟后退回余额");
  return text(taskId);
}

std::string StopRefused(const std::string& taskId, const std::string& answer) {
  static const Around text("任务编号：", "  终止失败或者网络故障");
  return text(taskId) + shownAnswer(answer);
}

std::string StopNetworkFailure(const std::string& taskId) {
  static const Around text("任务编号：", "  网络错误.终止失败");
  return text(taskId);
}

std::string LimitSet(const std::string& taskId) {
  static const Around text("任务编号: ", " 限速设置成功");
  return text(taskId);
}

std::string LimitRefused(const std::string& taskId) {
  static const Around text("任务编号：", " 限速设置失败-未知原因 请重新尝试。");
  return text(taskId);
}

std::string LimitNetworkFailure(const std::string& site) {
  static const Around text("网络错误-限速失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：",
                           " \r\n(手机登陆平台网址也可以操作下单)");
  return text(site);
}

}  // namespace msg
