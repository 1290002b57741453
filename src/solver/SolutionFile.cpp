/*
 * Reads, checks and writes the stored solutions of one scene, held as a map from screen group
 * number to solution. Loading stops at the first bad field with a ContentError that carries the
 * file and the field's JSON path. Saving goes through a hand-laid text form that takes the
 * comment, scene and frame duration from the JSON form but writes the groups itself. A new group
 * field therefore has to be added to the loader, the JSON form and the text form alike.
 */
#include "solver/SolutionFile.h"

#include <cmath>
#include <stdexcept>
#include <system_error>

#include "platform/core/ContentError.h"
#include "platform/core/FileOutput.h"
#include "platform/core/JsonFile.h"
#include "platform/core/InputTimeline.h"

namespace qv::solver {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Returns a reference into `j`, so `j` must outlive the result. A `j` that is not an object counts
// as lacking the key; with `where` "/groups/3" and key "screen" the error names
// "/groups/3/screen".
const json& need(const json& j, const char* key, const std::string& shown, const std::string& where) {
  if (!j.is_object() || !j.contains(key)) throw ContentError(shown, where + "/" + key, "missing");
  return j[key];
}

// The range, both ends included, is tested on the 64-bit value, so a number too large for an int
// is refused before it is narrowed.
int need_int(const json& j, const char* key, const std::string& shown, const std::string& where, int lo, int hi) {
  const json& v = need(j, key, shown, where);
  if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi)
    throw ContentError(shown, where + "/" + key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return v.get<int>();
}

// Zero passes here; a field that must be above zero needs its own test, as `frame_dt` has.
double need_number(const json& j, const char* key, const std::string& shown, const std::string& where) {
  const json& v = need(j, key, shown, where);
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) throw ContentError(shown, where + "/" + key, "expected a number, 0 or more");
  return v.get<double>();
}

}  // namespace

fs::path solution_path(const fs::path& content_dir, const std::string& scene) { return content_dir / "solutions" / (scene + ".json"); }

SolutionFile SolutionFile::load(const fs::path& file) {
  const std::string shown = file.string();
  const json doc = read_json_file(file, shown, json_limits::content);
  if (!doc.is_object()) throw ContentError(shown, "", "expected an object");
  SolutionFile out;
  const json& scene = need(doc, "scene", shown, "");
  if (!scene.is_string() || scene.get<std::string>().empty()) throw ContentError(shown, "/scene", "expected the scene's name");
  out.scene = scene.get<std::string>();
  out.frame_dt = need_number(doc, "frame_dt", shown, "");
  if (out.frame_dt <= 0 || out.frame_dt > 0.25) throw ContentError(shown, "/frame_dt", "expected a frame duration above 0 and at most 0.25 s");
  const json& groups = need(doc, "groups", shown, "");
  if (!groups.is_object()) throw ContentError(shown, "/groups", "expected an object of screen groups");
  for (const auto& [key, g] : groups.items()) {
    const std::string where = "/groups/" + key;
    int number = 0;
    try {
      // `stoi` stops at the first character that is not a digit: "3x" gives 3 with `used` at 1,
      // not 2, so the number is reset to 0 and fails the range test below. Text with no leading
      // number, or one too big, throws and ends at 0 too.
      size_t used = 0;
      number = std::stoi(key, &used);
      if (used != key.size()) number = 0;
    } catch (const std::exception&) {
      number = 0;
    }
    if (number < 1 || number > 9) throw ContentError(shown, where, "a screen group is a number from 1 to 9");
    StoredSolution s;
    const json& screen = need(g, "screen", shown, where);
    if (!screen.is_array() || screen.size() != 2 || !screen[0].is_number_integer() || !screen[1].is_number_integer() ||
        screen[0].get<int64_t>() < 16 || screen[1].get<int64_t>() < 16 || screen[0].get<int64_t>() > 16384 || screen[1].get<int64_t>() > 16384)
      throw ContentError(shown, where + "/screen", "expected [width, height] in pixels, each from 16 to 16384");
    // The group is worked out from the size and must agree with the key. If the layout's table
    // puts a size in group 1, storing it under "3" is an error.
    s.screen = shape_of(screen[0].get<int>(), screen[1].get<int>());
    if (s.screen.group != number)
      throw ContentError(shown, where + "/screen", s.screen.text() + " is a screen of group " + std::to_string(s.screen.group) + ", not " + key);
    const json& fp = need(g, "fingerprint", shown, where);
    if (!fp.is_string()) throw ContentError(shown, where + "/fingerprint", "expected a text");
    s.fingerprint = fp.get<std::string>();
    s.arrows = need_int(g, "arrows", shown, where, 1, 1000);
    s.stars = need_int(g, "stars", shown, where, 0, 3);
    s.won_at = need_number(g, "won_at", shown, where);
    s.tolerance = need_number(g, "tolerance", shown, where);
    s.events = need(g, "events", shown, where);
    // The same check the runner makes, so a bad event is named here, by its path in this file.
    try {
      // The parsed timeline is dropped; only the raw JSON events are kept. An error path such as
      // "/events/2" gains the group's prefix and becomes "/groups/4/events/2".
      InputTimeline::parse(json{{"events", s.events}}, shown, {"ad"});
    } catch (const ContentError& e) {
      throw ContentError(shown, where + e.json_path(), e.problem());
    }
    out.groups[number] = std::move(s);
  }
  return out;
}

