#pragma once
// A content folder for fuzz targets: the shipped content seen through symbolic links, plus one
// scene file "Fuzz" that each input replaces, added to a copy of the build list (a scene must be
// listed to load). Made once per process in the temporary folder.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv::fuzz {

class FuzzContent {
 public:
  FuzzContent() {
    root_ = std::filesystem::temp_directory_path() / ("quivorn-fuzz-" + std::to_string(::getpid()));
    const std::filesystem::path shipped = QV_SOURCE_DIR "/content";
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
    for (const auto& entry : std::filesystem::directory_iterator(shipped))
      if (entry.path().filename() != "scenes" && entry.path().filename() != "build.json")
        std::filesystem::create_symlink(entry.path(), root_ / entry.path().filename());
    nlohmann::json build = nlohmann::json::parse(std::ifstream(shipped / "build.json"));
    build["scenes"].push_back("Fuzz");
    std::ofstream(root_ / "build.json") << build.dump();
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "scenes"))
      std::filesystem::create_symlink(entry.path(), root_ / "scenes" / entry.path().filename());
  }
  ~FuzzContent() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  const std::filesystem::path& root() const { return root_; }

  // Writes `bytes` as scenes/Fuzz.json (or as `relative`), replacing the last input.
  std::filesystem::path put(const uint8_t* data, size_t size, const std::string& relative = "scenes/Fuzz.json") const {
    const auto file = root_ / relative;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
  }

 private:
  std::filesystem::path root_;
};

inline std::string_view as_text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace qv::fuzz
