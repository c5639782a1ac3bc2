// The per-character special-effect controller. It adds effects by id from their definitions
// (SpEffectScriptStore), decides by state type and overlap mode whether a new application
// replaces, yields to or joins an existing one, runs each instruction (at once, as an action, or
// as a slot of one of the thirteen groups), and ends effects by sequence, id, state type,
// condition or time. Each application has a serial (its identity across the network) and a
// sequence (1 to 256, shared by all its slots and actions; 0 when all are in use).
//
// The character's special-effect component creates the controller on the character's heap, calls
// Update once per frame and takes the slots' values through the takers. Effects are added only on
// the machine that controls the character; the other machines apply them from the network.
//
// Arguments come from the definition files and carry no length: every read is bounded by the
// file's end, and an instruction whose arguments would pass it does nothing. A nested effect runs
// one level deep, and an effect applied separately by an instruction of a separately applied one
// runs nothing, so no file can make applications recurse without end.
//
// Contract: main thread only. Add costs one definition look-up and one walk of each group per
// application; Update one walk of the action list and of each group.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectActionList.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectNetCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectScriptStore.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class SpEffectApplier;
class SpEffectCtrl;
class SpEffectOwner;
struct ChrStatusRecord;

// What an instruction runs with.
struct SpEffectInstructionContext {
    SpEffectInstruction instruction;
    EventMakerRes* file = nullptr;
    // The arguments a nested effect was applied with (every instruction of it reads them).
    bool hasNestedArguments = false;
    SpEffectArguments nestedArguments;
    // The instruction's index (the second number of its pair; -1 when absent) and that of the
    // top-level instruction of the application.
    zk_int32 index = -1;
    zk_int32 topLevelIndex = -1;
    zk_int32 effectId = 0;
    zk_uint32 serial = 0;
    zk_uint16 sequence = 0;
    zk_int8 stateType = -1;
    zk_uint8 overlapMode = 5;
    zk_uint8 carriedByte = 0;
    zk_uint8 permanentBit = 0;

    SpEffectArguments GetArguments() const {
        return hasNestedArguments ? nestedArguments : instruction.arguments;
    }
};

struct SpEffectHandlerArgs {
    const SpEffectInstructionContext* context = nullptr;
    SpEffectGroupSet* groups = nullptr;
    SpEffectApplier* applier = nullptr;
    SpEffectCtrl* controller = nullptr;
    SpEffectOwner* owner = nullptr;
};

// The effects of the equipment: the effect id and sequence applied for each equipment state type
// (-12 to -3).
class SpEffectEquipSlots {
public:
    static constexpr zk_int32 kCount = 10;

    // The state type of an equipment slot: 0, 2, 4 give -4; 1, 3, 5 give -3; 6 to 9 give -9 to
    // -12; 16 to 19 give -5 to -8; any other slot number gives itself.
    static zk_int32 SlotStateType(zk_int32 slot);
    // The record's index of a state type, -1 outside -12 to -3.
    static zk_int32 IndexOf(zk_int32 stateType) {
        return stateType >= -12 && stateType <= -3 ? stateType + 12 : -1;
    }

    zk_int32 effectIds[kCount] = {};
    zk_uint16 sequences[kCount] = {};
};

// The three item ids whose effects have a state type of their own.
namespace SpEffectItemStateTypes {
struct Entry {
    zk_int32 itemId;
    zk_int8 stateType;
};
// The entry of the item, or End() when it is not one of the three.
const Entry* FindItemStateType(zk_int32 itemId);
const Entry* End();
// The id when it is one of the three, else 0.
zk_int32 KeepIfKnownItem(zk_int32 itemId);
}  // namespace SpEffectItemStateTypes

class SpEffectApplier {
public:
    static constexpr zk_uint16 kInitialSequence = 256;
    static constexpr zk_uint8 kMaxDepth = 1;
    static constexpr zk_uint8 kNoConflict = 6;

    SpEffectApplier(ZKKR::ZKAllocator* allocator, SpEffectOwner* owner, SpEffectGroupSet* groups,
                    SpEffectActionList* actions, SpEffectCtrl* controller);

    // Applies the definition (nested: with the arguments of the instruction that nests it) with
    // the serial; answers the sequence, 0 when nothing ran.
    zk_uint16 Apply(const SpEffectDefinition& definition, const SpEffectRequest& request,
                    const SpEffectArguments* nestedArguments, zk_uint32 serial);

    // The next free sequence after the last one (wrapping from 256 to 1), marked; 0 when all 256
    // are in use.
    zk_uint16 NewSequence();
    bool HasFreeSequence() const;

    // ---- Removals: each ends the matching actions and slots and rebuilds the live-sequence set
    // from the rest; true when anything ended.
    bool EndBySequence(zk_uint16 sequence);
    bool EndByEffectId(zk_int32 effectId, bool onlyReplaceable);
    bool EndByStateType(zk_int8 type);
    bool EndByEffectAndSerial(zk_int32 effectId, zk_uint32 serial);
    bool EndSameTypeExcept(zk_int8 type, zk_uint16 sequence);
    void RebuildLiveSequences();

