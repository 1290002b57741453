/*
 * Turns a recording into JSON and back, and condenses where the bodies stand into a short text.
 * to_json() writes the fields as they are; the checking is on the way in, where load() reads a
 * file and parse() takes each field through Reader, which throws ContentError with the place of
 * the first bad value. A caller therefore gets a whole recording or an exception. The frame list
 * is read before focus, screens and outcome, because their frame numbers are checked against its
 * length. The keys in to_json() and parse() must change together.
 */
#include "game/Recording.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "platform/core/ContentError.h"
#include "platform/core/ContentLibrary.h"
#include "platform/core/InputTimeline.h"
#include "platform/core/JsonFile.h"
#include "platform/physics/PhysicsBody.h"

namespace qv::game {

namespace {

using nlohmann::json;

// Longest text the recording carries in one field (a scene name, a version); store texts are
// the store's own and may be longer.
constexpr size_t kMaxName = 256;
constexpr size_t kMaxStoreText = 64 * 1024;
// About 115 days, the upper bound for both start clocks and for the verdict's time.
constexpr double kMaxSeconds = 1e7;
constexpr int kMaxScreenSide = 16384;

// Checks for values read from the document. `where` is the path of the value, such as
// "/start/time", and goes into the error. It holds a reference to the shown name, so that string
// must outlive the reader.
struct Reader {
  const std::string& shown;

  [[noreturn]] void fail(const std::string& where, const std::string& what) const { throw ContentError(shown, where, what); }

  // The key is looked up first because indexing a const JSON object with a missing key is
  // undefined. A value that is no object also reports the key as missing.
  const json& member(const json& obj, const char* key, const std::string& where) const {
    if (!obj.contains(key)) fail(where + "/" + key, "missing");
    return obj[key];
  }
  // A missing optional text comes back empty, but one that is present with the wrong type or too
  // long still throws. The length is counted in bytes, so accented letters take more than one.
  std::string text(const json& obj, const char* key, const std::string& where, bool required = true, size_t max = kMaxName) const {
    if (!obj.contains(key)) {
      if (required) fail(where + "/" + key, "missing");
      return {};
    }
    const json& v = obj[key];
    if (!v.is_string()) fail(where + "/" + key, "expected a text");
    if (v.get_ref<const std::string&>().size() > max) fail(where + "/" + key, "longer than " + std::to_string(max) + " characters");
    return v.get<std::string>();
  }
  double number(const json& v, const std::string& where, double lo, double hi) const {
    if (!v.is_number()) fail(where, "expected a number");
    const double d = v.get<double>();
    // NaN would pass both range comparisons, as each is false for it, so it needs the test for
    // finite values.
    if (!std::isfinite(d) || d < lo || d > hi) fail(where, "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    return d;
  }
  uint64_t whole(const json& v, const std::string& where, uint64_t hi) const {
    // Numbers parsed from a file are unsigned when not negative, while JSON built in memory from
    // an int is signed; both are taken. A value written as 3.0 is a float and is refused. Too
    // large a number falls through to the same error.
    if (v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() >= 0)) {
      const uint64_t n = v.get<uint64_t>();
      if (n <= hi) return n;
    }
    fail(where, "expected a whole number from 0 to " + std::to_string(hi));
  }
  bool flag(const json& v, const std::string& where) const {
    if (!v.is_boolean()) fail(where, "expected true or false");
    return v.get<bool>();
  }
};

// Reads back the names play_result_name() writes, letter for letter. fail() does not return, so no
// result is needed after it.
PlayResult result_of(const std::string& name, const Reader& r, const std::string& where) {
  if (name == "won") return PlayResult::won;
  if (name == "lost") return PlayResult::lost;
  if (name == "unfinished") return PlayResult::unfinished;
  r.fail(where, "expected \"won\", \"lost\" or \"unfinished\"");
}

// Checks each entry's shape and then hands back a copy of the store as it was. An empty store
// passes.
json store_checked(const json& store, const Reader& r) {
  if (!store.is_object()) r.fail("/store", "expected an object of store keys");
  if (store.size() > Recording::kMaxStoreKeys) r.fail("/store", "more than " + std::to_string(Recording::kMaxStoreKeys) + " keys");
  for (const auto& [key, entry] : store.items()) {
    // The key is escaped because a slash inside it would otherwise read as another level of the
    // path.
    const std::string where = "/store/" + json_pointer_escape(key);
    if (key.empty() || key.size() > kMaxName) r.fail(where, "a store key is 1 to " + std::to_string(kMaxName) + " characters");
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value"))
      r.fail(where, "expected {\"type\": \"int\" or \"text\", \"value\": ...}");
    const json& type = entry["type"];
    const json& value = entry["value"];
    if (type == "int") {
      if (!value.is_number_integer() || value.get<int64_t>() < INT32_MIN || value.get<int64_t>() > INT32_MAX)
        r.fail(where + "/value", "expected a whole number that fits the store (32 bits)");
    } else if (type == "text") {
      if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxStoreText)
        r.fail(where + "/value", "expected a text of at most " + std::to_string(kMaxStoreText) + " characters");
    } else {
      r.fail(where + "/type", "expected \"int\" or \"text\"");
    }
  }
  return store;
}

}  // namespace

