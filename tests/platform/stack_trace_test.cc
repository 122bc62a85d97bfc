/*
 * Captures stack traces and checks their printed form line by line, then checks that an exception
 * carries the stack of the place where it was made and that copies of it keep that stack.
 */
#include "platform/stack_trace.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/brimlode_exception.h"

namespace brimlode::platform {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Nests `depth` calls before the error is made, so that its stack is deeper than the test's.
[[gnu::noinline]] FormatError madeDeep(int depth) {
  if (depth == 0) return FormatError("made deep");
  FormatError error = madeDeep(depth - 1);
  asm volatile("");  // keeps the call from becoming a jump
  return error;
}

TEST(StackTraceTest, FramesAreNumberedWithSymbolAndTheModulesBaseNameOnly) {
  const std::vector<std::string> lines = linesOf(StackTrace::capture().toString());
  ASSERT_FALSE(lines.empty());
  const std::regex frame(R"(#(\d+) (.+) \(([^/()]+)\+0x[0-9a-f]+\)|#(\d+) \?\? \(\?\?\))");
  bool namedLibcFrame = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(lines[i], parts, frame)) << lines[i];
    EXPECT_EQ(parts[1].matched ? parts[1].str() : parts[4].str(), std::to_string(i));
    EXPECT_EQ(lines[i].find('/'), std::string::npos) << "a folder in " << lines[i];
    // The program is started from libc, so at least one frame there should resolve to a symbol.
    if (parts[3].str().rfind("libc.so", 0) == 0 && parts[2].str() != "??") namedLibcFrame = true;
  }
  EXPECT_TRUE(namedLibcFrame) << "no frame named its symbol";
}

TEST(StackTraceTest, TheProgramsExceptionsKeepTheStackWhereTheyWereMade) {
  const size_t here = linesOf(StackTrace::capture().toString()).size();
  const FormatError error = madeDeep(12);
  // madeDeep(12) calls itself down to depth 0, which adds 13 frames above this test; at least 12
  // more than `here` are required.
  EXPECT_GE(linesOf(error.stackTrace().toString()).size(), here + 12);
  const FormatError copy = error;
  EXPECT_EQ(copy.stackTrace().toString(), error.stackTrace().toString());
}

}  // namespace
}  // namespace brimlode::platform
