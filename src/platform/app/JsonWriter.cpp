#include "platform/app/JsonWriter.hpp"

#include <cmath>
#include <cstdio>

namespace zibbly {

std::string JsonWriter::escape(const std::string& s) {
  std::string o = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          o += buf;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o + "\"";
}

void JsonWriter::separator() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (needComma_) out_ << ",";
}

JsonWriter& JsonWriter::key(const std::string& k) {
  separator();
  out_ << escape(k) << ":";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(const std::string& s) {
  separator();
  out_ << escape(s);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(double d) {
  separator();
  if (std::isfinite(d)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", d);
    out_ << buf;
  } else {
    out_ << "null";
  }
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(long long i) {
  separator();
  out_ << i;
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(bool b) {
  separator();
  out_ << (b ? "true" : "false");
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginObject() {
  separator();
  out_ << "{";
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ << "}";
  needComma_ = true;
  afterKey_ = false;
  return *this;
}

}  // namespace zibbly
