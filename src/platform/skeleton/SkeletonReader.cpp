/*
 * Turns skeleton JSON into a finished SkeletonData, or throws SkeletonError at the first problem
 * it meets. The text is parsed to a JSON tree, one Parser walks that tree into a Parsed, and
 * read_text() moves the lists into a new SkeletonData and calls index() on it. Bones are read
 * before slots, and both before aims and animations, because later sections turn names into
 * positions through the indexes the earlier ones filled. The helpers carry the JSON path of the
 * value they look at, so a failure can point straight to it.
 */
#include "platform/skeleton/SkeletonReader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"
#include "platform/skeleton/SkeletonError.h"

namespace qv {

namespace {

using nlohmann::json;

// The key is escaped because a bone or sprite name may itself contain '/', which would otherwise
// read as one more step in the path.
std::string at(const std::string& path, std::string_view key) { return path + "/" + json_pointer_escape(key); }
std::string at(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

std::string in_quotes(std::string_view s) { return "'" + std::string(s) + "'"; }


// Everything the file describes, gathered before a SkeletonData is made from it.
struct Parsed {
  Vec2 scale{1.0f, 1.0f};
  bool y_down = false;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<AimData> aims;
  std::vector<Animation> animations;
};

// Good for one file: the name indexes fill up as run() goes and are not cleared, so a second file
// needs a new Parser.
class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}

  Parsed run(const json& root) {
    Parsed out;
    object(root, "");
    allow_keys(root, "", {"version", "scale", "y_down", "bones", "slots", "aims", "animations"});
    const std::string vpath = at("", "version");
    if (!root.contains("version")) fail("", "missing key 'version' (this reader knows version 1)");
    const json& v = root.at("version");
    // The integer test comes first so that get() is never asked to convert another type. It also
    // means 1.0 is refused, since JSON numbers with a fraction part are stored as floating point.
    if (!v.is_number_integer() || v.get<std::int64_t>() != SkeletonReader::kFormatVersion)
      fail(vpath, "unsupported version " + v.dump() + " (this reader knows version 1)");
    out.scale = vec2(root, "scale", "", Vec2{1.0f, 1.0f});
    // Tested after narrowing to float, so a value too small for a float, such as 1e-60, counts as
    // 0 as well. Negative values pass and mirror the skeleton.
    if (out.scale.x == 0.0f || out.scale.y == 0.0f)
      fail(at("", "scale"), "must not be 0: the skeleton would vanish");
    out.y_down = boolean(root, "y_down", "", false);

    read_bones(root, out);
    read_slots(root, out);
    read_aims(root, out);
    read_animations(root, out);
    return out;
  }

 private:
  // Being [[noreturn]], it lets callers use a value right after the check without an else branch.
  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw SkeletonError(file_, path, what);
  }

  void object(const json& j, const std::string& path) const {
    if (!j.is_object()) fail(path, std::string("expected an object, found ") + j.type_name());
  }
  void array(const json& j, const std::string& path) const {
    if (!j.is_array()) fail(path, std::string("expected an array, found ") + j.type_name());
  }

  // Refusing unknown keys catches a misspelt optional key, which would otherwise silently leave
  // the default in place. A string "comment" is accepted in any object checked here. Objects whose
  // keys are names (sprites, animations, and an animation's bones and slots) do not come through
  // this check, so "comment" is an ordinary name there.
  void allow_keys(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : j.items()) {
      if (key == "comment") {
        if (!value.is_string()) fail(at(path, key), std::string("a comment must be a string, found ") + value.type_name());
        continue;
      }
      bool known = false;
      for (const auto k : keys) known = known || k == key;
      if (!known) {
        std::string list;
        for (const auto k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        fail(at(path, key), "unknown key " + in_quotes(key) + " (expected one of: " + list + ")");
      }
    }
  }

