/*
 * Writes scenes and asset files into a unique temporary folder and runs the engine on them without
 * echoing its log. A test fills a TempContent first, then makes a World on its root with callbacks
 * that register types and install systems, and then loads a scene through rt(). The World is given
 * just the path, so the folder object should be declared before it and outlive it. What the engine
 * logs stays in the World, where tests search it by substring.
 */
#pragma once
// A throw-away content folder and a runtime over it, for tests that build small scenes from
// strings. Header-only so the render and audio tests can both use it.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/ContentLibrary.h"
#include "platform/core/EngineTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace qv::testing {

class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TempContent() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would delete the same folder a second time.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void write(const std::string& relative, const std::string& bytes) const {
    const auto p = root_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // A scene file named `name` with these objects, and a build list naming every scene written.
  void scene(const std::string& name, const nlohmann::json& objects, const nlohmann::json& settings = nlohmann::json::object()) {
    write("scenes/" + name + ".json", nlohmann::json{{"settings", settings}, {"objects", objects}}.dump());
    // Writing a scene again replaces its file but keeps one entry in the build list.
    if (std::find(scenes_.begin(), scenes_.end(), name) == scenes_.end()) scenes_.push_back(name);
    write("build.json", nlohmann::json{{"scenes", scenes_}}.dump());
  }

 private:
  std::filesystem::path root_;
  std::vector<std::string> scenes_;
};

// A solid-colour SVG picture of w x h pixels.
inline std::string solid_svg(int w, int h, const std::string& fill) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" +
         std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/></svg>";
}

struct World {
  // Order matters: content is built on the registry, and runtime on content and log, so they are
  // destroyed in reverse.
  TypeRegistry registry;
  DebugLog log;
  std::unique_ptr<ContentLibrary> content;
  std::unique_ptr<Runtime> runtime;

  World(const std::filesystem::path& root, const std::function<void(TypeRegistry&)>& types,
        const std::function<void(Runtime&)>& systems, Vec2 screen = {400, 200}) {
    register_engine_types(registry);
    // Types go in before the content library is made; the systems callback runs last, on a
    // complete runtime with its screen size set.
    types(registry);
    log.set_echo(false);
    content = std::make_unique<ContentLibrary>(registry, root);
    runtime = std::make_unique<Runtime>(*content, log);
    runtime->set_screen_size(screen);
    systems(*runtime);
  }
  Runtime& rt() { return *runtime; }
  bool logged(const std::string& part) const {
    for (const auto& l : log.lines())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts matching lines, not matches within a line.
  int count_logged(const std::string& part) const {
    int n = 0;
    for (const auto& l : log.lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }
};

}  // namespace qv::testing
