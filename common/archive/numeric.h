#pragma once
// The logarithm and power of the rating figures, with the run time's
// refusal of a logarithm or a power of a value that is not positive
// (run-time error 207, invalid floating point operation).

namespace archive {

double Log10(double x);
double Log10Int(long n);
double Power(double x, double y);

}  // namespace archive
