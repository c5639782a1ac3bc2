/*
 * Delays the destruction of draw entities by queueing them on one of two lists that swap roles at
 * each flip. Append and FlipReleaseList must agree on which list receives, as the flip empties
 * exactly that one.
 */
#include "SfxFramework/Source/Entity/DrawEntityReleaseList.h"

#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"
#include "SfxFramework/Source/Util/SfxFxRoutines.inl"

namespace DrawEntityReleaseListDetail {

void DestroyList(DrawEntityReleaseList* list, zk_int32 index) {
    FX4CG::FXCGDrawEntity* at = list->heads[index];
    // Detached before the walk, so the list no longer points at entities being destroyed.
    list->heads[index] = nullptr;
    list->tails[index] = nullptr;
    while (at != nullptr) {
        // Read first, because the entity's memory is gone after the next call.
        FX4CG::FXCGDrawEntity* next = at->next;
        SfxFxRoutines::DestroyAndFreeTo(at, at->allocator);
        at = next;
    }
}

}  // namespace DrawEntityReleaseListDetail

void DrawEntityReleaseList::Append(FX4CG::FXCGDrawEntity* entity) {
    const zk_int32 index = current == 0 ? 1 : 0;
    entity->next = nullptr;
    if (tails[index] != nullptr) {
        tails[index]->next = entity;
    } else {
        heads[index] = entity;
    }
    tails[index] = entity;
}

void DrawEntityReleaseList::Clear() {
    DrawEntityReleaseListDetail::DestroyList(this, 0);
    DrawEntityReleaseListDetail::DestroyList(this, 1);
}

zk_int32 DrawEntityReleaseList::GetCount(zk_int32 list) const {
    zk_int32 count = 0;
    for (const FX4CG::FXCGDrawEntity* at = heads[list & 1]; at != nullptr; at = at->next) ++count;
    return count;
}

void FlipReleaseList(DrawEntityReleaseList* list) {
    // The list that receives from now on was filled before the previous flip: the frames that
    // could still read its entities have been replayed.
    list->current ^= 1;
    // An entity queued while current is 0 goes to list 1; the first flip empties list 0, and the
    // second returns current to 0 and destroys it.
    DrawEntityReleaseListDetail::DestroyList(list, list->current == 0 ? 1 : 0);
}

void ReleaseDrawEntity(DrawEntityReleaseList* list, FX4CG::FXCGDrawEntity* entity) {
    if (entity == nullptr) return;
    if (list != nullptr) {
        list->Append(entity);
    } else {
        SfxFxRoutines::DestroyAndFreeTo(entity, entity->allocator);
    }
}
