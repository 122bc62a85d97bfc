/*
 * Asks a range service how often a password occurs in known breaches and formats the count. The
 * query hashes the password, sends only the hash prefix and looks for the remaining digits in the
 * answer on this side. Parsing goes line by line and passes over malformed ones. Failures end as
 * -1, which stays distinct from 0 for a password that was not found.
 */
#include "data_tools/pwned_range.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <exception>

#include <fmt/format.h>

namespace brimlode::data_tools {

namespace {

constexpr size_t kHashDigits = 40;
constexpr size_t kPrefixDigits = 5;
constexpr size_t kSuffixDigits = kHashDigits - kPrefixDigits;
// Twelve digits reach at most 999,999,999,999, which fits int64_t, so the from_chars result in
// countOfLine needs no overflow check.
constexpr size_t kMaxCountDigits = 12;
constexpr std::chrono::milliseconds kTimeLimit{15'000};

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Lines are split at "\n" only, so a "\r" before it is removed here; left in place, it would fail
// the digit check on the count.
std::string_view trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  const size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

// The count of the line when its hash part is the suffix.
std::optional<int64_t> countOfLine(std::string_view line, std::string_view suffix) {
  line = trimmed(line);
  const size_t colon = line.find(':');
  // A missing colon gives npos and fails the same comparison as a colon in the wrong place. The
  // second test refuses an empty count.
  if (colon != kSuffixDigits || colon + 1 == line.size()) return std::nullopt;
  const std::string_view hash = line.substr(0, colon);
  const std::string_view count = line.substr(colon + 1);
  if (!std::all_of(hash.begin(), hash.end(), isHexDigit)) return std::nullopt;
  if (count.size() > kMaxCountDigits ||
      !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  // Only the line's digits are raised to upper case, so the suffix must already be upper case, as
  // sha1HexUpper gives it.
  if (!std::equal(hash.begin(), hash.end(), suffix.begin(), suffix.end(),
                  [](char a, char b) { return upper(a) == b; })) {
    return std::nullopt;
  }
  int64_t value = 0;
  std::from_chars(count.data(), count.data() + count.size(), value);
  return value;
}

}  // namespace

platform::SecretBytes sha1HexUpper(std::span<const uint8_t> bytes) {
  std::array<uint8_t, SHA_DIGEST_LENGTH> digest{};
  SHA1(bytes.data(), bytes.size(), digest.data());
  platform::SecretBytes hex(kHashDigits);
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < digest.size(); ++i) {
    // The high half of the byte comes first: 0xAF becomes 'A' and then 'F'.
    hex.data()[2 * i] = static_cast<uint8_t>(kDigits[digest[i] >> 4]);
    hex.data()[2 * i + 1] = static_cast<uint8_t>(kDigits[digest[i] & 0x0F]);
  }
  OPENSSL_cleanse(digest.data(), digest.size());
  return hex;
}

int64_t parsePwnedRangeResponse(std::span<const uint8_t> body, std::string_view suffix) {
  if (body.size() > kMaxPwnedRangeBodyBytes) return -1;
  const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
  size_t lines = std::count(text.begin(), text.end(), '\n');
  // A last line without "\n" counts as well: "a\nb" and "a\nb\n" both hold two lines.
  if (!text.empty() && text.back() != '\n') ++lines;
  if (lines > kMaxPwnedRangeLines) return -1;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // The first matching line ends the search, and later ones are not read.
    if (std::optional<int64_t> count = countOfLine(text.substr(start, end - start), suffix)) {
      return *count;
    }
    start = end + 1;
  }
  return 0;
}

platform::Task<int64_t> PwnedRangeQuery::query(const std::string& password) {
  try {
    // The inner scope destroys this copy of the password before the request is built; only the hex
    // text lives on.
    platform::SecretBytes hex = [&] {
      const platform::SecretBytes bytes = platform::SecretBytes::fromText(password);
      return sha1HexUpper(bytes.view());
    }();
    const std::string_view hash = hex.textView();
    // A view into hex, which therefore has to stay alive until the answer has been parsed.
    const std::string_view suffix = hash.substr(kPrefixDigits);
    platform::HttpRequest request{
        .url = "https://" + host_ + "/range/" + std::string(hash.substr(0, kPrefixDigits)),
        .headers = {{"User-Agent", "Brimlode-PasswordManager"}},
        .timeLimit = kTimeLimit,
        .maxBodyBytes = kMaxPwnedRangeBodyBytes,
    };
    platform::Task<platform::HttpResponse> sending = client_.send(std::move(request));
    platform::HttpResponse response = co_await sending;
    const int64_t count =
        response.status == 200 ? parsePwnedRangeResponse(response.body, suffix) : -1;
    OPENSSL_cleanse(response.body.data(), response.body.size());
    co_return count;
  } catch (const std::exception&) {
    co_return -1;
  }
}

std::string formatBreachCount(int64_t count) {
  // Halves round up on the exact value: tenths in integers, never through a binary fraction.
  auto tenths = [count](int64_t unit) { return (count * 10 + unit / 2) / unit; };
  // The unit is chosen before rounding, so 999,950 gives 10,000 tenths and shows as "1000.0k".
  // 1,250 gives (12,500 + 500) / 1,000 = 13 tenths, "1.3k".
  if (count > 999'999) {
    const int64_t t = tenths(1'000'000);
    return fmt::format("{}.{} Mio.", t / 10, t % 10);
  }
  if (count < 1'000) return std::to_string(count);
  const int64_t t = tenths(1'000);
  return fmt::format("{}.{}k", t / 10, t % 10);
}

}  // namespace brimlode::data_tools
