/*
 * Captures stderr around two log calls and compares it with the exact expected lines when
 * BRIMLODE_DEBUG_LOG is defined, and with an empty text otherwise.
 */
#include "platform/logger.h"

#include <gtest/gtest.h>

namespace brimlode::platform {
namespace {

TEST(LoggerTest, WritesNamedLinesOnlyInDebugBuilds) {
  ::testing::internal::CaptureStderr();
  Logger("VaultService").warning("save failed — retrying");
  Logger("Async").info("started");
  std::string written = ::testing::internal::GetCapturedStderr();
#ifdef BRIMLODE_DEBUG_LOG
  EXPECT_EQ(written, "[VaultService] WARNING: save failed — retrying\n[Async] INFO: started\n");
#else
  EXPECT_EQ(written, "");
#endif
}

}  // namespace
}  // namespace brimlode::platform
