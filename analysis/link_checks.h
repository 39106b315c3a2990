#pragma once
// The checks a pasted vote link must pass before anything is fetched, and the
// hosts that decide whether it is fetched at all. GBK byte strings.
#include <string>
#include <string_view>

namespace analysis {

enum class LinkVerdict { Accepted, TooShort, NoScheme };

// The pasted text without the blanks and line breaks that a copy from a phone
// brings at either end; words before the link stay.
std::string pastedLink(std::string_view pasted);

// Shorter than 8 bytes, or no "http://" / "https://" within the first 30.
LinkVerdict checkLink(std::string_view link);

// The first 30 bytes of the link as pasted, where its host is looked for.
std::string_view linkPrefix(std::string_view link);

// Whether the prefix names the official article host or the short-link host.
bool namesWeChatHost(std::string_view prefix, std::string_view officialHost, std::string_view shortLinkHost);

// "http:" + everything after the first "https:"; whatever stood before it is dropped.
std::string plainHttpLink(std::string_view link);

// Whether a link points at the short-link service, as a redirect there is followed once.
bool isShortLink(std::string_view link, std::string_view shortLinkHost);

}  // namespace analysis
