#pragma once
// A failure no caller handles: the program ends with a run-time error report
// on stderr and the error number as its exit code (see ReportRunTimeError).

#include <exception>
#include <filesystem>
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

// A write the user has no right to make: the file is read-only, or its
// directory (or the whole disk) cannot be written. The code is the system's
// error number (EACCES, EROFS, EPERM), never the EBADF of a write through a
// file opened for reading only.
class WriteProtected : public RunTimeError {
 public:
  enum class What { kFile, kDirectory };
  WriteProtected(int code, What what, const std::string& path, const std::string& detail);
  What what_is_protected() const { return what_; }
  const std::string& path() const { return path_; }
  // "Файл boards.001 защищен от записи" or "Каталог ... доступен только для
  // чтения: результаты можно смотреть и печатать, но не изменять", in UTF-8
  // for the command line and in CP866 for the message window.
  std::string Utf8Message() const;
  std::string Cp866Message() const;

 private:
  What what_;
  std::string path_;
};

// The texts of WriteProtected, for a check made before anything is written.
std::string WriteProtectedFileMessage(const std::string& file_name);  // UTF-8
std::string ReadOnlyDirectoryMessage(const std::string& directory);   // UTF-8

// Throws WriteProtected when error_number says the write is not allowed
// (EACCES, EROFS, EPERM) and RunTimeError otherwise. A path that exists is
// the protected file; one that does not is to be made in a protected directory.
[[noreturn]] void ThrowWriteError(int error_number, const std::string& operation, const std::filesystem::path& path);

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
