#pragma once

#include <string>

namespace brimlode::sharing {

// Hands a text to the desktop's way of sending it on.
class ShareLauncher {
 public:
  virtual ~ShareLauncher() = default;
  // Whether there is anything to hand a text to.
  virtual bool available() const = 0;
  // False when the hand-over failed.
  virtual bool share(const std::string& text) = 0;
};

// "mailto:?body=" + the text percent-encoded.
std::string mailShareUri(const std::string& text);

// A new mail with the text as its body in the default mail program.
class MailShareLauncher final : public ShareLauncher {
 public:
  bool available() const override;
  bool share(const std::string& text) override;
};

}  // namespace brimlode::sharing
