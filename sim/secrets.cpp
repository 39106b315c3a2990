/*
 * Hashes passwords with salted PBKDF2-HMAC-SHA256 into a self-describing text form, checks
 * passwords against that form, and makes random session tokens and their SHA-256 digests, all
 * written as lowercase hex. OpenSSL supplies the randomness, the key derivation and the
 * constant-time comparison; its failures surface as std::runtime_error.
 */
#include "sim/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>
#include <vector>

namespace sim {

namespace {

constexpr int kIterations = 100000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string toHex(const unsigned char* data, size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

// Reads two digits per byte, as toHex writes them. A trailing odd digit is dropped, and an empty
// string gives no bytes.
std::vector<unsigned char> fromHex(std::string_view hex) {
  std::vector<unsigned char> out;
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<unsigned char>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  }
  return out;
}

std::vector<unsigned char> randomBytes(size_t count) {
  std::vector<unsigned char> bytes(count);
  if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) throw std::runtime_error("RAND_bytes failed");
  return bytes;
}

// Always produces kHashBytes of output, whatever iteration count a stored hash asks for.
std::vector<unsigned char> derive(std::string_view password, const std::vector<unsigned char>& salt, int iterations) {
  std::vector<unsigned char> hash(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(hash.size()),
                        hash.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return hash;
}

}  // namespace

std::string hashPassword(std::string_view password) {
  const auto salt = randomBytes(kSaltBytes);
  const auto hash = derive(password, salt, kIterations);
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
         toHex(hash.data(), hash.size());
}

bool passwordMatches(std::string_view password, std::string_view stored) {
  // Each search starts after the previous '$', so all three must be present, in order, or the
  // check fails before any derivation.
  const size_t first = stored.find('$');
  const size_t second = stored.find('$', first + 1);
  const size_t third = stored.find('$', second + 1);
  if (first == std::string_view::npos || second == std::string_view::npos || third == std::string_view::npos) {
    return false;
  }
  // The count is read from the stored text, so hashes written with another iteration count still
  // verify; a non-numeric count makes std::stoi throw.
  const int iterations = std::stoi(std::string(stored.substr(first + 1, second - first - 1)));
  const auto salt = fromHex(stored.substr(second + 1, third - second - 1));
  const auto expected = fromHex(stored.substr(third + 1));
  const auto actual = derive(password, salt, iterations);
  // The size check comes first because CRYPTO_memcmp compares a fixed length, in time independent
  // of where the bytes differ.
  return expected.size() == actual.size() && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

std::string newToken() {
  const auto bytes = randomBytes(16);
  return toHex(bytes.data(), bytes.size());
}

std::string tokenDigest(std::string_view token) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
  return toHex(digest, sizeof digest);
}

}  // namespace sim