// A value outside the enum also ends as "unfinished", so the function returns a name in each case.
const char* play_result_name(PlayResult r) {
  switch (r) {
    case PlayResult::won: return "won";
    case PlayResult::lost: return "lost";
    case PlayResult::unfinished: break;
  }
  return "unfinished";
}

// One star at 42.5 s reads "won with 1 star at 42.50 s"; a loss leaves the stars out.
std::string PlayOutcome::describe() const {
  if (result == PlayResult::unfinished) return "unfinished";
  char buf[96];
  if (result == PlayResult::won)
    std::snprintf(buf, sizeof buf, "won with %d star%s at %.2f s", stars, stars == 1 ? "" : "s", time);
  else
    std::snprintf(buf, sizeof buf, "lost at %.2f s", time);
  return buf;
}

// Tests for the key alone; parse() checks the format number behind it.
bool Recording::looks_like_recording(const nlohmann::json& doc) { return doc.is_object() && doc.contains("recording"); }

nlohmann::json Recording::to_json() const {
  json j;
  j["recording"] = kFormat;
  j["version"] = version;
  j["fingerprint"] = fingerprint;
  j["recorded_at"] = recorded_at;
  j["scene"] = scene;
  // Rounded to integers because parse() takes whole pixels and refuses floats: 1919.6 is written
  // as 1920.
  j["screen"] = {static_cast<int>(std::lround(screen.x)), static_cast<int>(std::lround(screen.y))};
  j["hero"] = hero;
  j["store"] = store;
  j["start"] = {{"time", clock.time},         {"unscaled_time", clock.unscaled_time}, {"accumulator", clock.accumulator},
                {"time_scale", clock.time_scale}, {"frame", clock.frame},             {"seed", seed},
                {"losses", losses},           {"loss_level", loss_level},           {"aim_ready", aim_ready}};
  j["frames"] = frames;
  // Created as an array so that no changes are written as []; a default JSON value would be null,
  // which parse() refuses. The same holds for `sizes` below.
  json f = json::array();
  for (const auto& [frame, focused] : focus) f.push_back({frame, focused});
  j["focus"] = std::move(f);
  json sizes = json::array();
  for (const Resize& r : screens) sizes.push_back({r.frame, static_cast<int>(std::lround(r.screen.x)), static_cast<int>(std::lround(r.screen.y))});
  j["screens"] = std::move(sizes);
  j["events"] = events;
  j["outcome"] = {{"result", play_result_name(outcome.result)},
                  {"stars", outcome.stars},
                  {"time", outcome.time},
                  {"frame", outcome.frame},
                  {"positions", outcome.positions}};
  return j;
}

