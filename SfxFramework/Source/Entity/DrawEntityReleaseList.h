// Draw entities released while their last frame may still be replayed: two singly linked lists
// through the entities' next field and a byte that selects the receiving list (list 1 while it is
// 0, list 0 otherwise). Flip, once per frame, switches the receiving list and empties the list that
// now receives, which holds what was queued before the previous flip: an entity queued between two
// flips lives until the flip after the next. O(1) per entity.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FX4CG {
class FXCGDrawEntity;
}

struct DrawEntityReleaseList {
    FX4CG::FXCGDrawEntity* heads[2] = {nullptr, nullptr};
    FX4CG::FXCGDrawEntity* tails[2] = {nullptr, nullptr};
    zk_uint8 current = 0;

    void Append(FX4CG::FXCGDrawEntity* entity);
    // Destroys and frees (to each entity's allocator) every entity of both lists.
    void Clear();
    zk_int32 GetCount(zk_int32 list) const;
};

// Switches the receiving list, then destroys and frees every entity of the list that receives now.
void FlipReleaseList(DrawEntityReleaseList* list);
// Queues entity on list; without a list it is destroyed and freed at once.
void ReleaseDrawEntity(DrawEntityReleaseList* list, FX4CG::FXCGDrawEntity* entity);
