#pragma once
#include <memory>
#include <string>

namespace zibbly {

/// Builds the run report's JSON object with nlohmann-json: keys in insertion
/// order (a repeated key keeps its first place and takes the new value),
/// nested objects by begin/end, numbers that are not finite as null.
///
/// str() is always valid UTF-8: bytes that are not (a stored key or value
/// can hold anything) come out as U+FFFD.
class JsonWriter {
 public:
  JsonWriter();
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  JsonWriter& key(const std::string& k);
  JsonWriter& value(const std::string& s);
  JsonWriter& value(const char* s) { return value(std::string(s)); }
  /// Written with six significant digits, as the report always had them.
  JsonWriter& value(double d);
  JsonWriter& value(long long i);
  JsonWriter& value(int i) { return value(static_cast<long long>(i)); }
  JsonWriter& value(bool b);
  JsonWriter& beginObject();
  JsonWriter& endObject();
  /// The object on one line.
  std::string str() const;

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
};

}  // namespace zibbly
