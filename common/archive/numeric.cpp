/*
 * Computes logarithms and powers through the natural logarithm, refusing arguments outside its
 * domain.
 */
#include "common/archive/numeric.h"

#include <cmath>
#include <string>

#include "common/archive/errors.h"

namespace archive {

namespace {
constexpr int kInvalidFloatingPointError = 207;
}

double Log10(double x) {
  // Written as a negation so that NaN is refused too; x <= 0 would let it through.
  if (!(x > 0))
    throw RunTimeError(kInvalidFloatingPointError,
                       "Invalid floating point operation: logarithm of " + std::to_string(x));
  return std::log(x) * 0.4342944819;
}

double Log10Int(long n) { return Log10(static_cast<double>(n)); }

double Power(double x, double y) {
  // Zero is answered here because its logarithm is not finite.
  if (x == 0 && y > 0) return 0;
  if (!(x > 0))
    throw RunTimeError(kInvalidFloatingPointError, "Invalid floating point operation: power of " + std::to_string(x));
  return std::exp(y * std::log(x));
}

}  // namespace archive
