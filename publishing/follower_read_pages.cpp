/*
 * Builds the widgets of two tab pages on the main form. TabSheet3 gets two pictures and a group
 * with an address field, a quantity field preset to 100, a disabled price field and a disabled
 * publish button. TabSheet5 gets a picture, three caption labels, a similar group and a memo of
 * fixed text. Each picture is drawn only when first shown, at its label's size. The method ends by
 * creating two HttpClient objects from the current settings' connect-to list and limits.
 */
#include <QPixmap>

#include "app/controls.h"
#include "app/first_show.h"
#include "app/main_window.h"
#include "net/http_client.h"
#include "publishing/page_pictures.h"

namespace {

QLabel* blueLabel(QWidget* parent, const char* name, const char* caption, const QRect& geometry) {
  QLabel* label = makeLabel(parent, name, caption, geometry);
  setFontColor(label, Qt::blue);
  // Lets a long caption such as Label49, given a 32-pixel-high box, run onto a second line.
  label->setWordWrap(true);
  return label;
}

void makePicture(QWidget* parent, const char* name, const QRect& geometry, QImage (*draw)(const QSize&)) {
  QLabel* box = makeLabel(parent, name, "", geometry);
  // The image is drawn at first show, once layout has set the label's size; until then the label
  // stays empty.
  whenFirstShown(box, [box, draw] { box->setPixmap(QPixmap::fromImage(draw(box->size()))); });
}

}  // namespace

void TForm1::createFollowerAndReadPages() {
  GroupBox7 = makeGroupBox(TabSheet3, "GroupBox7", "发布微信公众号粉丝任务", QRect(8, 200, 635, 220));
  makeLabel(GroupBox7, "Label42", "该公众号内的图文网址：", QRect(10, 28, 140, 15));
  Edit12 = makeEdit(GroupBox7, "Edit12", "", QRect(150, 24, 470, 22));
  blueLabel(GroupBox7, "Label68", "暂时性不支持 指定地区粉丝/好友。", QRect(150, 52, 470, 15));
  blueLabel(GroupBox7, "Label49",
            "请在要刷关注的公众号里随便找一个图文网址填入此框，水军会进入该网址时点击 关注 该公众号，同时还会有阅读量",
            QRect(150, 70, 470, 32));
  makeLabel(GroupBox7, "Label47", "需求数量：", QRect(10, 118, 66, 15));
  Edit14 = makeEdit(GroupBox7, "Edit14", "100", QRect(80, 114, 70, 22));
  makeLabel(GroupBox7, "Label46", "单价：", QRect(170, 118, 40, 15));
  Edit13 = makeEdit(GroupBox7, "Edit13", "", QRect(210, 114, 60, 22));
  // Disabled, so the price cannot be typed in from this page.
  Edit13->setEnabled(false);
  blueLabel(GroupBox7, "Label48", "(需求数量大于100量会全速 )", QRect(280, 118, 200, 15));
  Button12 = makeButton(GroupBox7, "Button12", "发布粉丝任务(暂不开放)", QRect(80, 160, 200, 36));
  // Created disabled, so the task cannot be sent from this group as built here.
  Button12->setEnabled(false);
  makePicture(TabSheet3, "Image5", QRect(8, 8, 310, 184), articleFollowPicture);
  makePicture(TabSheet3, "Image2", QRect(326, 8, 310, 184), followedAccountPicture);

  makePicture(TabSheet5, "Image6", QRect(8, 8, 300, 150), readCounterPicture);
  makeLabel(TabSheet5, "Label65", "电脑/手机真实访客 ", QRect(330, 30, 200, 18));
  makeLabel(TabSheet5, "Label66", "十万兼职有效流量 ", QRect(330, 60, 200, 18));
  makeLabel(TabSheet5, "Label67", "网站阅读量/浏览量/点击量 ", QRect(330, 90, 200, 18));
  GroupBox9 = makeGroupBox(TabSheet5, "GroupBox9", "网址阅读真人点击", QRect(8, 170, 400, 250));
  makeLabel(GroupBox9, "Label54", "网址：", QRect(10, 30, 40, 15));
  Edit18 = makeEdit(GroupBox9, "Edit18", "", QRect(80, 26, 300, 22));
  makeLabel(GroupBox9, "Label56", "需求数量：", QRect(10, 66, 66, 15));
  Edit20 = makeEdit(GroupBox9, "Edit20", "100", QRect(80, 62, 70, 22));
  makeLabel(GroupBox9, "Label55", "单价：", QRect(170, 66, 40, 15));
  Edit19 = makeEdit(GroupBox9, "Edit19", "", QRect(210, 62, 60, 22));
  Edit19->setEnabled(false);
  blueLabel(GroupBox9, "Label57", "(需求数量大于100量会全速 )", QRect(80, 94, 200, 15));
  Button15 = makeButton(GroupBox9, "Button15", "发布阅读量任务(暂不开放)", QRect(80, 130, 200, 36));
  Button15->setEnabled(false);
  Memo7 = makeMemo(TabSheet5, "Memo7", QRect(420, 170, 225, 250));
  // The text carries its own line breaks.
  Memo7->setPlainText(QString::fromUtf8(
      "本阅读点击，是真人点击，因此\n价格很高。\n省钱方法 ：可以进入微信关注粉丝\n选项卡，将你要阅读的微信图文网址\n"
      "填入，这样的话 在增加一个阅读量\n的同时还会增加一个关注量。\n如果：只需要阅读量不需要关注量\n请使用本功能"));

  // The pages' own clients, with the client defaults: no agent, referer or account cookie line.
  IdHTTP12 = std::make_unique<HttpClient>(settings().connectTo, settings().httpLimits);
  IdHTTP14 = std::make_unique<HttpClient>(settings().connectTo, settings().httpLimits);
}
