// Speakers on the silent backend: plays are recorded, and "is playing" lasts as long as the clip.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/ClipFacts.h"
#include "platform/audio/Speaker.h"
#include "platform/render/SceneKit.h"

namespace qv {
namespace {

using nlohmann::json;
using testing::TempContent;
using testing::World;

// A WAV of `seconds` of silence; `bits` 16 (PCM) or 32 (float).
std::string wav(double seconds, int rate = 8000, int channels = 1, int bits = 16, int64_t data_size_override = -1) {
  // A frame holds one sample for each channel, so stereo 32-bit gives 2 * 32 / 8 = 8 bytes.
  const uint32_t block = static_cast<uint32_t>(channels * bits / 8);
  // Adding 0.5 rounds to the nearest frame. 1.25 s at 22050 Hz is 27562.5 frames, written as
  // 27563, which reads back as about 1.25002 s, still within the 1e-3 tolerance of the test below.
  const uint32_t frames = static_cast<uint32_t>(seconds * rate + 0.5);
  const uint32_t data = frames * block;
  std::string s;
  // WAV numbers are little-endian, so the low byte goes out first whatever the byte order of the
  // host.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  s += "RIFF";
  u32(36 + data);
  s += "WAVE";
  s += "LIST";  // a chunk before "fmt " that readers must skip
  u32(4);
  s += "INFO";
  s += "fmt ";
  u32(16);
  u16(bits == 32 ? 3 : 1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * block);
  u16(static_cast<uint16_t>(block));
  u16(static_cast<uint16_t>(bits));
  s += "data";
  // The override changes only the declared size; the samples appended next keep their true length.
  // The parameter is 64-bit so that 0xFFFFFFFF stays positive and -1 can mean "no override".
  u32(data_size_override >= 0 ? static_cast<uint32_t>(data_size_override) : data);
  s.append(data, '\0');
  return s;
}

// The two pages an Ogg Vorbis reader looks at: the identification header and a last page.
std::string ogg(uint64_t samples, uint32_t rate) {
  std::string s = "OggS";
  s.append(24, '\0');  // rest of the page header, one segment
  s += "\x01vorbis";
  s.append(4, '\0');   // version
  s.push_back(2);      // channels
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((rate >> (8 * i)) & 0xFF));
  s.append(16, '\0');
  // The last page carries the end-of-stream flag (4) and, in its 8-byte granule position, the
  // total sample count. Length is that count over the rate: 132300 / 44100 = 3 s.
  s += "OggS";
  s.push_back(0);
  s.push_back(4);
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>((samples >> (8 * i)) & 0xFF));
  s.append(20, '\0');
  return s;
}

TEST(ClipFacts, ReadsTheLengthOrSaysWhatIsWrong) {
  TempContent dir;
  struct Case {
    const char* name;
    std::string bytes;
    double seconds;      // < 0: an error is expected
    const char* error;
  };
  // Two entries depend on exact byte counts. The RIFF header (12), the LIST chunk (12) and the
  // "fmt " chunk (24) make 48 bytes, so cutting there drops "data" and everything after it. The
  // "nofmt" text has zero bytes inside, so its length of 20 is passed; without it the string would
  // end at the first zero.
  const Case cases[] = {
      {"mono.wav", wav(0.5), 0.5, ""},
      {"stereo_float.wav", wav(1.25, 22050, 2, 32), 1.25, ""},
      {"streamed.wav", wav(0.25, 8000, 1, 16, 0xFFFFFFFF), 0.25, ""},  // size left at its maximum
      {"music.ogg", ogg(44100 * 3, 44100), 3.0, ""},
      {"empty.wav", "", -1, "is empty"},
      {"text.wav", "hello, this is not sound", -1, "neither a WAV nor an Ogg"},
      {"nodata.wav", wav(0.5).substr(0, 48), -1, "no \"data\" chunk"},
      {"nofmt.wav", std::string("RIFF\x04\0\0\0WAVEdata\0\0\0\0", 20), -1, "before \"fmt \""},
      {"cut.ogg", "OggS", -1, "too short"},
  };
  for (const Case& c : cases) {
    dir.write(c.name, c.bytes);
    const ClipReading r = read_clip_facts(dir.root() / c.name);
    if (c.seconds >= 0) {
      ASSERT_TRUE(r.facts.has_value()) << c.name << ": " << r.error;
      EXPECT_NEAR(r.facts->seconds, c.seconds, 1e-3) << c.name;
    } else {
      EXPECT_FALSE(r.facts.has_value()) << c.name;
      // A failed reading must name the file as well as the problem.
      EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.name << ": " << r.error;
    }
  }
  EXPECT_NE(read_clip_facts(dir.root() / "absent.wav").error.find("cannot be opened"), std::string::npos);
}

