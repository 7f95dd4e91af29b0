/*
 * Checks how escaped exceptions map to run-time errors, and the results and refusals of the
 * logarithm and power functions.
 */
#include "common/archive/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "common/archive/numeric.h"

namespace archive {
namespace {

// Catches whatever f throws, whatever its type, as the top of a program would. It returns null
// when f throws nothing, which AsRunTimeError cannot take, so each case must throw.
std::exception_ptr Thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

TEST(Errors, EveryEscapedExceptionBecomesARunTimeError) {
  struct Case {
    std::function<void()> thrower;
    int code;
    std::string what;
  };
  const Case cases[] = {
      {[] { throw RunTimeError(2, "File not found"); }, 2, "File not found"},
      {[] { throw std::bad_alloc(); }, kHeapOverflowError, "Heap overflow"},
      {[] { throw std::invalid_argument("short record"); }, kUnhandledExceptionError, "short record"},
      {[] { throw 42; }, kUnhandledExceptionError, "Unhandled exception"},
  };
  for (const auto& c : cases) {
    RunTimeError error = AsRunTimeError(Thrown(c.thrower));
    EXPECT_EQ(error.code(), c.code) << c.what;
    EXPECT_EQ(std::string(error.what()), c.what);
  }
}

TEST(Numeric, LogarithmsAndPowers) {
  EXPECT_NEAR(Log10(1000.0), 3.0, 1e-9);
  // The expected value has five decimals, hence the wider tolerance.
  EXPECT_NEAR(Log10Int(2), 0.30103, 1e-5);
  EXPECT_NEAR(Power(2.0, 10.0), 1024.0, 1e-9);
  // A zero base is accepted with a positive exponent, although the logarithm of zero is refused.
  EXPECT_EQ(Power(0.0, 2.0), 0.0);
  EXPECT_THROW(Log10(0.0), RunTimeError);
  EXPECT_THROW(Power(-2.0, 0.5), RunTimeError);
}

}  // namespace
}  // namespace archive
