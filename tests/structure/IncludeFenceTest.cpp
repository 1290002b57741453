// Module boundaries are fences: a source file of a module includes headers of its own module
// and of the modules its CMakeLists.txt depends on (directly or through them), the engine
// includes no game folder, and the engine modules' dependencies run one way (no cycle).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempContent.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One module: the folder its sources live in, the include prefix of its headers and the
// modules it names in its CMakeLists.txt.
struct Module {
  std::string name;
  fs::path dir;
  std::vector<std::string> prefixes;  // "platform/core/", or each game folder's "level/", ...
  std::set<std::string> deps;         // our own modules only
  fs::path lists;
  // A module built from some files of a folder (SOURCES): their stems, headers included. The
  // folder's other files belong to its module without a list.
  std::set<std::string> stems;
  bool presentation = false;  // links the window's libraries: the headless modules never reach it
};

// The words of a CMake argument list, with ${VAR} replaced by what set(VAR ...) gave it.
std::vector<std::string> words(const std::string& args, const std::map<std::string, std::vector<std::string>>& vars) {
  std::vector<std::string> out;
  std::istringstream in(args);
  for (std::string w; in >> w;) {
    if (w.size() > 3 && w.rfind("${", 0) == 0 && w.back() == '}') {
      if (auto it = vars.find(w.substr(2, w.size() - 3)); it != vars.end()) out.insert(out.end(), it->second.begin(), it->second.end());
      continue;
    }
    out.push_back(w);
  }
  return out;
}

// The engine modules from src/platform/*/CMakeLists.txt (qv_module(NAME ... DEPS ... [PRESENTATION]
// [SOURCES ...] [EXCLUDE ...]), several to a folder), and the game as one module over every
// other folder of src/ but app/, depending on the whole headless engine.
std::map<std::string, Module> read_modules(const fs::path& src) {
  std::map<std::string, Module> out;
  const std::regex set_call(R"(set\s*\(\s*(\w+)([^)]*)\))");
  const std::regex call(R"(qv_module\s*\(([^)]*)\))");
  for (const auto& e : fs::directory_iterator(src / "platform")) {
    const fs::path lists = e.path() / "CMakeLists.txt";
    if (!e.is_directory() || !fs::exists(lists)) continue;
    const std::string text = std::regex_replace(read_text(lists), std::regex("#[^\n]*"), "");
    std::map<std::string, std::vector<std::string>> vars;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), set_call); it != std::sregex_iterator(); ++it)
      vars[(*it)[1]] = words((*it)[2], vars);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
      Module mod{"", e.path(), {"platform/" + e.path().filename().string() + "/"}, {}, lists};
      std::string key;
      for (const std::string& w : words((*it)[1], vars)) {
        if (w == "NAME" || w == "DEPS" || w == "SOURCES" || w == "EXCLUDE") {
          key = w;
        } else if (w == "PRESENTATION") {
          mod.presentation = true;
          key.clear();
        } else if (key == "NAME") {
          mod.name = w;
        } else if (key == "DEPS" && w.rfind("qv_platform_", 0) == 0) {
          mod.deps.insert(w);
        } else if (key == "SOURCES") {
          mod.stems.insert(fs::path(w).stem().string());
        }
      }
      if (!mod.name.empty()) out[mod.name] = mod;
    }
  }
  Module game{"qv_game", src, {}, {}, src / "game" / "CMakeLists.txt"};
  for (const auto& [name, m] : out)
    if (!m.presentation) game.deps.insert(name);
  for (const auto& e : fs::directory_iterator(src))
    if (e.is_directory() && e.path().filename() != "platform" && e.path().filename() != "app")
      game.prefixes.push_back(e.path().filename().string() + "/");
  out["qv_game"] = game;
  return out;
}

// Whether a file of the module's folder is the module's own: listed by it, or, for the module
// without a list, listed by no other module of the folder.
bool owns(const std::map<std::string, Module>& modules, const Module& m, const std::string& stem) {
  if (!m.stems.empty()) return m.stems.count(stem) > 0;
  for (const auto& [name, other] : modules)
    if (other.dir == m.dir && other.stems.count(stem)) return false;
  return true;
}

std::string owner_of(const std::map<std::string, Module>& modules, const std::string& include) {
  const std::string stem = fs::path(include).stem().string();
  for (const auto& [name, m] : modules)
    for (const auto& p : m.prefixes)
      if (include.rfind(p, 0) == 0 && include.find('/', p.size()) == std::string::npos && owns(modules, m, stem)) return name;
  for (const auto& [name, m] : modules)
    for (const auto& p : m.prefixes)
      if (include.rfind(p, 0) == 0) return name;
  return "";
}

// Every module a module may reach: itself and its dependencies, followed through.
std::set<std::string> reach(const std::map<std::string, Module>& modules, const std::string& from) {
  std::set<std::string> seen;
  std::function<void(const std::string&)> walk = [&](const std::string& n) {
    if (!seen.insert(n).second) return;
    if (auto it = modules.find(n); it != modules.end())
      for (const auto& d : it->second.deps) walk(d);
  };
  walk(from);
  return seen;
}

