/*
 * Looks up service settings by environment variable name and JSON pointer, and hands them back as
 * text, a number, a whole number or a raw scalar. The constructor reads the settings file once
 * into a JSON value, which stays null unless the file parses to an object. Every getter goes
 * through find(), which returns the first usable value with its origin, then applies its own type
 * check. A value of the wrong type is logged and becomes an empty result, so the caller's default
 * applies.
 */
#include "platform/services/SettingsSource.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"

namespace qv {

namespace {

std::string type_name(const nlohmann::json& j) { return j.type_name(); }

}  // namespace

SettingsSource::EnvLookup SettingsSource::process_env() {
  return [](const std::string& name) -> std::optional<std::string> {
    const char* v = std::getenv(name.c_str());
    if (!v) return std::nullopt;
    // Copied into a string at once, because the buffer getenv returns can change when the
    // environment is modified.
    return std::string(v);
  };
}

std::filesystem::path SettingsSource::default_file(const EnvLookup& env) {
  // A relative XDG_CONFIG_HOME is passed over like an empty one: "conf" falls through to HOME.
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && std::filesystem::path(*xdg).is_absolute())
    return std::filesystem::path(*xdg) / "quivorn" / "settings.json";
  if (auto home = env("HOME"); home && !home->empty())
    return std::filesystem::path(*home) / ".config" / "quivorn" / "settings.json";
  return {};
}

SettingsSource SettingsSource::from_environment(DebugLog& log) {
  auto env = process_env();
  // Must come before the return, which moves env away.
  auto file = default_file(env);
  return SettingsSource(std::move(env), std::move(file), log);
}

SettingsSource::SettingsSource(EnvLookup env, std::filesystem::path file, DebugLog& log)
    : env_(std::move(env)), file_(std::move(file)), log_(log) {
  load_file();
}

