#pragma once

#include <exception>
#include <string>

namespace brimlode::shell {

// Where the error hooks hand what nobody caught: the crash reporter, once it is set up. `report`
// must return at once (it queues; it never waits) and must not throw.
class CrashSink {
 public:
  virtual ~CrashSink() = default;
  virtual void report(std::exception_ptr error, const std::string& stackTrace) noexcept = 0;
};

// Makes `sink` the one the error hooks report to; nullptr restores the default, which writes a
// diagnostic line (debug builds only). The sink must outlive its installation.
void setCrashSink(CrashSink* sink);
CrashSink& currentCrashSink();

}  // namespace brimlode::shell
