// The store command on a full disk and on a read-only mount. Each case runs in a child process
// with a mount namespace of its own (as root directly, otherwise inside a user namespace), where
// it mounts a small tmpfs; where the system allows neither, the case is skipped with the reason.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "RunApp.h"
#include "support/TempContent.h"

namespace {

namespace fs = std::filesystem;

using Command = qv::test::AppRun;

Command quivorn(const std::string& args) { return qv::test::run_app(args); }

// A file that cannot be opened leaves the stream failed, so the answer is false and the caller can
// give up on the namespace.
bool write_text(const std::string& file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  return static_cast<bool>(out);
}

// A mount namespace where this process may mount: as root, its own; otherwise inside a new user
// namespace that maps us to root. Empty on success, else why not.
std::string enter_mount_namespace() {
  // Both ids are read before unshare: inside a new user namespace that has no map yet, the kernel
  // reports the overflow id instead of the real one, and the maps below need the real one.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("no user namespaces: ") + std::strerror(errno);
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // Each map line reads "inside outside length", so for user 1000 the text "0 1000 1" makes that
    // single id root inside the namespace.
    if (!write_text("/proc/self/setgroups", "deny") || !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "cannot map this user into the namespace";
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return std::string("no mount namespace: ") + std::strerror(errno);
  }
  // A new namespace may still share mount events with the one it was copied from. Making the whole
  // tree private, submounts included, keeps the tmpfs mounted later from showing up outside the
  // child.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make the mounts private: ") + std::strerror(errno);
  return {};
}

// Runs `body` in a child inside its own mount namespace with a tmpfs of `size` at `folder`.
// `body` returns what went wrong, or an empty string.
void in_own_tmpfs(const fs::path& folder, const std::string& size, const std::function<std::string()>& body) {
  // The pipe carries the child's message to the parent. A gtest failure recorded in the forked
  // child would stay in the child's copy of the test state, which is why `body` returns text
  // instead of asserting.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string message = enter_mount_namespace();
    // 77 stands until `body` has run, so a namespace or a mount that is refused ends as a skip and
    // not as a failure.
    int code = 77;
    // The folder must exist already. The mount lives in the child's namespace and goes away with
    // it, so the parent has nothing to unmount.
    if (message.empty() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) != 0)
      message = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    if (message.empty()) {
      message = body();
      // From here on the exit code tells success (0) from a problem found by `body` (1); the text
      // of the problem goes through the pipe.
      code = message.empty() ? 0 : 1;
    }
    (void)!::write(pipe_fds[1], message.data(), message.size());
    ::_exit(code);
  }
  ::close(pipe_fds[1]);
  std::string message;
  char buf[512];
  // Reading ends when no write end is open any more, which is why the parent closes its own copy
  // first. It also comes before waitpid: a child with more text than the pipe holds would
  // otherwise block in write while the parent waits for it.
  for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of a signal";
  // The skip returns from this helper only, so a test should have nothing left to do after calling
  // it.
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << message;
  EXPECT_EQ(WEXITSTATUS(status), 0) << message;
}

// Lists the paths in `folder` whose names contain ".damaged-", each followed by a space; an empty
// result means nothing was moved aside.
std::string files_aside(const fs::path& folder) {
  std::string found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) found += entry.path().string() + " ";
  return found;
}

TEST(StoreOnAHostileDisk, AFullDiskRefusesTheSetMovesNothingAsideAndLosesNoAcknowledgedWrite) {
  qv::test::TempContent tmp;
  const fs::path mount_point = tmp.dir() / "disk";
  fs::create_directories(mount_point);
  // The body runs in the forked child, where the store's folder is the small tmpfs. The two sets
  // that succeed first are the acknowledged writes that must survive.
  in_own_tmpfs(mount_point, "256k", [&]() -> std::string {
    const std::string store = " --store '" + (mount_point / "prefs.sqlite").string() + "'";
    if (quivorn("store set Coins --int 200" + store).code != 0) return "the first set failed";
    if (quivorn("store set Player --text Pemla" + store).code != 0) return "the second set failed";
    {
      // Writes blocks until the disk takes no more. The inner scope closes the file before the
      // store is tried again.
      std::ofstream filler(mount_point / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    }
    std::string problems;
    // The refused value, 300, differs from the stored 200, so the get that follows shows which of
    // them the store holds.
    const Command refused = quivorn("store set Coins --int 300" + store);
    if (refused.code != 1) problems += "store set on a full disk exited " + std::to_string(refused.code) + "; ";
    const Command got = quivorn("store get Coins" + store);
    if (got.code != 0 || got.out != "200\n") problems += "store get on a full disk gave \"" + got.out + "\"; ";
    // A full disk must not be mistaken for a damaged store, which would put the player's data out
    // of reach.
    if (!files_aside(mount_point).empty()) problems += "moved aside: " + files_aside(mount_point) + "; ";
    fs::remove(mount_point / "filler");
    const Command after = quivorn("store list" + store);
    if (after.out.find("\"value\": 200") == std::string::npos || after.out.find("Pemla") == std::string::npos)
      problems += "after space returned: " + after.out + "; ";
    // The get runs only if the set exited 0, and it must print the new value, so a set that
    // reports success without storing anything is caught too.
    if (quivorn("store set Coins --int 400" + store).code != 0 || quivorn("store get Coins" + store).out != "400\n")
      problems += "the store does not take sets again once space returns; ";
    if (!files_aside(mount_point).empty()) problems += "moved aside later: " + files_aside(mount_point);
    // Problems are collected rather than returned at the first one, so a single run shows all of
    // them.
    return problems;
  });
}

TEST(StoreOnAHostileDisk, AReadOnlyMountIsReadAsItIsAndItsSetsAreRefused) {
  qv::test::TempContent tmp;
  const fs::path mount_point = tmp.dir() / "disk";
  fs::create_directories(mount_point);
  in_own_tmpfs(mount_point, "1m", [&]() -> std::string {
    const std::string store = " --store '" + (mount_point / "prefs.sqlite").string() + "'";
    // The value has to be stored while the mount is still writable; the rest of the case only
    // reads it or tries to change it.
    if (quivorn("store set Coins --int 77" + store).code != 0) return "the set before the remount failed";
    // MS_REMOUNT changes the flags of the tmpfs already mounted, so its files stay. A refusal here
    // is returned by the body and counts as a failure, not as a skip.
    if (::mount(nullptr, mount_point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return std::string("cannot remount read-only: ") + std::strerror(errno);
    std::string problems;
    const Command got = quivorn("store get Coins" + store);
    if (got.code != 0 || got.out != "77\n") problems += "store get read \"" + got.out + "\" with exit " + std::to_string(got.code) + "; ";
    const Command set = quivorn("store set Coins --int 78" + store);
    if (set.code != 1) problems += "store set on a read-only mount exited " + std::to_string(set.code) + "; ";
    const Command sim = quivorn("sim -q --scene Demo --until 0.1 --content '" + std::string(QV_SOURCE_DIR) + "/content'" + store);
    // The text includes the report's line breaks and indentation, so a change of the JSON layout
    // breaks this check even when the value is read correctly.
    if (sim.out.find("\"Coins\": {\n      \"type\": \"int\",\n      \"value\": 77") == std::string::npos)
      problems += "sim did not read the stored value; ";
    if (!files_aside(mount_point).empty()) problems += "moved aside: " + files_aside(mount_point);
    return problems;
  });
}

}  // namespace
