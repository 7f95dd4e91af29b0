#pragma once
// A data file decoded into named fields, record by record, ready to be shown
// as text or as JSON. Texts are UTF-8 here: the decoders convert from CP866.

#include <cstdint>
#include <string>
#include <vector>

namespace bridgetool {

struct Value {
  enum class Kind { kInteger, kReal, kText, kBoolean, kList };
  Kind kind = Kind::kInteger;
  long long integer = 0;
  long double real = 0;
  std::string text;  // UTF-8
  bool boolean = false;
  std::vector<Value> list;

  static Value Integer(long long v) { return {Kind::kInteger, v, 0, {}, false, {}}; }
  static Value Real(long double v) { return {Kind::kReal, 0, v, {}, false, {}}; }
  static Value Text(std::string v) { return {Kind::kText, 0, 0, std::move(v), false, {}}; }
  static Value Boolean(bool v) { return {Kind::kBoolean, 0, 0, {}, v, {}}; }
  static Value List(std::vector<Value> v) { return {Kind::kList, 0, 0, {}, false, std::move(v)}; }
};

struct Field {
  std::string name;
  Value value;
};

struct DecodedRecord {
  std::size_t number = 0;  // record number in the file
  std::string kind;        // "header", "pair", "traveller record", ...
  std::vector<Field> fields;

  void Add(std::string name, Value value) { fields.push_back({std::move(name), std::move(value)}); }
};

struct DecodedFile {
  std::string file;    // the file name as given
  std::string layout;  // which layout the name selected
  std::vector<DecodedRecord> records;
};

}  // namespace bridgetool
