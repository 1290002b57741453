/*
 * Turns JSON content into cached compiled trees and builds scene objects from them. compiled()
 * hands a document to a FileCompiler, which first lays out the objects, going back to compiled()
 * for nested templates and pieces and copying their nodes in, and then compiles the component
 * fields against the finished tree. build() replays such a tree as objects, links, components and
 * fields, in that order. Both sides speak in node indices, so a copied field carries the base its
 * indices count from.
 */
#include "platform/core/ContentLibrary.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "platform/core/JsonFile.h"
#include "platform/core/Runtime.h"

namespace qv {

namespace fs = std::filesystem;

// Gives -1 for a name that is not listed, which scene() turns into an error. build_list() refuses
// duplicates, so in its list the first match is the only one.
int BuildList::index_of(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

// The parts are views into the argument, whose text must outlive them. "a//b" gives "a", "" and
// "b", "a/b/" gives just "a" and "b", and an empty path gives no parts, so callers that use
// front() need a non-empty path.
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

}  // namespace

// Decides whether a name may be joined to a content folder. A leading slash would make the path
// join drop the folder, a ".." part would climb out of it, and a zero byte would cut the string
// short for stat in find_asset. "ui/button" passes; "ui//button" and "../button" do not.
bool ContentLibrary::safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
    return false;
  for (auto part : split_path(name))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Compiles one file: lays out its object tree (copying compiled templates and pieces into it),
// then compiles every component's fields against that tree.
class FileCompiler final : public CompileContext {
 public:
  FileCompiler(ContentLibrary& lib, std::string shown_as, bool is_scene)
      : lib_(lib), is_scene_(is_scene) {
    out_ = std::make_shared<CompiledFile>();
    out_->file = std::move(shown_as);
  }

  // Layout comes first and fields second because a field may name an object further down the file.
  // The pending entries point into doc, so all of them are used up before this returns.
  std::shared_ptr<CompiledFile> compile(const json& doc) {
    if (!doc.is_object()) fail("", "expected an object with \"objects\"");
    for (const auto& [key, value] : doc.items()) {
      if (key != "objects" && key != "settings" && key != "comment") fail("/" + json_pointer_escape(key), "unknown key \"" + key + "\"");
    }
    if (doc.contains("settings")) {
      if (!doc["settings"].is_object()) fail("/settings", "expected an object");
      out_->settings = doc["settings"];
      check_settings(out_->settings);
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) fail("/objects", "expected an array of objects");
    lay_out_list(doc["objects"], "/objects", -1, 0);
    for (auto& p : pending_) compile_pending(p);
    // Checked only for a scene: a template or piece cannot know which scene it will end up in, so
    // its absolute paths are looked up when object_at is asked during build().
    for (auto& [path, jpath] : absolute_refs_) {
      if (is_scene_ && !resolve_absolute(path)) fail(jpath, "no object at \"" + path + "\" in the scene");
    }
    return out_;
  }

  // Scene settings the engine understands; each system reads its own.
  void check_settings(const json& settings) {
    for (const auto& [key, value] : settings.items()) {
      const std::string p = "/settings/" + json_pointer_escape(key);
      if (key == "physics_step") {
        const float dt = number(value, p);
        // Written as a negated range so that NaN is refused too: 0.02 passes, 0 and 0.25 do not.
        if (!(dt > 0.0f && dt <= 0.1f)) fail(p, "the physics step must be above 0 and at most 0.1 seconds");
      } else if (key == "gravity") {
        // Parsed only for its errors; the settings themselves are kept as JSON.
        vec(value, p);
      } else if (key == "clear_color") {
        detail::parse_color(value, p, *this);
      } else if (key != "comment") {
        fail(p, "unknown setting \"" + key + "\"");
      }
    }
  }

  [[noreturn]] void fail(const std::string& json_path, const std::string& what) const override {
    throw ContentError(out_->file, json_path, what);
  }

