#pragma once
// A preference store that lives only as long as the object: for tests of the components that
// read and write preferences, and for runs that must leave nothing on disk.

#include <map>
#include <variant>

#include "platform/store/PreferenceStore.h"

namespace qv {

class MemoryStore final : public PreferenceStore {
 public:
  bool has_key(std::string_view key) const override;
  int32_t get_int(std::string_view key) const override;
  std::string get_text(std::string_view key) const override;
  std::string get_text(std::string_view key, std::string_view fallback) const override;
  void set_int(std::string_view key, int32_t value) override;
  void set_text(std::string_view key, std::string_view value) override;
  nlohmann::json to_json() const override;
  void reset() override;

 private:
  std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values_;
};

// Sets every key of `keys`, as PreferenceStore::to_json writes them ({"Coins": {"type": "int",
// "value": 200}}), in `prefs`; entries of another shape are passed over.
void fill_store(PreferenceStore& prefs, const nlohmann::json& keys);

}  // namespace qv
