#pragma once
// Addresses and contacts the program was built with. Windows take a Settings in
// their constructor, so tests point them at servers on ephemeral ports.
#include <string>
#include <vector>

#include "net/http_client.h"

struct Settings {
  std::string platformBase;      // "http://" + host[:port]
  std::string announcementUrl;
  std::string tutorialVideoUrl;
  std::string supportQQ;
  std::string officialHost;      // WeChat's official-account pages
  std::string shortLinkHost;     // Tencent's short-link service
  std::vector<std::string> connectTo;  // HOST:PORT:ADDR:PORT, applied to every request
  HttpLimits httpLimits;       // applied to every request
  // The followed polls' history file; empty keeps the history in memory only
  // (the programs' command line fills in the default place).
  std::string historyPath;

  // The platform's site as shown in messages: PlatformBase without its scheme.
  std::string platformSiteName() const;

  static Settings fromBuild();
};
