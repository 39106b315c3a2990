// The ranking board: the poll's fields, one group box per group and one radio
// button per option in ScrollBox1, the target contestant and its ranks, and
// the hand-over to the vote-task form.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/analysis_messages.h"
#include "analysis/option_caption.h"
#include "analysis/ranking.h"
#include "analysis/target_dialog.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "net/gbk.h"

namespace {

// Adds to a contestant list without touching the text in its edit field.
void addEntries(QComboBox* list, const QStringList& entries) {
  // On an editable combo, adding items can select an entry and replace the typed text. The text is
  // saved first, the selection is cleared with index -1, and the text is restored. For example, an
  // empty list with "Alice" typed still shows "Alice" afterwards.
  const QString text = list->currentText();
  list->addItems(entries);
  list->setCurrentIndex(-1);
  list->setEditText(text);
}

// Matches the content height that ClearBoard restores, so the first group box starts right below
// the fields.
constexpr int kBoardTop = 104;  // below the poll's fields and Panel1
constexpr int kBoxLeft = 5;
constexpr int kBoxWidth = 600;
constexpr int kBoxGap = 5;
// A box starts 30 high and grows by one pitch per option. Three options give 30 + 75 = 105.
constexpr int kEmptyBoxHeight = 30;
constexpr int kOptionPitch = 25;

}  // namespace

// Stores the poll before building, because RankTarget later reads Poll and OptionCaptions. Label6
// changes only for the two follow rules shown; any other rule leaves its earlier text. Label2
// likewise keeps its old text when there is no closing time.
void TForm1::ShowPoll(analysis::PollInfo poll) {
  Poll = std::move(poll);
  OptionCaptions = analysis::optionCaptions(Poll);
  if (Poll.followRule == analysis::FollowRule::NotFollowing) Label6->setText(gbk::toQString(msg::NotFollowing()));
  if (Poll.followRule == analysis::FollowRule::MustFollow) Label6->setText(gbk::toQString(msg::MustFollow()));
  if (Poll.closingTime) Label2->setText(QString::fromLatin1(Poll.closingTime->c_str()));
  Label4->setText(gbk::toQString(Poll.voters));
  Label9->setText(gbk::toQString(Poll.title));
  BuildBoard(Poll);
  for (QLabel* field : {Label2, Label3, Label4, Label5, Label6, Label7, Label1, Label9}) field->show();
}

// Stacks one group box per group down the content widget. The first box sits at y 104; with three
// options it is 105 high, so the next box starts at 104 + 105 + 5 = 214. A group's number minus
// one and each option index must fall within the two control tables.
void TForm1::BuildBoard(const analysis::PollInfo& poll) {
  const bool severalGroups = poll.groups.size() > 1;
  QStringList entries;
  int top = kBoardTop;
  for (const analysis::PollGroup& group : poll.groups) {
    auto* box = new QGroupBox(gbk::toQString(group.title), ScrollBox1Content);
    box->setGeometry(kBoxLeft, top, kBoxWidth, kEmptyBoxHeight);
    box->show();
    GroupBoxTable[group.number - 1] = box;
    for (size_t i = group.firstOption; i < group.firstOption + group.optionCount; ++i) {
      const analysis::PollOption& option = poll.options[i];
      auto* button = new QRadioButton(gbk::toQString(OptionCaptions[i]), box);
      // The button's y comes from the option's number within its group, counted from 1. The n-th
      // button sits at 24 + 25(n-1), inside a box grown to 30 + 25n.
      button->setGeometry(8, 24 + kOptionPitch * (option.number - 1), 500, 20);
      button->show();
      OptionButtonTable[i] = button;
      box->resize(kBoxWidth, box->height() + kOptionPitch);
      entries << gbk::toQString(analysis::contestantEntry(option, severalGroups));
    }
    top = box->y() + box->height() + kBoxGap;
  }
  // Both pickers get the same entries; the second one feeds the dialog that ChooseTarget opens.
  addEntries(ComboBox1, entries);
  addEntries(Form3->ComboBox1, entries);
  // The board may be taller and wider than the box; it scrolls.
  ScrollBox1Content->resize(std::max(ScrollBox1Content->width(), kBoxLeft + kBoxWidth), std::max(top, kBoardTop));
  // Runs after every button exists, since the board's controls were all just replaced.
  SetUpKeyboardAccess();
}

// clear() on an editable combo also empties its edit text, so the target is read before clearing.
void TForm1::PrepareTargetChoice() {
  const QString target = ComboBox1->currentText();
  const QString link = gbk::toQString(PastedLink());
  ComboBox1->clear();
  // A new link forgets the target; the same link keeps it.
  ComboBox1->setEditText(PreviousLink == link ? target : QString());
  PreviousLink = link;
  Form3->ComboBox1->clear();
  Form3->ComboBox1->setEditText(QString());
}

// The dialog opens only when no target is typed. Its first entry is preselected, and whatever text
// it holds after closing becomes the target, possibly empty.
void TForm1::ChooseTarget() {
  if (!ComboBox1->currentText().isEmpty()) return;
  if (Form3->ComboBox1->count() > 0) Form3->ComboBox1->setCurrentIndex(0);
  dialogs().execModal(*Form3);
  ComboBox1->setEditText(Form3->ComboBox1->currentText());
}

// A false return makes AnalysisPass fail. The run then ends, and the follow toggle is unchecked.
bool TForm1::RankTarget() {
  for (QLabel* rank : {Label14, Label15, Label13, Label16}) rank->clear();
  const std::optional<analysis::TargetRanks> ranks =
      analysis::rankTarget(Poll, OptionCaptions, gbk::fromQString(ComboBox1->currentText()));
  if (!ranks) {
    showTip(msg::CountsUnreadable());
    return false;
  }
  // The buttons are new with this pass, in the window-text colour.
  for (size_t marked : ranks->marked) {
    // Radio buttons in one group box are auto-exclusive, so two marks in the same box leave only
    // the later one checked.
    setFontColor(OptionButtonTable[marked], Qt::red);
    OptionButtonTable[marked]->setChecked(true);
  }
  if (ranks->found) {
    Label13->setText(QString::number(ranks->votes));
    Label15->setText(QString::number(ranks->rankOnPage));
    Label14->setText(QString::number(ranks->rankInGroup));
    // A groupTop of 0 or less shows the already-top text instead of a number.
    Label16->setText(ranks->groupTop > 0 ? QString::number(ranks->groupTop) : gbk::toQString(msg::AlreadyTop()));
  }

  // From here on, the analyse button serves as a refresh of the same link.
  Button1->setText(gbk::toQString(msg::RefreshCaption()));
  Label21->setText(Label2->text());
  Button2->show();
  setWindowTitle(Label9->text());
  // AnalysisPass's scope guard also re-enables the button when the pass ends.
  Button1->setEnabled(true);
  // Each successful ranking adds a point to the vote trend.
  RecordTrend(*ranks);
  return true;
}

// Runs once, after the pass loop breaks for hand-over. It fills the steps with the fixed prefix
// plus the target and copies the pasted link.
void TForm1::HandOverToPublishing() {
  showMessage(msg::HandedOver());
  Label35->hide();
  Edit3->setText(gbk::toQString(msg::StepsPrefix()) + ComboBox1->currentText());
  Edit4->setText(gbk::toQString(PastedLink()));
  EnterOfficialMode();
}
