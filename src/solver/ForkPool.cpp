/*
 * Forks one child per work item, at most `jobs` at a time, and gathers each child's JSON answer
 * through a pipe of its own. The parent loop fills free slots, polls the read ends, appends what
 * arrives and treats end of file as the sign that a child is done. It then reaps the child and
 * stores the parsed answer under the item's index. End of file comes only once every copy of the
 * write end is closed, so the parent closes its own copy right after the fork.
 */
#include "solver/ForkPool.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

namespace qv::solver {

namespace {

// The parent's record of a running child: `fd` is the read end of its pipe, `item` the slot in the
// results, and `text` the answer received so far.
struct Child {
  pid_t pid = -1;
  int fd = -1;
  size_t item = 0;
  std::string text;
};

// One write may take only part of the text, so it repeats from `done` until all is handed over; an
// interrupted call is retried.
void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    done += static_cast<size_t>(n);
  }
}

// Whatever the work throws becomes an error object, so no exception climbs back into the copied
// parent loop.
[[noreturn]] void child_main(int fd, const std::function<nlohmann::json(size_t)>& work, size_t item) {
  std::string out;
  try {
    // The `replace` handler swaps invalid UTF-8 for a substitute character, where the default
    // would throw.
    out = work(item).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& e) {
    out = nlohmann::json{{"error", e.what()}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (...) {
    out = R"({"error": "unknown failure"})";
  }
  write_all(fd, out);
  ::close(fd);
  // No exit handlers and no stdio flush: they belong to the parent.
  ::_exit(0);
}

// Called once the pipe has ended. The exit status matters only when the text is empty or does not
// parse, such as an answer cut short by a signal.
nlohmann::json finish(Child& c) {
  int status = 0;
  while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ::close(c.fd);
  if (!c.text.empty()) {
    auto j = nlohmann::json::parse(c.text, nullptr, false);
    if (!j.is_discarded()) return j;
  }
  std::string why = "the worker process ended without a result";
  if (WIFSIGNALED(status)) why += " (signal " + std::to_string(WTERMSIG(status)) + ")";
  else if (WIFEXITED(status)) why += " (exit " + std::to_string(WEXITSTATUS(status)) + ")";
  return {{"error", why}};
}

}  // namespace

std::vector<nlohmann::json> run_forked(size_t count, int jobs, const std::function<nlohmann::json(size_t)>& work,
                                       const std::function<void(size_t)>& done) {
  std::vector<nlohmann::json> results(count);
  // With no slot at all the loop below would never start a child and never end.
  if (jobs < 1) jobs = 1;
  std::vector<Child> running;
  size_t next = 0;
  while (next < count || !running.empty()) {
    while (next < count && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (::pipe(fds) != 0) {
        results[next++] = {{"error", std::string("cannot make a pipe: ") + std::strerror(errno)}};
        continue;
      }
      const pid_t pid = ::fork();
      if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        // With nothing running there is no child whose end could free resources, so the item takes
        // the error and the loop moves on.
        if (running.empty()) {
          results[next++] = {{"error", std::string("cannot start a worker process: ") + std::strerror(errno)}};
          continue;
        }
        break;  // wait for a running child to end, then try again
      }
      if (pid == 0) {
        ::close(fds[0]);
        for (const Child& c : running) ::close(c.fd);
        // `next` still names this child's item, since the parent advances it only after the fork.
        child_main(fds[1], work, next);
      }
      ::close(fds[1]);
      running.push_back({pid, fds[0], next, {}});
      ++next;
    }
    if (running.empty()) continue;
    std::vector<pollfd> polls;
    for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
    }
    // Goes from the back so that erasing an entry leaves the lower indices of `running` matched to
    // those of `polls`.
    for (size_t i = running.size(); i-- > 0;) {
      if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = ::read(running[i].fd, buf, sizeof buf);
      if (n > 0) {
        running[i].text.append(buf, static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      results[running[i].item] = finish(running[i]);
      if (done) done(running[i].item);
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return results;
}

nlohmann::json run_in_child(const std::function<nlohmann::json()>& work) {
  return run_forked(1, 1, [&](size_t) { return work(); }).front();
}

}  // namespace qv::solver