// `shown` is the name the errors give the document. The format number is checked before the other
// fields, so a recording of another format is reported as such and not as one with a missing
// field.
Recording Recording::parse(const nlohmann::json& doc, const std::string& shown) {
  const Reader r{shown};
  if (!looks_like_recording(doc)) r.fail("/recording", "not a recording of play (no \"recording\" format number)");
  if (!doc["recording"].is_number_integer() || doc["recording"].get<int64_t>() != kFormat)
    r.fail("/recording", "a recording of format " + doc["recording"].dump() + "; this game reads format " + std::to_string(kFormat));
  Recording rec;
  rec.version = r.text(doc, "version", "");
  rec.fingerprint = r.text(doc, "fingerprint", "", false);
  rec.recorded_at = r.text(doc, "recorded_at", "", false);
  rec.scene = r.text(doc, "scene", "");
  // ReplayShelf::keep() builds file names from the scene, so a name that is empty or that
  // safe_name() refuses must not get past here.
  if (rec.scene.empty() || !ContentLibrary::safe_name(rec.scene)) r.fail("/scene", "not a scene name");
  const json& screen = r.member(doc, "screen", "");
  if (!screen.is_array() || screen.size() != 2) r.fail("/screen", "expected [width, height] in pixels");
  rec.screen = {static_cast<float>(r.whole(screen[0], "/screen/0", kMaxScreenSide)),
                static_cast<float>(r.whole(screen[1], "/screen/1", kMaxScreenSide))};
  // whole() has no lower bound but 0, so the smallest side is checked apart from it.
  if (rec.screen.x < 16 || rec.screen.y < 16) r.fail("/screen", "a screen is at least 16 pixels a side");
  rec.hero = r.text(doc, "hero", "", false);
  rec.store = store_checked(r.member(doc, "store", ""), r);

  const json& start = r.member(doc, "start", "");
  if (!start.is_object()) r.fail("/start", "expected an object");
  rec.clock.time = r.number(r.member(start, "time", "/start"), "/start/time", 0.0, kMaxSeconds);
  rec.clock.unscaled_time = r.number(r.member(start, "unscaled_time", "/start"), "/start/unscaled_time", 0.0, kMaxSeconds);
  rec.clock.accumulator = r.number(r.member(start, "accumulator", "/start"), "/start/accumulator", 0.0, 1.0);
  rec.clock.time_scale = static_cast<float>(r.number(r.member(start, "time_scale", "/start"), "/start/time_scale", 0.0, 100.0));
  // Up to 2^53 a double holds each whole number exactly, so the frame count survives JSON tools
  // that store numbers as doubles.
  rec.clock.frame = r.whole(r.member(start, "frame", "/start"), "/start/frame", uint64_t{1} << 53);
  // The seed may use all 64 bits. whole() keeps it an integer throughout; a trip through double
  // would lose low digits and start another random sequence.
  rec.seed = r.whole(r.member(start, "seed", "/start"), "/start/seed", UINT64_MAX);
  rec.losses = static_cast<int>(r.whole(r.member(start, "losses", "/start"), "/start/losses", 1'000'000));
  rec.loss_level = r.text(start, "loss_level", "/start", false);
  // A missing value means false, while one that is present must be a boolean.
  rec.aim_ready = start.contains("aim_ready") && r.flag(start["aim_ready"], "/start/aim_ready");

  const json& frames = r.member(doc, "frames", "");
  if (!frames.is_array()) r.fail("/frames", "expected the list of frame durations");
  // The count is checked before memory is reserved for it.
  if (frames.size() > kMaxFrames)
    r.fail("/frames", std::to_string(frames.size()) + " frames; a recording holds at most " + std::to_string(kMaxFrames));
  rec.frames.reserve(frames.size());
  for (size_t i = 0; i < frames.size(); ++i)
    rec.frames.push_back(r.number(frames[i], "/frames/" + std::to_string(i), 0.0, Runtime::kMaxFrameDt));

  if (doc.contains("focus")) {
    const json& focus = doc["focus"];
    if (!focus.is_array()) r.fail("/focus", "expected [[frame, focused], ...]");
    if (focus.size() > kMaxFrames) r.fail("/focus", "more focus changes than frames");
    uint64_t last = 0;
    for (size_t i = 0; i < focus.size(); ++i) {
      const std::string where = "/focus/" + std::to_string(i);
      const json& f = focus[i];
      if (!f.is_array() || f.size() != 2) r.fail(where, "expected [frame, focused]");
      // The frame count itself is allowed: with 300 frames the numbers run from 0 to 300, where
      // 300 stands for a change after the last recorded frame.
      const uint64_t frame = r.whole(f[0], where + "/0", rec.frames.size());
      // Equal numbers pass, so two changes may share a frame; going back, such as 40 after 41, is
      // refused.
      if (frame < last) r.fail(where + "/0", "focus changes must come in frame order");
      last = frame;
      rec.focus.emplace_back(frame, r.flag(f[1], where + "/1"));
    }
  }

  if (doc.contains("screens")) {
    const json& sizes = doc["screens"];
    if (!sizes.is_array()) r.fail("/screens", "expected [[frame, width, height], ...]");
    if (sizes.size() > kMaxFrames) r.fail("/screens", "more screen changes than frames");
    uint64_t last = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
      const std::string where = "/screens/" + std::to_string(i);
      const json& z = sizes[i];
      if (!z.is_array() || z.size() != 3) r.fail(where, "expected [frame, width, height]");
      Resize change;
      // Follows the same numbering and order as the focus changes, and each new size keeps to the
      // limits of the starting screen.
      change.frame = r.whole(z[0], where + "/0", rec.frames.size());
      if (change.frame < last) r.fail(where + "/0", "screen changes must come in frame order");
      last = change.frame;
      change.screen = {static_cast<float>(r.whole(z[1], where + "/1", kMaxScreenSide)), static_cast<float>(r.whole(z[2], where + "/2", kMaxScreenSide))};
      if (change.screen.x < 16 || change.screen.y < 16) r.fail(where, "a screen is at least 16 pixels a side");
      rec.screens.push_back(change);
    }
  }

  const json& events = r.member(doc, "events", "");
  if (!events.is_array()) r.fail("/events", "expected the list of input events");
  if (events.size() > kMaxEvents)
    r.fail("/events", std::to_string(events.size()) + " events; a recording holds at most " + std::to_string(kMaxEvents));
  // Read as the runner reads it, so a recording that loads here also plays.
  (void)InputTimeline::parse(json{{"events", events}}, shown, {"ad"});
  // Kept as the JSON that came in, not as the parsed timeline, so to_json() writes the same events
  // again.
  rec.events = events;

  const json& out = r.member(doc, "outcome", "");
  if (!out.is_object()) r.fail("/outcome", "expected an object");
  rec.outcome.result = result_of(r.text(out, "result", "/outcome"), r, "/outcome/result");
  rec.outcome.stars = static_cast<int>(r.whole(r.member(out, "stars", "/outcome"), "/outcome/stars", 3));
  rec.outcome.time = r.number(r.member(out, "time", "/outcome"), "/outcome/time", 0.0, kMaxSeconds);
  // This number counts from 1, unlike the indexes above: with 300 frames, 300 is a verdict in the
  // last one.
  rec.outcome.frame = r.whole(r.member(out, "frame", "/outcome"), "/outcome/frame", rec.frames.size());
  rec.outcome.positions = r.text(out, "positions", "/outcome", false);
  // VerdictWatch numbers the first frame 1, so 0 can go with an unfinished level alone.
  if (rec.outcome.result != PlayResult::unfinished && rec.outcome.frame == 0)
    r.fail("/outcome/frame", "a verdict needs the frame it came in");
  return rec;
}

