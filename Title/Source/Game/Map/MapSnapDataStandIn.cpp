// Stand-in for: map snap data
#include "Title/Source/Game/Map/MapSnapDataStandIn.h"

void MapSnapDataManager::Save(zk_int32 mapId, const zk_uint8* entry, zk_size_t size) {
    if (mapId == -1) return;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->mapId == mapId) {
            m_entries.erase(it);
            break;
        }
    }
    // The map's own entry is already gone, so saving a map again never pushes out another. With 1,
    // 2, 3 kept, saving 2 gives 1, 3, 2, and saving 4 then drops 1.
    if (m_entries.size() >= static_cast<zk_size_t>(kMapCount)) m_entries.erase(m_entries.begin());
    Entry kept;
    kept.mapId = mapId;
    // Null data still leaves an empty entry, so Find answers an empty vector, not null.
    if (entry != nullptr) kept.bytes.assign(entry, entry + size);
    m_entries.push_back(std::move(kept));
}

std::vector<zk_uint8>* MapSnapDataManager::Find(zk_int32 mapId) {
    if (mapId == -1) return nullptr;
    for (Entry& entry : m_entries) {
        if (entry.mapId == mapId) return &entry.bytes;
    }
    return nullptr;
}

void MapSnapDataManager::MarkAllForReset() {
    for (Entry& entry : m_entries) {
        if (entry.bytes.size() > kResetByteOffset) entry.bytes[kResetByteOffset] = 1;
    }
}
