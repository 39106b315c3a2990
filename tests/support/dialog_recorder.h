#pragma once
// Stands in for the real dialogs: records every box the program shows and
// answers input boxes and modal windows from a script.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "app/dialogs.h"

struct RecordedBox {
  QString caption;
  QString text;
};

class DialogRecorder : public Dialogs {
 public:
  void showMessage(const QString& caption, const QString& text) override { boxes.push_back({caption, text}); }
  void showError(const QString& text) override { errors.push_back(text); }

  QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override {
    inputs.push_back({caption, prompt});
    if (inputAnswers.empty()) return defaultText;
    std::optional<QString> answer = inputAnswers.front();
    inputAnswers.pop_front();
    return answer.value_or(defaultText);  // nullopt stands for Cancel
  }

  void openUrl(const QString& url) override { openedUrls.push_back(url); }

  void execModal(QWidget& window) override {
    modalWindows.push_back(&window);
    if (modalActions.empty()) return;
    auto action = std::move(modalActions.front());
    modalActions.pop_front();
    action(window);
  }

  bool confirm(const QString& caption, const QString& question) override {
    confirms.push_back({caption, question});
    if (confirmAnswers.empty()) return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;  // false stands for No
  }

  QString saveFileName(const QString& caption, const QString& filter) override {
    saveDialogs.push_back({caption, filter});
    if (saveAnswers.empty()) return QString();
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;  // empty stands for Cancel
  }

  // Texts of the message boxes, in order.
  QStringList texts() const {
    QStringList list;
    for (const RecordedBox& box : boxes) list << box.text;
    return list;
  }

  std::vector<RecordedBox> boxes;
  QStringList errors;
  std::vector<RecordedBox> inputs;  // caption and prompt of each input box
  std::deque<std::optional<QString>> inputAnswers;
  QStringList openedUrls;
  std::vector<QWidget*> modalWindows;
  std::deque<std::function<void(QWidget&)>> modalActions;
  std::vector<RecordedBox> confirms;  // caption and question of each Yes/No box
  std::deque<bool> confirmAnswers;
  std::vector<RecordedBox> saveDialogs;  // caption and filter of each save dialog
  std::deque<QString> saveAnswers;
};
