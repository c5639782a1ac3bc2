#include "Title/Source/Game/World/Hit/WorldQueries.h"

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/GameManager.h"

zk_int32 EventEntryValue(zk_uint16 id) {
    GameManager* game = GetGameManager();
    EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return 0;
    const std::vector<EventManager::Entry>& entries = events->entries;
    zk_size_t low = 0;
    zk_size_t high = entries.size();
    while (low < high) {
        const zk_size_t mid = low + (high - low) / 2;
        if (entries[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    if (low < entries.size() && entries[low].id == id) return entries[low].bytes[0] >> 1;
    return 0;
}

ViewpointContact ContactFromViewpoint(const void* body, const void* p, const void* q, const Vector4& n,
                                      const void* pData, const void* qData) {
    ViewpointContact out;
    if (body != nullptr && body == p) {
        out.other = q;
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
