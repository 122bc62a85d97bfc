#pragma once

namespace brimlode::shell {

// The animation curves of the screens, from the controller value t in 0..1 to the curve's value.

// A cubic Bézier from (0, 0) to (1, 1) through the control points (x1, y1) and (x2, y2).
double cubicBezier(double x1, double y1, double x2, double y2, double t);
// The ease-in-out curve 0.42, 0, 0.58, 1.
double easeInOut(double t);
// Overshoots and settles on 1; `period` is the length of one swing.
double elasticOut(double t, double period);

}  // namespace brimlode::shell
