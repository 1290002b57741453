#pragma once
// The content folder: the build list, scenes, templates, shared pieces and assets.
//
//   content/build.json              {"scenes": ["index", "MainLevel", ...]}  (build index = position)
//   content/scenes/NAME.json        {"settings": {...}, "objects": [object, ...]}
//   content/templates/NAME.json     {"objects": [one object]}   copied at run time
//   content/pieces/NAME.json        {"objects": [object, ...]}  included by scenes, not copied by hand
//
// An object:
//   {"name": "Door", "tag": "Untagged", "active": true, "position": [x, y], "rotation": deg,
//    "scale": [sx, sy], "components": [{"type": "Door", "enabled": true, "fields": {...}}],
//    "children": [object, ...]}
// or a template copy, whose own keys override the template root's:
//   {"template": "Grulk", "name": "Grulk2", "position": [4, 1],
//    "overrides": [{"path": "./Body", "component": "Alien", "fields": {...}}], "children": [...]}
// or a shared piece, whose objects are inserted in its place:
//   {"include": "LevelFurniture"}
// Any object or component may carry a "comment" string, which is ignored.
//
// Files are compiled once and cached: every value is checked and converted then, so a bad file
// fails before anything is built, with a ContentError naming the file and the JSON path.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ContentError.h"
#include "platform/core/TypeRegistry.h"

namespace qv {

class Runtime;

struct CompiledComponent {
  struct FieldApplier {
    std::string field;
    Applier apply;
    int base = 0;  // offset of the file whose references the applier speaks in
  };
  const ComponentType* type = nullptr;
  bool enabled = true;
  std::vector<FieldApplier> fields;
};

struct CompiledNode {
  std::string name;
  std::string tag = "Untagged";
  bool active = true;
  Vec2 position;
  float rotation = 0.0f;
  Vec2 scale{1.0f, 1.0f};
  int parent = -1;
  std::vector<int> children;
  std::vector<CompiledComponent> components;
};

struct CompiledFile {
  std::string file;  // as shown in messages: "content/scenes/Level1.json"
  std::vector<CompiledNode> nodes;  // depth first
  std::vector<int> roots;
  nlohmann::json settings = nlohmann::json::object();
};

struct BuildList {
  std::vector<std::string> scenes;
  int index_of(std::string_view name) const;
};

class ContentLibrary {
 public:
  static constexpr int kMaxObjectDepth = 32;
  static constexpr int kMaxNesting = 16;  // templates within templates, pieces within pieces

  ContentLibrary(const TypeRegistry& registry, std::filesystem::path root,
                 std::vector<std::filesystem::path> asset_dirs = {});
  ~ContentLibrary();

  const TypeRegistry& registry() const { return registry_; }
  const std::filesystem::path& root() const { return root_; }

  // Throws ContentError.
  const BuildList& build_list();
  std::shared_ptr<const CompiledFile> scene(std::string_view name);
  std::shared_ptr<const CompiledFile> template_file(std::string_view name);
  std::shared_ptr<const CompiledFile> piece(std::string_view name);
  // The files compiled so far, as "scenes/Level4", "templates/Arrow", "pieces/LevelFurniture", in
  // name order: after a scene is built, what that scene is made of.
  std::vector<std::string> compiled_names() const;

  // Asset files are looked up in the content folder, then in the extra asset folders (where the
  // build puts rendered sounds). Each name is looked up once a run, like the content compiled
  // from those folders: a scene naming the same picture many times asks the disk once.
  std::optional<std::filesystem::path> find_asset(std::string_view relative) const;
  bool sprite_exists(std::string_view path) const;
  bool clip_exists(std::string_view name) const;
  std::optional<std::filesystem::path> clip_path(std::string_view name) const;

  // Makes the objects of a compiled file under `parent` (or as roots of scene `scene_slot`),
  // with all fields applied. The objects are not yet known to the runtime's lists, and no hook
  // has run; the runtime attaches and activates them.
  std::vector<std::shared_ptr<SceneObject>> build(const CompiledFile& file, Runtime& runtime, SceneObject* parent, int scene_slot);

  // A name that may become part of a path: no "..", no leading "/", no backslashes.
  static bool safe_name(std::string_view name);

 private:
  friend class FileCompiler;
  enum class Kind { scene, template_file, piece };
  std::shared_ptr<const CompiledFile> compiled(Kind kind, std::string_view name);

  const TypeRegistry& registry_;
  std::filesystem::path root_;
  std::vector<std::filesystem::path> asset_dirs_;
  std::optional<BuildList> build_list_;
  std::map<std::string, std::shared_ptr<const CompiledFile>, std::less<>> cache_;
  std::vector<std::string> compiling_;  // to catch a file that includes itself
  // Where each asset name was found, or that it was not. Drawing and sound may ask from their
  // own threads.
  mutable std::mutex assets_mutex_;
  mutable std::map<std::string, std::optional<std::filesystem::path>, std::less<>> assets_found_;
};

}  // namespace qv
