#pragma once
// Whether two JSON values are the same to the last detail. The library's own == holds 1u equal to
// 1 and -0.0 equal to 0.0, so this compares the type at every level, each double by its shortest
// round-trip text and each string byte for byte.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace qv::test {

// "" when the two are the same, else the JSON pointer of the first difference and what it is.
inline std::string json_difference(const nlohmann::json& a, const nlohmann::json& b, const std::string& at = "") {
  const std::string where = at.empty() ? "(the whole value)" : at;
  if (a.type() != b.type()) return where + ": different types, " + a.dump() + " and " + b.dump();
  if (a.is_array()) {
    if (a.size() != b.size()) return where + ": " + std::to_string(a.size()) + " elements and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::string d = json_difference(a[i], b[i], at + "/" + std::to_string(i)); !d.empty()) return d;
    return "";
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return where + ": " + std::to_string(a.size()) + " members and " + std::to_string(b.size());
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (x.key() != y.key()) return where + ": keys \"" + x.key() + "\" and \"" + y.key() + "\"";
      if (std::string d = json_difference(x.value(), y.value(), at + "/" + x.key()); !d.empty()) return d;
    }
    return "";
  }
  if (a.is_string()) {
    const auto& s = a.get_ref<const std::string&>();
    const auto& t = b.get_ref<const std::string&>();
    return s == t ? "" : where + ": strings of " + std::to_string(s.size()) + " and " + std::to_string(t.size()) + " bytes differ";
  }
  return a.dump() == b.dump() ? "" : where + ": " + a.dump() + " and " + b.dump();
}

}  // namespace qv::test
