#pragma once
#include <sstream>
#include <string>

namespace zibbly {

/// A minimal JSON object writer for the run report: keys in insertion order,
/// strings escaped, nested objects by begin/end.
class JsonWriter {
 public:
  JsonWriter& key(const std::string& k);
  JsonWriter& value(const std::string& s);
  JsonWriter& value(const char* s) { return value(std::string(s)); }
  JsonWriter& value(double d);
  JsonWriter& value(long long i);
  JsonWriter& value(int i) { return value(static_cast<long long>(i)); }
  JsonWriter& value(bool b);
  JsonWriter& beginObject();
  JsonWriter& endObject();
  std::string str() const { return out_.str(); }
  static std::string escape(const std::string& s);

 private:
  void separator();
  std::ostringstream out_;
  bool needComma_ = false;
  bool afterKey_ = false;
};

}  // namespace zibbly