    // ---- The handler checks (r: the conflict result, m: the context's overlap mode; a check
    // that passes with m = 1 and a flag changes the state type and mode it is given).
    static bool Check1(zk_uint8 r, zk_uint8& m, zk_int8& stateType, bool flag);
    static bool Check2(zk_uint8 r, zk_uint8& m, zk_int8& stateType, bool flag, bool secondFlag = false);
    static bool Check3(zk_uint8 r, zk_uint8& m, zk_int8& stateType, bool flag, bool secondFlag = false);

    // Set around the application of a received effect: instructions that change the player's
    // equipment and items or open menus are skipped in it.
    void SetNetworkApplication(bool network) { m_networkApplication = network; }
    bool IsNetworkApplication() const { return m_networkApplication; }

    zk_uint16 GetLastSequence() const { return m_lastSequence; }
    const SpEffectLiveSequences& GetLiveSequences() const { return m_liveSequences; }
    zk_float32 GetLongestMode4Time() const { return m_longestMode4Time; }
    zk_uint8 GetConflictResult() const { return m_conflictResult; }
    zk_uint8 GetDepth() const { return m_depth; }
    void CopyFrom(const SpEffectApplier& other) {
        m_lastSequence = other.m_lastSequence;
        m_liveSequences = other.m_liveSequences;
    }

private:
    // Ends what both answer for and makes the live-sequence set of what remains.
    template <class EndActions, class EndSlots>
    bool EndAndRebuild(EndActions endActions, EndSlots endSlots);

    // Apply's body: arguments are what the instructions read (null: their own); nested runs it one
    // level down without a conflict search or a sequence of its own.
    zk_uint16 ApplyWith(const SpEffectDefinition& definition, const SpEffectRequest& request,
                        const SpEffectArguments* arguments, bool nested, zk_uint32 serial);
    void Dispatch(const SpEffectInstructionContext& context);
    bool RunImmediate(const SpEffectHandlerArgs& args);
    void RunSlotHandler(const SpEffectHandlerArgs& args);
    // The instructions that apply another effect: nested (one level) and separate.
    void ApplyNested(const SpEffectHandlerArgs& args);
    void ApplySeparate(const SpEffectHandlerArgs& args);

    ZKKR::ZKAllocator* m_allocator;
    SpEffectOwner* m_owner;
    SpEffectGroupSet* m_groups;
    SpEffectActionList* m_actions;
    SpEffectCtrl* m_controller;
    zk_uint16 m_lastSequence = kInitialSequence;
    SpEffectLiveSequences m_liveSequences;
    zk_float32 m_longestMode4Time = -1.0f;
    zk_uint8 m_conflictResult = kNoConflict;
    zk_int32 m_topLevelIndex = -1;
    zk_int32 m_effectId = -1;
    zk_uint8 m_depth = 0;
    zk_uint8 m_maxDepth = kMaxDepth;
    // Set while a separately applied effect runs: one applied from it runs nothing.
    zk_uint8 m_separateDepth = 0;
    bool m_networkApplication = false;
};

class SpEffectCtrl {
public:
    static constexpr zk_int32 kIconCapacity = 32;

    // The network control, then the controller, both on the allocator; null without memory.
    static SpEffectCtrl* Create(ZKKR::ZKAllocator* allocator, SpEffectOwner* owner);
    // Frees the equipment record, applier, groups, action list and network control, then the
    // controller, to its allocator.
    static void Destroy(SpEffectCtrl* controller);

    // ---- Adding
    // The sequence of the last application, 0 when nothing was applied.
    zk_uint16 Add(const SpEffectRequest& request);
    // Mode 1 with flags bit 3 clear: every pair with an effect id in list order, count 1, the
    // state type and mode its key carries.
    bool AddFromList(const SpEffectIdKeyList& list, zk_int32 mode, zk_uint32 flags);
    // A received application: for a character not controlled here, with a finite key.
    zk_uint16 ApplyFromNetwork(zk_int32 effectId, zk_uint32 serial, zk_float32 key);
    bool RemoveFromNetwork(zk_int32 effectId, zk_uint32 serial);
    void ApplyEquipment(zk_int32 equipSlot, zk_int32 itemSelector);
    bool ApplyCondition(zk_int32 conditionId);

