/*
 * Feeds sound recipes written as JSON strings to the recipe reader and checks both outcomes. A
 * faulty recipe has to end in a ContentError whose file, JSON path and problem text are compared
 * separately. A sound one has to come back as a recipe whose note pattern has been turned into
 * timed notes. The tests share no state beyond a constant piece of JSON, so they can run in any
 * order.
 */
#include "sfx/RecipeReader.h"

#include <gtest/gtest.h>

#include "platform/core/ContentError.h"

namespace qv::sfx {
namespace {

// Members of a sequence object without the outer braces and with a trailing comma, so a case must
// add "{" before it and its tracks and "}" after it. It makes 1 * 4 * 1 = 4 steps, which is why a
// three-step pattern is a fault below.
constexpr const char* kSeqHead =
    R"("kind": "sequence", "bars": 1, "beats_per_bar": 4, "steps_per_beat": 1,
       "instruments": {"lead": {"wave": "square"}},)";

TEST(RecipeReader, FaultsNameTheJsonPathAndWhatIsWrong) {
  struct Case {
    std::string json;
    // Compared in full, with "" for the top-level object. A missing field is reported at the
    // object that lacks it, an unknown one at the field itself.
    const char* path;
    const char* problem;  // a fragment of the message
  };
  const std::string seq = kSeqHead;
  // Some cases hold more than one fault and so pin the order of checks: the last two also have
  // empty tracks, yet the length or the envelope must be reported first. Path indices count from 0
  // but tokens from 1, so 'H4' in the second string is token 2 at notes/1.
  const Case cases[] = {
      {R"([1, 2])", "", "expected an object"},
      {R"({"wave": "sine"})", "", "missing field 'kind'"},
      {R"({"kind": "song"})", "/kind", "unknown kind 'song'"},
      {R"({"kind": "effect", "wave": "sawtooth"})", "/wave", "unknown wave 'sawtooth'"},
      {R"({"kind": "effect", "envelope": {"atack": 0.1}})", "/envelope/atack", "unknown field 'atack'"},
      {R"({"kind": "effect", "envelope": {"decay": "long"}})", "/envelope/decay", "expected a number, got a string"},
      {R"({"kind": "effect", "envelope": {"sustain": -1}})", "/envelope/sustain", "outside 0 .. 10"},
      {R"({"kind": "effect", "envelope": {"sustain": 0, "decay": 0}})", "/envelope", "would be empty"},
      {R"({"kind": "effect", "volume": 1.5})", "/volume", "outside 0 .. 1"},
      {R"({"kind": "effect", "pitch": {"frequency": 0}})", "/pitch/frequency", "outside"},
      {R"({"kind": "effect", "pitch": {"min": 500, "max": 100}})", "/pitch", "min 500 is above max 100"},
      {R"({"kind": "effect", "arpeggio": [{"at": 0.1, "semitones": 4}, {"at": 0.2}]})", "/arpeggio/1",
       "missing field 'semitones'"},
      {R"({"kind": "effect", "low_pass": {"resonance": 0.5}})", "/low_pass", "missing field 'cutoff'"},
      {R"({"kind": "effect", "repeat": 0.001})", "/repeat", "at least 0.005"},
      {R"({"kind": "effect", "seed": -3})", "/seed", "0 or more"},
      {R"({"kind": "effect", "gated": true})", "/gated", "unknown field 'gated'"},
      {"{" + seq + R"("tracks": [{"instrument": "leed", "notes": "C4 . . ."}]})", "/tracks/0/instrument",
       "unknown instrument 'leed' (known: lead)"},
      {"{" + seq + R"("tracks": [{"instrument": "lead", "notes": ["C4 . . .", "C4 H4 . ."]}]})",
       "/tracks/0/notes/1", "token 2 'H4' is not a note"},
      {"{" + seq + R"("tracks": [{"instrument": "lead", "notes": "- C4 . ."}]})", "/tracks/0/notes",
       "no note comes before it"},
      {"{" + seq + R"("tracks": [{"instrument": "lead", "notes": "C4 . ."}]})", "/tracks/0/notes",
       "3 steps, which does not divide the piece's 4"},
      {"{" + seq + R"("tracks": [{"instrument": "lead"}]})", "/tracks/0", "missing field 'notes'"},
      {"{" + seq + R"("tracks": []})", "/tracks", "non-empty array"},
      {"{" + seq + R"("tracks": [{"instrument": "lead", "notes": ". . . ."}]})", "/tracks", "plays no notes"},
      {R"({"kind": "sequence", "tempo": 20, "bars": 64, "instruments": {}, "tracks": []})", "", "more than 60 s"},
      {R"({"kind": "sequence", "bars": 1, "instruments": {"a": {"envelope": {"punch": 2}}}, "tracks": []})",
       "/instruments/a/envelope/punch", "outside 0 .. 1"},
  };
  for (const Case& c : cases) {
    try {
      RecipeReader::parse(c.json, "sounds/bad.json");
      // Reached only when parse returns. The failure is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "sounds/bad.json");
      EXPECT_EQ(e.json_path(), c.path) << c.json << "\n" << e.what();
      EXPECT_NE(e.problem().find(c.problem), std::string::npos) << c.json << "\n" << e.what();
    }
  }
}

TEST(RecipeReader, BrokenJsonAndMissingFilesNameTheFile) {
  try {
    RecipeReader::parse("{\n  \"kind\": \"effect\",\n  \"volume\": \n}", "sounds/broken.json");
    ADD_FAILURE() << "accepted broken JSON";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "sounds/broken.json");
    EXPECT_NE(e.problem().find("line 4"), std::string::npos) << e.what();
  }
  try {
    RecipeReader::read_file("/nonexistent/quivorn/none.json");
    ADD_FAILURE() << "read a missing file";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "/nonexistent/quivorn/none.json");
    EXPECT_NE(e.problem().find("no such file"), std::string::npos);
  }
}

