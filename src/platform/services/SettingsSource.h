#pragma once
// Where the build's service settings come from: environment variables first, then the user's
// settings file ($XDG_CONFIG_HOME/quivorn/settings.json, else ~/.config/quivorn/settings.json).
// A missing file is normal. A file that cannot be read or parsed, or a value of the wrong
// type, is reported in the debug log with the file, the JSON path and what is wrong, and the
// default stays in force. Values read with `secret` set are never quoted in any message.

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace qv {

class SettingsSource {
 public:
  using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

  // The process environment and the user's settings file.
  static SettingsSource from_environment(DebugLog& log);
  // The settings file the environment points at, or an empty path when there is no home.
  static std::filesystem::path default_file(const EnvLookup& env);
  static EnvLookup process_env();

  // An empty file path means no file.
  SettingsSource(EnvLookup env, std::filesystem::path file, DebugLog& log);

  // Each getter tries the environment variables in order, then the file at the JSON pointer
  // (for example "/ads/fill"). Empty environment values count as unset.
  std::optional<std::string> text(std::vector<std::string> env_names, std::string_view pointer, bool secret = false,
                                  std::string* origin = nullptr) const;
  std::optional<double> number(std::vector<std::string> env_names, std::string_view pointer) const;
  std::optional<int64_t> integer(std::vector<std::string> env_names, std::string_view pointer) const;
  // A text setting that may also be given as a number in the file ("fill": 0.4 or "never").
  std::optional<nlohmann::json> scalar(std::vector<std::string> env_names, std::string_view pointer,
                                       std::string* origin = nullptr) const;

  const std::filesystem::path& file() const { return file_; }
  bool file_loaded() const { return file_json_.is_object(); }
  // True when the settings file can be read by other users of the machine.
  bool file_shared_with_others() const { return shared_; }
  DebugLog& log() const { return log_; }

 private:
  struct Found {
    nlohmann::json value;  // a string for environment values
    std::string origin;    // "environment variable X" or "<file> at /a/b"
    bool from_env = false;
  };
  std::optional<Found> find(const std::vector<std::string>& env_names, std::string_view pointer) const;
  void load_file();

  EnvLookup env_;
  std::filesystem::path file_;
  DebugLog& log_;
  nlohmann::json file_json_;
  bool shared_ = false;
  mutable std::set<std::string> reported_;
};

}  // namespace qv