  // Resolves a reference to a node of this file, or keeps it as an absolute path. "/Hud/Score" is
  // stored as "Hud/Score" and checked later; "." is the object whose fields are being compiled,
  // "./Arm" is its child, and "Hud/Score" starts at a root of this file. The forms with a dot
  // depend on owner_, which compile_pending sets.
  NodeLocator locate(const std::string& ref, const std::string& json_path) override {
    NodeLocator loc;
    if (!ref.empty() && ref.front() == '/') {
      loc.absolute_path = ref.substr(1);
      if (loc.absolute_path.empty()) fail(json_path, "empty object path");
      absolute_refs_.emplace_back(loc.absolute_path, json_path);
      return loc;
    }
    int node = -1;
    if (ref == ".") {
      node = owner_;
    } else if (ref.rfind("./", 0) == 0) {
      node = descend(owner_, ref.substr(2));
    } else {
      const auto parts = split_path(ref);
      if (!parts.empty()) {
        // Follows the first root of that name; a missing child further on makes node -1 and ends
        // the walk.
        for (int r : out_->roots)
          if (out_->nodes[r].name == parts.front()) {
            node = r;
            break;
          }
        for (size_t i = 1; node >= 0 && i < parts.size(); ++i) node = child_named(node, parts[i]);
      }
    }
    if (node < 0) fail(json_path, "no object at \"" + ref + "\" in this file");
    loc.node = node;
    return loc;
  }

  // Null means the types are not known, as for an absolute path, while an empty list means a known
  // object without components.
  const std::vector<std::string>* component_types_at(const NodeLocator& loc) const override {
    if (loc.node < 0) return nullptr;
    auto it = types_at_.find(loc.node);
    return it == types_at_.end() ? &empty_ : &it->second;
  }

  bool sprite_exists(const std::string& path) const override { return lib_.sprite_exists(path); }
  bool clip_exists(const std::string& name) const override { return lib_.clip_exists(name); }
  std::optional<fs::path> asset_path(const std::string& relative) const override { return lib_.find_asset(relative); }
  // Compiles the named template now, so that an error in it is reported at the field that names
  // it. The call nests inside the current compile, so a template still being compiled further up
  // is refused as a cycle.
  void check_template(const std::string& name, const std::string& json_path) override {
    try {
      lib_.template_file(name);
    } catch (const ContentError& e) {
      fail(json_path, "template \"" + name + "\" cannot be used: " + e.what());
    }
  }
  const TypeRegistry& registry() const override { return lib_.registry(); }

 private:
  // Fields waiting until the whole tree is laid out. Node and component are kept as indices
  // because the vectors holding them still grow and may move.
  struct Pending {
    int node;
    int component_index;  // into the node's components
    const json* fields;
    std::string json_path;
    bool override_fields;  // replaces fields of a copied template's component
  };

  // A missing part makes node -1, and the test at the top of the loop stops it from being used as
  // an index.
  int descend(int from, std::string_view path) const {
    int node = from;
    for (auto part : split_path(path)) {
      if (node < 0) return -1;
      node = child_named(node, part);
    }
    return node;
  }
  // Siblings may share a name; the first in child order wins.
  int child_named(int node, std::string_view name) const {
    for (int c : out_->nodes[node].children)
      if (out_->nodes[c].name == name) return c;
    return -1;
  }

  // Unlike locate, moves on to the next root of the same name when the path breaks off under one.
  // The path must not be empty, which locate has checked.
  bool resolve_absolute(const std::string& path) const {
    const auto parts = split_path(path);
    for (int r : out_->roots) {
      if (out_->nodes[r].name != parts.front()) continue;
      int node = r;
      for (size_t i = 1; node >= 0 && i < parts.size(); ++i) node = child_named(node, parts[i]);
      if (node >= 0) return true;
    }
    return false;
  }

  void lay_out_list(const json& list, const std::string& path, int parent, int depth) {
    if (!list.is_array()) fail(path, "expected an array of objects");
    for (size_t i = 0; i < list.size(); ++i) lay_out(list[i], path + "/" + std::to_string(i), parent, depth);
  }

