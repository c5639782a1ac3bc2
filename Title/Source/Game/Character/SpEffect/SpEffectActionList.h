// The actions of one character's special effects: at most 64 counted actions, made by the factory
// from the instructions that the applier offers, stepped once per frame, asked by the controller's
// queries and removed by its end operations. Two rates change the time and the strength of the
// actions started until the next update, which resets both to 1.0.
//
// Removing an action drops the list's reference (most classes undo their work in their
// destructor); when that leaves the action's application with nothing alive on a character in the
// world, the controller's network control records the end of its (effect id, serial).
//
// Actions may call back into their controller while they run (add effects, end others, change the
// rates): the list holds a reference on the action it is stepping, so no action is freed under its
// own Execute. Action destructors run after the controller's groups are gone when the controller
// is destroyed: they must not ask the controller.
//
// Contract: main thread only. Update and every query are one walk of the actions (the update also
// asks each for its effect-sound priority); a removal moves the actions behind it.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class SpEffectActionInterface;
class SpEffectCtrl;
struct ChrStatusRecord;
struct SpEffectHandlerArgs;

class SpEffectActionList {
public:
    static constexpr zk_int32 kCapacity = 64;
    // The keys of the two rates: A scales the time of new actions, B their strength.
    static constexpr zk_uint8 kTimeRateKey = 0;
    static constexpr zk_uint8 kScaleRateKey = 1;

    SpEffectActionList(ZKKR::ZKAllocator* allocator, SpEffectCtrl* controller);
    // Releases every action.
    ~SpEffectActionList();
    SpEffectActionList(const SpEffectActionList&) = delete;
    SpEffectActionList& operator=(const SpEffectActionList&) = delete;

    // True when the instruction's (bank, index) is in the factory table, whether or not its maker
    // made an action; a made action is started and kept while fewer than 64 are held.
    bool AddFromInstruction(const SpEffectHandlerArgs& args);
    // The factory's last step: starts the action with the instruction and the frame's rates and
    // keeps it while fewer than 64 are held; the maker's reference is dropped either way.
    void StartAndKeep(SpEffectActionInterface* made, const SpEffectHandlerArgs& args);

    // Resets the rates, advances every action (with the pending time shortening) and runs it,
    // removes those that are done, then hands the frame's best effect-sound priority round.
    void Update(zk_float32 dt);

    // The rate whose key byte is the key is multiplied by the factor; another key does nothing.
    void MultiplyRate(zk_float32 factor, zk_uint8 key);
    // The rate of the key; 1.0 for another key.
    zk_float32 GetRate(zk_uint8 key) const;
    // Kind k (only its low 5 bits count, and only kinds 0 to 7 are kept) shortens at the next
    // update.
    void RequestTimeShortening(zk_int32 kind);

    // 6 when nothing matches; else the overlap mode of the last matching action inspected, the
    // scan stopping at the first of mode 2 or 3. By effect id only actions of a type that is not
    // special match; by state type the key's low byte is compared. Matches of mode 4 raise the
    // longest time to their remaining time.
    zk_uint8 FindOverlap(zk_float32& longest, zk_int32 key, bool byEffectId) const;

    // ---- Removals: true when any action was removed.
    bool EndBySequence(zk_uint16 sequence);
    // With onlyMode2, only the actions of overlap mode 2.
    bool EndByEffectId(zk_int32 effectId, bool onlyMode2);
    // The condition step for one instruction of a condition event.
    bool EndBySubKind(zk_int32 bank, zk_int32 index);
    bool EndByStateType(zk_int8 stateType);
    bool EndSameTypeExcept(zk_int8 stateType, zk_uint16 sequence);
    bool EndByEffectAndSerial(zk_int32 effectId, zk_uint32 serial);

    // ---- Queries
    bool HasEffect(zk_int32 effectId) const;
    bool HasSubKind(zk_int32 bank, zk_int32 index) const;
    // In list order, the first run of actions of the sequence: true as soon as one of them has
    // time left.
    bool IsSequenceAlive(zk_uint16 sequence) const;
    void SetTimeBySequence(zk_float32 t, zk_uint16 sequence);
    void SetTimeBySerial(zk_uint32 serial, zk_float32 t);
    // The largest priority key of the serial's actions (a remaining time of 0 or less counts as
    // 1.0); -1.0 when none has the serial.
    zk_float32 GetBestKeyBySerial(zk_uint32 serial) const;
    void MarkSequences(SpEffectLiveSequences& live) const;
    // Every action writes its values into the status record (menu previews).
    void ApplyStatusAll(ChrStatusRecord* status);
    // Every action's (effect id, key of its remaining time, state type) through the list's entry
    // rule.
    void CollectList(SpEffectIdKeyList& list) const;
    // (effect id, serial, -1.0) for every action.
    void CollectNetRecords(std::vector<SpEffectNetRecord>& records) const;
    // Releases this list's actions and shares the other's, with its rates, once-bits and pending
    // shortening kinds (menu previews).
    void CopyFrom(const SpEffectActionList& other);
    // Releases every action.
    void Clear();

    // ---- Value operations (flags: the caller's gate bits)
    // Categories 1 to 3 only; the actions add into the count floats of values.
    void ApplyValues(zk_float32* values, zk_int32 count, zk_int32 category, zk_uint32 flags) const;
    zk_float32 SumAddedRates(zk_uint32 flags) const;
    zk_float32 GetRateProduct(zk_uint32 flags) const;

    zk_int32 GetCount() const { return static_cast<zk_int32>(m_actions.size()); }
    SpEffectActionInterface* GetAction(zk_int32 i) const { return m_actions[static_cast<zk_uint32>(i)]; }
    // The bits that once-only equipment destructions have used.
    zk_uint8 GetOnceBits() const { return m_onceBits; }
    void SetOnceBits(zk_uint8 bits) { m_onceBits = bits; }
    zk_uint8 GetPendingShortening() const { return m_pendingShortening; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SpEffectCtrl* GetController() const { return m_controller; }

private:
    struct Rate {
        zk_float32 factor;
        zk_uint8 key;
    };

    // Takes the action at i out, drops its reference and records the end of its application when
    // nothing of it is left alive.
    void RemoveAt(zk_uint32 i);
    template <class Match>
    bool EndWhere(Match match);
    // Advances and runs the action at i; answers the index to go on with.
    zk_uint32 Step(zk_uint32 i, zk_float32 dt);
    void HandOutSfxPriority();

    ZKKR::ZKAllocator* m_allocator;
    SpEffectCtrl* m_controller;
    ZKUT::ZKFixedVector<SpEffectActionInterface*, kCapacity> m_actions;
    Rate m_rates[2] = {{1.0f, kTimeRateKey}, {1.0f, kScaleRateKey}};
    zk_uint8 m_onceBits = 0;
    zk_uint8 m_pendingShortening = 0;
};
