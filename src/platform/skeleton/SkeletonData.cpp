/*
 * Resolves names to list positions and builds the derived tables that posing an instance relies
 * on. Both loaders hand over to SkeletonReader, which fills the lists and then calls index() once;
 * from then on the lookups and tables are only read. Parents and animation tracks refer to bones
 * and slots by int position, so the lists must keep their order after index() has run.
 */
#include "platform/skeleton/SkeletonData.h"

#include <algorithm>

#include "platform/skeleton/SkeletonReader.h"

namespace qv {

namespace {

int lookup(const std::map<std::string, int, std::less<>>& m, std::string_view name) {
  const auto it = m.find(name);
  return it == m.end() ? -1 : it->second;
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonData::load_file(const std::filesystem::path& path,
                                                            std::string shown_name) {
  return SkeletonReader::read_file(path, std::move(shown_name));
}

std::shared_ptr<const SkeletonData> SkeletonData::parse(std::string_view json_text,
                                                        std::string shown_name) {
  return SkeletonReader::read_text(json_text, std::move(shown_name));
}

int SkeletonData::find_bone(std::string_view name) const { return lookup(bone_index_, name); }
int SkeletonData::find_slot(std::string_view name) const { return lookup(slot_index_, name); }
int SkeletonData::find_aim(std::string_view name) const { return lookup(aim_index_, name); }

// A slot of -1 from a failed find_slot() gives -1 here too, so the two lookups can be chained.
int SkeletonData::find_sprite(int slot, std::string_view name) const {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return -1;
  const auto& sprites = slots_[static_cast<std::size_t>(slot)].sprites;
  for (std::size_t i = 0; i < sprites.size(); ++i)
    if (sprites[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into this object's own list, so it is good only while the SkeletonData lives.
const Animation* SkeletonData::find_animation(std::string_view name) const {
  const int i = lookup(animation_index_, name);
  return i < 0 ? nullptr : &animations_[static_cast<std::size_t>(i)];
}

void SkeletonData::index() {
  const auto n = bones_.size();
  for (std::size_t i = 0; i < n; ++i) bone_index_.emplace(bones_[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < slots_.size(); ++i) slot_index_.emplace(slots_[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < aims_.size(); ++i) aim_index_.emplace(aims_[i].name, static_cast<int>(i));
  for (std::size_t i = 0; i < animations_.size(); ++i)
    animation_index_.emplace(animations_[i].name(), static_cast<int>(i));

  // Depth first sorts parents before children; bones of equal depth keep file order.
  std::vector<int> depth(n, 0);
  // Counts the steps up to the root. The walk ends only because the reader has already refused
  // parent cycles.
  for (std::size_t i = 0; i < n; ++i)
    for (int p = bones_[i].parent; p >= 0; p = bones_[static_cast<std::size_t>(p)].parent) ++depth[i];
  update_order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) update_order_[i] = static_cast<int>(i);
  // With parents {2, 0, -1} the depths are 1, 2, 0, which gives the update order 2, 0, 1.
  std::stable_sort(update_order_.begin(), update_order_.end(),
                   [&](int x, int y) { return depth[static_cast<std::size_t>(x)] < depth[static_cast<std::size_t>(y)]; });

  subtrees_.assign(n, {});
  // Adds each bone to its own list and to that of each ancestor. Going in update order keeps
  // parents first inside every list: in the example above bone 2 gets 2, 0, 1 and bone 0 gets 0,
  // 1.
  for (const int b : update_order_)
    for (int a = b; a >= 0; a = bones_[static_cast<std::size_t>(a)].parent)
      subtrees_[static_cast<std::size_t>(a)].push_back(b);

  rotation_animated_.assign(n, false);
  position_animated_.assign(n, false);
  sprite_animated_.assign(slots_.size(), false);
  // One track in one animation is enough to mark a channel, whichever animation is playing.
  for (const Animation& anim : animations_) {
    for (const auto& t : anim.rotate_tracks()) rotation_animated_[static_cast<std::size_t>(t.bone)] = true;
    for (const auto& t : anim.move_tracks()) position_animated_[static_cast<std::size_t>(t.bone)] = true;
    for (const auto& t : anim.sprite_tracks()) sprite_animated_[static_cast<std::size_t>(t.slot)] = true;
  }
}

}  // namespace qv
