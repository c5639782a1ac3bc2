// The notify manager: the hits (who hit whom with which attack) and the searches (a character
// acting on an entity) of one frame, which conditions and scripts read during the event update.
// Both lists are emptied, their storage released, at the end of the frame's event update (the
// manager updates last) and at play stop.
//
// Contract: main thread only. AddHit and AddSearch may grow a vector; the look-ups are linear.
#pragma once

#include <vector>

#include "Title/Source/Game/Event/EventSubManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"

struct HitDamageInfo;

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

    // Damage kind index 0-12 (value 1-13) to its bit in the 16-bit pair (second byte from bit 8).
    static zk_uint32 DamageKindBit(zk_int32 index);
    // The attack class of the damage row: byte 151 of the sub row its word 0 names; 0 when either
    // row is missing.
    static zk_uint8 AttackClassOf(zk_int32 damageParamId);

private:
    void Empty() {
        std::vector<HitRecord>().swap(m_hits);
        std::vector<SearchNotice>().swap(m_searches);
    }

    std::vector<HitRecord> m_hits;
    std::vector<SearchNotice> m_searches;
};
