// `quivorn` runs the headless commands without the window, sound, image or font libraries and
// hands the game and its pictures over to `quivorn-window` beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunApp.h"
#include "support/TempContent.h"

namespace {

using qv::test::run_shell;

TEST(Programs, TheHeadlessProgramNeedsNoWindowSoundImageOrFontLibrary) {
  const auto r = run_shell(std::string("readelf -d '") + QV_APP_PATH + "'");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("(NEEDED)"), std::string::npos) << "readelf printed no dependencies";
  for (const char* library : {"libSDL2", "libSDL2_image", "libSDL2_ttf", "libSDL2_mixer"})
    EXPECT_EQ(r.out.find(library), std::string::npos) << library << " is loaded before every headless command";
}

// Pictures need the window's libraries: the headless program hands them over whole.
TEST(Programs, APictureAskedOfTheHeadlessProgramIsTakenByTheWindowsProgram) {
  struct Case {
    const char* what;
    std::string args;
  };
  const std::string content = std::string(" -q --content '") + QV_SOURCE_DIR + "/content'";
  const Case cases[] = {
      {"screenshot", "screenshot" + content + " --scene index --at 0.1 --screen 64x48 --out"},
      // One arrow does not win Level1 here (exit 1), but the picture of the try is drawn.
      {"solve --plot", "solve" + content + " --scene Level1 --screen 320x180 --arrows 1 --plot"},
  };
  for (const Case& c : cases) {
    qv::test::TempContent tmp;
    const std::filesystem::path png = tmp.dir() / "picture.png";
    const auto r = run_shell(std::string("'") + QV_APP_PATH + "' " + c.args + " '" + png.string() + "' 2>&1");
    EXPECT_NE(r.code, 2) << c.what << ": " << r.out;
    EXPECT_TRUE(std::filesystem::exists(png)) << c.what << ": " << r.out;
  }
}

TEST(Programs, WithoutItsWindowProgramTheHeadlessOneSaysWhatIsMissing) {
  qv::test::TempContent tmp;
  const std::filesystem::path lone = tmp.dir() / "quivorn";
  std::filesystem::copy_file(QV_APP_PATH, lone);
  const auto shot = run_shell("'" + lone.string() + "' screenshot --scene index --out x.png 2>&1");
  EXPECT_EQ(shot.code, 1);
  EXPECT_NE(shot.out.find("cannot start the game's window program"), std::string::npos) << shot.out;
  const auto version = run_shell("'" + lone.string() + "' --version");
  EXPECT_EQ(version.code, 0) << "the headless commands need nothing beside the program";
  EXPECT_NE(version.out.find("quivorn"), std::string::npos);
}

}  // namespace
