/*
 * Checks how a notification reaches the user: through a notify-send program found in a given
 * search path, or as one line of text when there is no such program or it fails. A small shell
 * script stands in for the program and saves its arguments to a file, so the tests can compare the
 * exact argument list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "platform/services/DesktopNotifier.h"
#include "ServicesTestSupport.h"

namespace qv {
namespace {

const NotificationChannel channel{"channel_id", "Notifications Channel", "", 3};

// A stand-in for the desktop's notify-send that writes each argument it got on its own line.
std::filesystem::path fake_program(const std::filesystem::path& dir, int exit_code) {
  const auto program = dir / "notify-send";
  test::write_file(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (dir / "args").string() +
                                "\"\nexit " + std::to_string(exit_code) + "\n");
  ::chmod(program.c_str(), 0755);
  return program;
}

TEST(DesktopNotifierTest, WithoutADesktopServiceItWritesOneLine) {
  test::ScratchDir dir;
  std::ostringstream err;
  DesktopNotifier notifier(err, dir.path().string());
  EXPECT_TRUE(notifier.program().empty());
  notifier.present({"Hey! Come back!", "Play\nQuivorn!\x1b[2J", "QVN_Small", "QVN_Large", {}}, channel);
  // The line break and the escape character each become a space, so the text can't split the line
  // or send control sequences to a terminal.
  EXPECT_EQ(err.str(), "Quivorn notification (Notifications Channel): Hey! Come back! - Play Quivorn! [2J\n");
}

TEST(DesktopNotifierTest, RunsTheProgramWithAnArgumentListNeverAShell) {
  test::ScratchDir dir;
  fake_program(dir.path(), 0);
  test::write_file(dir.path() / "icons" / "QVN_Large.png", "png");
  std::ostringstream err;
  // Empty and relative PATH entries are skipped: the current folder is never searched.
  DesktopNotifier notifier(err, "::relative:" + dir.path().string(), dir.path() / "icons");
  ASSERT_EQ(notifier.program(), dir.path() / "notify-send");
  // The text holds shell syntax that would create a file if a shell ever expanded it.
  const std::string text = "Tarvik needs your help in $(touch " + (dir.path() / "pwned").string() + "); `id`";
  notifier.present({"-Hey! Come back!", text, "QVN_Small", "QVN_Large", {}}, channel);
  // The "--" ends the options, so the title that starts with a dash is read as text. The icon is
  // the large one, because a matching png exists in the icon folder.
  EXPECT_EQ(test::file_bytes(dir.path() / "args"),
            "--app-name=Quivorn\n--urgency=normal\n--icon=" + (dir.path() / "icons" / "QVN_Large.png").string() +
                "\n--\n-Hey! Come back!\n" + text + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
  EXPECT_TRUE(err.str().empty());
}

TEST(DesktopNotifierTest, FailingProgramFallsBackToTheLine) {
  test::ScratchDir dir;
  fake_program(dir.path(), 1);
  std::ostringstream err;
  DesktopNotifier notifier(err, dir.path().string());
  notifier.present({"Hey! Come back!", "Play Quivorn!", "", "", {}}, channel);
  EXPECT_NE(err.str().find("Hey! Come back! - Play Quivorn!"), std::string::npos);
}

}  // namespace
}  // namespace qv
