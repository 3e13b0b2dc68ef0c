#include "platform/app/JsonWriter.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zibbly {

struct JsonWriter::Tree {
  using Json = nlohmann::ordered_json;
  // ordered_json finds a key by walking its members, so a report of a store
  // with many keys took time in the square of them: each open object keeps
  // an index of its keys, and a new key is appended without a search.
  struct Open {
    Json* object;
    std::unordered_map<std::string, std::size_t> index;
  };
  Json root;
  std::vector<Open> open;  // the objects begun and not yet ended
  std::string pendingKey;
  bool haveKey = false;

  // Where the next value goes: under the pending key of the innermost object.
  Json& slot() {
    if (open.empty()) {
      if (!root.is_null()) throw std::logic_error("JsonWriter: a second top-level value");
      return root;
    }
    if (!haveKey) throw std::logic_error("JsonWriter: a value without a key");
    haveKey = false;
    Open& o = open.back();
    // ordered_map is a vector of its members underneath.
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(o.object->get_ref<Json::object_t&>());
    const auto [at, added] = o.index.try_emplace(pendingKey, members.size());
    if (added) members.emplace_back(pendingKey, nullptr);
    return members[at->second].second;
  }
};

JsonWriter::JsonWriter() : tree_(std::make_unique<Tree>()) {}
JsonWriter::~JsonWriter() = default;

JsonWriter& JsonWriter::key(const std::string& k) {
  tree_->pendingKey = k;
  tree_->haveKey = true;
  return *this;
}

JsonWriter& JsonWriter::value(const std::string& s) {
  tree_->slot() = s;
  return *this;
}

JsonWriter& JsonWriter::value(double d) {
  if (!std::isfinite(d)) {
    tree_->slot() = nullptr;
    return *this;
  }
  // Six significant digits keep float noise (0.1f is 0.10000000149) out of
  // the report; the library then prints the shortest form of that number.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", d);
  tree_->slot() = std::strtod(buf, nullptr);
  return *this;
}

JsonWriter& JsonWriter::value(long long i) {
  tree_->slot() = i;
  return *this;
}

JsonWriter& JsonWriter::value(bool b) {
  tree_->slot() = b;
  return *this;
}

JsonWriter& JsonWriter::beginObject() {
  nlohmann::ordered_json& obj = tree_->slot();
  obj = nlohmann::ordered_json::object();
  tree_->open.push_back({&obj, {}});
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  if (tree_->open.empty()) throw std::logic_error("JsonWriter: endObject without beginObject");
  tree_->open.pop_back();
  tree_->haveKey = false;
  return *this;
}

std::string JsonWriter::str() const {
  return tree_->root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace zibbly
