// `quivorn` runs the headless commands without the window, sound, image or font libraries and
// hands the game and its pictures over to `quivorn-window` beside it.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "support/TempContent.h"

namespace {

struct Result {
  int code = -1;
  std::string out;
};

Result shell(const std::string& cmd) {
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Programs, TheHeadlessProgramNeedsNoWindowSoundImageOrFontLibrary) {
  const Result r = shell(std::string("readelf -d '") + QV_APP_PATH + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("(NEEDED)"), std::string::npos) << "readelf printed no dependencies";
  for (const char* library : {"libSDL2", "libSDL2_image", "libSDL2_ttf", "libSDL2_mixer"})
    EXPECT_EQ(r.out.find(library), std::string::npos) << library << " is loaded before every headless command";
}

TEST(Programs, APictureAskedOfTheHeadlessProgramIsTakenByTheWindowsProgram) {
  qv::test::TempContent tmp;
  const std::filesystem::path png = tmp.dir() / "shot.png";
  const Result r = shell(std::string("'") + QV_APP_PATH + "' screenshot -q --content '" + QV_SOURCE_DIR +
                         "/content' --scene index --at 0.1 --screen 64x48 --out '" + png.string() + "' 2>&1");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(std::filesystem::exists(png)) << r.out;
}

TEST(Programs, WithoutItsWindowProgramTheHeadlessOneSaysWhatIsMissing) {
  qv::test::TempContent tmp;
  const std::filesystem::path lone = tmp.dir() / "quivorn";
  std::filesystem::copy_file(QV_APP_PATH, lone);
  const Result shot = shell("'" + lone.string() + "' screenshot --scene index --out x.png 2>&1");
  EXPECT_EQ(shot.code, 1);
  EXPECT_NE(shot.out.find("cannot start the game's window program"), std::string::npos) << shot.out;
  const Result version = shell("'" + lone.string() + "' --version");
  EXPECT_EQ(version.code, 0) << "the headless commands need nothing beside the program";
  EXPECT_NE(version.out.find("quivorn"), std::string::npos);
}

}  // namespace
