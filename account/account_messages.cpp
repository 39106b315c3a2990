/*
 * Builds every customer-facing text once, converting it from UTF-8 to GBK on first use and keeping
 * it in a function-local static, so later calls return the same string without converting again.
 * The fixed texts come from one macro. The four texts that name the platform's site wrap the
 * caller's `site` between cached GBK parts and build a new string on each call.
 */
#include "account/account_messages.h"

#include "net/gbk.h"

namespace msg {

// Each generated function holds its own static, which is initialized on the first call and is
// thread-safe under C++11; no conversion runs until a message is first needed.
#define TOLVARO_FIXED_MESSAGE(Name, utf8)                  \
  const std::string& Name() {                              \
    static const std::string text = gbk::fromUtf8(utf8);   \
    return text;                                           \
  }

TOLVARO_FIXED_MESSAGE(LoginFieldsEmpty, "登陆-未填写帐号或密码")
TOLVARO_FIXED_MESSAGE(LoggedIn, "登陆成功")
TOLVARO_FIXED_MESSAGE(LoginWrongPassword, "登陆失败-：用户名或密码错误。\r\n     (请重新登陆)")
TOLVARO_FIXED_MESSAGE(PleaseLogInOrRegister, "请登陆，没有帐号请先点击注册")
TOLVARO_FIXED_MESSAGE(BalanceRefreshed, "余额刷新成功")
TOLVARO_FIXED_MESSAGE(RefreshFailed, "刷新失败")
TOLVARO_FIXED_MESSAGE(LogInFirst, "请先登陆")

TOLVARO_FIXED_MESSAGE(AccountNameEmpty, "帐号不得不空")
TOLVARO_FIXED_MESSAGE(PasswordEmpty, "密码不得不空")
TOLVARO_FIXED_MESSAGE(QQEmpty, "联系QQ不得为空")
TOLVARO_FIXED_MESSAGE(NameLikePassword, "对不起为保障您的安全,用户名与密码不得相同，或相类似。请重新注册")
TOLVARO_FIXED_MESSAGE(Registered, "注册成功->已成功为您登陆-帐号密码请牢记")
TOLVARO_FIXED_MESSAGE(NameTaken, "注册失败-该帐号已经被注册，请重新输入。 ")

TOLVARO_FIXED_MESSAGE(RechargeLogInFirst, "充值请先登陆软件")
TOLVARO_FIXED_MESSAGE(RechargeSubmitted, "已提交，请等待1分钟入账")
TOLVARO_FIXED_MESSAGE(OrderNumberWrongLength, "订单号位数不对，请核对")
TOLVARO_FIXED_MESSAGE(RechargeFailed, "充值失败")
TOLVARO_FIXED_MESSAGE(RechargeNetworkFailure, "网络故障，充值失败")
TOLVARO_FIXED_MESSAGE(PleaseLogIn, "请登陆")

#undef TOLVARO_FIXED_MESSAGE

std::string LoginNetworkFailure(const std::string& site) {
  // `site` is joined in unconverted, so it has to be in the same GBK encoding as the parts around
  // it.
  static const std::string before =
      gbk::fromUtf8("登陆失败-网络故障1：\r\n故障分析：本地网络或平台服务器维护 \r\n请尝试到平台网址：");
  static const std::string after = gbk::fromUtf8(
      " 登陆操作\r\n 如果平台网址故障 请销后重试，或者加客户QQ联系咨询\r\n"
      "(小提示：手机如何使用本软件：可以用手机浏览器登陆平台网址操作下单)");
  return before + site + after;
}

std::string LoginDataError(const std::string& site) {
  static const std::string before = gbk::fromUtf8("登陆失败数据错误-：\r\n请登陆平台尝试登陆平台网址：");
  static const std::string after = gbk::fromUtf8(
      " 登陆帐号密码通用\r\n (提示：更多功能请直接登陆平台网址操作，手机也可以登陆平台网址下单 )");
  return before + site + after;
}

std::string RegistrationNetworkFailure(const std::string& site) {
  static const std::string before = gbk::fromUtf8("网络故障，注册失败。软件不稳定请到平台网址注册 ： ");
  // A trailing space follows the site name here and in RegistrationFailed.
  return before + site + " ";
}

std::string RegistrationFailed(const std::string& site) {
  static const std::string before = gbk::fromUtf8("注册失败-请重新尝试-如果软件不稳定可到平台网址注册 ： ");
  return before + site + " ";
}

}  // namespace msg
