#pragma once
// Where the game's data lies. An installed game keeps it beside the program, in
// <prefix>/share/quivorn (content/ and the clips the build rendered, generated/), found from the
// program's own location so it runs from any working directory; a build tree that was never
// installed plays the source tree's content and its own rendered clips.

#include <filesystem>
#include <string>

namespace qv::app {

struct DataDirs {
  std::filesystem::path content;
  std::filesystem::path generated;
  bool installed = false;
};

// The installed data beside `program` (the running executable's path), else the build tree's.
// $QUIVORN_CONTENT, when set and not empty, replaces the content folder.
DataDirs find_data_dirs(const std::filesystem::path& program);
// The same for the running program (/proc/self/exe).
DataDirs data_dirs();

}  // namespace qv::app
