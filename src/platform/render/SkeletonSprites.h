#pragma once
// A posed skeleton's slots as fed sprites (see RenderSystem::add_sprite_feed), so a skeleton is
// drawn, sorted and tinted like any sprite. A slot's shear, which only uneven bone scales make,
// is not drawn: the picture keeps its rectangle.

#include <vector>

#include "platform/render/RenderSystem.h"
#include "platform/skeleton/SkeletonInstance.h"
#include "platform/skeleton/SkeletonPlacement.h"

namespace qv {

// Appends the visible slots, back to front, from the skeleton's last world update.
void append_skeleton_sprites(std::vector<FedSprite>& out, const SkeletonInstance& skeleton, const SkeletonPlacement& placement,
                             int sorting_order = 0, Color color = {});

}  // namespace qv
