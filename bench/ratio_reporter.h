#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brimlode::bench {

// Console output as usual, and the ratio of the mean real times of two benchmarks at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter(std::string numerator, std::string denominator, std::string label)
      : numerator_(std::move(numerator)),
        denominator_(std::move(denominator)),
        label_(std::move(label)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printRatio() const {
    auto numerator = realTimes_.find(numerator_);
    auto denominator = realTimes_.find(denominator_);
    if (numerator == realTimes_.end() || denominator == realTimes_.end() ||
        denominator->second <= 0) {
      return;
    }
    std::printf("%s (real time): %.3f\n", label_.c_str(), numerator->second / denominator->second);
  }

 private:
  std::string numerator_;
  std::string denominator_;
  std::string label_;
  std::map<std::string, double> realTimes_;
};

// Runs the benchmarks of the program with the reporter and prints the ratio.
inline int runWithRatio(int argc, char** argv, RatioReporter reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio();
  benchmark::Shutdown();
  return 0;
}

}  // namespace brimlode::bench