  // Copies a compiled file's nodes into ours. Returns the new index of each of its roots.
  std::vector<int> copy_in(const CompiledFile& src, int parent) {
    // Indices in the copy move up by the number of nodes already here. With 5 in place, source
    // node 2 with parent 0 becomes node 7 with parent 5; a source root gets the given parent
    // instead.
    const int base = static_cast<int>(out_->nodes.size());
    for (const auto& n : src.nodes) {
      CompiledNode copy = n;
      copy.parent = n.parent < 0 ? parent : n.parent + base;
      for (auto& c : copy.children) c += base;
      // A compiled applier keeps its old node numbers, so the shift goes into the base and adds up
      // over nested copies: a piece copied at 3 into a template that is then copied at 10 ends
      // with base 13.
      for (auto& comp : copy.components)
        for (auto& f : comp.fields) f.base += base;
      out_->nodes.push_back(std::move(copy));
    }
    std::vector<int> roots;
    for (size_t i = 0; i < src.nodes.size(); ++i) {
      const int idx = base + static_cast<int>(i);
      auto& types = types_at_[idx];
      for (const auto& comp : out_->nodes[idx].components) types.push_back(comp.type->name);
    }
    // No child list or root list of this file names these yet; the caller has to attach them.
    for (int r : src.roots) roots.push_back(r + base);
    return roots;
  }

  // Parent -1 makes the node a root of the file. The order of calls becomes the order of siblings.
  void attach(int node, int parent) {
    if (parent < 0) out_->roots.push_back(node);
    else out_->nodes[parent].children.push_back(node);
    out_->nodes[node].parent = parent;
  }

  // Makes a misspelled key an error instead of a silently ignored setting; "comment" passes on
  // whatever is checked here.
  static void check_keys(FileCompiler& self, const json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (const auto& [key, value] : obj.items()) {
      bool ok = key == "comment";
      for (const char* a : allowed) ok = ok || key == a;
      if (!ok) self.fail(path + "/" + json_pointer_escape(key), "unknown key \"" + key + "\"");
    }
  }

  // Wraps an inner file's error in one that names the place using it, so a deep failure reads as a
  // trail from the outer file to the inner one. The name is checked here first so that a bad one
  // is also reported at that place.
  std::shared_ptr<const CompiledFile> nested(ContentLibrary::Kind kind, const std::string& name, const std::string& path) {
    if (!ContentLibrary::safe_name(name)) fail(path, "\"" + name + "\" is not a valid content name");
    try {
      return lib_.compiled(kind, name);
    } catch (const ContentError& e) {
      fail(path, std::string(kind == ContentLibrary::Kind::piece ? "piece" : "template") + " \"" + name + "\": " + e.what());
    }
  }

