/*
 * Answers two small questions, an event entry's value by id and a contact as one of its bodies
 * sees it, without keeping any state.
 */
#include "Title/Source/Game/World/Hit/WorldQueries.h"

#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameWorld.h"

zk_int32 EventEntryValue(zk_uint16 id) {
    GameWorld* game = GetGameWorld();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    return bonfires != nullptr ? bonfires->GetLevelAt(bonfires->FindIndex(id)) : 0;
}

ViewpointContact ContactFromViewpoint(const void* body, const void* p, const void* q, const Vector4& n,
                                      const void* pData, const void* qData) {
    ViewpointContact out;
    // The null test keeps a null body from matching a null side. A body equal to both sides is
    // treated as p.
    if (body != nullptr && body == p) {
        out.other = q;
        // For p, a normal of (0, 1, 0) becomes (0, -1, 0); w keeps its sign.
        out.normal = {-n.x, -n.y, -n.z, n.w};
        out.ownData = pData;
        out.otherData = qData;
    } else if (body != nullptr && body == q) {
        out.other = p;
        out.normal = n;
        out.ownData = qData;
        out.otherData = pData;
    } else {
        out.normal = n;
        out.ownData = pData;
        out.otherData = qData;
    }
    return out;
}