  float number(const json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, std::string("expected a number, found ") + j.type_name());
    // JSON numbers are read as double first: 1e39 fits a double but becomes infinite as a float,
    // and is refused by the next line.
    const float f = static_cast<float>(j.get<double>());
    if (!std::isfinite(f)) fail(path, "number " + j.dump() + " is out of range");
    return f;
  }
  // The fallback covers only a missing key. A key that is present with null goes to the type check
  // and fails; the vec2 and boolean versions behave the same way.
  float number(const json& parent, std::string_view key, const std::string& path, float fallback) const {
    const auto it = parent.find(key);
    return it == parent.end() ? fallback : number(*it, at(path, key));
  }
  float required_number(const json& parent, std::string_view key, const std::string& path) const {
    if (!parent.contains(key)) fail(path, "missing key " + in_quotes(key));
    return number(parent.at(key), at(path, key));
  }

  // Exactly two elements are needed, and each one is checked under its own path, so a bad y in the
  // first bone's position is reported at "/bones/0/position/1".
  Vec2 vec2(const json& j, const std::string& path) const {
    if (!j.is_array() || j.size() != 2)
      fail(path, std::string("expected [x, y], found ") + (j.is_array() ? "an array of " + std::to_string(j.size()) : j.type_name()));
    return {number(j[0], at(path, std::size_t{0})), number(j[1], at(path, std::size_t{1}))};
  }
  Vec2 vec2(const json& parent, std::string_view key, const std::string& path, Vec2 fallback) const {
    const auto it = parent.find(key);
    return it == parent.end() ? fallback : vec2(*it, at(path, key));
  }

  bool boolean(const json& parent, std::string_view key, const std::string& path, bool fallback) const {
    const auto it = parent.find(key);
    if (it == parent.end()) return fallback;
    if (!it->is_boolean()) fail(at(path, key), std::string("expected true or false, found ") + it->type_name());
    return it->get<bool>();
  }

  // Empty strings are refused here, so callers may rely on at least one character;
  // check_picture_path() does when it calls front().
  std::string text(const json& j, const std::string& path) const {
    if (!j.is_string()) fail(path, std::string("expected a string, found ") + j.type_name());
    std::string s = j.get<std::string>();
    if (s.empty()) fail(path, "must not be empty");
    return s;
  }
  std::string required_text(const json& parent, std::string_view key, const std::string& path) const {
    if (!parent.contains(key)) fail(path, "missing key " + in_quotes(key));
    return text(parent.at(key), at(path, key));
  }

  // Usable only once the first pass of read_bones() has filled bone_index_. The error points at
  // the place that uses the name, not at the bone list.
  int bone_named(const json& j, const std::string& path) const {
    const std::string name = text(j, path);
    const auto it = bone_index_.find(name);
    if (it == bone_index_.end()) fail(path, "no bone named " + in_quotes(name));
    return it->second;
  }

  // Picture paths reach the file system later; only plain relative paths inside the content
  // folder get through.
  void check_picture_path(const std::string& p, const std::string& path) const {
    if (p.size() > 256) fail(path, "picture path is longer than 256 characters");
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 letters would be negative
    // there, fall below 0x20 and be taken for control characters. Refusing ':' also keeps out
    // drive prefixes such as "C:".
    for (const char ch : p)
      if (static_cast<unsigned char>(ch) < 0x20 || ch == '\\' || ch == ':')
        fail(path, "picture path " + in_quotes(p) + " may only use '/' as separator and no control characters, '\\' or ':'");
    if (p.front() == '/') fail(path, "picture path " + in_quotes(p) + " must be relative to the content folder");
    std::size_t start = 0;
    // The bound is <= so that a trailing '/' is seen as an empty last part. For "a/" the first
    // part is "a" and start becomes 2, equal to the size; the second round then finds an empty
    // part and fails. Without a trailing '/', start ends one past the size and the loop stops.
    while (start <= p.size()) {
      const std::size_t end = std::min(p.find('/', start), p.size());
      const std::string_view seg(p.data() + start, end - start);
      if (seg.empty() || seg == "." || seg == "..")
        fail(path, "picture path " + in_quotes(p) + " has an empty, '.' or '..' part");
      start = end + 1;
    }
    // Something must come before the extension, so a path of just ".svg" is refused. The
    // comparison is case-sensitive: ".PNG" does not match.
    const auto ends = [&](std::string_view ext) {
      return p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0;
    };
    if (!ends(".svg") && !ends(".png")) fail(path, "picture path " + in_quotes(p) + " must end in .svg or .png");
  }

  // Works in three passes: names and poses, then parents, then a search for cycles. Splitting off
  // the parents lets a bone name a parent that is listed further down. On return there is exactly
  // one root and every other bone leads up to it; below() and SkeletonData::index() walk up the
  // parents without a guard and depend on this.
  void read_bones(const json& root, Parsed& out) {
    const std::string path = "/bones";
    if (!root.contains("bones")) fail("", "missing key 'bones'");
    const json& list = root.at("bones");
    array(list, path);
    if (list.empty()) fail(path, "a skeleton needs at least one bone");

    std::map<std::string, std::size_t> first_at;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const json& b = list[i];
      const std::string bp = at(path, i);
      object(b, bp);
      allow_keys(b, bp, {"name", "parent", "position", "rotation", "scale"});
      BoneData bone;
      bone.name = required_text(b, "name", bp);
      // emplace() leaves an existing entry alone, so on a duplicate the iterator still gives the
      // position of the first bone with that name.
      if (const auto [it, fresh] = first_at.emplace(bone.name, i); !fresh)
        fail(at(bp, "name"), "duplicate bone name " + in_quotes(bone.name) + " (first at " + at(path, it->second) + ")");
      bone.position = vec2(b, "position", bp, {});
      bone.rotation = number(b, "rotation", bp, 0.0f);
      bone.scale = vec2(b, "scale", bp, Vec2{1.0f, 1.0f});
      out.bones.push_back(std::move(bone));
      // The local bone has been moved from by now, so the name is taken from the list. Each round
      // adds exactly one bone, which makes i its position.
      bone_index_.emplace(out.bones.back().name, static_cast<int>(i));
    }

    int root_bone = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string bp = at(path, i);
      // The root is the bone without a "parent" key. Writing "parent": null does not make a root;
      // it fails as a value that is not a string.
      if (const auto it = list[i].find("parent"); it != list[i].end()) {
        out.bones[i].parent = bone_named(*it, at(bp, "parent"));
      } else if (root_bone >= 0) {
        fail(bp, "bone " + in_quotes(out.bones[i].name) + " has no parent, but " +
                     in_quotes(out.bones[static_cast<std::size_t>(root_bone)].name) +
                     " is already the root; every other bone needs a parent");
      } else {
        root_bone = static_cast<int>(i);
      }
    }
    // Walking up from each bone either reaches the root or comes back to a bone already seen;
    // the message lists just the bones of the cycle.
    for (std::size_t i = 0; i < out.bones.size(); ++i) {
      // Say bones a, b, c where a hangs from b, b from c and c from b. Starting at a, seen grows
      // to a, b, c and the next parent is b again. The message lists "b -> c -> b", leaving out a,
      // and points to "/bones/1/parent". A bone that is its own parent gives "a -> a".
      std::vector<int> seen{static_cast<int>(i)};
      for (int p = out.bones[i].parent; p >= 0; p = out.bones[static_cast<std::size_t>(p)].parent) {
        const auto again = std::find(seen.begin(), seen.end(), p);
        if (again != seen.end()) {
          std::string cycle;
          for (auto b = again; b != seen.end(); ++b) cycle += out.bones[static_cast<std::size_t>(*b)].name + " -> ";
          cycle += out.bones[static_cast<std::size_t>(p)].name;
          fail(at(at(path, static_cast<std::size_t>(p)), "parent"), "bones form a cycle: " + cycle);
        }
        seen.push_back(p);
      }
    }
    if (root_bone < 0) fail(path, "no root bone: every bone has a parent");
  }

  // Slots are optional, but a slot that is listed must give its bone, its sprites and what it
  // shows at the start. The list keeps file order, which is the draw order.
  void read_slots(const json& root, Parsed& out) {
    const auto it = root.find("slots");
    if (it == root.end()) return;
    const std::string path = "/slots";
    array(*it, path);
    std::map<std::string, std::size_t> first_at;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& s = (*it)[i];
      const std::string sp = at(path, i);
      object(s, sp);
      allow_keys(s, sp, {"name", "bone", "sprites", "show"});
      SlotData slot;
      slot.name = required_text(s, "name", sp);
      if (const auto [f, fresh] = first_at.emplace(slot.name, i); !fresh)
        fail(at(sp, "name"), "duplicate slot name " + in_quotes(slot.name) + " (first at " + at(path, f->second) + ")");
      if (!s.contains("bone")) fail(sp, "missing key 'bone'");
      slot.bone = bone_named(s.at("bone"), at(sp, "bone"));

      if (!s.contains("sprites")) fail(sp, "missing key 'sprites'");
      const json& sprites = s.at("sprites");
      const std::string spp = at(sp, "sprites");
      object(sprites, spp);
      if (sprites.empty()) fail(spp, "a slot needs at least one sprite");
      // nlohmann::json keeps object members sorted by key, so sprite positions follow name order
      // and not the order in the file: with "b" written before "a", "a" is still sprite 0. Adding
      // a sprite can therefore shift the positions of others.
      for (const auto& [name, def] : sprites.items()) {
        const std::string dp = at(spp, name);
        if (name.empty()) fail(dp, "a sprite name must not be empty");
        object(def, dp);
        allow_keys(def, dp, {"path", "offset", "rotation", "size"});
        SpriteData sprite;
        sprite.name = name;
        sprite.path = required_text(def, "path", dp);
        check_picture_path(sprite.path, at(dp, "path"));
        sprite.offset = vec2(def, "offset", dp, {});
        sprite.rotation = number(def, "rotation", dp, 0.0f);
        if (!def.contains("size")) fail(dp, "missing key 'size'");
        sprite.size = vec2(def.at("size"), at(dp, "size"));
        if (!(sprite.size.x > 0.0f) || !(sprite.size.y > 0.0f))
          fail(at(dp, "size"), "width and height must be greater than 0");
        slot.sprites.push_back(std::move(sprite));
      }

      if (!s.contains("show")) fail(sp, "missing key 'show' (a sprite name, or null to start hidden)");
      const json& show = s.at("show");
      // For null, setup_sprite keeps the default SlotData gives it.
      if (!show.is_null()) {
        const std::string name = text(show, at(sp, "show"));
        // The search runs on the finished sprite list, so "show" has to be handled after the
        // sprites.
        slot.setup_sprite = sprite_in(slot, name);
        if (slot.setup_sprite < 0) fail(at(sp, "show"), "slot " + in_quotes(slot.name) + " has no sprite named " + in_quotes(name));
      }
      // Taken before the push, so the current size is the position this slot is about to get.
      // Animations look their slots up here.
      slot_index_.emplace(slot.name, static_cast<int>(out.slots.size()));
      out.slots.push_back(std::move(slot));
    }
  }

  static int sprite_in(const SlotData& slot, std::string_view name) {
    for (std::size_t i = 0; i < slot.sprites.size(); ++i)
      if (slot.sprites[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // A bone counts as below itself. That is why an aim's tip may be the last bone of its chain, and
  // why a chain bone cannot be its own target.
  static bool below(const Parsed& out, int bone, int ancestor) {
    for (int b = bone; b >= 0; b = out.bones[static_cast<std::size_t>(b)].parent)
      if (b == ancestor) return true;
    return false;
  }

  // Aims keep file order, which is also the order they are solved in, so moving one in the file
  // can change the pose.
  void read_aims(const json& root, Parsed& out) {
    const auto it = root.find("aims");
    if (it == root.end()) return;
    const std::string path = "/aims";
    array(*it, path);
    std::set<std::string> names;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const json& a = (*it)[i];
      const std::string ap = at(path, i);
      object(a, ap);
      allow_keys(a, ap, {"name", "bones", "tip", "target", "mix", "share"});
      AimData aim;
      aim.name = required_text(a, "name", ap);
      if (!names.insert(aim.name).second) fail(at(ap, "name"), "duplicate aim name " + in_quotes(aim.name));

      if (!a.contains("bones")) fail(ap, "missing key 'bones'");
      const json& chain = a.at("bones");
      const std::string cp = at(ap, "bones");
      array(chain, cp);
      if (chain.empty() || chain.size() > 2) fail(cp, "an aim turns one or two bones, found " + std::to_string(chain.size()));
      for (std::size_t k = 0; k < chain.size(); ++k) aim.chain.push_back(bone_named(chain[k], at(cp, k)));
      // A grandchild is not enough: the second bone must hang directly from the first. The same
      // test refuses one bone listed twice, because no bone is its own parent at this point.
      if (aim.chain.size() == 2 && out.bones[static_cast<std::size_t>(aim.chain[1])].parent != aim.chain[0])
        fail(at(cp, std::size_t{1}), "bone " + in_quotes(out.bones[static_cast<std::size_t>(aim.chain[1])].name) +
                                         " must be a child of " + in_quotes(out.bones[static_cast<std::size_t>(aim.chain[0])].name));

      // Without a "tip" key the last bone of the chain does the pointing. A given tip must move
      // with that bone, or turning the chain could not bring it onto the target.
      aim.tip = aim.chain.back();
      if (const auto t = a.find("tip"); t != a.end()) {
        aim.tip = bone_named(*t, at(ap, "tip"));
        if (!below(out, aim.tip, aim.chain.back()))
          fail(at(ap, "tip"), "tip bone " + in_quotes(out.bones[static_cast<std::size_t>(aim.tip)].name) + " must be " +
                                  in_quotes(out.bones[static_cast<std::size_t>(aim.chain.back())].name) + " or hang below it");
      }
      if (!a.contains("target")) fail(ap, "missing key 'target'");
      aim.target = bone_named(a.at("target"), at(ap, "target"));
      // Testing against the first chain bone covers the second as well, since that one hangs from
      // the first. A target above the chain, even the root, is allowed.
      if (below(out, aim.target, aim.chain.front()))
        fail(at(ap, "target"), "target bone " + in_quotes(out.bones[static_cast<std::size_t>(aim.target)].name) +
                                   " hangs from the chain it steers, so it would move away as the chain turns");
      aim.mix = number(a, "mix", ap, 1.0f);
      if (aim.mix < 0.0f || aim.mix > 1.0f) fail(at(ap, "mix"), "must lie between 0 and 1");
      // Matters for two-bone chains only: it is the part of the needed turn that the first bone
      // takes before the second is measured afresh. If 40 degrees are needed, share 0.5 and mix 1
      // turn the first bone by 20 degrees; with mix 0.5 it turns by 10.
      aim.share = number(a, "share", ap, 0.5f);
      if (aim.share < 0.0f || aim.share > 1.0f) fail(at(ap, "share"), "must lie between 0 and 1");
      out.aims.push_back(std::move(aim));
    }
  }

  // Times of one track's keys: present, within the animation, strictly increasing.
  template <class Key>
  void check_key_time(const json& k, const std::string& kp, float duration, const std::vector<Key>& before, Key& key) const {
    // Must run before the key is pushed, since it compares with the last key in the track. A key
    // exactly at the end is accepted, so an animation of duration 0 can hold one key per track, at
    // time 0. Times are compared as floats: 1 and 1.00000001 become equal and the second is
    // refused.
    key.time = required_number(k, "time", kp);
    if (key.time < 0.0f) fail(at(kp, "time"), "must not be negative");
    if (key.time > duration)
      fail(at(kp, "time"), "key at " + fmt(key.time) + " s lies after the animation's end (" + fmt(duration) + " s)");
    if (!before.empty() && !(key.time > before.back().time))
      fail(at(kp, "time"), "key at " + fmt(key.time) + " s is not after the previous key (" + fmt(before.back().time) +
                               " s); keys must be in time order");
  }

  // Stream output keeps messages short: 0.5 prints as "0.5", where std::to_string would give
  // "0.500000".
  static std::string fmt(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }

  // Hands back the list it was given, so callers can check and bind it in one line. Tracks built
  // from it hold at least one key.
  const json& key_list(const json& j, const std::string& path) const {
    array(j, path);
    if (j.empty()) fail(path, "a track needs at least one key");
    return j;
  }

  // Needs the final bone and slot lists: tracks store positions found through the two indexes, and
  // both counts are passed on to each Animation. Like sprites, animations end up in name order.
  void read_animations(const json& root, Parsed& out) {
    const auto it = root.find("animations");
    if (it == root.end()) return;
    const std::string path = "/animations";
    object(*it, path);
    const int bone_count = static_cast<int>(out.bones.size());
    const int slot_count = static_cast<int>(out.slots.size());
    for (const auto& [name, def] : it->items()) {
      const std::string ap = at(path, name);
      if (name.empty()) fail(ap, "an animation name must not be empty");
      object(def, ap);
      allow_keys(def, ap, {"duration", "bones", "slots"});
      const float duration = required_number(def, "duration", ap);
      if (duration < 0.0f) fail(at(ap, "duration"), "must not be negative");

      std::vector<Animation::RotateTrack> rotates;
      std::vector<Animation::MoveTrack> moves;
      std::vector<Animation::SpriteTrack> sprites;

      if (const auto bones = def.find("bones"); bones != def.end()) {
        const std::string bp = at(ap, "bones");
        object(*bones, bp);
        // Bones are keys of an object here, so within one animation a bone has at most one rotate
        // and one move track. A bone with neither is accepted and adds nothing.
        for (const auto& [bone_name, tracks] : bones->items()) {
          const std::string tp = at(bp, bone_name);
          const auto bi = bone_index_.find(bone_name);
          if (bi == bone_index_.end()) fail(tp, "no bone named " + in_quotes(bone_name));
          object(tracks, tp);
          allow_keys(tracks, tp, {"rotate", "move"});
          if (const auto r = tracks.find("rotate"); r != tracks.end()) {
            const std::string rp = at(tp, "rotate");
            // The track is built with its bone position first and its keys are appended one by
            // one, so track.keys always holds just the earlier keys when check_key_time() looks at
            // it.
            Animation::RotateTrack track{bi->second, {}};
            const json& keys = key_list(*r, rp);
            for (std::size_t k = 0; k < keys.size(); ++k) {
              const std::string kp = at(rp, k);
              object(keys[k], kp);
              allow_keys(keys[k], kp, {"time", "angle", "stepped"});
              Animation::AngleKey key;
              check_key_time(keys[k], kp, duration, track.keys, key);
              key.angle = required_number(keys[k], "angle", kp);
              key.stepped = boolean(keys[k], "stepped", kp, false);
              track.keys.push_back(key);
            }
            rotates.push_back(std::move(track));
          }
          if (const auto m = tracks.find("move"); m != tracks.end()) {
            const std::string mp = at(tp, "move");
            Animation::MoveTrack track{bi->second, {}};
            const json& keys = key_list(*m, mp);
            for (std::size_t k = 0; k < keys.size(); ++k) {
              const std::string kp = at(mp, k);
              object(keys[k], kp);
              allow_keys(keys[k], kp, {"time", "offset", "stepped"});
              Animation::OffsetKey key;
              check_key_time(keys[k], kp, duration, track.keys, key);
              // The offset is required, while "stepped" may be left out and is then false.
              if (!keys[k].contains("offset")) fail(kp, "missing key 'offset'");
              key.offset = vec2(keys[k].at("offset"), at(kp, "offset"));
              key.stepped = boolean(keys[k], "stepped", kp, false);
              track.keys.push_back(key);
            }
            moves.push_back(std::move(track));
          }
        }
      }

      if (const auto slots = def.find("slots"); slots != def.end()) {
        const std::string sp = at(ap, "slots");
        object(*slots, sp);
        // A slot has a single channel, so its value is the key list itself with no level for a
        // track name. A bad sprite name is reported at a path such as
        // "/animations/walk/slots/face/0/show".
        for (const auto& [slot_name, keys_json] : slots->items()) {
          const std::string tp = at(sp, slot_name);
          const auto si = slot_index_.find(slot_name);
          if (si == slot_index_.end()) fail(tp, "no slot named " + in_quotes(slot_name));
          const SlotData& slot = out.slots[static_cast<std::size_t>(si->second)];
          Animation::SpriteTrack track{si->second, {}};
          const json& keys = key_list(keys_json, tp);
          for (std::size_t k = 0; k < keys.size(); ++k) {
            const std::string kp = at(tp, k);
            object(keys[k], kp);
            allow_keys(keys[k], kp, {"time", "show"});
            Animation::SpriteKey key;
            check_key_time(keys[k], kp, duration, track.keys, key);
            if (!keys[k].contains("show")) fail(kp, "missing key 'show' (a sprite name, or null to hide)");
            const json& show = keys[k].at("show");
            if (!show.is_null()) {
              const std::string sprite = text(show, at(kp, "show"));
              // The position counts within this slot's own sprites, so the same name may have
              // another number in another slot.
              key.sprite = sprite_in(slot, sprite);
              if (key.sprite < 0) fail(at(kp, "show"), "slot " + in_quotes(slot.name) + " has no sprite named " + in_quotes(sprite));
            }
            track.keys.push_back(key);
          }
          sprites.push_back(std::move(track));
        }
      }
      out.animations.emplace_back(name, duration, std::move(rotates), std::move(moves), std::move(sprites),
                                  bone_count, slot_count);
    }
  }

  std::string file_;
  // Needed only while reading. SkeletonData::index() builds its own lookups from the finished
  // lists.
  std::map<std::string, int, std::less<>> bone_index_, slot_index_;
};

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonReader::read_file(const std::filesystem::path& path,
                                                              std::string shown_name) {
  // generic_string() writes '/' on every platform, so messages look the same everywhere.
  if (shown_name.empty()) shown_name = path.generic_string();
  std::string textual;
  try {
    textual = read_text_file(path, shown_name, json_limits::skeleton);
  } catch (const ContentError& e) {
    // Rethrown with the same file, path and problem, so callers have one error type to handle for
    // bad content. Exceptions of other types pass through unchanged.
    throw SkeletonError(e.file(), e.json_path(), e.problem());
  }
  return read_text(textual, std::move(shown_name));
}

std::shared_ptr<const SkeletonData> SkeletonReader::read_text(std::string_view json_text,
                                                              std::string shown_name) {
  json root;
  try {
    root = parse_json_text(json_text, shown_name, json_limits::skeleton);
  } catch (const ContentError& e) {
    throw SkeletonError(e.file(), e.json_path(), e.problem());
  }
  Parsed parsed;
  try {
    // The Parser gets a copy of the name because it is still needed below, in the handler and for
    // source_. A SkeletonError from the Parser is not a json::exception and goes straight to the
    // caller.
    parsed = Parser(shown_name).run(root);
  } catch (const json::exception& e) {  // every value is type-checked first; this is a last guard
    throw SkeletonError(shown_name, "", "could not read the file's structure: " + std::string(e.what()));
  }

  // std::make_shared cannot reach the private constructor, which is open to this class as a
  // friend. The pointer stays non-const while the fields are filled and becomes const on return.
  std::shared_ptr<SkeletonData> data(new SkeletonData());
  data->source_ = std::move(shown_name);
  data->scale_ = parsed.scale;
  data->y_down_ = parsed.y_down;
  data->bones_ = std::move(parsed.bones);
  data->slots_ = std::move(parsed.slots);
  data->aims_ = std::move(parsed.aims);
  data->animations_ = std::move(parsed.animations);
  // Has to come last, as it derives its tables from the lists above. Moving the lists keeps their
  // order, so the positions the Parser stored still fit.
  data->index();
  return data;
}

}  // namespace qv
