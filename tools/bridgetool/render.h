#pragma once
// A decoded data file as readable UTF-8 text or as JSON: one object per
// record, with the record number, its kind and its fields.

#include <ostream>
#include <string>

#include "tools/bridgetool/decoded.h"
#include "tools/bridgetool/layouts.h"

namespace bridgetool {

std::string RenderText(const DecodedFile& file);
std::string RenderJson(const DecodedFile& file);

// JSON text of one string: control characters escaped, well-formed UTF-8
// written as it is, and every byte that is not UTF-8 as \ufffd, so the text
// is valid JSON whatever the bytes (a file name may be CP866).
std::string JsonString(std::string_view utf8);

// The same renderings record by record, straight to a stream.
class TextSink : public RecordSink {
 public:
  explicit TextSink(std::ostream& out) : out_(out) {}
  void Begin(const std::string& file_name, std::string_view layout, std::size_t records) override;
  void Record(const DecodedRecord& record) override;

 private:
  std::ostream& out_;
};

class JsonSink : public RecordSink {
 public:
  explicit JsonSink(std::ostream& out) : out_(out) {}
  void Begin(const std::string& file_name, std::string_view layout, std::size_t records) override;
  void Record(const DecodedRecord& record) override;
  // Closes the object when it was begun, also after a damaged record.
  void Finish();

 private:
  std::ostream& out_;
  bool begun_ = false;
  std::size_t records_ = 0;
};

}  // namespace bridgetool
