#pragma once
// A fingerprint of what a level is made of: its scene file, every template and piece it was
// built from, and the skeletons. Reference solutions and recordings carry the fingerprint of the
// content they were made on, so a changed level can say they may no longer end the same way.

#include <filesystem>
#include <string>
#include <string_view>

namespace qv {
class ContentLibrary;
class TypeRegistry;
}  // namespace qv

namespace qv::game {

// Over the files `library` has compiled so far ("fnv1a64:" and 16 hex digits).
std::string content_fingerprint(const ContentLibrary& library);

// Compiles `scene` in a library of its own and fingerprints that. Throws ContentError when the
// scene cannot be compiled.
std::string scene_fingerprint(const TypeRegistry& registry, const std::filesystem::path& content_dir, std::string_view scene);

}  // namespace qv::game
