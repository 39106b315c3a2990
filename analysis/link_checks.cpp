/*
 * Checks a pasted vote link byte by byte, without decoding it. It trims the link, tests its length
 * and scheme, and takes the 30-byte prefix where hosts are looked for. It also rewrites https to
 * http, which fetchArticle does before it looks for the short-link host.
 */
#include "analysis/link_checks.h"

#include "net/text.h"

namespace analysis {

namespace {
constexpr size_t kPrefixBytes = 30;
constexpr size_t kShortestLink = 8;
}  // namespace

std::string pastedLink(std::string_view pasted) { return text::trimmed(pasted); }

LinkVerdict checkLink(std::string_view link) {
  if (link.size() < kShortestLink) return LinkVerdict::TooShort;
  const std::string_view prefix = linkPrefix(link);
  // The scheme may stand anywhere in the prefix, so words before the link are accepted, but a
  // scheme that starts past byte 22 cannot fit wholly in the first 30 bytes.
  if (!text::contains(prefix, "http://") && !text::contains(prefix, "https://")) return LinkVerdict::NoScheme;
  return LinkVerdict::Accepted;
}

std::string_view linkPrefix(std::string_view link) { return link.substr(0, kPrefixBytes); }

bool namesWeChatHost(std::string_view prefix, std::string_view officialHost, std::string_view shortLinkHost) {
  return text::contains(prefix, officialHost) || text::contains(prefix, shortLinkHost);
}

std::string plainHttpLink(std::string_view link) {
  const long long length = static_cast<long long>(link.size());
  return "http:" + text::sliceAt(link, "https:", 6, length - 6);
}

bool isShortLink(std::string_view link, std::string_view shortLinkHost) {
  return text::contains(link, "http://" + std::string(shortLinkHost));
}

}  // namespace analysis