// The file's path serves as the shown name, so errors from reading and from parsing both point to
// it.
Recording Recording::load(const std::filesystem::path& file) {
  const std::string shown = file.string();
  return parse(read_json_file(file, shown, json_limits::timeline), shown);
}

// Two runs give the same text when the same active bodies are visited in the same order with bit
// for bit the same position and rotation. The smallest float difference changes it, so it tells
// whether runs match, not how far apart they are. With no active body the text is the starting
// value.
std::string body_positions(const Runtime& rt) {
  uint64_t h = 1469598103934665603ull;
  // Mixes in one byte at a time, so order matters. The multiplication wraps at 64 bits, which is
  // defined for unsigned numbers. Changing the constants would make the text differ from those in
  // recordings already kept.
  auto add = [&h](const void* data, size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= bytes[i];
      h *= 1099511628211ull;
    }
  };
  rt.for_each_object([&](SceneObject& o) {
    if (!o.active_in_hierarchy() || !o.get_component<PhysicsBody>()) return;
    const std::string path = o.path();
    // The path goes in with the numbers, so two bodies that trade places give another text.
    add(path.data(), path.size());
    const Vec2 p = o.position();
    const float turn = o.rotation();
    add(&p.x, sizeof p.x);
    add(&p.y, sizeof p.y);
    add(&turn, sizeof turn);
  });
  std::ostringstream s;
  // The padding keeps the hash at 16 digits: 0x1f becomes 000000000000001f.
  s << "fnv1a64:" << std::hex << std::setw(16) << std::setfill('0') << h;
  return s.str();
}

}  // namespace qv::game
