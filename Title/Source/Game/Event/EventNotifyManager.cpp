/*
 * Packs each hit into a compact record and serves the frame's notice lists. AddHit gathers the
 * damage kinds through DamageKindBit and the class through AttackClassOf, so a record is complete
 * once pushed. Lists keep arrival order, and the Find methods return a pointer into the vector,
 * which holds only until the next add to that list or until Empty.
 */
#include "Title/Source/Game/Event/EventNotifyManager.h"

#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"

#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/DamageRowFields.h"

namespace EventNotifyManagerBits {
// Values 1-8 in the first byte (3 and 4 trade places), 9-13 in the second.
constexpr zk_uint8 kBitOfKind[EventNotifyManager::kDamageKindCount] = {0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}  // namespace EventNotifyManagerBits

// Defined here, not in the header, because MapObjHitLogEntry is only forward-declared there and
// the vector needs the complete type.
EventNotifyManager::EventNotifyManager() = default;

EventNotifyManager::~EventNotifyManager() = default;

void EventNotifyManager::Empty() {
    // Swapping with a temporary frees the storage; clear() would keep the capacity.
    std::vector<HitRecord>().swap(m_hits);
    std::vector<SearchNotice>().swap(m_searches);
    std::vector<MapObjHitLogEntry>().swap(m_mapObjHits);
}

void EventNotifyManager::AddMapObjHit(const MapObjHitLogEntry& entry) { m_mapObjHits.push_back(entry); }

const MapObjHitLogEntry* EventNotifyManager::FindMapObjHitOn(const GameEntityHandle& object) const {
    for (const MapObjHitLogEntry& hit : m_mapObjHits)
        if (hit.object == object) return &hit;
    return nullptr;
}

zk_size_t EventNotifyManager::GetMapObjHitCount() const { return m_mapObjHits.size(); }

// An index outside 0-12 gives 0, so OR-ing it in changes nothing. Index 2 (value 3) gives 1 << 3 =
// 8.
zk_uint32 EventNotifyManager::DamageKindBit(zk_int32 index) {
    return index >= 0 && index < kDamageKindCount ? 1u << EventNotifyManagerBits::kBitOfKind[index] : 0u;
}

zk_uint8 EventNotifyManager::AttackClassOf(zk_int32 damageParamId) {
    GameWorld* game = GetGameWorld();
    const AttackHitManager* hits = game != nullptr ? game->GetAttackHitManager() : nullptr;
    if (hits == nullptr) return 0;
    const DamageParamContainer& params = hits->GetDamageParams();
    const void* row = params.FindDamageParam(static_cast<zk_uint32>(damageParamId));
    if (row == nullptr) return 0;
    // Two steps: word 0 of the damage row is the id of the sub row that holds the class.
    const zk_int32 subId = DamageRowFields::I32(row, 0);
    const void* sub = params.FindDamageCtrlParam(static_cast<zk_uint32>(subId));
    return sub != nullptr ? DamageRowFields::U8(sub, kAttackClassOffset) : 0;
}

void EventNotifyManager::AddHit(const GameEntityHandle& attacker, const GameEntityHandle& target,
                                const HitDamageInfo& info) {
    HitRecord record;
    record.attacker = attacker;
    record.target = target;
    record.hitWord = info.record.hitId;
    record.attackId = info.record.desc.damageParamId;
    zk_uint32 kinds = 0;
    // Any non-zero amount counts, negative ones too. With only entries 2 and 8 set, kinds is
    // 0x108, stored as bytes 0x08 and 0x01.
    for (zk_int32 k = 0; k < kDamageKindCount; ++k)
        if (info.record.modifiers.additive[k] != 0.0f) kinds |= DamageKindBit(k);
    record.damageKinds[0] = static_cast<zk_uint8>(kinds & 0xFFu);
    record.damageKinds[1] = static_cast<zk_uint8>((kinds >> 8) & 0x1Fu);
    record.attackClass = AttackClassOf(record.attackId);
    m_hits.push_back(record);
}

const EventNotifyManager::HitRecord* EventNotifyManager::FindHitOnTarget(const GameEntityHandle& target) const {
    for (const HitRecord& hit : m_hits)
        if (hit.target == target) return &hit;
    return nullptr;
}

const EventNotifyManager::SearchNotice* EventNotifyManager::FindSearchOf(const GameEntityHandle& entity) const {
    for (const SearchNotice& notice : m_searches)
        if (notice.entity == entity) return &notice;
    return nullptr;
}
