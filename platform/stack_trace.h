#pragma once

#include <string>
#include <vector>

namespace brimlode::platform {

// The return addresses of a call stack, taken cheaply where an error is made and turned into text
// only when someone reads it.
class StackTrace {
 public:
  StackTrace() = default;

  // The stack of the caller; `skippedFrames` more frames below the caller are left out.
  static StackTrace capture(int skippedFrames = 0);

  // One frame a line, "#i symbol (module+0xoffset)", innermost first: the demangled symbol or
  // two question marks, and only the base name of the module, so that no folder of the machine (a
  // user name in a home folder) is part of the text.
  std::string toString() const;
  bool empty() const { return frames_.empty(); }

 private:
  std::vector<void*> frames_;
};

// The readable form of a C++ symbol or type name ("brimlode::platform::FormatError"), or the name
// as given when it is no mangled name.
std::string demangledName(const char* name);

}  // namespace brimlode::platform
