// `tolvaro-cli parse` on the page a window pass read shows what the window shows.
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "analysis/analysis_fixture.h"
#include "analysis/page_fetch.h"
#include "analysis/poll_id.h"
#include "cli/cli_fixture.h"

namespace {

using nlohmann::json;

// Unwraps a JSON string as a QString; nlohmann's get<std::string> throws if the value is not a
// string.
QString S(const json& value) { return QString::fromStdString(value.get<std::string>()); }

// For each poll, the window does a pass first; then the CLI parses the page that pass read, and
// every field is compared with the window.
TEST_F(AnalysisTest, CliParseAgreesWithTheWindowOnTheSamePage) {
  QTemporaryDir dir;
  const struct {
    const char* key;
    const char* target;
  } cases[] = {{"vote-singers", "何雪"}, {"vote-babies", "乐乐"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Queues an action for the modal the pass opens, which puts the case's target into form3's
    // combo box.
    dialogs.modalActions.push_back([&](QWidget&) { form3.ComboBox1->setEditText(Q(c.target)); });
    analyse(article(c.key));
    // A non-empty Label13, which holds the target's votes (compared below), shows that the
    // window's pass reached a result.
    ASSERT_EQ(form.Label13->text().isEmpty(), false);

    // The same page again, through the same core the window's pass uses.
    const Settings settings = settingsOf(server);
    const analysis::ArticleFetch fetched = analysis::fetchArticle(article(c.key).toStdString(), settings);
    const std::string page = analysis::fetchPollPage(
        analysis::votePageUrl(settings.officialHost, analysis::pollIdOf(fetched.page)), settings);
    QFile file(dir.filePath(c.key));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The page is written with its explicit size, so the bytes reach the file exactly as fetched.
    file.write(page.data(), static_cast<qint64>(page.size()));
    file.close();

    const CliRun run = runCli({"parse", file.fileName(), "--target", Q(c.target)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const json poll = json::parse(run.out.toStdString());
    EXPECT_EQ(S(poll["title"]), form.windowTitle());
    EXPECT_EQ(S(poll["closing_time"]), form.Label2->text());
    EXPECT_EQ(S(poll["voters"]), form.Label4->text());
    ASSERT_EQ(poll["groups"].size(), groupBoxes());
    for (const json& group : poll["groups"])
      EXPECT_EQ(S(group["title"]), form.GroupBoxTable[group["number"].get<int>() - 1]->title());
    for (const json& option : poll["options"]) {
      const QRadioButton* button = form.OptionButtonTable[option["index"].get<size_t>()];
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(S(option["caption"]), button->text());
      // Only the target's option button is checked.
      EXPECT_EQ(button->isChecked(), option["index"] == poll["target"]["index"]);
    }
    // OptionButtonTable ends with a null entry just after the last option.
    EXPECT_EQ(form.OptionButtonTable[poll["options"].size()], nullptr);
    const json& target = poll["target"];
    EXPECT_EQ(QString::number(target["votes"].get<int>()), form.Label13->text());
    EXPECT_EQ(QString::number(target["rank_on_page"].get<int>()), form.Label15->text());
    EXPECT_EQ(QString::number(target["rank_in_group"].get<int>()), form.Label14->text());
    const int top = target["group_top"].get<int>();
    // A group_top of 0 means the target leads its group, which the window shows as "已是最高票".
    EXPECT_EQ(top > 0 ? QString::number(top) : Q("已是最高票"), form.Label16->text());
  }
}

}  // namespace
