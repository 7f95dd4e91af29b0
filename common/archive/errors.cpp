/*
 * Turns system error numbers and escaped exceptions into RunTimeError, and a RunTimeError into a
 * report and an exit code. The throwing functions build one text from the operation, the path and
 * the system's message; ThrowWriteError also decides whether a file or its directory is to blame,
 * which later selects the user's message.
 */
#include "common/archive/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/archive/cp866.h"

namespace archive {

void ThrowIoError(int error_number, const std::string& operation, const std::string& path) {
  throw RunTimeError(error_number, operation + " \"" + path + "\": " + std::strerror(error_number));
}

void ThrowIoError(const std::string& operation, const std::string& path) {
  // With errno at 0 the error becomes EIO, so a failure is not reported under the code for
  // success.
  ThrowIoError(errno != 0 ? errno : EIO, operation, path);
}

WriteProtected::WriteProtected(int code, What what, const std::string& path, const std::string& detail)
    : RunTimeError(code, detail), what_(what), path_(path) {}

std::string WriteProtectedFileMessage(const std::string& file_name) {
  return "Файл " + file_name + " защищен от записи";
}

std::string ReadOnlyDirectoryMessage(const std::string& directory) {
  return "Каталог " + directory + " доступен только для чтения: результаты можно смотреть и печатать, но не изменять";
}

std::string WriteProtected::Utf8Message() const {
  std::filesystem::path p(path_);
  // A file is named without its folder, a directory by its whole path, and an empty path as ".".
  if (what_ == What::kFile) return WriteProtectedFileMessage(p.filename().string());
  return ReadOnlyDirectoryMessage(p.empty() ? std::string(".") : p.string());
}

std::string WriteProtected::Cp866Message() const { return ToCp866(Utf8Message()); }

void ThrowWriteError(int error_number, const std::string& operation, const std::filesystem::path& path) {
  std::string detail = operation + " \"" + path.string() + "\": " + std::strerror(error_number);
  if (error_number != EACCES && error_number != EROFS && error_number != EPERM)
    throw RunTimeError(error_number, detail);
  std::error_code ec;
  // A read-only disk is the directory's matter, whichever file was asked for.
  if (error_number != EROFS && std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec))
    throw WriteProtected(error_number, WriteProtected::What::kFile, path.string(), detail);
  // A missing "data/boards.001" blames "data", and a bare "boards.001" blames ".".
  std::filesystem::path dir = std::filesystem::is_directory(path, ec) ? path : path.parent_path();
  throw WriteProtected(error_number, WriteProtected::What::kDirectory, dir.empty() ? "." : dir.string(), detail);
}

int ReportRunTimeError(const RunTimeError& error) {
  std::fprintf(stderr, "Runtime error %d: %s\n", error.code(), error.what());
  int code = error.code();
  // An exit status holds only 8 bits, so 256 would come out as 0 and look like success. Code 203
  // passes unchanged; 0, -1 and 256 give 1.
  return (code > 0 && code < 256) ? code : 1;
}

// The pointer must hold an exception, as rethrowing a null one is undefined. The handlers run from
// the special types to the general, since RunTimeError and bad_alloc are std::exceptions too. The
// result is a plain RunTimeError: a WriteProtected keeps its code and text but loses its path.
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
