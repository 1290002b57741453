#pragma once
// The key-value store behind everything the game remembers between runs: sound and music
// switches, the laddoo balance, heroes, stars, the tutorial's progress. Each key holds either a
// 32-bit integer or a text; keys and texts are case-sensitive and compared byte for byte.
//
// Components call it from the frame loop's thread only, in any hook; every set is kept when it
// returns, so nothing ever needs to flush. The game never deletes a key: reset() exists for the
// `store reset` command and for tests.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace qv {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  // True when a value of either type is stored under the key.
  virtual bool has_key(std::string_view key) const = 0;
  // The stored integer; 0 when the key is absent or holds a text.
  virtual int32_t get_int(std::string_view key) const = 0;
  // The stored text; "" when the key is absent or holds an integer.
  virtual std::string get_text(std::string_view key) const = 0;
  // The stored text; the fallback when the key is absent or holds an integer.
  virtual std::string get_text(std::string_view key, std::string_view fallback) const = 0;
  // Both setters replace whatever the key held before, of either type.
  virtual void set_int(std::string_view key, int32_t value) = 0;
  virtual void set_text(std::string_view key, std::string_view value) = 0;

  // Every key in byte order of its name, e.g. {"Coins":{"type":"int","value":200}}. Texts are
  // stored as given, so a dump of the result should replace invalid UTF-8 rather than throw.
  virtual nlohmann::json to_json() const = 0;
  // Removes every key.
  virtual void reset() = 0;

 protected:
  PreferenceStore() = default;
  PreferenceStore(const PreferenceStore&) = default;
  PreferenceStore& operator=(const PreferenceStore&) = default;
};

}  // namespace qv
