#pragma once
#include "net/settings.h"

// Settings no server answers: the window's shell alone is under test.
inline Settings offlineSettings() {
  Settings settings = Settings::fromBuild();
  settings.platformBase = "http://127.0.0.1:9";
  settings.announcementUrl = "http://127.0.0.1:9/gg1.txt";
  settings.tutorialVideoUrl = "http://127.0.0.1:9/video.html";
  settings.connectTo.clear();
  return settings;
}
