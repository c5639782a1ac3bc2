/*
 * Keeps the object kinds that a parameter row names for an area, each with a fixed set of object
 * handles that are lent out and returned. Build comes first; ChooseKind then picks a kind, Take
 * lends one of its handles and GiveBack frees it. ChooseKind reserves nothing, so only Take
 * changes what is free. The row is kept by pointer, not copied, and must outlive its use here.
 */
#include "Title/Source/Game/Map/Gimmick/MapChameleonAreaData.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"

namespace MapChameleonAreaDataDetail {

zk_float32 LoadF32(const zk_uint8* at) {
    // Copying the bits avoids reading the row through a float pointer, which could break alignment
    // and aliasing rules.
    const zk_uint32 bits = ZKUT::LoadLittleEndian32(at);
    zk_float32 value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace MapChameleonAreaDataDetail

zk_int32 MapChameleonAreaData::ObjectIdOf(zk_int32 kind) const {
    if (m_row == nullptr || kind < 0 || kind >= kKindCount) return 0;
    return static_cast<zk_int32>(ZKUT::LoadLittleEndian32(m_row + kObjectIdsAt + 4 * kind));
}

bool MapChameleonAreaData::Build(const zk_uint8* row, zk_size_t rowBytes, const std::vector<Object>* objects) {
    if (m_built != 0) return false;
    // Set before the row is checked, so a failed build also uses up the attempt.
    m_built = 1;
    if (row == nullptr || rowBytes < kRowBytes) {
        m_row = nullptr;
        m_kinds.clear();
        return false;
    }
    m_row = row;
    for (zk_int32 kind = 0; kind < kKindCount; ++kind) {
        const zk_int32 id = ObjectIdOf(kind);
        // Kinds without an object are skipped, so an entry's index can differ from its kind;
        // searches compare entry.kind instead.
        if (id < 1) continue;
        KindEntry entry;
        entry.objectId = id;
        entry.kind = kind;
        m_kinds.push_back(entry);
    }
    if (objects == nullptr) return true;
    for (auto it = m_kinds.begin(); it != m_kinds.end();) {
        zk_int32 found = 0;
        for (const Object& object : *objects) {
            if (object.objectId != it->objectId) continue;
            if (found < kObjectsPerKind) it->handles[found] = object.handle;
            ++found;
        }
        // Five or more keep the first four; fewer than four cannot back the kind.
        if (found < kObjectsPerKind)
            it = m_kinds.erase(it);
        else
            ++it;
    }
    return true;
}

bool MapChameleonAreaData::HasFree(zk_int32 kind) const {
    for (const KindEntry& entry : m_kinds) {
        if (entry.kind != kind) continue;
        for (zk_int32 i = 0; i < kObjectsPerKind; ++i)
            if (entry.inUse[i] == 0) return true;
    }
    return false;
}

zk_int32 MapChameleonAreaData::ChooseKind(zk_int32 mode, const std::function<zk_uint32()>& draw) const {
    if (m_row == nullptr) return -1;
    const bool reserved = m_row[kReservedKindZeroAt] != 0;
    zk_int32 chosen = -1;
    if (mode == 2) {
        zk_int32 kinds[kKindCount];
        zk_uint32 weights[kKindCount];
        zk_int32 count = 0;
        for (zk_int32 kind = 0; kind < kKindCount; ++kind) {
            if (ObjectIdOf(kind) <= 0 || (kind == 0 && reserved)) continue;
            kinds[count] = kind;
            weights[count++] = m_row[kWeightsAt + kind];
        }
        // Calling an empty std::function would throw, hence the test before the draw.
        if (count == 0 || !draw) return -1;
        zk_uint32 sum = 0;
        for (zk_int32 i = 0; i < count; ++i) sum += weights[i];
        zk_uint32 w = draw();
        // Weights 10, 30 and 60 sum to 100, so a draw of 135 becomes 35 and falls in the second
        // range, 10 to 39. With a zero sum the division is skipped and no range matches, which
        // leaves -1.
        if (sum != 0) w %= sum;
        zk_uint32 before = 0;
        for (zk_int32 i = 0; i < count && chosen < 0; ++i) {
            if (w >= before && w < before + weights[i]) chosen = kinds[i];
            before += weights[i];
        }
    } else if (mode == 3) {
        if (reserved && ObjectIdOf(0) > 0) chosen = 0;
    }
    // The draw goes by the row, not by m_kinds, so it can land on a kind that Build dropped or
    // that is fully lent. That gives -1 without a second draw.
    return chosen >= 0 && HasFree(chosen) ? chosen : -1;
}

GameEntityHandle MapChameleonAreaData::Take(zk_int32 kind) {
    for (KindEntry& entry : m_kinds) {
        if (entry.kind != kind) continue;
        for (zk_int32 i = 0; i < kObjectsPerKind; ++i) {
            if (entry.inUse[i] != 0) continue;
            entry.inUse[i] = 1;
            return entry.handles[i];
        }
        // Build makes at most one entry per kind, so a full entry ends the search with an empty
        // handle.
        break;
    }
    return GameEntityHandle();
}

void MapChameleonAreaData::GiveBack(const GameEntityHandle& handle) {
    // The empty handle from a failed Take can be passed back without effect.
    if (handle.IsEmpty()) return;
    for (KindEntry& entry : m_kinds)
        for (zk_int32 i = 0; i < kObjectsPerKind; ++i)
            if (entry.inUse[i] != 0 && entry.handles[i] == handle) {
                entry.inUse[i] = 0;
                return;
            }
}

bool MapChameleonAreaData::GetPlacement(zk_int32 kind, zk_float32* yaw, zk_float32* height) const {
    using namespace MapChameleonAreaDataDetail;
    if (m_row == nullptr || kind < 0 || kind >= kKindCount) return false;
    // The row holds degrees and the caller gets radians: 90 becomes about 1.5708. Either output
    // may be null, and a false return leaves both untouched.
    if (yaw != nullptr) *yaw = LoadF32(m_row + kYawOffsetsAt + 4 * kind) * 0.017453292f;
    if (height != nullptr) *height = LoadF32(m_row + kHeightOffsetsAt + 4 * kind);
    return true;
}
