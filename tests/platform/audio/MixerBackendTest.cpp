// The device backend on SDL's dummy audio driver: voices start, stop and fail as they should.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/MixerBackend.h"
#include "platform/core/Log.h"
#include "platform/render/SceneKit.h"

namespace qv {
namespace {

// Half a second of a quiet tone, 16-bit mono at 22050 Hz.
std::string tone_wav() {
  const uint32_t rate = 22050, frames = rate / 2, data = frames * 2;
  std::string s = "RIFF";
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  u32(36 + data);
  s += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  s += "data";
  u32(data);
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 50) < 25 ? 800 : -800));
  return s;
}

TEST(MixerBackend, VoicesStartStopAndLoopOnTheDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempContent dir;
  dir.write("tone.wav", tone_wav());
  std::vector<std::string> lines;
  std::string error;
  auto mixer = MixerBackend::open([&](const std::string& l) { lines.push_back(l); }, error);
  if (!mixer) GTEST_SKIP() << "no dummy audio device: " << error;

  const ClipSource tone{dir.root() / "tone.wav", 0.5};
  const uint64_t once = mixer->start(tone, 1.0f, false, 0.0);
  const uint64_t looped = mixer->start(tone, 0.5f, true, 0.0);
  ASSERT_NE(once, 0u);
  ASSERT_NE(looped, 0u);
  EXPECT_NE(once, looped);
  EXPECT_TRUE(mixer->playing(once, 0.0));
  EXPECT_TRUE(mixer->playing(looped, 0.0));
  mixer->stop(once);
  EXPECT_FALSE(mixer->playing(once, 0.0));
  EXPECT_TRUE(mixer->playing(looped, 0.0));
  mixer->set_paused(true, 0.1);
  mixer->set_paused(false, 0.2);
  EXPECT_TRUE(mixer->playing(looped, 0.2));

  // A voice held on its own stays held through the device's pause, and plays on once let go.
  const uint64_t other = mixer->start(tone, 1.0f, true, 0.2);
  mixer->set_voice_held(looped, true, 0.3);
  EXPECT_EQ(Mix_Paused(-1), 1);
  mixer->set_paused(true, 0.4);
  mixer->set_paused(false, 0.5);
  EXPECT_EQ(Mix_Paused(-1), 1) << "the device's resume let the held voice go";
  EXPECT_TRUE(mixer->playing(looped, 0.5));
  EXPECT_TRUE(mixer->playing(other, 0.5));
  mixer->set_voice_held(looped, false, 0.6);
  EXPECT_EQ(Mix_Paused(-1), 0);
  mixer->stop(other);

  const ClipSource broken{dir.root() / "absent.wav", 0.5};
  EXPECT_EQ(mixer->start(broken, 1.0f, false, 0.0), 0u);
  EXPECT_EQ(mixer->start(broken, 1.0f, false, 0.0), 0u);
  ASSERT_EQ(lines.size(), 1u);  // decoding failures are told once per file
  EXPECT_NE(lines[0].find("absent.wav"), std::string::npos);
}

// The window's device opens on a thread of its own: what played before it opened moves onto it
// (the music goes on), what ended or is too old to be heard stays silent.
TEST(SoundDeviceOpenedLater, VoicesStartedBeforeItOpensMoveOntoIt) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempContent dir;
  dir.write("tone.wav", tone_wav());
  const ClipSource tone{dir.root() / "tone.wav", 0.5};
  const ClipSource broken{dir.root() / "absent.wav", 0.5};
  DebugLog log;
  log.set_echo(false);
  auto count = [&](const std::string& part) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const LogLine& l) { return l.text.find(part) != std::string::npos; });
  };
  auto sound = open_sound_device_later(log);
  const uint64_t music = sound->start(tone, 0.5f, true, 0.0);
  const uint64_t early = sound->start(tone, 1.0f, false, 0.0);
  const uint64_t stopped = sound->start(tone, 1.0f, false, 0.0);
  ASSERT_TRUE(music && early && stopped) << "voices sound (silently) before the device is open";
  sound->stop(stopped);
  sound->set_volume(music, 0.25f);

  // Only the device refuses a clip it cannot decode: that tells when it took over.
  bool open = false;
  for (int i = 0; i < 500 && !open; ++i) {
    sound->update(0.3);
    if (count("no sound device")) GTEST_SKIP() << "no dummy audio device";
    const uint64_t probe = sound->start(broken, 1.0f, false, 0.3);
    open = probe == 0;
    sound->stop(probe);
    if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(open) << "the device never opened";
  sound->update(0.3);
  EXPECT_TRUE(sound->playing(music, 0.3)) << "the music goes on, on the device";
  EXPECT_TRUE(sound->playing(early, 0.4)) << "a one-shot too old to move plays out silently";
  EXPECT_FALSE(sound->playing(early, 0.6));
  EXPECT_FALSE(sound->playing(stopped, 0.3));
  sound->stop(music);
  EXPECT_FALSE(sound->playing(music, 0.3));
  EXPECT_EQ(count("absent.wav"), 1) << "the device's lines reach the log, once per file";
}

}  // namespace
}  // namespace qv