TEST(RecipeReader, PatternsBecomeNotesWithHoldsRestsAndOwnPitch) {
  // The strings of the array run on as one pattern: "C4 - | F#3" fills steps 0 to 2, as the bar
  // line takes none, and "x . Bb5 -" fills 3 to 6, making the 7 steps of the bar.
  const SoundRecipe r = RecipeReader::parse(
      R"({"kind": "sequence", "bars": 1, "beats_per_bar": 7, "steps_per_beat": 1,
          "instruments": {"lead": {"wave": "square"}},
          "tracks": [{"instrument": "lead", "notes": ["C4 - | F#3", "x . Bb5 -"]}]})",
      "sounds/tune.json");
  // The recipe gives no name, so it comes from the file name without folder and extension.
  EXPECT_EQ(r.name, "tune");
  const auto& seq = std::get<SequenceRecipe>(r.body);
  ASSERT_EQ(seq.tracks.size(), 1u);
  const auto& t = seq.tracks[0];
  EXPECT_EQ(t.steps, 7);
  // Fatal on purpose, since the loop below indexes four notes.
  ASSERT_EQ(t.notes.size(), 4u);
  struct Expect {
    int step, length;
    double midi;
    bool own;
  };
  // C4 is 60 and its hold makes it 2 long; the rest at step 4 yields no note. The 0 for "x" is a
  // filler that is never compared, because that note keeps the instrument's own pitch.
  const Expect want[] = {{0, 2, 60, false}, {2, 1, 54, false}, {3, 1, 0, true}, {5, 2, 82, false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.notes[i].step, want[i].step) << i;
    EXPECT_EQ(t.notes[i].length, want[i].length) << i;
    EXPECT_EQ(t.notes[i].own_pitch, want[i].own) << i;
    if (!want[i].own) {
      EXPECT_EQ(t.notes[i].midi_note, want[i].midi) << i;
    }
  }
}

}  // namespace
}  // namespace qv::sfx