    // ---- Removing and asking
    bool RemoveById(zk_int32 effectId);
    bool RemoveByStateType(zk_int8 stateType);
    bool RemoveSameTypeExcept(zk_uint8 stateTypeIndex, zk_uint16 sequence);
    bool HasEffect(zk_int32 effectId);
    bool IsSequenceAlive(zk_uint16 sequence) const;
    bool HasSubKind(zk_int32 bank, zk_int32 subKind) const;
    bool ShortenTimes(const SpEffectIdAmount* list, zk_int32 count);
    zk_float32 GetBestKeyBySerial(zk_uint32 serial) const;
    // 18 + the index of the largest Property sub-kind-1 value, 50 + that of the attribute
    // actions' largest, or 0.
    zk_int32 GetDominantAttribute(bool flag) const;
    void CollectProperty0(zk_float32 (&out)[10], zk_uint32 gates) const;
    void CollectProperty1(zk_float32 (&out)[10], zk_uint32 gates) const;

    // ---- Takers and abnormal-state queries (the groups')
    zk_int32 TakeEntries(SpEffectBasicEntry* out, zk_int32 count) {
        return m_groups->basic.TakeEntries(out, count);
    }
    bool TakeHealFlag(zk_uint8* out) { return m_groups->heal.TakeHealFlag(out); }
    zk_int32 TakeHealValue() { return m_groups->heal.TakeHealValue(); }
    bool TakeSpell(zk_float32* value, zk_uint8* byte) { return m_groups->spell.TakeSpell(value, byte); }
    zk_float32 GetStatusRate() const { return m_groups->status.GetStatusRate(); }
    bool TakeTrigger() { return m_groups->status.TakeTrigger(); }
    bool TakeSpecial(zk_uint8* first, zk_int32* second, zk_int32* third) {
        return m_groups->special.TakeSpecial(first, second, third);
    }
    zk_int32 TakeDamageValue() { return m_groups->damage.TakeDamageValue(); }
    bool TakeMultiPlay0(zk_uint8* out) { return m_groups->multiPlay.TakeMultiPlay0(out); }
    bool TakeMultiPlay1(zk_uint8* out) { return m_groups->multiPlay.TakeMultiPlay1(out); }
    bool PollChange(zk_int32 v, zk_uint8* out) { return m_groups->multiPlay.PollChange(v, out); }
    bool TakeSum(zk_int32* out) { return m_groups->specialSub.TakeSum(out); }
    bool IsActive(zk_int32 kind) const { return m_groups->abnormal.IsActive(kind); }
    // The active state's active time; -1 when the kind is not active.
    zk_float32 FindActive(zk_int32 kind) const;
    bool GetWetKind(zk_int32* out) const { return m_groups->abnormal.GetWetKind(out); }
    void ScaleWet(zk_float32 factor) { m_groups->abnormal.ScaleWet(factor); }
    zk_float32 GetWetRatio() const { return m_groups->abnormal.GetWetRatio(); }
    zk_float32 GetActiveRatio(zk_int32 kind) const { return m_groups->abnormal.GetActiveRatio(kind); }

    // ---- Lists, previews, the frame
    void AddDisplayIcon(zk_int32 effectId);
    const ZKUT::ZKFixedVector<zk_int32, kIconCapacity>& GetIcons() const { return m_icons; }
    bool CollectList(SpEffectIdKeyList& list) const;
    void CopyFrom(const SpEffectCtrl& other);
    void ApplyActionsTo(ChrStatusRecord* status);
    ChrStatusRecord* GetTargetStatusRecord() const;
    // Icons emptied, removal records emptied, actions and groups stepped, removals flushed.
    void Update(zk_float32 dt);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    SpEffectOwner* GetOwner() const { return m_owner; }
    SpEffectNetCtrl* GetNetCtrl() const { return m_netCtrl; }
    SpEffectActionList* GetActionList() const { return m_actions; }
    SpEffectGroupSet* GetGroups() const { return m_groups; }
    SpEffectApplier* GetApplier() const { return m_applier; }
    SpEffectEquipSlots* GetEquipSlots() const { return m_equipSlots; }
    // The store, fetched from the game manager at the first look-up and kept (null without one).
    SpEffectScriptStore* GetStore();

    // Made and freed only by Create and Destroy.
    ~SpEffectCtrl();
    SpEffectCtrl(const SpEffectCtrl&) = delete;
    SpEffectCtrl& operator=(const SpEffectCtrl&) = delete;

private:
    SpEffectCtrl(ZKKR::ZKAllocator* allocator, SpEffectOwner* owner, SpEffectNetCtrl* netCtrl);
    bool IsComplete() const { return m_actions && m_groups && m_applier && m_equipSlots; }
    // Flushes the removals when flag holds; answers it.
    bool FlushIf(bool ended);

    ZKKR::ZKAllocator* m_allocator;
    SpEffectOwner* m_owner;
    SpEffectNetCtrl* m_netCtrl;
    SpEffectScriptStore* m_store = nullptr;
    SpEffectActionList* m_actions = nullptr;
    SpEffectGroupSet* m_groups = nullptr;
    SpEffectApplier* m_applier = nullptr;
    SpEffectEquipSlots* m_equipSlots = nullptr;
    ZKUT::ZKFixedVector<zk_int32, kIconCapacity> m_icons;
};