  void lay_out(const json& obj, const std::string& path, int parent, int depth) {
    if (depth > ContentLibrary::kMaxObjectDepth) fail(path, "objects nested deeper than " + std::to_string(ContentLibrary::kMaxObjectDepth));
    if (!obj.is_object()) fail(path, "expected an object, got " + json_kind(obj));

    // The piece's roots take the include's place among the siblings, be they none, one or several,
    // so there is no single object for a name or position to apply to and those keys are refused.
    if (obj.contains("include")) {
      check_keys(*this, obj, path, {"include"});
      if (!obj["include"].is_string()) fail(path + "/include", "expected a piece name");
      auto piece = nested(ContentLibrary::Kind::piece, obj["include"].get<std::string>(), path + "/include");
      for (int r : copy_in(*piece, parent)) attach(r, parent);
      return;
    }

    int node;
    if (obj.contains("template")) {
      check_keys(*this, obj, path, {"template", "name", "tag", "active", "position", "rotation", "scale", "overrides", "children"});
      if (!obj["template"].is_string()) fail(path + "/template", "expected a template name");
      auto tmpl = nested(ContentLibrary::Kind::template_file, obj["template"].get<std::string>(), path + "/template");
      const auto roots = copy_in(*tmpl, parent);
      // compiled() refuses a template that does not have exactly one root, so this is the whole
      // instance.
      node = roots.front();
      attach(node, parent);
    } else {
      check_keys(*this, obj, path, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"});
      node = static_cast<int>(out_->nodes.size());
      out_->nodes.emplace_back();
      attach(node, parent);
      types_at_[node];
    }

    // This reference may dangle once nodes grows, so it is used only before the children are laid
    // out.
    CompiledNode& n = out_->nodes[node];
    // On a template instance, a key given here replaces the value copied from the template's root,
    // and an absent key leaves that value standing.
    if (obj.contains("name")) {
      if (!obj["name"].is_string() || obj["name"].get<std::string>().empty()) fail(path + "/name", "expected a non-empty name");
      n.name = obj["name"].get<std::string>();
      // Paths are split at slashes, so child_named could not match such a name to a path part.
      if (n.name.find('/') != std::string::npos) fail(path + "/name", "a name cannot contain \"/\"");
    } else if (!obj.contains("template")) {
      fail(path, "an object needs a \"name\"");
    }
    if (obj.contains("tag")) {
      if (!obj["tag"].is_string()) fail(path + "/tag", "expected a tag name");
      n.tag = obj["tag"].get<std::string>();
    }
    if (obj.contains("active")) {
      if (!obj["active"].is_boolean()) fail(path + "/active", "expected true or false");
      n.active = obj["active"].get<bool>();
    }
    if (obj.contains("position")) n.position = vec(obj["position"], path + "/position");
    if (obj.contains("rotation")) n.rotation = number(obj["rotation"], path + "/rotation");
    if (obj.contains("scale")) n.scale = vec(obj["scale"], path + "/scale");

    if (obj.contains("components")) {
      const json& comps = obj["components"];
      if (!comps.is_array()) fail(path + "/components", "expected an array of components");
      for (size_t i = 0; i < comps.size(); ++i) {
        const std::string cpath = path + "/components/" + std::to_string(i);
        const json& c = comps[i];
        if (!c.is_object()) fail(cpath, "expected a component object");
        check_keys(*this, c, cpath, {"type", "enabled", "fields"});
        if (!c.contains("type") || !c["type"].is_string()) fail(cpath + "/type", "a component needs a \"type\" name");
        const std::string type_name = c["type"].get<std::string>();
        const ComponentType* type = lib_.registry().find(type_name);
        if (!type) fail(cpath + "/type", "unknown component type \"" + type_name + "\"");
        CompiledComponent cc;
        cc.type = type;
        if (c.contains("enabled")) {
          if (!c["enabled"].is_boolean()) fail(cpath + "/enabled", "expected true or false");
          cc.enabled = c["enabled"].get<bool>();
        }
        out_->nodes[node].components.push_back(std::move(cc));
        types_at_[node].push_back(type_name);
        if (c.contains("fields")) {
          pending_.push_back({node, static_cast<int>(out_->nodes[node].components.size()) - 1, &c["fields"], cpath + "/fields", false});
        }
      }
    }

    // Targets are looked up before this object's own children are laid out, so a path reaches only
    // what the template brought. "." is its root, and "./Arm/Hand" walks down from there.
    if (obj.contains("overrides")) {
      const json& ovs = obj["overrides"];
      if (!ovs.is_array()) fail(path + "/overrides", "expected an array");
      for (size_t i = 0; i < ovs.size(); ++i) {
        const std::string opath = path + "/overrides/" + std::to_string(i);
        const json& o = ovs[i];
        if (!o.is_object()) fail(opath, "expected an object");
        check_keys(*this, o, opath, {"path", "component", "fields"});
        std::string sub = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : ".";
        int target = sub == "." ? node : (sub.rfind("./", 0) == 0 ? descend(node, sub.substr(2)) : -1);
        if (target < 0) fail(opath + "/path", "no object at \"" + sub + "\" in the template (write \".\" or \"./Child\")");
        if (!o.contains("component") || !o["component"].is_string()) fail(opath + "/component", "expected a component type name");
        const std::string type_name = o["component"].get<std::string>();
        int index = -1;
        auto& comps = out_->nodes[target].components;
        // With several components of one type, the first is the one overridden.
        for (size_t k = 0; k < comps.size(); ++k)
          if (comps[k].type->name == type_name) {
            index = static_cast<int>(k);
            break;
          }
        if (index < 0) fail(opath + "/component", "the object has no \"" + type_name + "\" component");
        if (!o.contains("fields")) fail(opath, "an override needs \"fields\"");
        pending_.push_back({target, index, &o["fields"], opath + "/fields", true});
      }
    }

    // Has to come last, because it adds nodes and so may move the one n refers to. Children
    // written beside a template follow the template's own.
    if (obj.contains("children")) lay_out_list(obj["children"], path + "/children", node, depth + 1);
  }

  // The reference to the component holds while its fields compile, since the layout is complete
  // and a template checked meanwhile goes into its own FileCompiler.
  void compile_pending(const Pending& p) {
    if (!p.fields->is_object()) fail(p.json_path, "expected an object of field values");
    CompiledComponent& cc = out_->nodes[p.node].components[p.component_index];
    const ComponentType& type = *cc.type;
    // Relative references start at the object that carries the component. For an override that is
    // the target inside the template, not the instance that wrote it.
    owner_ = p.node;
    for (const auto& [key, value] : p.fields->items()) {
      const std::string fpath = p.json_path + "/" + json_pointer_escape(key);
      auto it = type.fields.find(key);
      if (it == type.fields.end()) fail(fpath, "\"" + type.name + "\" has no field \"" + key + "\"");
      Applier apply = it->second.compile(value, fpath, *this);
      // The template's value is taken out, so only the new one runs at build time. Overrides
      // compile in the order written, so of two that set the same field the later stands.
      if (p.override_fields) {
        auto& fs = cc.fields;
        const std::string& name = key;  // a structured binding cannot be captured before C++20 in every compiler
        fs.erase(std::remove_if(fs.begin(), fs.end(), [&name](const auto& f) { return f.field == name; }), fs.end());
      }
      // Base 0, because these references were just resolved in this file's numbering, even where
      // the component itself was copied in.
      cc.fields.push_back({key, std::move(apply), 0});
    }
    owner_ = -1;
  }

  Vec2 vec(const json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 2) fail(path, "expected [x, y], got " + json_kind(j));
    return {number(j[0], path + "/0"), number(j[1], path + "/1")};
  }
  float number(const json& j, const std::string& path) { return detail::to_float(j, path, *this); }

