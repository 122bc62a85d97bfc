#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/async/task.h"
#include "platform/http/http_client.h"
#include "platform/secret_bytes.h"

namespace brimlode::data_tools {

// The host of the public k-anonymity range service.
inline constexpr char kDefaultPwnedRangeHost[] = "api.pwnedpasswords.com";
// The largest answer read: larger ones are no answer of the service.
inline constexpr size_t kMaxPwnedRangeBodyBytes = 1'048'576;
inline constexpr size_t kMaxPwnedRangeLines = 50'000;

// The SHA-1 digest of the bytes as 40 upper-case hexadecimal digits; the digest is wiped, and the
// text is a secret of its own.
platform::SecretBytes sha1HexUpper(std::span<const uint8_t> bytes);

// The count of the range answer's line for the 35-digit suffix: 0 when no line matches, -1 when
// the answer is too large or has too many lines. Lines that are no "35 hex digits:1 to 12 digits"
// are passed over; a last empty part after a final "\n" is no line.
int64_t parsePwnedRangeResponse(std::span<const uint8_t> body, std::string_view suffix);

// How often a password occurs in known breaches, asked of the range service through the client
// of one breach check: only the first five digits of its SHA-1 leave the program.
class PwnedRangeQuery {
 public:
  PwnedRangeQuery(platform::HttpClient& client, std::string host)
      : client_(client), host_(std::move(host)) {}

  // The count, or -1 on any failure; never throws. The password's bytes, its digest and the hex
  // text are wiped once the answer is read.
  platform::Task<int64_t> query(const std::string& password);

 private:
  platform::HttpClient& client_;
  std::string host_;
};

// "999", "1.0k", "1000.0k", "1.0 Mio.": the count as a breach result shows it.
std::string formatBreachCount(int64_t count);

}  // namespace brimlode::data_tools
