// The task list box, kept sorted as the platform's lines arrive.
#include <QListWidget>

#include "app/main_window.h"
#include "console/task_lines.h"
#include "net/gbk.h"

void TForm1::ReplaceTaskList(std::string_view answer) {
  QStringList lines;
  for (const std::string& line : task_list::splitLines(answer)) lines << gbk::toQString(line);
  task_list::sortLines(lines);
  ListBox1->clear();
  ListBox1->addItems(lines);
}
