#pragma once
// What the account handlers tell the customer, in GBK. `site` is the
// platform's site name as the messages show it.
#include <string>

namespace msg {

// Log-in, log-out and balance.
const std::string& LoginFieldsEmpty();
std::string LoginNetworkFailure(const std::string& site);
const std::string& LoggedIn();
const std::string& LoginWrongPassword();
std::string LoginDataError(const std::string& site);
const std::string& PleaseLogInOrRegister();
const std::string& BalanceRefreshed();
const std::string& RefreshFailed();
const std::string& LogInFirst();

// Registration.
const std::string& AccountNameEmpty();
const std::string& PasswordEmpty();
const std::string& QQEmpty();
const std::string& NameLikePassword();
std::string RegistrationNetworkFailure(const std::string& site);
const std::string& Registered();
const std::string& NameTaken();
std::string RegistrationFailed(const std::string& site);

// Recharge.
const std::string& RechargeLogInFirst();
const std::string& RechargeSubmitted();
const std::string& OrderNumberWrongLength();
const std::string& RechargeFailed();
const std::string& RechargeNetworkFailure();
const std::string& PleaseLogIn();

}  // namespace msg