// What breaks the fences under `src`, one line each: a file, the header it includes and why.
std::vector<std::string> fence_breaches(const fs::path& src) {
  std::vector<std::string> out;
  const auto modules = read_modules(src);
  for (const auto& [name, m] : modules)
    for (const auto& d : m.deps)
      if (reach(modules, d).count(name)) out.push_back(name + " and " + d + " depend on each other (" + m.lists.string() + ")");
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& [name, m] : modules) {
    const std::set<std::string> allowed = reach(modules, name);
    std::vector<fs::path> roots;
    if (name == "qv_game") {
      for (const auto& p : m.prefixes) roots.push_back(src / p);
    } else {
      roots.push_back(m.dir);
    }
    for (const auto& root : roots) {
      if (!fs::exists(root)) continue;
      for (const auto& f : fs::recursive_directory_iterator(root)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        if (name != "qv_game" && !owns(modules, m, f.path().stem().string())) continue;
        std::istringstream lines(read_text(f.path()));
        for (std::string line; std::getline(lines, line);) {
          std::smatch inc;
          if (!std::regex_search(line, inc, include)) continue;
          const std::string header = inc[1];
          const std::string to = owner_of(modules, header);
          const std::string file = fs::relative(f.path(), src).string();
          if (header.rfind("app/", 0) == 0) {
            out.push_back(file + " includes " + header + ": only the program itself includes app/");
          } else if (to == "qv_game" && name != "qv_game") {
            out.push_back(file + " includes " + header + ": the engine includes no game folder");
          } else if (!to.empty() && !allowed.count(to) && modules.at(to).presentation && !m.presentation) {
            out.push_back(file + " includes " + header + " of " + to + ": a headless module includes nothing that links the window's libraries");
          } else if (!to.empty() && !allowed.count(to)) {
            out.push_back(file + " includes " + header + ", but " + name + " does not depend on " + to + " (" + m.lists.string() + ")");
          }
        }
      }
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(IncludeFence, EveryModuleIncludesOnlyWhatItsCMakeListsLetsItReach) {
  const auto breaches = fence_breaches(fs::path(QV_SOURCE_DIR) / "src");
  std::string all;
  for (const auto& b : breaches) all += "\n  " + b;
  EXPECT_TRUE(breaches.empty()) << "module fences broken:" << all;
}

// A tiny source tree with one breach of each kind shows the check sees them.
TEST(IncludeFence, ATreeThatBreaksEachFenceIsToldWhereAndWhy) {
  TempContent t;
  t.write("platform/core/CMakeLists.txt", "qv_module(NAME qv_platform_core DEPS nlohmann_json::nlohmann_json)\n");
  t.write("platform/render/CMakeLists.txt", "qv_module(NAME qv_platform_render DEPS qv_platform_core qv_platform_skeleton)\n");
  t.write("platform/skeleton/CMakeLists.txt", "qv_module(NAME qv_platform_skeleton DEPS qv_platform_core qv_platform_render)\n");
  t.write("platform/audio/CMakeLists.txt", "qv_module(NAME qv_platform_audio DEPS qv_platform_core)\n");
  t.write("platform/core/Report.cpp", "#include \"platform/core/Report.h\"\n#include \"platform/render/Label.h\"\n");
  t.write("platform/audio/Speaker.cpp", "#include \"platform/core/Runtime.h\"\n  #  include \"level/GameManager.h\"\n");
  t.write("level/GameManager.cpp", "#include \"platform/audio/Speaker.h\"\n#include \"app/Options.h\"\n#include <nlohmann/json.hpp>\n");
  // A folder split in two: the pad's files link the window's libraries, the rest is headless.
  t.write("platform/input/CMakeLists.txt",
          "# SDL's pad (the part that needs it)\nset(_pad Pad.cpp)\nqv_module(NAME qv_platform_input DEPS qv_platform_core EXCLUDE ${_pad})\n"
          "qv_module(NAME qv_platform_input_pad DEPS qv_platform_input SDL2::SDL2\n          PRESENTATION SOURCES ${_pad})\n");
  t.write("platform/input/Pad.cpp", "#include \"platform/input/Pad.h\"\n#include \"platform/input/Mapping.h\"\n");
  t.write("platform/input/Mapping.cpp", "#include \"platform/input/Mapping.h\"\n#include \"platform/input/Pad.h\"\n");
  t.write("level/Hero.cpp", "#include \"platform/input/Mapping.h\"\n#include \"platform/input/Pad.h\"\n");
  const std::vector<std::string> want = {
      "level/GameManager.cpp includes app/Options.h: only the program itself includes app/",
      "level/Hero.cpp includes platform/input/Pad.h of qv_platform_input_pad: a headless module includes nothing that links the window's libraries",
      "platform/audio/Speaker.cpp includes level/GameManager.h: the engine includes no game folder",
      "platform/core/Report.cpp includes platform/render/Label.h, but qv_platform_core does not depend on qv_platform_render (" +
          (t.dir() / "platform/core/CMakeLists.txt").string() + ")",
      "platform/input/Mapping.cpp includes platform/input/Pad.h of qv_platform_input_pad: a headless module includes nothing that links the window's libraries",
      "qv_platform_render and qv_platform_skeleton depend on each other (" + (t.dir() / "platform/render/CMakeLists.txt").string() + ")",
      "qv_platform_skeleton and qv_platform_render depend on each other (" + (t.dir() / "platform/skeleton/CMakeLists.txt").string() + ")",
  };
  EXPECT_EQ(fence_breaches(t.dir()), want);
}

}  // namespace
}  // namespace qv::test
