#pragma once
// What the vote-link analysis tells the customer and writes into its
// controls, in GBK.
#include <string>

namespace msg {

// Caption of the analysis's own message boxes.
const std::string& Tip();

// Link intake.
const std::string& LinkTooShort();
const std::string& LinkWithoutScheme();
const std::string& ArticleFetchFailed();
const std::string& ArticleWithoutPoll();
const std::string& ArticleWithoutPollLine();
const std::string& ThirdPartyPoll();
const std::string& ThirdPartyPollLine();

// Poll page.
const std::string& PollFetchError();  // the worker's marker for a failed fetch
const std::string& PollFetchFailed();
const std::string& PollFetchFailedLine();
const std::string& ImplicitGroupTitle();
const std::string& UndecodableName();
const std::string& NotFollowing();
const std::string& MustFollow();

// Board, ranks and hand-over.
const std::string& CountsUnreadable();
const std::string& AlreadyTop();
const std::string& AnalyseCaption();
const std::string& RefreshCaption();
const std::string& HandedOver();
const std::string& StepsPrefix();

// Vote trend.
const std::string& TrendSaveFailed();  // followed by the file's path
const std::string& HistoryFailed();    // followed by the history file and the reason
const std::string& ForgetHistoryQuestion();
std::string TrendHint(int repeatSeconds);  // the empty chart's, naming the follow toggle
std::string NetworkRetry(int seconds);     // a fetch of the follow tried again after a network failure

}  // namespace msg
