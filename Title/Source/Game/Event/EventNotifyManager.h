// The notify manager: the hits (who hit whom with which attack), the searches (a character
// acting on an entity) and the hits on map objects (the break control's log of each, with the
// durability before it) of one frame, which conditions and scripts read during the event update.
// The lists are emptied, their storage released, at the end of the frame's event update (the
// manager updates last) and at play stop.
//
// Contract: main thread only. The Add operations may grow a vector; the look-ups are linear.
#pragma once

#include <vector>

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

struct HitDamageInfo;
struct MapObjHitLogEntry;

class EventNotifyManager : public EventSubManager {
public:
    // The 13 damage kinds (one per damage value 1-13) as two bytes: first byte bits 0, 1, 3, 2,
    // 4-7 for values 1-8, second byte bits 0-4 for values 9-13.
    static constexpr zk_int32 kDamageKindCount = 13;
    // Where the sub row keeps its attack class.
    static constexpr zk_size_t kAttackClassOffset = 151;

    struct HitRecord {
        GameEntityHandle attacker;
        GameEntityHandle target;
        zk_uint32 hitWord = 0;
        zk_int32 attackId = 0;
        zk_uint8 damageKinds[2] = {0, 0};
        zk_uint8 attackClass = 0;
    };
    struct SearchNotice {
        GameEntityHandle searcher;
        GameEntityHandle entity;
    };

    EventNotifyManager();
    ~EventNotifyManager() override;

    void Start() override { SetActive(true); }
    void Stop() override {
        SetActive(false);
        Empty();
    }
    void Update(zk_float32 frameTime) override {
        (void)frameTime;
        Empty();
    }

    // A damage that took effect: the hit's word and damage parameter id, the kinds its damage
    // values hold, and the attack class of its damage row (0 when a row is missing).
    void AddHit(const GameEntityHandle& attacker, const GameEntityHandle& target, const HitDamageInfo& info);
    void AddSearch(const GameEntityHandle& searcher, const GameEntityHandle& entity) {
        m_searches.push_back({searcher, entity});
    }
    // The first hit record of this frame on the target, or null.
    const HitRecord* FindHitOnTarget(const GameEntityHandle& target) const;
    // The first search notice of the entity this frame, or null.
    const SearchNotice* FindSearchOf(const GameEntityHandle& entity) const;
    zk_size_t GetHitCount() const { return m_hits.size(); }
    zk_size_t GetSearchCount() const { return m_searches.size(); }
    // A hit on a map object this frame, as its break control (or its damage reaction) logs it.
    void AddMapObjHit(const MapObjHitLogEntry& entry);
    // The first hit of this frame on the map object, or null.
    const MapObjHitLogEntry* FindMapObjHitOn(const GameEntityHandle& object) const;
    zk_size_t GetMapObjHitCount() const;

    // Damage kind index 0-12 (value 1-13) to its bit in the 16-bit pair (second byte from bit 8).
    static zk_uint32 DamageKindBit(zk_int32 index);
    // The attack class of the damage row: byte 151 of the sub row its word 0 names; 0 when either
    // row is missing.
    static zk_uint8 AttackClassOf(zk_int32 damageParamId);

private:
    void Empty();

    std::vector<HitRecord> m_hits;
    std::vector<SearchNotice> m_searches;
    std::vector<MapObjHitLogEntry> m_mapObjHits;
};