// Each early return leaves file_json_ null, and both find() and file_loaded() take that to mean
// there is no file to consult.
void SettingsSource::load_file() {
  if (file_.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;
  const std::string where = "Settings: " + file_.string();
  if (!std::filesystem::is_regular_file(file_, ec)) {
    log_.write(where + " is not a regular file; ignoring it");
    return;
  }
  try {
    file_json_ = parse_json_text(read_text_file(file_, file_.string(), json_limits::settings), file_.string(),
                                 json_limits::settings);
  } catch (const ContentError& e) {
    file_json_ = nullptr;
    log_.write("Settings: " + e.in_words() + "; ignoring the whole file");
    return;
  }
  if (!file_json_.is_object()) {
    log_.write(where + ": the top level must be an object, found " + type_name(file_json_) + "; ignoring the file");
    // Cleared only after the message above has read the type of the rejected value.
    file_json_ = nullptr;
    return;
  }
  struct stat st {};
  // One read bit for group or others is enough: mode 0640 sets the flag, 0600 does not. It stays
  // false if stat fails or the file was rejected earlier.
  if (::stat(file_.c_str(), &st) == 0) shared_ = (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::optional<SettingsSource::Found> SettingsSource::find(const std::vector<std::string>& env_names,
                                                          std::string_view pointer) const {
  for (const auto& name : env_names) {
    // A non-empty variable ends the search even if the getter then rejects its text; the file is
    // not tried as a second chance.
    if (auto v = env_(name); v && !v->empty()) return Found{*v, "environment variable " + name, true};
  }
  if (!file_json_.is_object()) return std::nullopt;
  // The pointer must be empty or start with "/", otherwise the json_pointer constructor throws.
  nlohmann::json::json_pointer ptr{std::string(pointer)};
  if (!file_json_.contains(ptr)) {
    // "ads": 5 would hide every ad setting; say so once rather than ignore it quietly.
    for (auto up = ptr.parent_pointer(); !up.empty(); up = up.parent_pointer()) {
      // Climbs to the nearest ancestor that exists and judges only that one. For "/a/b/c" in a
      // file holding just "a", "/a/b" is skipped and "/a" is checked.
      if (!file_json_.contains(up)) continue;
      const auto& section = file_json_.at(up);
      // insert() reports true only the first time, so several settings under one bad section give
      // one log line.
      if (!section.is_object() && reported_.insert(up.to_string()).second)
        log_.write("Settings: " + file_.string() + " at " + up.to_string() + ": expected an object, found " +
                   type_name(section) + "; the settings under it are ignored");
      break;
    }
    return std::nullopt;
  }
  const auto& v = file_json_.at(ptr);
  // An explicit null in the file counts as unset and is not logged.
  if (v.is_null()) return std::nullopt;
  return Found{v, file_.string() + " at " + std::string(pointer), false};
}

std::optional<std::string> SettingsSource::text(std::vector<std::string> env_names, std::string_view pointer,
                                                bool secret, std::string* origin) const {
  auto f = find(env_names, pointer);
  if (!f) return std::nullopt;
  if (!f->value.is_string()) {
    // Only file values get here, since environment values are always strings. A secret is
    // described by its type and place alone.
    log_.write("Settings: " + f->origin + ": expected text, found " + type_name(f->value) +
               (secret ? "" : " " + f->value.dump()) + "; using the default");
    return std::nullopt;
  }
  // Written only on success; after an empty result the caller's string is untouched.
  if (origin) *origin = f->origin;
  return f->value.get<std::string>();
}

std::optional<nlohmann::json> SettingsSource::scalar(std::vector<std::string> env_names, std::string_view pointer,
                                                     std::string* origin) const {
  auto f = find(env_names, pointer);
  if (!f) return std::nullopt;
  if (!f->value.is_string() && !f->value.is_number()) {
    log_.write("Settings: " + f->origin + ": expected text or a number, found " + type_name(f->value) +
               "; using the default");
    return std::nullopt;
  }
  if (origin) *origin = f->origin;
  // The JSON type depends on the source: 0.4 in the file arrives as a number, but from a variable
  // as the string "0.4", so callers must handle both.
  return f->value;
}

std::optional<double> SettingsSource::number(std::vector<std::string> env_names, std::string_view pointer) const {
  auto f = find(env_names, pointer);
  if (!f) return std::nullopt;
  if (f->value.is_number()) return f->value.get<double>();
  // Only environment text is parsed. A quoted "0.4" in the file drops to the last message and is
  // refused.
  if (f->from_env) {
    const std::string s = f->value.get<std::string>();
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(s.c_str(), &end);
    // The whole text must be used up, so "0.4x" fails with end at the "x". errno catches range
    // errors, and isfinite rejects "inf" and "nan", which strtod accepts.
    if (end != s.c_str() && *end == '\0' && errno == 0 && std::isfinite(d)) return d;
    log_.write("Settings: " + f->origin + "=\"" + s + "\" is not a number; using the default");
    return std::nullopt;
  }
  log_.write("Settings: " + f->origin + ": expected a number, found " + type_name(f->value) + " " + f->value.dump() +
             "; using the default");
  return std::nullopt;
}

std::optional<int64_t> SettingsSource::integer(std::vector<std::string> env_names, std::string_view pointer) const {
  auto f = find(env_names, pointer);
  if (!f) return std::nullopt;
  // A file value written as 3.0 is a floating-point number in JSON and is refused here.
  if (f->value.is_number_integer()) return f->value.get<int64_t>();
  if (f->from_env) {
    const std::string s = f->value.get<std::string>();
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "1.5" stops at the point with p short of the end and is refused; a value too large for
    // int64_t sets ec.
    if (ec == std::errc{} && p == s.data() + s.size()) return v;
    log_.write("Settings: " + f->origin + "=\"" + s + "\" is not a whole number; using the default");
    return std::nullopt;
  }
  log_.write("Settings: " + f->origin + ": expected a whole number, found " + type_name(f->value) + " " +
             f->value.dump() + "; using the default");
  return std::nullopt;
}

}  // namespace qv
