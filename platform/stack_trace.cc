/*
 * Works in two stages: capture() only stores raw return addresses, and toString() later looks each
 * one up with dladdr and demangles its symbol. The lookup needs the modules that were loaded at
 * capture to be loaded still.
 */
#include "platform/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>

namespace brimlode::platform {

namespace {

// A deeper stack loses its outermost frames.
constexpr int kMaxFrames = 64;
// What a frame shows for a symbol or module that cannot be named.
constexpr const char* kUnknown =
    "?"
    "?";

std::string baseName(const char* path) {
  std::string text(path);
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// The offset counts from the module's load address, so it stays the same when the module is loaded
// elsewhere: address 0x7f0000001a2b in a module at 0x7f0000000000 gives "+0x1a2b".
std::string frameText(void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
    return fmt::format("{} ({})", kUnknown, kUnknown);
  const std::string symbol = info.dli_sname != nullptr ? demangledName(info.dli_sname) : kUnknown;
  const auto offset =
      reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
  return fmt::format("{} ({}+0x{:x})", symbol, baseName(info.dli_fname), offset);
}

}  // namespace

std::string demangledName(const char* name) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter; on failure it
  // returns null.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

// With skippedFrames 1 and 10 addresses found, the loop starts at index 2 and keeps 8.
StackTrace StackTrace::capture(int skippedFrames) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  StackTrace trace;
  // Frame 0 is this function.
  for (int i = 1 + skippedFrames; i < count; ++i) trace.frames_.push_back(frames[i]);
  return trace;
}

std::string StackTrace::toString() const {
  std::string text;
  for (size_t i = 0; i < frames_.size(); ++i) {
    text += fmt::format("#{} {}\n", i, frameText(frames_[i]));
  }
  return text;
}

}  // namespace brimlode::platform
