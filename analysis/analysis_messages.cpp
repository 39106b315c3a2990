/*
 * Defines the analysis's user-facing texts, each written as UTF-8 and returned converted to GBK.
 * Fixed texts are built on the first call and then returned by reference, so the conversion runs
 * once and the reference stays valid. The two texts that embed a number are built anew on each
 * call and returned by value.
 */
#include "analysis/analysis_messages.h"

#include "net/gbk.h"

// The string is a function-local static, so it is built on first call rather than at program
// start. The language guarantees that this first initialisation runs once, even with concurrent
// callers.
#define TOLVARO_FIXED_MESSAGE(name, utf8)                                 \
  const std::string& name() {                                \
    static const std::string text = gbk::fromUtf8(utf8);     \
    return text;                                             \
  }

namespace msg {

// The caption shared by showTip's message boxes.
TOLVARO_FIXED_MESSAGE(Tip, "提示")

TOLVARO_FIXED_MESSAGE(LinkTooShort, "输入的网址不正确，或者没有填入网址，请用手机进入投票页面复制网址")
TOLVARO_FIXED_MESSAGE(LinkWithoutScheme, "输入的网址不正确，不是正确的网址格式，网址前缺失：http://或https://")
TOLVARO_FIXED_MESSAGE(ArticleFetchFailed, "分析网址错误-请检查网址是否输入正确，或将软件重新打开尝试。")
TOLVARO_FIXED_MESSAGE(ArticleWithoutPoll,
         "该网址没有找到投票按钮。请填入 带有投票按钮的投票网址\r\n\r\n   PS：该网址没有投票选项，只是一个图文网址")
TOLVARO_FIXED_MESSAGE(ArticleWithoutPollLine, "投票连接无效 没有找到投票选项")
TOLVARO_FIXED_MESSAGE(ThirdPartyPoll,
         "您的投票非基于腾讯微信平台（或为电脑网页投票），\r\n属第三方举办的投票活动请在[发布投票任务]栏目中 "
         "自行填写投票步骤。\r\n\r\n      具体方法请观看软件操作教程视频。")
TOLVARO_FIXED_MESSAGE(ThirdPartyPollLine, "非腾讯mp投票，请自己填写投票步骤")

TOLVARO_FIXED_MESSAGE(PollFetchError, "--*错误*--")
TOLVARO_FIXED_MESSAGE(PollFetchFailed, "网络错误2，请重新打开软件，或者重新点击获取按钮")
TOLVARO_FIXED_MESSAGE(PollFetchFailedLine, "网络错误2，请重新打开软件")
TOLVARO_FIXED_MESSAGE(ImplicitGroupTitle, "分组")
TOLVARO_FIXED_MESSAGE(UndecodableName, "此选手名字有特殊符号解码失败,请自助填写选手名字")
TOLVARO_FIXED_MESSAGE(NotFollowing, "mp非关注")
TOLVARO_FIXED_MESSAGE(MustFollow, "mp需关注")

TOLVARO_FIXED_MESSAGE(CountsUnreadable, "投票数据异常，无法计算排名，请重新点击分析网址")
TOLVARO_FIXED_MESSAGE(AlreadyTop, "已是最高票")
TOLVARO_FIXED_MESSAGE(AnalyseCaption, "分析网址")
TOLVARO_FIXED_MESSAGE(RefreshCaption, "刷新票数")
TOLVARO_FIXED_MESSAGE(HandedOver, "已自动生成任务要求，只需要填写票数即可")
TOLVARO_FIXED_MESSAGE(StepsPrefix, "   直接投  ")

TOLVARO_FIXED_MESSAGE(TrendSaveFailed, "无法保存文件：")
TOLVARO_FIXED_MESSAGE(HistoryFailed, "历史记录文件无法使用，跟踪只记在内存中：")
TOLVARO_FIXED_MESSAGE(ForgetHistoryQuestion, "删除此投票与目标选手保存的全部历史记录？此操作无法撤销。")

std::string NetworkRetry(int seconds) { return gbk::fromUtf8("网络错误，" + std::to_string(seconds) + " 秒后重试…"); }

// The number is spliced into the UTF-8 text before conversion, and its ASCII digits come through
// GBK unchanged. For example, 10 yields the hint reading "每 10 秒".
std::string TrendHint(int repeatSeconds) {
  return gbk::fromUtf8("勾选「自动跟踪」后，每 " + std::to_string(repeatSeconds) + " 秒记录一点");
}

}  // namespace msg
