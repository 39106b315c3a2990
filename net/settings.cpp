/*
 * Builds the program's Settings from build-time constants and derives the platform's site name
 * shown in messages.
 */
#include "net/settings.h"

#include "build_settings.h"

#include <string_view>

std::string Settings::platformSiteName() const {
  std::string_view base = platformBase;
  if (const size_t scheme = base.find("://"); scheme != std::string_view::npos) base.remove_prefix(scheme + 3);
  return std::string(base.substr(0, base.find('/')));
}

Settings Settings::fromBuild() {
  Settings settings{build_settings::platformBase, build_settings::announcementUrl, build_settings::tutorialVideoUrl,
                    build_settings::supportQQ,    build_settings::officialHost,    build_settings::shortLinkHost,
                    {},
                    {},
                    {}};
  std::string_view list = build_settings::connectTo;
  // Splits at ';' and skips empty entries, so "a;;b;" gives "a" and "b".
  while (!list.empty()) {
    const size_t end = list.find(';');
    std::string_view entry = list.substr(0, end);
    if (!entry.empty()) settings.connectTo.emplace_back(entry);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return settings;
}
