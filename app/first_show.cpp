#include "app/first_show.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace {

class FirstShow : public QObject {
 public:
  FirstShow(QWidget* control, std::function<void()> step) : QObject(control), step_(std::move(step)) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      watched->removeEventFilter(this);
      step_();
      deleteLater();
    }
    return false;
  }

 private:
  std::function<void()> step_;
};

}  // namespace

void whenFirstShown(QWidget* control, std::function<void()> step) { new FirstShow(control, std::move(step)); }
