/*
 * Turns the JSON text of a sound recipe into a SoundRecipe, or throws a ContentError naming the
 * file and the place of the first problem. The parsed document is wrapped in a Node, and each
 * child Node extends the path, so a check deep in the tree can report where it failed. The
 * \"kind\" field chooses between a single effect and a sequence, and a sequence reads its
 * instruments through the same function as an effect. Instruments are read before tracks because
 * tracks refer to them by name. Absent optional fields keep the defaults of the recipe structs.
 */
#include "sfx/RecipeReader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/ContentError.h"
#include "platform/core/JsonFile.h"

namespace qv::sfx {

namespace {

using nlohmann::json;

// Longest clip a recipe may ask for; anything longer is a typo, not a sound effect.
constexpr double kMaxSeconds = 60.0;
// Each step is looked up on every synthesis tick; a longer list is a generated file gone wrong.
constexpr size_t kMaxArpeggioSteps = 64;

// Words for error messages; whatever passes the earlier tests is called an object.
std::string type_name(const json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "a boolean";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_array()) return "an array";
  return "an object";
}

// Escapes a key as a JSON Pointer token, so a key \"a/b\" becomes \"a~1b\" and is not mistaken for
// two levels.
std::string pointer_token(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

// Default stream formatting keeps messages short: 60.0 prints as 60, with at most six significant
// digits.
std::string format_number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// A JSON value with its place in the file, so every check can say where it failed.
class Node {
 public:
  // Keeps a reference to the value but copies of the file name and path. The JSON document must
  // therefore outlive each Node made from it.
  Node(const json& value, std::string file, std::string path)
      : value_(value), file_(std::move(file)), path_(std::move(path)) {}

  const json& value() const { return value_; }
  const std::string& path() const { return path_; }

  // Being noreturn, it lets a function such as parse_wave end in a failure without a return
  // statement.
  [[noreturn]] void fail(const std::string& what) const { throw ContentError(file_, path_, what); }

  // at() throws the JSON library's own exception for a missing key, without file or path, so check
  // has() first or take the key from the object itself.
  Node child(const std::string& key) const { return Node(value_.at(key), file_, path_ + "/" + pointer_token(key)); }
  Node item(size_t i) const { return Node(value_.at(i), file_, path_ + "/" + std::to_string(i)); }

  // Checks this is an object with only the given keys; returns it for chaining.
  const Node& expect_object(std::initializer_list<const char*> allowed) const {
    if (!value_.is_object()) fail("expected an object, got " + type_name(value_));
    for (const auto& [key, ignored] : value_.items()) {
      (void)ignored;
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      // The failure is raised on the offending field's own path, not the object's, and lists the
      // accepted names. This is how a misspelt optional field gets noticed instead of silently
      // keeping its default.
      if (!known) {
        std::string list;
        for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
        Node(value_.at(key), file_, path_ + "/" + pointer_token(key))
            .fail("unknown field '" + key + "' (known: " + list + ")");
      }
    }
    return *this;
  }

  // Gives false on a value that is not an object, so call expect_object first to get a proper type
  // error.
  bool has(const char* key) const { return value_.contains(key); }

  // Both bounds are inclusive.
  double number(double lo, double hi) const {
    if (!value_.is_number()) fail("expected a number, got " + type_name(value_));
    const double v = value_.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
      fail("value " + format_number(v) + " is outside " + format_number(lo) + " .. " + format_number(hi));
    return v;
  }

  int integer(int lo, int hi) const {
    // A number written as 4.0 counts as floating point in the JSON library and is refused here.
    if (!value_.is_number_integer()) fail("expected a whole number, got " + type_name(value_));
    // Compared as 64 bits before narrowing, so a large value cannot wrap into the allowed range.
    const auto v = value_.get<int64_t>();
    if (v < lo || v > hi)
      fail("value " + std::to_string(v) + " is outside " + std::to_string(lo) + " .. " + std::to_string(hi));
    return static_cast<int>(v);
  }

  bool boolean() const {
    if (!value_.is_boolean()) fail("expected true or false, got " + type_name(value_));
    return value_.get<bool>();
  }

  // The reference points into the JSON document and lives only as long as it does.
  const std::string& text() const {
    if (!value_.is_string()) fail("expected a string, got " + type_name(value_));
    return value_.get_ref<const std::string&>();
  }

  uint64_t seed() const {
    // The JSON parser stores whole numbers without a minus sign as unsigned, so the full 64-bit
    // range is accepted while -1 and 1.5 are refused.
    if (!value_.is_number_unsigned())
      fail("expected a whole number 0 or more, got " + (value_.is_number() ? format_number(value_.get<double>()) : type_name(value_)));
    return value_.get<uint64_t>();
  }

  // Reads `key` into `out` when present.
  void opt_number(const char* key, double& out, double lo, double hi) const {
    if (has(key)) out = child(key).number(lo, hi);
  }

 private:
  const json& value_;
  std::string file_;
  std::string path_;
};

Wave parse_wave(const Node& n) {
  const std::string& w = n.text();
  if (w == "square") return Wave::square;
  if (w == "saw") return Wave::saw;
  if (w == "sine") return Wave::sine;
  if (w == "noise") return Wave::noise;
  if (w == "triangle") return Wave::triangle;
  n.fail("unknown wave '" + w + "' (known: square, saw, sine, noise, triangle)");
}

// The fields shared by a top-level effect and a sequence's instrument.
EffectRecipe parse_effect(const Node& n, bool instrument) {
  // The two lists differ on purpose in three names: only a top-level effect has \"kind\" and
  // \"seed\", and only an instrument has \"gated\".
  if (instrument) {
    n.expect_object({"wave", "volume", "envelope", "pitch", "vibrato", "arpeggio", "duty", "low_pass",
                     "high_pass", "phaser", "repeat", "gated"});
  } else {
    n.expect_object({"kind", "seed", "wave", "volume", "envelope", "pitch", "vibrato", "arpeggio", "duty",
                     "low_pass", "high_pass", "phaser", "repeat"});
  }
  EffectRecipe e;
  if (n.has("wave")) e.wave = parse_wave(n.child("wave"));
  n.opt_number("volume", e.volume, 0.0, 1.0);
  if (!instrument && n.has("seed")) e.seed = n.child("seed").seed();
  if (instrument && n.has("gated")) e.gated = n.child("gated").boolean();

  if (n.has("envelope")) {
    const Node env = n.child("envelope");
    env.expect_object({"attack", "sustain", "punch", "decay"});
    env.opt_number("attack", e.attack, 0.0, 10.0);
    env.opt_number("sustain", e.sustain, 0.0, 10.0);
    env.opt_number("punch", e.punch, 0.0, 1.0);
    env.opt_number("decay", e.decay, 0.0, 10.0);
    // Applies to effects only, since a gated instrument takes its sustain from the note. Without
    // an envelope object the defaults add up to 0.3 s.
    if (!instrument && e.duration() <= 0.0) env.fail("attack + sustain + decay is 0: the sound would be empty");
  }
  if (n.has("pitch")) {
    const Node p = n.child("pitch");
    p.expect_object({"frequency", "min", "max", "slide", "delta_slide"});
    p.opt_number("frequency", e.frequency, 1.0, 20000.0);
    p.opt_number("min", e.min_frequency, 1.0, 20000.0);
    p.opt_number("max", e.max_frequency, 1.0, 20000.0);
    p.opt_number("slide", e.slide, -100.0, 100.0);
    p.opt_number("delta_slide", e.delta_slide, -1000.0, 1000.0);
    // Compares the final values, defaults included: a min of 17000 alone fails against the default
    // max of 16000. EffectVoice clamps the pitch between the two, and std::clamp requires them in
    // order.
    if (e.min_frequency > e.max_frequency)
      p.fail("min " + format_number(e.min_frequency) + " is above max " + format_number(e.max_frequency));
  }
  if (n.has("vibrato")) {
    const Node v = n.child("vibrato");
    v.expect_object({"depth", "speed"});
    v.opt_number("depth", e.vibrato_depth, 0.0, 24.0);
    v.opt_number("speed", e.vibrato_speed, 0.0, 100.0);
  }
  if (n.has("arpeggio")) {
    const Node a = n.child("arpeggio");
    if (!a.value().is_array()) a.fail("expected an array of {\"at\", \"semitones\"}, got " + type_name(a.value()));
    if (a.value().size() > kMaxArpeggioSteps)
      a.fail("has " + std::to_string(a.value().size()) + " steps, at most " + std::to_string(kMaxArpeggioSteps));
    for (size_t i = 0; i < a.value().size(); ++i) {
      const Node step = a.item(i);
      step.expect_object({"at", "semitones"});
      // Both fields of a step are required; there is no default to fall back on.
      if (!step.has("at")) step.fail("missing field 'at' (seconds)");
      if (!step.has("semitones")) step.fail("missing field 'semitones'");
      ArpeggioStep s;
      s.at = step.child("at").number(0.0, kMaxSeconds);
      s.semitones = step.child("semitones").number(-48.0, 48.0);
      e.arpeggio.push_back(s);
    }
    // EffectVoice stops at the first step later than the current time, so the list must be in time
    // order. Steps with equal times keep their file order, and the last of them takes effect.
    std::stable_sort(e.arpeggio.begin(), e.arpeggio.end(),
                     [](const ArpeggioStep& x, const ArpeggioStep& y) { return x.at < y.at; });
  }
  if (n.has("duty")) {
    const Node d = n.child("duty");
    d.expect_object({"start", "sweep"});
    d.opt_number("start", e.duty, 0.01, 0.99);
    d.opt_number("sweep", e.duty_sweep, -10.0, 10.0);
  }
  if (n.has("low_pass")) {
    const Node f = n.child("low_pass");
    f.expect_object({"cutoff", "sweep", "resonance"});
    // The cutoff is required because it also serves as the switch: 0 means off, and the lower
    // bound of 10 means a low_pass object always enables the filter.
    if (!f.has("cutoff")) f.fail("missing field 'cutoff' (Hz)");
    e.low_pass_cutoff = f.child("cutoff").number(10.0, 20000.0);
    f.opt_number("sweep", e.low_pass_sweep, -20.0, 20.0);
    f.opt_number("resonance", e.low_pass_resonance, 0.0, 1.0);
  }
  if (n.has("high_pass")) {
    const Node f = n.child("high_pass");
    f.expect_object({"cutoff", "sweep"});
    if (!f.has("cutoff")) f.fail("missing field 'cutoff' (Hz)");
    e.high_pass_cutoff = f.child("cutoff").number(1.0, 20000.0);
    f.opt_number("sweep", e.high_pass_sweep, -20.0, 20.0);
  }
  if (n.has("phaser")) {
    const Node ph = n.child("phaser");
    ph.expect_object({"offset", "sweep"});
    // The presence of the object turns the phaser on, even when it is empty. With offset and sweep
    // both 0 the delayed copy equals the input, and the sound is unchanged.
    e.phaser_on = true;
    ph.opt_number("offset", e.phaser_offset, 0.0, 20.0);
    ph.opt_number("sweep", e.phaser_sweep, -100.0, 100.0);
  }
  if (n.has("repeat")) {
    const Node r = n.child("repeat");
    e.repeat = r.number(0.0, kMaxSeconds);
    // The shortest repeat, 0.005 s, is 882 synthesis ticks.
    if (e.repeat > 0.0 && e.repeat < 0.005) r.fail("repeat must be 0 (off) or at least 0.005 s");
  }
  return e;
}

// A note name such as "C4", "F#3" or "Bb5" as a MIDI number; false when it is not one.
bool parse_note_name(const std::string& t, double& midi) {
  // Semitones above C, indexed by letter from A, which is why the table starts at 9.
  static const int kBase[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (t.size() < 2 || t[0] < 'A' || t[0] > 'G') return false;
  int semis = kBase[t[0] - 'A'];
  size_t i = 1;
  if (t[i] == '#') { ++semis; ++i; }
  else if (t[i] == 'b') { --semis; ++i; }
  // Exactly one digit must remain, so \"C\", \"C#\" and \"C10\" are all refused.
  if (i >= t.size() || i + 1 != t.size() || t[i] < '0' || t[i] > '9') return false;
  const int octave = t[i] - '0';
  // C4 gives 5 * 12 + 0 = 60 and Bb5 gives 6 * 12 + 10 = 82. An accidental may cross the octave:
  // Cb4 is 59.
  midi = (octave + 1) * 12 + semis;
  return true;
}

// Patterns are text, one token per step: a note ("C4", "F#3", "Bb5"), "x" for the
// instrument's own pitch, "-" to hold the previous note one step longer, "." for a rest.
// "|" may separate bars for the reader. Given as one string or an array of strings.
void parse_pattern(const Node& n, SequenceTrack& track) {
  // Each text travels with its Node, so an error in an array points at the string that holds the
  // bad token.
  std::vector<std::pair<std::string, Node>> parts;
  if (n.value().is_string()) {
    parts.emplace_back(n.text(), n);
  } else if (n.value().is_array() && !n.value().empty()) {
    for (size_t i = 0; i < n.value().size(); ++i) parts.emplace_back(n.item(i).text(), n.item(i));
  } else {
    n.fail("expected a pattern string or an array of them, got " + type_name(n.value()));
  }
  int step = 0;
  // Lives outside the loop over strings, as step does, so a \"-\" at the start of one string can
  // hold the last note of the string before.
  bool can_hold = false;
  for (const auto& [text, where] : parts) {
    std::istringstream in(text);
    std::string tok;
    int index = 0;
    while (in >> tok) {
      // Counts from 1 within each string and includes \"|\" tokens, to match what the reader sees.
      ++index;
      if (tok == "|") continue;
      if (tok == ".") {
        // A rest ends the note, so a \"-\" straight after it is an error.
        can_hold = false;
      } else if (tok == "-") {
        if (!can_hold)
          where.fail("token " + std::to_string(index) + " '-' holds a note, but no note comes before it");
        // \"C4 - - .\" gives one note at step 0 with length 3, in a pattern of 4 steps.
        ++track.notes.back().length;
      } else if (tok == "x") {
        // The pitch slot holds 0.0 and the last flag is true, where a named note stores its MIDI
        // number and false.
        track.notes.push_back({step, 1, 0.0, true});
        can_hold = true;
      } else {
        double midi = 0;
        if (!parse_note_name(tok, midi))
          where.fail("token " + std::to_string(index) + " '" + tok +
                     "' is not a note (C4, F#3, Bb5), 'x', '-', '.' or '|'");
        track.notes.push_back({step, 1, midi, false});
        can_hold = true;
      }
      // Notes, holds and rests each take one step; a bar mark skips this line and takes none.
      ++step;
    }
  }
  // Reached by blank text or bar marks alone. Refusing it also keeps the remainder by track.steps
  // in parse_sequence from dividing by zero.
  if (step == 0) n.fail("the pattern has no steps");
  track.steps = step;
}

SequenceRecipe parse_sequence(const Node& n) {
  n.expect_object({"kind", "seed", "tempo", "beats_per_bar", "steps_per_beat", "bars", "loop", "volume",
                   "instruments", "tracks"});
  SequenceRecipe s;
  if (n.has("seed")) s.seed = n.child("seed").seed();
  n.opt_number("tempo", s.tempo, 20.0, 400.0);
  if (n.has("beats_per_bar")) s.beats_per_bar = n.child("beats_per_bar").integer(1, 16);
  if (n.has("steps_per_beat")) s.steps_per_beat = n.child("steps_per_beat").integer(1, 16);
  if (n.has("bars")) s.bars = n.child("bars").integer(1, 256);
  if (n.has("loop")) s.loop = n.child("loop").boolean();
  n.opt_number("volume", s.volume, 0.0, 1.0);
  // Checked once tempo, bars and steps are all read, because the length depends on them together.
  if (s.total_steps() * s.step_seconds() > kMaxSeconds)
    n.fail("the piece lasts " + format_number(s.total_steps() * s.step_seconds()) + " s, more than " +
           format_number(kMaxSeconds) + " s");

  if (!n.has("instruments")) n.fail("missing field 'instruments'");
  const Node ins = n.child("instruments");
  if (!ins.value().is_object() || ins.value().empty()) ins.fail("expected an object of named instruments");
  for (const auto& [name, ignored] : ins.value().items()) {
    (void)ignored;
    // The flag selects the instrument field list, so each instrument gets the same range checks as
    // an effect.
    s.instruments.emplace(name, parse_effect(ins.child(name), true));
  }

  if (!n.has("tracks")) n.fail("missing field 'tracks'");
  const Node tr = n.child("tracks");
  if (!tr.value().is_array() || tr.value().empty()) tr.fail("expected a non-empty array of tracks");
  for (size_t i = 0; i < tr.value().size(); ++i) {
    const Node t = tr.item(i);
    t.expect_object({"instrument", "volume", "transpose", "notes"});
    SequenceTrack track;
    if (!t.has("instrument")) t.fail("missing field 'instrument'");
    const Node inst = t.child("instrument");
    track.instrument = inst.text();
    // Naming an instrument that was not defined fails here, with the defined names in the message.
    if (!s.instruments.count(track.instrument)) {
      std::string known;
      for (const auto& [name, ignored] : s.instruments) known += (known.empty() ? "" : ", ") + name;
      inst.fail("unknown instrument '" + track.instrument + "' (known: " + known + ")");
    }
    t.opt_number("volume", track.volume, 0.0, 1.0);
    t.opt_number("transpose", track.transpose, -48.0, 48.0);
    if (!t.has("notes")) t.fail("missing field 'notes'");
    const Node notes = t.child("notes");
    parse_pattern(notes, track);
    // The pattern must fit the piece a whole number of times: in a piece of 64 steps, 16 passes
    // while 24 and 128 fail.
    if (track.steps > s.total_steps() || s.total_steps() % track.steps != 0)
      notes.fail("the pattern has " + std::to_string(track.steps) + " steps, which does not divide the piece's " +
                 std::to_string(s.total_steps()) + " (bars x beats_per_bar x steps_per_beat)");
    s.tracks.push_back(std::move(track));
  }
  bool any_note = false;
  // A single silent track is allowed; the piece fails only when no track has a note.
  for (const SequenceTrack& t : s.tracks) any_note = any_note || !t.notes.empty();
  if (!any_note) tr.fail("the sequence plays no notes");
  return s;
}

}  // namespace

// The file argument is used for messages and the recipe's name; nothing is opened here. The
// document stays alive until the return, as the Nodes need, and the recipe copies what it keeps.
SoundRecipe RecipeReader::parse(const std::string& text, const std::string& file) {
  const json doc = parse_json_text(text, file, json_limits::sound_recipe);
  const Node root(doc, file, "");
  // Tested before the \"kind\" lookup, so an array at the top is reported as the wrong type rather
  // than as a missing field.
  if (!doc.is_object()) root.fail("expected an object, got " + type_name(doc));
  if (!doc.contains("kind")) root.fail("missing field 'kind' (\"effect\" or \"sequence\")");
  const Node kind = root.child("kind");
  SoundRecipe recipe;
  // The name comes from the file, not the JSON: \"sounds/jump.json\" gives \"jump\".
  recipe.name = std::filesystem::path(file).stem().string();
  if (kind.text() == "effect") {
    recipe.body = parse_effect(root, false);
  } else if (kind.text() == "sequence") {
    recipe.body = parse_sequence(root);
  } else {
    kind.fail("unknown kind '" + kind.text() + "' (known: effect, sequence)");
  }
  return recipe;
}

// The same size limits object goes to both the file read and the parse, and errors name the path
// as given.
SoundRecipe RecipeReader::read_file(const std::filesystem::path& path) {
  return parse(read_text_file(path, path.string(), json_limits::sound_recipe), path.string());
}

}  // namespace qv::sfx
