#pragma once
// A failure no caller handles: the program ends with a run-time error report
// on stderr and the error number as its exit code (see ReportRunTimeError).

#include <exception>
#include <stdexcept>
#include <string>

namespace archive {

class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Throws RunTimeError for the current errno, naming the operation and the file.
[[noreturn]] void ThrowIoError(const std::string& operation, const std::string& path);
[[noreturn]] void ThrowIoError(int error_number, const std::string& operation, const std::string& path);

// Writes "Runtime error <code>: <what>" to stderr and returns the exit code a
// main() should end with (1 when the code does not fit an exit status).
int ReportRunTimeError(const RunTimeError& error);

// The run-time error of an exception that escaped every caller: a
// RunTimeError as it is, running out of memory as error 203 (heap
// overflow), any other exception as error 217 with its text.
RunTimeError AsRunTimeError(std::exception_ptr escaped);

inline constexpr int kHeapOverflowError = 203;
inline constexpr int kUnhandledExceptionError = 217;

}  // namespace archive
