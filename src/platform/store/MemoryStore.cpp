/*
 * Keeps preferences in an ordered map whose values hold either an integer or a text. Getters look
 * up the key, then test which type is held; to_json and fill_store carry entries out to JSON and
 * back into a store.
 */
#include "platform/store/MemoryStore.h"

#include <nlohmann/json.hpp>

namespace qv {

bool MemoryStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

int32_t MemoryStore::get_int(std::string_view key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  // get_if yields null for a text instead of throwing, so a stored "12" reads as 0, not 12.
  const auto* value = std::get_if<int32_t>(&it->second);
  return value ? *value : 0;
}

std::string MemoryStore::get_text(std::string_view key) const { return get_text(key, ""); }

std::string MemoryStore::get_text(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void MemoryStore::set_int(std::string_view key, int32_t value) { values_.insert_or_assign(std::string(key), value); }

void MemoryStore::set_text(std::string_view key, std::string_view value) {
  // Key and text are copied, so the caller's views need not outlive the call.
  values_.insert_or_assign(std::string(key), std::string(value));
}

nlohmann::json MemoryStore::to_json() const {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* number = std::get_if<int32_t>(&value))
      out[key] = {{"type", "int"}, {"value", *number}};
    else
      out[key] = {{"type", "text"}, {"value", std::get<std::string>(value)}};
  }
  return out;
}

void MemoryStore::reset() { values_.clear(); }

// Merges into the store: keys not named in `keys` keep their values.
void fill_store(PreferenceStore& prefs, const nlohmann::json& keys) {
  if (!keys.is_object()) return;
  for (const auto& [key, entry] : keys.items()) {
    if (!entry.is_object() || !entry.contains("value")) continue;
    const auto& v = entry["value"];
    // The value's own JSON type decides, not the "type" tag; 2.5, true and null are passed over.
    if (v.is_number_integer()) prefs.set_int(key, v.get<int32_t>());
    else if (v.is_string()) prefs.set_text(key, v.get<std::string>());
  }
}

}  // namespace qv
