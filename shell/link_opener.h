#pragma once

#include <string>

namespace brimlode::shell {

// Opens web addresses in the desktop's handler for their scheme.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Parses the address and opens it only when the desktop has a handler for its scheme; an
  // unparsable address or one without a handler opens nothing. True when it was handed over.
  virtual bool open(const std::string& address) = 0;
};

}  // namespace brimlode::shell
