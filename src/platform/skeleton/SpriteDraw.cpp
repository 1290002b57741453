#include "platform/skeleton/SpriteDraw.h"

#include <cmath>

namespace qv {

std::vector<SpriteDraw> list_sprites(const SkeletonInstance& skeleton, const SkeletonPlacement& placement) {
  const SkeletonData& data = skeleton.data();
  const Affine2 owner = placement.transform();
  // A y-down file's pictures have their top toward -y, so the unit square is turned over once
  // here; the skeleton's own flip then turns it back the right way up.
  const Affine2 picture_up = Affine2::scaling({1.0f, data.y_down() ? -1.0f : 1.0f});
  std::vector<SpriteDraw> out;
  out.reserve(data.slots().size());
  for (std::size_t i = 0; i < data.slots().size(); ++i) {
    const int shown = skeleton.shown_sprite(static_cast<int>(i));
    if (shown < 0) continue;
    const SlotData& slot = data.slots()[i];
    const SpriteData& sprite = slot.sprites[static_cast<std::size_t>(shown)];
    const Affine2& bone = skeleton.bones()[static_cast<std::size_t>(slot.bone)].world_transform();

    SpriteDraw d;
    d.slot = slot.name;
    d.sprite = sprite.name;
    d.path = sprite.path;
    d.transform = owner * bone * Affine2::place(sprite.offset, sprite.rotation, sprite.size) * picture_up;
    d.position = d.transform.origin();
    d.rotation = d.transform.rotation();
    const float width = d.transform.x_axis().length();
    const float det = d.transform.determinant();
    d.size = {width, width > 0.0f ? std::fabs(det) / width : 0.0f};
    d.scale = {d.size.x / sprite.size.x, d.size.y / sprite.size.y};
    d.flip = det < 0.0f;
    out.push_back(d);
  }
  return out;
}

}  // namespace qv
