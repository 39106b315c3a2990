#include "publishing/vote_task.h"

#include "net/gbk.h"
#include "net/text.h"

namespace publishing {

bool stepsNeedWriting(std::string_view steps) {
  static const std::string hints[] = {
      gbk::fromUtf8("官方投票自动生成步骤。三方投票请认真填写投票步骤，请看视频教程或者范例"),
      gbk::fromUtf8("三方投票请认真填写投票步骤"),
      gbk::fromUtf8("请看视频教程或者范例"),
  };
  for (const std::string& hint : hints)
    if (text::contains(steps, hint)) return true;
  return false;
}

std::string voteTaskBody(const VoteTask& task) {
  return "yq=" + text::formEncode(task.steps) + "&wz=" + text::formEncode(task.link) +
         "&drjs=" + (task.multiAccountTakeover ? "3" : "4") + "&dj=3&xs=" + task.speedLimit +
         "&dq=&is=" + (task.oncePerAccount ? "0" : "1") + "&sl=" + task.quantity +
         "&gzh=" + text::formEncode(task.followAccount) + "&1=+";
}

}  // namespace publishing
