#pragma once

#include "shell/link_opener.h"

namespace brimlode::shell {

// The desktop's default application for the address's scheme, found and started through GIO.
// The address reaches the handler as one argument, never through a shell.
class GioLinkOpener final : public LinkOpener {
 public:
  bool open(const std::string& address) override;
};

}  // namespace brimlode::shell
