#include "shell/animation_curves.h"

#include <gtest/gtest.h>

namespace brimlode::shell {
namespace {

TEST(AnimationCurves, EaseInOutAndElasticOutMeetTheirKnownPoints) {
  struct Row {
    double t, easeInOut;
  };
  // Reference values of the cubic 0.42, 0, 0.58, 1 (symmetric around the middle).
  for (Row row :
       {Row{0.0, 0.0}, Row{0.25, 0.1291}, Row{0.5, 0.5}, Row{0.75, 0.8709}, Row{1.0, 1.0}}) {
    EXPECT_NEAR(easeInOut(row.t), row.easeInOut, 1e-3) << row.t;
  }
  EXPECT_NEAR(elasticOut(0.0, 0.4), 0.0, 1e-9);
  EXPECT_NEAR(elasticOut(1.0, 0.4), 1.0, 1e-3);
  // The overshoot of the first swing.
  EXPECT_GT(elasticOut(0.2, 0.4), 1.2);
  EXPECT_LT(elasticOut(0.4, 0.4), 1.0);
}

}  // namespace
}  // namespace brimlode::shell
