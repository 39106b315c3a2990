#pragma once
// What the platform's answer to a vote task says. GBK bytes as received.
#include <string>
#include <string_view>

namespace publishing {

// The platform's word for a published task, anywhere in the answer.
bool isPublishedAnswer(std::string_view answer);

// The platform's reason, written inside <script>alert("…");</script>: cut from
// the 1000 bytes after the first start marker (after byte 15 when there is
// none), up to the first end marker within them; empty without one.
std::string platformReason(std::string_view answer);

// Whether a failure text stands for a 302 answer, which the platform sends
// once a task is published.
bool isPublishedRedirect(std::string_view failureText);

}  // namespace publishing
