#pragma once
// Password hashes and session tokens. Passwords are kept only as salted
// PBKDF2-HMAC-SHA256 hashes; tokens only as their SHA-256.
#include <string>
#include <string_view>

namespace sim {

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh random salt.
std::string hashPassword(std::string_view password);
bool passwordMatches(std::string_view password, std::string_view stored);

// 16 random bytes as 32 lowercase hex digits.
std::string newToken();
std::string tokenDigest(std::string_view token);

}  // namespace sim
