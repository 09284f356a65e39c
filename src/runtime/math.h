#pragma once

#include <cstdint>

namespace runtime {

double Abs(double x);
double Floor(double x);
double Ceil(double x);
// Halves round away from zero: Round(0.5) = 1, Round(-2.5) = -3.
double Round(double x);
double Pow(double x, double y);
double Min(double a, double b);

// Double to Int32: truncation toward zero; NaN gives 0; values outside the range saturate.
std::int32_t ToInt32(double x);

} // namespace runtime
