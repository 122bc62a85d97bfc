/*
 * Computes animation curves in closed form or by bisection, with times outside 0..1 clamped first.
 */
#include "shell/animation_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace brimlode::shell {

namespace {

double bezierCoordinate(double p1, double p2, double s) {
  const double u = 1.0 - s;
  return 3.0 * u * u * s * p1 + 3.0 * u * s * s * p2 + s * s * s;
}

}  // namespace

double cubicBezier(double x1, double y1, double x2, double y2, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // x(s) rises monotonically for control points within 0..1: bisect for the s with x(s) = t.
  double low = 0.0;
  double high = 1.0;
  // Forty halvings narrow the interval to 2^-40, about 1e-12.
  for (int step = 0; step < 40; ++step) {
    const double middle = (low + high) / 2.0;
    if (bezierCoordinate(x1, x2, middle) < t) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return bezierCoordinate(y1, y2, (low + high) / 2.0);
}

double easeInOut(double t) { return cubicBezier(0.42, 0.0, 0.58, 1.0, t); }

double elasticOut(double t, double period) {
  t = std::clamp(t, 0.0, 1.0);
  // A quarter period back puts the sine at -1 for t = 0, so the curve starts at 1 - 1 = 0. By t =
  // 1 the swing has shrunk to at most 2^-10 around 1. The period must not be zero.
  const double shift = period / 4.0;
  return std::pow(2.0, -10.0 * t) * std::sin((t - shift) * 2.0 * std::numbers::pi / period) + 1.0;
}

}  // namespace brimlode::shell
