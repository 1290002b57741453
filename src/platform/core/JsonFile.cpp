#include "platform/core/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/ContentError.h"
#include "platform/core/JsonReader.h"

namespace qv {

namespace {

using nlohmann::json;

std::string size_text(std::size_t bytes) {
  if (bytes % json_limits::kMiB == 0) return std::to_string(bytes / json_limits::kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

[[noreturn]] void too_large(const std::string& shown, const JsonLimits& limits) {
  throw ContentError(shown, "", std::string("larger than the ") + size_text(limits.max_bytes) + " " +
                                    std::string(limits.kind) + " may have");
}

std::string line_and_column(std::string_view text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Follows the library's parser through the document so an error can say where it stopped, and
// refuses duplicate keys and nesting beyond the limit as it goes.
class PathTracker {
 public:
  PathTracker(const std::string& shown, const JsonLimits& limits) : shown_(shown), limits_(limits) {}

  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start: {
        std::string segment = take_segment();
        frames_.push_back({event == json::parse_event_t::object_start, std::move(segment), {}, {}, false, 0});
        if (static_cast<int>(frames_.size()) > limits_.max_depth)
          throw ContentError(shown_, path(false), "nested deeper than " + std::to_string(limits_.max_depth) + " levels");
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!frames_.empty()) frames_.pop_back();
        if (!frames_.empty() && frames_.back().object) frames_.back().has_key = false;
        break;
      case json::parse_event_t::key: {
        Frame& top = frames_.back();
        top.key = parsed.get<std::string>();
        top.has_key = true;
        if (limits_.refuse_duplicate_keys && !top.keys.insert(top.key).second)
          throw ContentError(shown_, path(), "duplicate key \"" + top.key + "\"");
        break;
      }
      case json::parse_event_t::value: take_segment(); break;
    }
    return true;
  }

  // Where the parser is now: the container, and the member or element it is reading.
  std::string path(bool with_member = true) const {
    std::string p;
    for (std::size_t i = 1; i < frames_.size(); ++i) p += "/" + frames_[i].segment;
    if (with_member && !frames_.empty()) {
      const Frame& top = frames_.back();
      if (top.object && top.has_key) p += "/" + json_pointer_escape(top.key);
      else if (!top.object) p += "/" + std::to_string(top.next_index);
    }
    return p;
  }

 private:
  struct Frame {
    bool object;
    std::string segment;  // this container's place in its parent
    std::set<std::string> keys;
    std::string key;
    bool has_key;
    std::size_t next_index;
  };

  std::string take_segment() {
    if (frames_.empty()) return {};
    Frame& top = frames_.back();
    if (top.object) {
      top.has_key = false;
      return json_pointer_escape(top.key);
    }
    return std::to_string(top.next_index++);
  }

  const std::string& shown_;
  const JsonLimits& limits_;
  std::vector<Frame> frames_;
};

// What the library said, in our words: never its "[json.exception...]" tag, and never the text
// it quotes when the file may hold a secret.
std::string describe(const json::exception& e, std::string_view text, const JsonLimits& limits) {
  std::string detail = e.what();
  if (const std::size_t tag_end = detail.find("] "); tag_end != std::string::npos) detail.erase(0, tag_end + 2);
  if (const auto* parse = dynamic_cast<const json::parse_error*>(&e)) {
    if (const std::size_t colon = detail.find(": "); detail.rfind("parse error", 0) == 0 && colon != std::string::npos)
      detail.erase(0, colon + 2);
    if (!limits.quote_text)
      if (const std::size_t quoted = detail.find("; last read:"); quoted != std::string::npos) detail.erase(quoted);
    return "not valid JSON at " + line_and_column(text, parse->byte ? parse->byte - 1 : 0) + ": " + detail;
  }
  if (dynamic_cast<const json::out_of_range*>(&e) && detail.find("number overflow") != std::string::npos) {
    std::string out = "a number too large for a double";
    if (limits.quote_text)
      if (const std::size_t quote = detail.find('\''); quote != std::string::npos) out += " (" + detail.substr(quote) + ")";
    return out;
  }
  return "not valid JSON: " + detail;
}

// The slow path, taken only for a text the quick reader did not take: the library parses it
// with the tracker following, so an error can say where and what. The tracker refuses nesting
// too deep and duplicate keys where they are refused; the library everything else. Should the
// library take a text the quick reader did not, its value is the right one.
json parse_with_place(std::string_view text, const std::string& shown, const JsonLimits& limits) {
  PathTracker tracker(shown, limits);
  try {
    return json::parse(text.begin(), text.end(),
                       [&tracker](int depth, json::parse_event_t event, json& parsed) { return tracker(depth, event, parsed); });
  } catch (const json::exception& e) {
    throw ContentError(shown, tracker.path(), describe(e, text, limits));
  }
}

}  // namespace

std::string json_pointer_escape(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string read_text_file(const std::filesystem::path& file, const std::string& shown, const JsonLimits& limits) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 && errno == ENOENT) throw ContentError(shown, "", "no such file");
  if (fd < 0) throw ContentError(shown, "", std::string("cannot read the file (") + std::strerror(errno) + ")");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw ContentError(shown, "", std::string("cannot read the file (") + std::strerror(errno) + ")");
  if (S_ISDIR(st.st_mode)) throw ContentError(shown, "", "is a folder, not a file");
  if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limits.max_bytes) too_large(shown, limits);
  // Opened without blocking so a FIFO with no writer cannot hang the open; reads block again.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  if (S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ContentError(shown, "", std::string("cannot read the file (") + std::strerror(errno) + ")");
    if (got == 0) break;
    if (text.size() + static_cast<std::size_t>(got) > limits.max_bytes) too_large(shown, limits);
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

json parse_json_text(std::string_view text, const std::string& shown, const JsonLimits& limits) {
  if (text.size() > limits.max_bytes) too_large(shown, limits);
  if (std::optional<json> read = read_well_formed_json(text, limits.max_depth, limits.refuse_duplicate_keys))
    return std::move(*read);
  return parse_with_place(text, shown, limits);
}

json read_json_file(const std::filesystem::path& file, const std::string& shown, const JsonLimits& limits) {
  return parse_json_text(read_text_file(file, shown, limits), shown, limits);
}

}  // namespace qv