json SolutionFile::to_json() const {
  json groups_json = json::object();
  // JSON object keys are text, so the group number is written as a string, which the loader turns
  // back into a number.
  for (const auto& [number, s] : groups)
    groups_json[std::to_string(number)] = {{"screen", {s.screen.width, s.screen.height}}, {"fingerprint", s.fingerprint},
                                           {"arrows", s.arrows},   {"stars", s.stars},
                                           {"won_at", s.won_at},   {"tolerance", s.tolerance},
                                           {"events", s.events}};
  return {{"comment", "Reference solutions of " + scene + ", one input timeline per screen group, written by `quivorn solve --scene " + scene +
                          " --all-screens --write`. Each wins the level with its tutorials finished."},
          {"scene", scene},
          {"frame_dt", frame_dt},
          {"groups", groups_json}};
}

namespace {

// An event as people write them: time first, then what happens, then where.
std::string event_text(const json& e) {
  // An ordered object keeps the order of insertion, where plain `json` would sort the keys by
  // name.
  nlohmann::ordered_json o;
  for (const char* key : {"t", "pointer", "world", "screen", "key", "click"})
    if (e.contains(key)) o[key] = e[key];
  // Keys outside the list above follow after it, so no part of an event is lost: an event with
  // "click", "extra" and "t" comes out as "t", "click", "extra".
  for (const auto& [key, value] : e.items())
    if (!o.contains(key)) o[key] = value;
  return o.dump();
}

}  // namespace

// Builds the layout by hand so that each event gets a line of its own. The pieces are dumped by
// the JSON library, which takes care of quoting and escapes.
std::string SolutionFile::text() const {
  const json doc = to_json();
  std::string out = "{\n \"comment\": " + doc["comment"].dump() + ",\n \"scene\": " + doc["scene"].dump() + ",\n \"frame_dt\": " +
                    doc["frame_dt"].dump() + ",\n \"groups\": {";
  bool first = true;
  for (const auto& [number, s] : groups) {
    // The comma goes before every group but the first, so none is left trailing after the last
    // one.
    out += first ? "\n" : ",\n";
    first = false;
    nlohmann::ordered_json head;
    head["screen"] = {s.screen.width, s.screen.height};
    head["fingerprint"] = s.fingerprint;
    head["arrows"] = s.arrows;
    head["stars"] = s.stars;
    head["won_at"] = s.won_at;
    head["tolerance"] = s.tolerance;
    // The compact dump ends in "}"; with that taken off, "events" joins the same object, and the
    // "]}" further down closes both. The two steps must stay paired or the text is no longer valid
    // JSON.
    std::string h = head.dump(-1, ' ', false);
    h.pop_back();  // the closing brace: the events follow
    out += "  \"" + std::to_string(number) + "\": " + h + ",\n   \"events\": [";
    // The separator comes before each event, with a comma from the second on; an empty list gives
    // "[]".
    for (size_t i = 0; i < s.events.size(); ++i) out += (i ? ",\n    " : "\n    ") + event_text(s.events[i]);
    out += "]}";
  }
  out += "\n }\n}\n";
  return out;
}

void SolutionFile::save(const fs::path& file) const {
  // Passing `ec` keeps folder creation from throwing. Its value is not looked at, so what the
  // caller hears of is a failure of the write below, as a runtime_error and not a ContentError.
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  std::string error;
  if (!write_file_whole(file, text(), error)) throw std::runtime_error(error);
}

}  // namespace qv::solver