  ContentLibrary& lib_;
  bool is_scene_;
  std::shared_ptr<CompiledFile> out_;
  std::vector<Pending> pending_;
  std::map<int, std::vector<std::string>> types_at_;
  std::vector<std::pair<std::string, std::string>> absolute_refs_;
  int owner_ = -1;
  const std::vector<std::string> empty_;
};

ContentLibrary::ContentLibrary(const TypeRegistry& registry, fs::path root, std::vector<fs::path> asset_dirs)
    : registry_(registry), root_(std::move(root)), asset_dirs_(std::move(asset_dirs)) {}

ContentLibrary::~ContentLibrary() = default;

// The list is stored only once all of it has passed, so after a failure the next call reads the
// file again.
const BuildList& ContentLibrary::build_list() {
  if (build_list_) return *build_list_;
  const std::string shown = "content/build.json";
  const json doc = read_json_file(root_ / "build.json", shown, json_limits::content);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw ContentError(shown, "/scenes", "expected an array of scene names");
  BuildList list;
  // The views point into doc, whose strings stay put, and not into list.scenes, which may move its
  // strings as it grows.
  std::set<std::string_view> listed;
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    const json& s = doc["scenes"][i];
    if (!s.is_string() || !safe_name(s.get_ref<const std::string&>()))
      throw ContentError(shown, "/scenes/" + std::to_string(i), "expected a scene name");
    const std::string& name = s.get_ref<const std::string&>();
    if (!listed.insert(name).second) throw ContentError(shown, "/scenes/" + std::to_string(i), "scene \"" + name + "\" is listed twice");
    list.scenes.push_back(name);
  }
  build_list_ = std::move(list);
  return *build_list_;
}

