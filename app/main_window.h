#pragma once
// The main window: the log-in strip, four pages and the announcement box. Its
// handlers live in the folder of their subsystem.
#include <QCoro/QCoroTask>
#include <QMainWindow>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/poll.h"
#include "analysis/poll_history.h"
#include "analysis/rank_alerts.h"
#include "analysis/vote_trend.h"
#include "notify/desktop_notification.h"
#include "net/settings.h"

class Dialogs;
class HttpClient;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class TForm3;
class TForm6;
class TForm7;
class TrendWindow;
class getgg;
class FetchedPageSlot;
namespace account {
struct SessionCookies;
}
namespace publishing {
enum class PageTask : int;
}

// The completion flags of the task-list workers. Workers hold them by shared
// pointer, so one that outlives its window still writes to live memory.
struct TaskListFlags {
  std::atomic<bool> TaskListDone{false};
  std::atomic<bool> LoginListDone{false};
};

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  TForm1(const Settings& settings, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  // The secondary windows, created after this one (see createWindows).
  TForm3* Form3 = nullptr;
  TForm6* Form6 = nullptr;
  TForm7* Form7 = nullptr;

  const Settings& settings() const { return settings_; }
  Dialogs& dialogs() { return dialogs_; }

  // A modal box captioned with the application's name; `gbkText` is GBK.
  void showMessage(const std::string& gbkText);

  // Runs a handler; a failure it does not catch is shown with its own text and
  // the rest of the handler is skipped.
  void runGuarded(const std::function<void()>& handler);

  // Account state, GBK texts.
  std::string UserName;
  std::string Password;
  std::string BalanceText;
  std::string RechargeInfo;
  std::string UnitPrice;
  // Log-in, registration and log-out each end the session before them. A
  // request's result that comes back in another session than the one it
  // started in is dropped: it shows nothing and starts nothing.
  uint64_t SessionGeneration = 0;
  bool SessionEndedSince(uint64_t generation) const { return SessionGeneration != generation; }
  // Empties UserName, BalanceText, Password and the cookie line, and ends the session.
  void ForgetSession();

  // Exchange with the workers.
  const std::shared_ptr<TaskListFlags> taskListFlags = std::make_shared<TaskListFlags>();
  std::atomic<bool>& TaskListDone = taskListFlags->TaskListDone;
  std::atomic<bool>& LoginListDone = taskListFlags->LoginListDone;

  // Start-up and small handlers.
  void FormCreate();
  void Timer1Timer();
  void FormMouseWheel(int delta);
  void Edit2KeyUp(int key);
  void Label35Click();
  void Label37Click();
  // Names every control and chains them for Tab in layout order; again after
  // each board, whose buttons are new.
  void SetUpKeyboardAccess();

  // Log-in strip.
  void Button4Click();
  void Button5Click();
  void Button7Click();
  void Button10Click();
  void Button13Click();

  // Account routines that registration and the recharge window share.
  void ReadAccountPage(std::string_view page);
  void ShowLoggedIn();
  void LoadRechargePicture();
  // Posts a log-in or registration form to `path` and returns the page that
  // decides it; a redirect fills `cookies` and the account state. A failed
  // exchange shows `networkFailure` and gives an empty page. nullopt, with
  // nothing shown or filled, when the session ended meanwhile.
  std::optional<std::string> PostAccountForm(const std::string& path, const std::string& line,
                                             const std::string& networkFailure, account::SessionCookies& cookies);
  // Takes the session of a log-in: the cookie line and Password.
  void TakeSession(const account::SessionCookies& cookies);
  // Re-reads the balance into BalanceText and the status line, as RefreshBalance
  // and its variants do; on a failed request nothing changes.
  enum class BalanceRead { Failed, NoMarker, Read, SessionEnded };
  BalanceRead ReReadBalance();
  // The same through a client the caller keeps, with its agent and cookies.
  BalanceRead ReReadBalance(HttpClient& client);

  // Task list. The flag given back is set when this refresh's own worker ends.
  std::shared_ptr<const std::atomic<bool>> StartTaskListRefresh();
  // Replaces the lines of ListBox1 with those of a task-list answer.
  void ReplaceTaskList(std::string_view answer);
  // A worker's answer: shown unless the session it was fetched for has ended
  // or a refresh started after it has already shown its list.
  void TakeTaskList(std::string_view answer, uint64_t refresh, uint64_t sessionGeneration);
  uint64_t TaskListRefreshes = 0;  // refreshes started
  uint64_t ShownTaskListRefresh = 0;  // the refresh whose list ListBox1 shows; 0: none

  // Task console: refresh, double-click and the operations on the selected task.
  void Button11Click();
  void ListBox1DblClick();
  void Button8Click();
  void Button9Click();
  void Button18Click();
  void Button3Click();
  // The selected line of ListBox1 in GBK; nullopt when none is selected.
  std::optional<std::string> SelectedTaskLine() const;
  // The balance re-read that follows a task operation (publishing, the console's
  // refresh, an add): success goes unsaid, a failed request says so. Through
  // `client` when given, else through a new one. False when the session ended
  // meanwhile: the operation then starts nothing further.
  bool ReReadBalanceAfterTask(HttpClient* client = nullptr);

  // Vote-task form: the two modes and their toggle, and publishing.
  void Button16Click();
  void EnterOfficialMode();
  void EnterThirdPartyMode();
  void Button17Click();
  // Follower and read tasks, each through its page's own client, which keeps
  // the cookies the platform sets for the window's whole life.
  void Button12Click();
  void Button15Click();
  std::unique_ptr<HttpClient> IdHTTP12;
  std::unique_ptr<HttpClient> IdHTTP14;

  // Vote-link analysis: one click starts a run of passes until one fails or
  // re-analysis stops. The run awaits its requests and waits, so it goes on in
  // whichever loop runs, a dialog's included.
  void Button1Click();
  QCoro::Task<> AnalysisRun();
  QCoro::Task<bool> AnalysisPass();
  void ClearBoard();
  // Checks the link in Memo1, fetches its article and builds the poll page's
  // address; a refused link, a failed fetch or no official poll ends the click.
  QCoro::Task<std::optional<std::string>> ResolveVotePage();
  // The link in Memo1 as the checks take it (GBK).
  std::string PastedLink() const;
  void PrepareTargetChoice();
  QCoro::Task<std::optional<std::string>> FetchVotePage(std::string votePageUrl);
  // One try of the poll page through its worker; true when it failed in a way that may pass.
  QCoro::Task<bool> FetchVotePageOnce(std::string votePageUrl, std::string& page);
  // Shows a parsed poll: its fields in the labels of ScrollBox1, then the board.
  void ShowPoll(analysis::PollInfo poll);
  void BuildBoard(const analysis::PollInfo& poll);
  void ChooseTarget();
  bool RankTarget();
  void HandOverToPublishing();
  // What comes after a pass of a click's run.
  enum class AfterPass { Repeat, HandOver };
  // Waits the re-analysis interval when CheckBox1 is checked.
  QCoro::Task<AfterPass> RepeatAfterWait();
  void Timer2Timer();
  // A "提示" box; `gbkText` is GBK.
  void showTip(const std::string& gbkText);

  int32_t PassCounter = 0;
  std::array<QGroupBox*, 255> GroupBoxTable{};
  std::array<QRadioButton*, analysis::kMaxOptions> OptionButtonTable{};
  QString PreviousLink;
  std::shared_ptr<FetchedPageSlot> FetchedPage;  // shared with the pass's poll-page worker
  analysis::PollInfo Poll;                       // of the current pass
  std::vector<std::string> OptionCaptions;       // of Poll's options, as the board shows them

  // Vote trend: the passes of the repeated analysis, kept per link and target.
  void TrendButtonClick();
  // Ends a successful pass: a new link forgets the history; a repeated pass
  // that found the target adds to it.
  void RecordTrend(const analysis::TargetRanks& ranks);
  analysis::VoteTrend Trend;
  // The passes on disk, shared with tolvaro-cli; the poll of the current pass, as its vote page names it.
  analysis::FollowedHistory History;
  analysis::PollId FollowedPoll;
  analysis::PassOrigin LastOrigin;  // of the pass last recorded
  QString HistoryFailure;           // the one line said when the file failed
  void ShowHistoryFailure(const std::string& failure);
  // The trend window's button: forgets the stored passes of the trend's poll and target, once confirmed.
  void ForgetHistoryClick();
  QPushButton* TrendButton = nullptr;
  TrendWindow* TrendForm = nullptr;  // made on the first click, owned by this window

  // Following a poll: toggles that mirror CheckBox1, and the time left to the close.
  // A click that checks a toggle starts a run when none is going on and Memo1 holds a link.
  void FollowCheckClick();
  // Mirrors `toggle` and CheckBox1 both ways; a click on it is a FollowCheckClick.
  void connectFollow(QCheckBox* toggle);
  // The countdown of the last poll read, in CloseCountdown and the trend window; every second.
  void ShowCloseCountdown();
  // Runs `fetch`, which tells whether it failed in a way that may pass; while
  // following, such a failure is tried again after 2, 4 and 8 s, said in the
  // trend window's status line, before it counts.
  QCoro::Task<> RetryPassingFailures(std::function<QCoro::Task<bool>()> fetch);
  // The re-analysis interval in seconds, as ComboBox2 gives it.
  int RepeatSeconds() const;
  // Each alert to the desktop's notification service; one that the service did
  // not take goes to the tray where there is one, else to stderr. The trend
  // window's AlertCheck silences them.
  void SendRankAlerts(const std::vector<std::string>& gbkTexts);
  // Where an alert that the desktop did not take goes, once its outcome is known.
  void AlertAnswered(const QString& body, AlertOutcome outcome);
  int RunsGoing = 0;  // runs under way: a click inside another run's wait makes two
  analysis::RankAlerts Alerts;
  DesktopNotifier* Notifier = nullptr;
  // Hands one alert to the desktop without waiting. Tests put a recorder here.
  std::function<void(const QString& body)> SendDesktopAlert;
  QCheckBox* FollowCheck = nullptr;
  QLabel* CloseCountdown = nullptr;
  QSystemTrayIcon* TrayIcon = nullptr;  // made for the first alert that the desktop's service did not take
  // Whether the desktop has a tray. It talks to the session bus, so the
  // notifier asks it on its own thread, once. Tests put a recorder here.
  std::function<bool()> TrayCheck;

  // Window shell.
  static constexpr int kTaskConsolePage = 3;  // index of TabSheet6 in PageControl1
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet3 = nullptr;
  QWidget* TabSheet5 = nullptr;
  QWidget* TabSheet6 = nullptr;
  QPlainTextEdit* Memo3 = nullptr;
  QLineEdit* Edit7 = nullptr;
  QPlainTextEdit* Memo4 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QLabel* Label30 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QPushButton* Button2 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;

  // Log-in strip.
  QGroupBox* GroupBox5 = nullptr;
  QLabel* Label26 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label27 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QLabel* Label34 = nullptr;
  QPushButton* Button7 = nullptr;
  QPushButton* Button10 = nullptr;
  QPushButton* Button13 = nullptr;

  // Vote-link analysis.
  QGroupBox* GroupBox2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Label25 = nullptr;
  QLabel* Label32 = nullptr;
  QLabel* Label37 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QWidget* ScrollBox1Content = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label36 = nullptr;
  QFrame* Panel1 = nullptr;
  QGroupBox* GroupBox4 = nullptr;
  QLabel* Label17 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label22 = nullptr;
  QLabel* Label21 = nullptr;
  QLabel* Label23 = nullptr;
  QLabel* Label24 = nullptr;
  QLabel* Label19 = nullptr;
  QLabel* Label18 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QLabel* Label20 = nullptr;

  // Vote-task form.
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label28 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLabel* Label35 = nullptr;
  QLabel* Label29 = nullptr;
  QLineEdit* Edit4 = nullptr;
  QPushButton* Button16 = nullptr;
  QLabel* Label31 = nullptr;
  QLineEdit* Edit5 = nullptr;
  QLabel* Label33 = nullptr;
  QLineEdit* Edit6 = nullptr;
  QLabel* Label43 = nullptr;
  QLineEdit* Edit10 = nullptr;
  QLabel* Label51 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QLabel* Label41 = nullptr;
  QLineEdit* Edit9 = nullptr;
  QLabel* Label45 = nullptr;
  QPushButton* Button17 = nullptr;
  QLabel* Label39 = nullptr;
  QLabel* Label40 = nullptr;

  // Follower and read task pages.
  QGroupBox* GroupBox7 = nullptr;
  QLineEdit* Edit12 = nullptr;
  QLineEdit* Edit14 = nullptr;
  QLineEdit* Edit13 = nullptr;
  QPushButton* Button12 = nullptr;
  QGroupBox* GroupBox9 = nullptr;
  QLineEdit* Edit18 = nullptr;
  QLineEdit* Edit20 = nullptr;
  QLineEdit* Edit19 = nullptr;
  QPushButton* Button15 = nullptr;
  QPlainTextEdit* Memo7 = nullptr;

  // Task console page.
  QGroupBox* GroupBox3 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* Button11 = nullptr;
  QPushButton* Button8 = nullptr;
  QPushButton* Button9 = nullptr;
  QPushButton* Button18 = nullptr;
  QPushButton* Button3 = nullptr;
  QPlainTextEdit* Memo5 = nullptr;

 signals:
  // Closing the main window ends the program.
  void closed();
  // A run of the analysis has ended, in whatever way.
  void analysisRunEnded();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createShell();
  void createLoginStrip();
  void createAnalysisControls();
  void createPublishingControls();
  void createFollowerAndReadPages();
  void createConsoleControls();
  void connectHandlers();
  void connectLoginStrip();
  void connectAnalysis();
  void connectPublishing();
  void connectConsole();
  // Publishes a follower or read task; a call while the page's client carries
  // a request does nothing.
  void PublishPageTask(publishing::PageTask kind, HttpClient& client, bool& busy, QLineEdit* quantityBox,
                       QLineEdit* addressBox);
  // After a task is published: the balance into the status line, then the list.
  void RefreshAfterPublishing(HttpClient* client);

  // Connects a control's signal to a guarded handler.
  template <class Sender, class Signal>
  void on(Sender* sender, Signal signal, void (TForm1::*handler)()) {
    connect(sender, signal, this, [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); });
  }

  Settings settings_;
  Dialogs& dialogs_;
  getgg* announcement_ = nullptr;
  int keyPressedInEdit2_ = 0;
  QWidget* pressedLinkLabel_ = nullptr;
  bool IdHTTP12Busy_ = false;
  bool IdHTTP14Busy_ = false;
};