// Builds a fresh scene for each test with three speakers: a plain one, a looping one that starts
// by itself on the camera, and one whose clip has no WAV. Time moves only through run_until, so
// clip ends can be checked to within a 10 ms frame.
class Speakers : public ::testing::Test {
 protected:
  void SetUp() override {
    content.write("sounds/launch.wav", wav(0.5));
    content.write("sounds/bounce.wav", wav(0.2));
    content.write("sounds/tune.wav", wav(1.0));
    content.write("sounds/pending.json", "{}");  // a recipe not rendered yet
    json speaker{{"type", "Speaker"}, {"fields", {{"clip", "launch"}}}};
    json music{{"type", "Speaker"}, {"fields", {{"clip", "tune"}, {"loop", true}, {"play_on_start", true}}}};
    content.scene("Test", {{{"name", "Arrow"}, {"components", {speaker}}},
                           {{"name", "Camera"}, {"components", {{{"type", "Camera"}}, music}}},
                           {{"name", "Pending"}, {"components", {{{"type", "Speaker"}, {"fields", {{"clip", "pending"}}}}}}}});
    world = std::make_unique<World>(content.root(), register_audio_types, [](Runtime& rt) { install_audio_system(rt, AudioOutput::silent); });
    // Loading starts the music, so it is the first entry in the report before a test plays
    // anything.
    rt().load_scene_now("Test");
    arrow = rt().find("Arrow")->get_component<Speaker>();
  }
  Runtime& rt() { return world->rt(); }
  // Runs whole frames of 10 ms up to `t` seconds.
  void run_until(double t) {
    while (rt().unscaled_time() + 1e-9 < t) rt().run_frame(0.01);
  }
  // Entries come in the order the requests were made, which lets tests pick them by index or take
  // the last one.
  json sounds() {
    json out;
    rt().system<AudioSystem>()->report(rt(), out);
    return out["sounds"];
  }
  // Declared before the world, so it is destroyed after it.
  TempContent content;
  std::unique_ptr<World> world;
  Speaker* arrow = nullptr;
};

TEST_F(Speakers, PlayingLastsAsLongAsTheClip) {
  // Starting at 0.1 s shows that the length counts from the play: 0.1 + 0.5 ends at 0.6 s, between
  // the two checks below.
  run_until(0.1);
  arrow->play();
  EXPECT_TRUE(arrow->is_playing());
  run_until(0.55);
  EXPECT_TRUE(arrow->is_playing());
  run_until(0.61);
  EXPECT_FALSE(arrow->is_playing());
}

TEST_F(Speakers, OneShotsOverlapAndLeaveTheVoiceAlone) {
  arrow->play();
  const ClipRef bounce{"bounce"};
  arrow->play_once(bounce);
  arrow->play_once(bounce);  // two in the same frame both sound
  json s = sounds();
  ASSERT_EQ(s.size(), 3u + 1u);  // the music started when the scene was built
  EXPECT_EQ(s[1]["kind"], "play");
  EXPECT_EQ(s[2]["kind"], "one_shot");
  EXPECT_EQ(s[3]["kind"], "one_shot");
  EXPECT_EQ(s[3]["clip"], "bounce");
  EXPECT_EQ(s[3]["source"], "Arrow");
  // At 0.3 s the 0.2 s one-shots have ended while the launch voice has 0.2 s left.
  run_until(0.3);
  EXPECT_TRUE(arrow->is_playing());  // the launch voice is 0.5 s
  arrow->stop();
  EXPECT_FALSE(arrow->is_playing());
  EXPECT_FALSE(arrow->any_playing());  // the 0.2 s bounces are over too
  EXPECT_EQ(sounds().back()["kind"], "stop");
}

TEST_F(Speakers, MusicLoopsUntilToldToFinishItsRound) {
  Speaker* music = Speaker::main_camera_speaker(rt());
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(sounds()[0]["clip"], "tune");
  EXPECT_EQ(sounds()[0]["loop"], true);
  run_until(2.5);
  EXPECT_TRUE(music->is_playing());
  music->set_loop(false);  // the round that began at 2.0 s ends at 3.0 s
  // Turning the loop off at 2.5 s must not cut the sound at once, nor let a fourth round begin.
  run_until(2.95);
  EXPECT_TRUE(music->is_playing());
  run_until(3.05);
  EXPECT_FALSE(music->is_playing());
}

TEST_F(Speakers, HidingTheObjectStopsItsVoice) {
  Speaker* music = Speaker::main_camera_speaker(rt());
  rt().find("Camera")->set_active(false);
  EXPECT_FALSE(music->is_playing());
  // The hidden camera has to be reached by path, because find() skips inactive objects.
  rt().find_path("Camera")->set_active(true);  // play_on_start plays again when shown
  EXPECT_TRUE(music->is_playing());
}

TEST_F(Speakers, AClipWithoutAFileIsLoggedOnceAndSilent) {
  Speaker* pending = rt().find("Pending")->get_component<Speaker>();
  pending->play();
  // The second play must stay silent without adding another log line.
  pending->play();
  EXPECT_FALSE(pending->is_playing());
  EXPECT_EQ(world->count_logged("clip \"pending\" has no sounds/pending.wav"), 1);
  EXPECT_EQ(sounds().back()["clip"], "pending");  // the request still shows in the report
}

TEST(SpeakerWithoutAudio, PlaysNothingAndSaysSoOnce) {
  TempContent content;
  content.write("sounds/launch.wav", wav(0.5));
  content.scene("Test", {{{"name", "Arrow"}, {"components", {{{"type", "Speaker"}, {"fields", {{"clip", "launch"}}}}}}}});
  // The empty installer leaves this runtime without an audio system, which is why the test does
  // not use the fixture.
  World world(content.root(), register_audio_types, [](Runtime&) {});
  world.rt().load_scene_now("Test");
  auto* s = world.rt().find("Arrow")->get_component<Speaker>();
  s->play();
  // Both ways of playing share one warning, so the count below is 1 and not 2.
  s->play_once(ClipRef{"launch"});
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(world.count_logged("Speaker on Arrow: the runtime has no audio system"), 1);
}

}  // namespace
}  // namespace qv
