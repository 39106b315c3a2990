// The payment QR code: downloaded at log-in, shown in the recharge window.
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QSaveFile>
#include <QStandardPaths>

#include "account/recharge_window.h"
#include "app/main_window.h"
#include "net/http_client.h"

namespace {

// Larger pictures are refused before decoding: the download is the platform's
// word, and a forged header could ask for gigabytes.
constexpr int kMaxPictureSide = 4096;

// The user's own cache directory: a shared fixed path would let another user
// plant a link there for the download to overwrite.
QString paymentPicturePath() {
  const QString directory = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (directory.isEmpty() || !QDir().mkpath(directory)) return {};
  return QDir(directory).filePath("7.bmp");
}

bool saveFile(const QString& path, const std::string& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return file.commit();
}

QImage readBitmap(const QString& path) {
  QImageReader reader(path, "bmp");
  reader.setAutoDetectImageFormat(false);
  const QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return {};
  return reader.read();
}

}  // namespace

void TForm1::LoadRechargePicture() {
  const uint64_t session = SessionGeneration;
  std::string picture;
  try {
    HttpClient client(settings().connectTo, settings().httpLimits);
    client.setUserAgent(user_agent::desktopBrowser);
    picture = client.get(settings().platformBase + "/zfb.bmp");
  } catch (const HttpError&) {
    return;
  }
  if (SessionEndedSince(session)) return;
  const QString path = paymentPicturePath();
  if (path.isEmpty() || !saveFile(path, picture)) return;
  const QImage image = readBitmap(path);
  if (image.isNull() || Form7 == nullptr) return;
  Form7->Image2->setPixmap(QPixmap::fromImage(image));
}
