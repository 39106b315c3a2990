// The payment picture: fetched at log-in, shown only when it is a sane bitmap.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "account/platform_fixture.h"

namespace {

// Builds BMP bytes in memory, serves them as the platform's payment picture, and checks which of
// them LoadRechargePicture puts into the recharge window's Image2. bitmap encodes a black image
// with Qt's BMP writer. forgedBitmap overwrites the little-endian width at header offset 18 of
// that output, so the header claims 100000 pixels while the pixel data stays 2 by 2. Each case
// first presets a 3 by 3 pixmap, so an unchanged size shows a refused picture left the box alone,
// and no dialog may appear in any case.
std::string bitmap(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes.toStdString();
}

// A small bitmap whose header claims a huge width.
std::string forgedBitmap() {
  std::string bytes = bitmap(2, 2);
  const uint32_t width = 100000;
  for (int i = 0; i < 4; ++i) bytes[18 + i] = static_cast<char>((width >> (8 * i)) & 0xFF);
  return bytes;
}

TEST_F(PlatformTest, PaymentPictureIsShownOnlyWhenItIsASaneBitmap) {
  struct Case {
    const char* what;
    sim::Fault answer;
    QSize shown;  // the picture box afterwards
  };
  const QSize before(3, 3);
  // 4096 wide is accepted and 4097 refused, so the width limit includes 4096.
  const std::vector<Case> cases = {
      {"bitmap", answer(200, bitmap(16, 16)), QSize(16, 16)},
      {"widest allowed", answer(200, bitmap(4096, 1)), QSize(4096, 1)},
      {"too wide", answer(200, bitmap(4097, 1)), before},
      {"header claims a huge picture", answer(200, forgedBitmap()), before},
      {"not a picture", answer(200, "<html>maintenance</html>"), before},
      {"not found", answer(404, "gone"), before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recharge.Image2->setPixmap(QPixmap(before));
    server.scriptFault(sim::Site::Platform, "/zfb.bmp", c.answer);
    form.LoadRechargePicture();
    EXPECT_EQ(recharge.Image2->pixmap().size(), c.shown);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlatformTest, PaymentPictureIsKeptInTheUsersCacheDirectory) {
  // The fixture's test mode points CacheLocation at a test-only directory, so removing the file
  // here leaves the user's real cache alone.
  const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath("7.bmp");
  QFile::remove(file);
  form.LoadRechargePicture();
  ASSERT_TRUE(QFile::exists(file));
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The saved file must decode to the same size as the pixmap being shown.
  EXPECT_EQ(QImage::fromData(saved.readAll(), "BMP").size(), recharge.Image2->pixmap().size());
}

}  // namespace
