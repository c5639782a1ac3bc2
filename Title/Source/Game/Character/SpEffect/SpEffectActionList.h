// Stand-in for the special-effect controller's action list until the action classes land (delete
// it then): the list with its two time rates and an empty factory table, so no instruction ever
// becomes an action and every query answers as an empty list does. The rates behave as the real
// list's: MultiplyRate changes the rate of its key until the next Update resets both to 1.0.
// The condition steps it is asked for are recorded for tests.
//
// Main thread only; every operation is O(1).
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class SpEffectCtrl;
struct ChrStatusRecord;
struct SpEffectHandlerArgs;

class SpEffectActionList {
public:
    static constexpr zk_int32 kCapacity = 64;

    SpEffectActionList(ZKKR::ZKAllocator* allocator, SpEffectCtrl* controller)
        : m_allocator(allocator), m_controller(controller) {}

    // True when the instruction's (bank, index) is in the factory table (none is). The stand-in
    // records what the last offered instruction carries: its (bank, index) and the carried byte.
    bool AddFromInstruction(const SpEffectHandlerArgs& args);
    void Update(zk_float32 dt) {
        (void)dt;
        m_rates[0].first = 1.0f;
        m_rates[1].first = 1.0f;
    }
    void MultiplyRate(zk_float32 factor, zk_uint8 key) {
        for (auto& rate : m_rates)
            if (rate.second == key) rate.first *= factor;
    }
    // The rate of the key; 1.0 for another key.
    zk_float32 GetRate(zk_uint8 key) const {
        for (const auto& rate : m_rates)
            if (rate.second == key) return rate.first;
        return 1.0f;
    }
    void RequestTimeShortening(zk_int32 kind) {
        m_pendingShortening |= static_cast<zk_uint8>(1u << (kind & 31));
    }

    zk_uint8 FindOverlap(zk_float32& longest, zk_int32 key, bool byEffectId) const {
        (void)longest;
        (void)key;
        (void)byEffectId;
        return 6;
    }
    bool EndBySequence(zk_uint16) { return false; }
    bool EndByEffectId(zk_int32, bool) { return false; }
    // The condition step for one instruction of a condition event.
    bool EndBySubKind(zk_int32 bank, zk_int32 index) {
        conditionSteps.emplace_back(bank, index);
        return false;
    }
    bool EndByStateType(zk_int8) { return false; }
    bool EndSameTypeExcept(zk_int8, zk_uint16) { return false; }
    bool EndByEffectAndSerial(zk_int32, zk_uint32) { return false; }
    bool HasEffect(zk_int32) const { return false; }
    bool HasSubKind(zk_int32, zk_int32) const { return false; }
    bool IsSequenceAlive(zk_uint16) const { return false; }
    void SetTimeBySequence(zk_float32, zk_uint16) {}
    void SetTimeBySerial(zk_uint32, zk_float32) {}
    zk_float32 GetBestKeyBySerial(zk_uint32) const { return -1.0f; }
    void MarkSequences(SpEffectLiveSequences&) const {}
    void ApplyStatusAll(ChrStatusRecord*) {}
    void CollectList(SpEffectIdKeyList&) const {}
    void CollectNetRecords(std::vector<SpEffectNetRecord>&) const {}
    void CopyFrom(const SpEffectActionList& other) {
        m_rates[0] = other.m_rates[0];
        m_rates[1] = other.m_rates[1];
        m_onceBits = other.m_onceBits;
        m_pendingShortening = other.m_pendingShortening;
    }
    void Clear() {}
    void ApplyValues(zk_float32* values, zk_int32 category, zk_uint32 flags) const {
        (void)values;
        (void)category;
        (void)flags;
    }
    zk_int32 GetCount() const { return 0; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SpEffectCtrl* GetController() const { return m_controller; }

    // The (bank, index) of each condition step asked for, in order.
    std::vector<std::pair<zk_int32, zk_int32>> conditionSteps;
    // The last instruction offered to the factory and how many were.
    struct Offered {
        zk_int32 bank = -1;
        zk_int32 index = -1;
        zk_uint8 carriedByte = 0;
    };
    Offered lastOffered;
    zk_uint32 offeredCount = 0;

private:
    ZKKR::ZKAllocator* m_allocator;
    SpEffectCtrl* m_controller;
    std::pair<zk_float32, zk_uint8> m_rates[2] = {{1.0f, 0}, {1.0f, 1}};
    zk_uint8 m_onceBits = 0;
    zk_uint8 m_pendingShortening = 0;
};
