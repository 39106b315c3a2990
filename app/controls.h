#pragma once
// Small builders for controls placed at absolute positions, each named after
// the control it stands for so that tests and tools find it with findChild.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>

template <class T>
T* placeControl(T* control, const char* name, const QRect& geometry) {
  control->setObjectName(name);
  control->setGeometry(geometry);
  return control;
}

inline QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
  auto* label = placeControl(new QLabel(QString::fromUtf8(caption), parent), name, geometry);
  // Labels may show text from outside; it must never be read as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

inline QLineEdit* makeEdit(QWidget* parent, const char* name, const char* text, const QRect& geometry) {
  return placeControl(new QLineEdit(QString::fromUtf8(text), parent), name, geometry);
}

inline QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
  return placeControl(new QPushButton(QString::fromUtf8(caption), parent), name, geometry);
}

inline QGroupBox* makeGroupBox(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
  return placeControl(new QGroupBox(QString::fromUtf8(caption), parent), name, geometry);
}

inline QPlainTextEdit* makeMemo(QWidget* parent, const char* name, const QRect& geometry) {
  return placeControl(new QPlainTextEdit(parent), name, geometry);
}

void setFontColor(QWidget* control, const QColor& color);

// A window with a single-line border that cannot be resized, a system menu and a
// minimise button but no maximise button, at a fixed client size and place.
void makeFixedWindow(QWidget* window, Qt::WindowType kind, const char* name, const char* caption,
                     const QRect& geometry);
