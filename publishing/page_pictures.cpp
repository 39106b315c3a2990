#include "publishing/page_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

const QColor kInk(0x33, 0x33, 0x33);
const QColor kGrey(0x99, 0x99, 0x99);
const QColor kLink(0x57, 0x6b, 0x95);   // the blue of an account name in an article
const QColor kGreen(0x07, 0xc1, 0x60);  // WeChat's green
const QColor kMark(0xe0, 0x20, 0x20);

QFont pictureFont(int pixelSize, bool bold = false) {
  QFont font("Noto Sans CJK SC");
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A blank picture with its painter set up; the page's background shows round it.
QImage blank(const QSize& size) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(QColor(0xf0, 0xf0, 0xf0));
  return picture;
}

// A phone body at the left of the picture; returns its screen.
QRect drawPhone(QPainter& painter, const QSize& size) {
  const int height = size.height() - 8;
  const QRect body(8, 4, height * 9 / 16, height);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2b, 0x2b, 0x2b));
  painter.drawRoundedRect(body, 12, 12);
  const QRect screen = body.adjusted(5, 16, -5, -16);
  painter.fillRect(screen, Qt::white);
  painter.setBrush(QColor(0x55, 0x55, 0x55));
  painter.drawRoundedRect(QRect(body.center().x() - 12, body.top() + 6, 24, 4), 2, 2);
  painter.drawEllipse(QPoint(body.center().x(), body.bottom() - 7), 4, 4);
  return screen;
}

// The title bar of a page inside the phone.
void drawTitleBar(QPainter& painter, const QRect& screen, const QString& title) {
  const QRect bar(screen.left(), screen.top(), screen.width(), 18);
  painter.fillRect(bar, QColor(0xed, 0xed, 0xed));
  painter.setPen(kInk);
  painter.setFont(pictureFont(9));
  painter.drawText(bar, Qt::AlignCenter, title);
}

// Numbered lines beside the phone that tell what the picture shows.
void drawSteps(QPainter& painter, const QRect& area, const QString& heading, const QStringList& lines) {
  painter.setPen(kInk);
  painter.setFont(pictureFont(13, true));
  painter.drawText(QRect(area.left(), area.top(), area.width(), 22), Qt::AlignLeft | Qt::AlignVCenter, heading);
  painter.setFont(pictureFont(11));
  int top = area.top() + 30;
  for (const QString& line : lines) {
    painter.drawText(QRect(area.left(), top, area.width(), 40), Qt::AlignLeft | Qt::TextWordWrap, line);
    top += 34;
  }
}

void drawAvatar(QPainter& painter, const QPoint& centre, int radius) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3d, 0x8b, 0xd9));
  painter.drawEllipse(centre, radius, radius);
  painter.setPen(Qt::white);
  painter.setFont(pictureFont(radius, true));
  painter.drawText(QRect(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter, U("城"));
}

}  // namespace

QImage articleFollowPicture(const QSize& size) {
  QImage picture = blank(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect screen = drawPhone(painter, size);
  drawTitleBar(painter, screen, U("图文"));

  const int left = screen.left() + 5;
  const int width = screen.width() - 10;
  painter.setPen(kInk);
  painter.setFont(pictureFont(10, true));
  painter.drawText(QRect(left, screen.top() + 22, width, 28), Qt::AlignLeft | Qt::TextWordWrap,
                   U("社区春季活动开始报名"));
  painter.setFont(pictureFont(8));
  painter.setPen(kGrey);
  painter.drawText(QRect(left, screen.top() + 52, width, 12), Qt::AlignLeft, U("原创"));
  painter.setPen(kLink);
  const QRect name(left + 22, screen.top() + 52, width - 22, 12);
  painter.drawText(name, Qt::AlignLeft, U("城南社区"));
  for (int line = 0; line < 5; ++line)
    painter.fillRect(QRect(left, screen.top() + 72 + line * 10, line == 4 ? width / 2 : width, 4),
                     QColor(0xdd, 0xdd, 0xdd));
  painter.setPen(kGrey);
  painter.drawText(QRect(left, screen.bottom() - 14, width, 12), Qt::AlignLeft, U("阅读 1024"));

  // The mark round the blue words the worker taps.
  QPen mark(kMark);
  mark.setWidth(2);
  painter.setPen(mark);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(name.left() - 3, name.top() - 2, 46, name.height() + 4), 3, 3);

  drawSteps(painter, QRect(screen.right() + 24, 10, size.width() - screen.right() - 30, size.height() - 20),
            U("粉丝任务怎么做"),
            {U("1. 投手打开你填的图文网址"), U("2. 点击左上方蓝字 关注公众号"), U("3. 上传关注成功的截图")});
  return picture;
}

