#pragma once
// A fixture whose client talks to the raw test server, and the header lines
// its requests are compared with, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "support/raw_test_server.h"

class RawWireTest : public ::testing::Test {
 protected:
  std::string site() const { return "127.0.0.1:" + std::to_string(server.port()); }
  std::string host() const { return "Host: " + site(); }
  std::string referer(const char* path) const { return "Referer: " + server.url(path); }

  static constexpr const char* kAccept = "Accept: text/html, */*";
  static constexpr const char* kForm = "Content-Type: application/x-www-form-urlencoded";

  // First, so that members of a derived fixture can name its address.
  RawTestServer server;
};
