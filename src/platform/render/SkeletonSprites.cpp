/*
 * Turns the sprites list_sprites() gives for a posed skeleton into fed sprites, appended to `out`
 * in that same order, all sharing one colour and one sorting order.
 */
#include "platform/render/SkeletonSprites.h"

#include "platform/skeleton/SpriteDraw.h"

namespace qv {

void append_skeleton_sprites(std::vector<FedSprite>& out, const SkeletonInstance& skeleton, const SkeletonPlacement& placement,
                             int sorting_order, Color color) {
  for (const SpriteDraw& d : list_sprites(skeleton, placement)) {
    FedSprite s;
    s.path = std::string(d.path);
    s.position = d.position;
    s.rotation = d.rotation;
    s.size = d.size;
    s.flip_y = d.flip;
    s.color = color;
    s.sorting_order = sorting_order;
    out.push_back(std::move(s));
  }
}

}  // namespace qv
