/*
 * Masks sensitive runs in report texts and reduces a stack trace to a hash that groups equal
 * errors. Both functions pass their input through compiled GLib patterns, each working on the
 * result of the one before, so the order shapes the result. The patterns are function statics,
 * compiled at the first call and then reused.
 */
#include "shell/crash_redaction.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "platform/sha256.h"

namespace brimlode::shell {

namespace {

// A compiled pattern. Texts are matched as bytes, so that an error text that is no valid UTF-8
// is still redacted.
class Pattern {
 public:
  Pattern(const char* pattern, GRegexCompileFlags flags = GRegexCompileFlags(0)) {
    GError* error = nullptr;
    regex_ =
        g_regex_new(pattern, GRegexCompileFlags(flags | G_REGEX_RAW), GRegexMatchFlags(0), &error);
    if (regex_ == nullptr) {
      // The message is copied first because g_clear_error frees it.
      std::string message = error != nullptr ? error->message : "unknown error";
      g_clear_error(&error);
      throw std::logic_error("bad pattern " + std::string(pattern) + ": " + message);
    }
  }
  ~Pattern() { g_regex_unref(regex_); }
  // Each Pattern owns one reference to its regex; a copy would release it twice.
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  // Every match replaced by the literal text.
  std::string replace(std::string_view text, const char* replacement) const {
    GError* error = nullptr;
    // The length is passed because a string_view need not end in a zero byte; the unique_ptr frees
    // GLib's buffer after the return has copied it.
    std::unique_ptr<char, decltype(&g_free)> replaced(
        g_regex_replace_literal(regex_, text.data(), gssize(text.size()), 0, replacement,
                                GRegexMatchFlags(0), &error),
        &g_free);
    if (replaced == nullptr) {
      g_clear_error(&error);
      throw std::runtime_error("pattern replacement failed");
    }
    return replaced.get();
  }

 private:
  GRegex* regex_ = nullptr;
};

struct Redaction {
  Pattern pattern;
  const char* replacement;
};

std::string trimmed(std::string_view text) {
  const char* blanks = " \t\r\n\v\f";
  size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return "";
  size_t end = text.find_last_not_of(blanks);
  return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace

std::string redactSensitiveText(std::string_view text) {
  if (text.empty()) return std::string(text);
  static const Redaction redactions[] = {
      {{R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})"}, "[email-redacted]"},
      {{R"(eyJ[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+\.[A-Za-z0-9_\-]+)"}, "[jwt-redacted]"},
      {{R"(Bearer\s+[A-Za-z0-9_\-\.]+)", G_REGEX_CASELESS}, "Bearer [redacted]"},
      {{R"([A-Za-z0-9+/]{32,}={0,2})"}, "[base64-redacted]"},
      {{R"(\b[a-fA-F0-9]{32,}\b)"}, "[hex-redacted]"},
  };
  std::string redacted(text);
  // "Bearer eyJa.b.c" first becomes "Bearer [jwt-redacted]"; the bearer pattern then leaves it
  // alone, because "[" cannot start a token.
  for (const Redaction& redaction : redactions) {
    redacted = redaction.pattern.replace(redacted, redaction.replacement);
  }
  return redacted;
}

std::string stackFingerprint(std::string_view stackTrace, std::string_view typeName) {
  // Anchored at the start of the line without multi-line matching: it matches once at most.
  static const Pattern frameNumber(R"(^#\d+\s+)");
  static const Pattern parenthesised(R"(\s*\([^)]*\)\s*)");
  static const Pattern position(R"(:\d+(?::\d+)?\b)");
  std::string buffer = std::string(typeName) + "\n";
  size_t start = 0;
  while (start <= stackTrace.size()) {
    size_t end = stackTrace.find('\n', start);
    // The last line may lack a newline: start then moves past the size, which ends the loop.
    if (end == std::string_view::npos) end = stackTrace.size();
    std::string line = trimmed(stackTrace.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    // "#3  foo(int) file.cc:12:5" becomes "foo(int) file.cc:12:5", then "foo file.cc:12:5", then
    // "foo file.cc".
    line = frameNumber.replace(line, "");
    line = parenthesised.replace(line, " ");
    line = trimmed(position.replace(line, ""));
    if (!line.empty()) buffer += line + "\n";
  }
  return platform::sha256Hex(buffer);
}

}  // namespace brimlode::shell