QImage followedAccountPicture(const QSize& size) {
  QImage picture = blank(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect screen = drawPhone(painter, size);
  drawTitleBar(painter, screen, U("公众号"));

  const QPoint centre(screen.center().x(), screen.top() + 44);
  drawAvatar(painter, centre, 16);
  painter.setPen(kInk);
  painter.setFont(pictureFont(10, true));
  painter.drawText(QRect(screen.left(), centre.y() + 20, screen.width(), 14), Qt::AlignCenter, U("城南社区"));
  painter.setFont(pictureFont(8));
  painter.setPen(kGrey);
  painter.drawText(QRect(screen.left(), centre.y() + 36, screen.width(), 12), Qt::AlignCenter, U("关注 12806 +1"));
  const QRect followed(screen.left() + 10, centre.y() + 54, screen.width() - 20, 18);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xf2, 0xf2, 0xf2));
  painter.drawRoundedRect(followed, 4, 4);
  painter.setPen(kGreen);
  painter.drawText(followed, Qt::AlignCenter, U("✓ 已关注"));

  drawSteps(painter, QRect(screen.right() + 24, 10, size.width() - screen.right() - 30, size.height() - 20),
            U("每单一个真实关注"),
            {U("真人微信号关注，粉丝数实时增加"), U("同时增加一个阅读量"), U("截图可在任务列表查看")});
  return picture;
}

QImage readCounterPicture(const QSize& size) {
  QImage picture = blank(size);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);

  // A browser window with its address bar.
  const QRect window(6, 6, size.width() - 12, size.height() - 12);
  painter.setPen(QColor(0xbb, 0xbb, 0xbb));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(window, 6, 6);
  painter.fillRect(QRect(window.left() + 1, window.top() + 1, window.width() - 1, 22), QColor(0xe4, 0xe4, 0xe4));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRect(window.left() + 40, window.top() + 4, window.width() - 50, 15), 7, 7);
  painter.setPen(kGrey);
  painter.setFont(pictureFont(9));
  painter.drawText(QRect(window.left() + 50, window.top() + 4, window.width() - 60, 15), Qt::AlignVCenter,
                   "http://www.example.com/news/2024.html");
  for (int dot = 0; dot < 3; ++dot) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot == 0   ? QColor(0xee, 0x5f, 0x57)
                     : dot == 1 ? QColor(0xf5, 0xbd, 0x4f)
                                : QColor(0x61, 0xc5, 0x54));
    painter.drawEllipse(QPoint(window.left() + 10 + dot * 10, window.top() + 11), 3, 3);
  }

  // The page: lines of text and, large, its read counter.
  const int top = window.top() + 32;
  for (int line = 0; line < 5; ++line)
    painter.fillRect(QRect(window.left() + 12, top + line * 14, line == 4 ? 70 : 120, 6), QColor(0xdd, 0xdd, 0xdd));
  const QRect counter(window.left() + 145, top - 4, window.width() - 155, 80);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xff, 0xf4, 0xe5));
  painter.drawRoundedRect(counter, 6, 6);

  // An eye: the reads.
  const QPoint eye(counter.left() + 22, counter.top() + 24);
  QPainterPath lid;
  lid.moveTo(eye.x() - 14, eye.y());
  lid.quadTo(eye.x(), eye.y() - 14, eye.x() + 14, eye.y());
  lid.quadTo(eye.x(), eye.y() + 14, eye.x() - 14, eye.y());
  painter.setPen(QPen(QColor(0xe6, 0x7e, 0x22), 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(lid);
  painter.setBrush(QColor(0xe6, 0x7e, 0x22));
  painter.drawEllipse(eye, 4, 4);
  painter.setPen(kInk);
  painter.setFont(pictureFont(11));
  painter.drawText(QRect(counter.left() + 42, counter.top() + 14, counter.width() - 46, 20), Qt::AlignVCenter,
                   U("阅读量"));
  painter.setPen(kMark);
  painter.setFont(pictureFont(20, true));
  painter.drawText(QRect(counter.left() + 8, counter.top() + 40, counter.width() - 16, 30), Qt::AlignCenter, "100000+");

  // A rising line under the text: the counter climbing.
  painter.setPen(QPen(kGreen, 2));
  const int base = window.bottom() - 10;
  const QPoint points[] = {{window.left() + 14, base},
                           {window.left() + 44, base - 8},
                           {window.left() + 74, base - 6},
                           {window.left() + 104, base - 18},
                           {window.left() + 134, base - 28}};
  painter.drawPolyline(points, 5);
  return picture;
}
