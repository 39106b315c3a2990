/*
 * Paints, entirely in code, a small mock of a payment app's transaction-details screen filled with
 * sample values, and frames the order-number row in red. Everything is drawn into a fixed 230×243
 * RGB32 image: a blue title bar, a white amount block, then label–value rows spaced kRowHeight
 * apart. The order number gets a line of its own below its row's label, so the two rows after it
 * are pushed down an extra 10 pixels. No input is taken, so each call draws the same picture.
 */
#include "account/order_number_picture.h"

#include <QFont>
#include <QPainter>
#include <QPen>

namespace {

constexpr int kWidth = 230;
constexpr int kHeight = 243;
constexpr int kRowHeight = 22;

// Names go in grey in a 70-pixel column at the left. Values are right-aligned in grey-black in the
// 144 pixels from x=78, which is kWidth − 86, ending 8 pixels from the right edge.
void drawRow(QPainter& painter, int top, const QString& name, const QString& value) {
  painter.setPen(QColor(0x99, 0x99, 0x99));
  painter.drawText(QRect(10, top, 70, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, name);
  painter.setPen(QColor(0x33, 0x33, 0x33));
  painter.drawText(QRect(78, top, kWidth - 86, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, value);
}

}  // namespace

QImage orderNumberPicture() {
  QImage picture(kWidth, kHeight, QImage::Format_RGB32);
  picture.fill(QColor(0xf5, 0xf5, 0xf5));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font("Noto Sans CJK SC");
  font.setPixelSize(11);
  painter.setFont(font);

  // Title bar of the payment app.
  painter.fillRect(QRect(0, 0, kWidth, 26), QColor(0x10, 0x8e, 0xe9));
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, kWidth, 26), Qt::AlignCenter, QString::fromUtf8("账单详情"));

  // The amount paid.
  painter.fillRect(QRect(0, 26, kWidth, 48), Qt::white);
  painter.setPen(QColor(0x33, 0x33, 0x33));
  painter.drawText(QRect(0, 30, kWidth, 16), Qt::AlignCenter, QString::fromUtf8("充值-平台账户"));
  QFont amount = font;
  amount.setPixelSize(18);
  amount.setBold(true);
  painter.setFont(amount);
  painter.drawText(QRect(0, 46, kWidth, 24), Qt::AlignCenter, "-50.00");
  painter.setFont(font);

  // The details, the order number among them.
  painter.fillRect(QRect(0, 78, kWidth, kHeight - 78), Qt::white);
  const int first = 80;
  drawRow(painter, first, QString::fromUtf8("当前状态"), QString::fromUtf8("交易成功"));
  drawRow(painter, first + kRowHeight, QString::fromUtf8("付款方式"), QString::fromUtf8("余额"));
  drawRow(painter, first + 2 * kRowHeight, QString::fromUtf8("创建时间"), "2024-05-18 10:26");
  // With first = 80 and three rows of 22 before it, orderTop is 146.
  const int orderTop = first + 3 * kRowHeight;
  drawRow(painter, orderTop, QString::fromUtf8("订单号"), "");
  painter.setPen(QColor(0x33, 0x33, 0x33));
  // The number line starts at orderTop + 18 and is 16 pixels high, so it ends at orderTop + 34.
  painter.drawText(QRect(10, orderTop + kRowHeight - 4, kWidth - 20, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   "2024051821001004120212345678");
  drawRow(painter, orderTop + 2 * kRowHeight + 10, QString::fromUtf8("商户单号"), "T20240518102612");
  drawRow(painter, orderTop + 3 * kRowHeight + 10, QString::fromUtf8("账单分类"), QString::fromUtf8("充值缴费"));

  // The mark: a red frame round the order number.
  QPen mark(QColor(0xe0, 0x20, 0x20));
  mark.setWidth(2);
  painter.setPen(mark);
  painter.setBrush(Qt::NoBrush);
  // The frame runs from orderTop + 1 to orderTop + 37, covering the label row and the number line
  // below it.
  painter.drawRoundedRect(QRectF(5, orderTop + 1, kWidth - 10, kRowHeight + 14), 4, 4);
  return picture;
}
