#include "common/archive/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace archive {

void ThrowIoError(int error_number, const std::string& operation, const std::string& path) {
  throw RunTimeError(error_number,
                     operation + " \"" + path + "\": " + std::strerror(error_number));
}

void ThrowIoError(const std::string& operation, const std::string& path) {
  ThrowIoError(errno != 0 ? errno : EIO, operation, path);
}

int ReportRunTimeError(const RunTimeError& error) {
  std::fprintf(stderr, "Runtime error %d: %s\n", error.code(), error.what());
  int code = error.code();
  return (code > 0 && code < 256) ? code : 1;
}

RunTimeError AsRunTimeError(std::exception_ptr escaped) {
  try {
    std::rethrow_exception(escaped);
  } catch (const RunTimeError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return RunTimeError(kHeapOverflowError, "Heap overflow");
  } catch (const std::exception& error) {
    return RunTimeError(kUnhandledExceptionError, error.what());
  } catch (...) {
    return RunTimeError(kUnhandledExceptionError, "Unhandled exception");
  }
}

}  // namespace archive