std::shared_ptr<const CompiledFile> ContentLibrary::compiled(Kind kind, std::string_view name) {
  const char* folder = kind == Kind::scene ? "scenes" : kind == Kind::template_file ? "templates" : "pieces";
  // The folder is part of the key, so a scene and a piece both named "intro" do not share an
  // entry.
  const std::string key = std::string(folder) + "/" + std::string(name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::string shown = "content/" + key + ".json";
  if (!safe_name(name)) throw ContentError(shown, "", "\"" + std::string(name) + "\" is not a valid content name");
  // compiling_ is the chain of files being compiled, outermost first. If template A includes piece
  // B and B uses A, the chain holds templates/A and pieces/B when templates/A is asked for again,
  // and it is found here. Without this test the loop would run on to the nesting limit and report
  // that instead.
  if (std::find(compiling_.begin(), compiling_.end(), key) != compiling_.end())
    throw ContentError(shown, "", "includes itself");
  if (compiling_.size() >= static_cast<size_t>(kMaxNesting))
    throw ContentError(shown, "", "templates and pieces nested deeper than " + std::to_string(kMaxNesting));
  const fs::path file = root_ / folder / (std::string(name) + ".json");
  if (!fs::is_regular_file(file)) throw ContentError(shown, "", std::string("no such ") + (kind == Kind::scene ? "scene" : kind == Kind::template_file ? "template" : "piece"));
  compiling_.push_back(key);
  // Takes the entry off on a throw as well as on a return; one left behind would make the next
  // request for this file look like a cycle.
  struct Pop {
    std::vector<std::string>& v;
    ~Pop() { v.pop_back(); }
  } pop{compiling_};
  const json doc = read_json_file(file, shown, json_limits::content);
  FileCompiler compiler(*this, shown, kind == Kind::scene);
  auto result = compiler.compile(doc);
  if (kind == Kind::template_file && result->roots.size() != 1)
    throw ContentError(shown, "/objects", "a template holds exactly one root object");
  // Reached only on success, so a broken file is compiled again, and reports its error again, on
  // the next request.
  cache_[key] = result;
  return result;
}

// A file in the scenes folder is not enough: the name must also be in the build list.
std::shared_ptr<const CompiledFile> ContentLibrary::scene(std::string_view name) {
  if (build_list().index_of(name) < 0)
    throw ContentError("content/build.json", "/scenes", "no scene \"" + std::string(name) + "\" in the build list");
  return compiled(Kind::scene, name);
}
std::vector<std::string> ContentLibrary::compiled_names() const {
  std::vector<std::string> names;
  for (const auto& [key, file] : cache_) names.push_back(key);
  return names;
}

std::shared_ptr<const CompiledFile> ContentLibrary::template_file(std::string_view name) { return compiled(Kind::template_file, name); }
std::shared_ptr<const CompiledFile> ContentLibrary::piece(std::string_view name) { return compiled(Kind::piece, name); }

// Tries the content root first and then the asset folders in order; the first regular file wins.
// The lock is held through the search, so two threads asking for one path do not both go to disk.
std::optional<fs::path> ContentLibrary::find_asset(std::string_view relative) const {
  if (!safe_name(relative)) return std::nullopt;
  const std::lock_guard lock(assets_mutex_);
  if (auto it = assets_found_.find(relative); it != assets_found_.end()) return it->second;
  // Plain strings and stat(2): a path object per folder tried costs more than the look itself.
  std::optional<fs::path> found;
  auto try_in = [&](const fs::path& dir) {
    std::string file = dir.native();
    if (!file.empty() && file.back() != '/') file += '/';
    file += relative;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    found = fs::path(std::move(file));
    return true;
  };
  if (!try_in(root_))
    for (const auto& d : asset_dirs_)
      if (try_in(d)) break;
  // A miss is stored too, as an empty optional, so asking again for an absent asset does not walk
  // the folders again.
  assets_found_.emplace(std::string(relative), found);
  return found;
}

bool ContentLibrary::sprite_exists(std::string_view path) const { return find_asset(path).has_value(); }

// With both files present the .wav is used. A clip that has only its recipe gives nothing here,
// although clip_exists accepts it.
std::optional<fs::path> ContentLibrary::clip_path(std::string_view name) const {
  for (const char* ext : {".wav", ".ogg"})
    if (auto p = find_asset("sounds/" + std::string(name) + ext)) return p;
  return std::nullopt;
}

bool ContentLibrary::clip_exists(std::string_view name) const {
  // A clip exists once rendered, or when its recipe is there for the build to render.
  return clip_path(name) || find_asset("sounds/" + std::string(name) + ".json");
}

namespace {

// Finds objects for the appliers while build() runs. It refers to build()'s own vectors, so it
// must not outlive that call.
class FileBuildContext final : public BuildContext {
 public:
  FileBuildContext(Runtime& rt, const std::vector<SceneObject*>& made, const std::vector<std::shared_ptr<SceneObject>>& roots)
      : rt_(rt), made_(made), roots_(roots) {}
  // Set from each field before its applier runs; with base 13, local node 2 is made_[15].
  int base = 0;
  SceneObject* object_at(const NodeLocator& loc) override {
    if (loc.node >= 0) return made_[static_cast<size_t>(base + loc.node)];
    const auto parts = split_path(loc.absolute_path);
    // The new roots are searched first, as build() has not handed them over yet; the runtime is
    // asked only when none of them leads to the path.
    for (const auto& r : roots_) {
      if (r->name() != parts.front()) continue;
      SceneObject* o = r.get();
      for (size_t i = 1; o && i < parts.size(); ++i) o = o->child(parts[i]);
      if (o) return o;
    }
    return rt_.find_path(loc.absolute_path);
  }

 private:
  Runtime& rt_;
  const std::vector<SceneObject*>& made_;
  const std::vector<std::shared_ptr<SceneObject>>& roots_;
};

}  // namespace

// Ownership ends up in the tree: children_ keeps the children alive and the returned vector keeps
// the roots, while the owned list goes away. Given a parent, the roots point to it, but they are
// not added to its children here.
std::vector<std::shared_ptr<SceneObject>> ContentLibrary::build(const CompiledFile& file, Runtime& runtime, SceneObject* parent, int scene_slot) {
  std::vector<std::shared_ptr<SceneObject>> owned(file.nodes.size());
  std::vector<SceneObject*> made(file.nodes.size());
  std::vector<std::shared_ptr<SceneObject>> roots;
  for (size_t i = 0; i < file.nodes.size(); ++i) {
    const CompiledNode& n = file.nodes[i];
    auto& obj = owned[i];
    obj = std::make_shared<SceneObject>(runtime, n.name, 0);
    made[i] = obj.get();
    obj->tag_ = n.tag;
    obj->active_ = n.active;
    obj->local_position_ = n.position;
    obj->local_rotation_ = n.rotation;
    obj->local_scale_ = n.scale;
    obj->scene_slot_ = scene_slot;
  }
  // Needs a pass of its own: children have higher indices than their parent, so they would not
  // exist yet if links were made in the first loop.
  for (size_t i = 0; i < file.nodes.size(); ++i) {
    const CompiledNode& n = file.nodes[i];
    if (n.parent >= 0) {
      owned[i]->parent_ = made[n.parent];
    } else {
      owned[i]->parent_ = parent;
    }
    for (int c : n.children) owned[i]->children_.push_back(owned[c]);
  }
  for (int r : file.roots) roots.push_back(owned[r]);
  for (size_t i = 0; i < file.nodes.size(); ++i)
    for (const auto& cc : file.nodes[i].components) {
      auto comp = cc.type->make();
      // Set before attaching, so that attach_component already sees the component's enabled state
      // and type.
      comp->enabled_ = cc.enabled;
      comp->type_ = cc.type;
      runtime.attach_component(*made[i], std::move(comp));
    }
  FileBuildContext ctx(runtime, made, roots);
  // Runs once all components are attached, so an applier can reach a component on a later object.
  // Pairing comps[k] with component k of the file relies on attach_component keeping their order.
  for (size_t i = 0; i < file.nodes.size(); ++i) {
    const auto& comps = made[i]->components();
    for (size_t k = 0; k < file.nodes[i].components.size(); ++k)
      for (const auto& f : file.nodes[i].components[k].fields) {
        ctx.base = f.base;
        f.apply(*comps[k], ctx);
      }
  }
  return roots;
}

}  // namespace qv
