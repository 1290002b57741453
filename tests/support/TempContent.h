#pragma once
// A content folder made in a test from strings, removed when the test ends.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace qv::test {

class TempContent {
 public:
  TempContent() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("quivorn-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  // Writes `text` to `relative` (e.g. "scenes/A.json"), making folders as needed.
  void write(const std::string& relative, const std::string& text) const {
    const auto p = dir_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  // The build list and one scene file per name: {"objects": OBJECTS}.
  void scenes(const std::vector<std::pair<std::string, std::string>>& name_and_objects) const {
    std::string list;
    for (const auto& [name, objects] : name_and_objects) {
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
      write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
    }
    write("build.json", "{\"scenes\": [" + list + "]}");
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace qv::test
