// The thirteen groups of special-effect slots and the set that holds one of each. A group is a
// doubly linked list of the slots of its kind (new slots at the head) with one count per
// sub-kind; it is stepped once per frame and removes the slots that ended. The controller
// (SpEffectCtrl) owns the set, its instruction handlers create the slots, and the character's
// special-effect component takes the slots' values through the takers.
//
// Counts are 32-bit: a count that stuck at a byte's limits would hide live slots from the takers.
//
// Contract: main thread only. Every operation walks one group's list once (the set's operations
// each list once); creating a slot is one allocation on the controller's allocator.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectSlot.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectTypes.h"

class SpEffectCtrl;
struct SpEffectInstruction;

// One (effect id, amount) pair of ShortenTimes.
struct SpEffectIdAmount {
    zk_int32 effectId = 0;
    zk_float32 amount = 0.0f;
};

// The values a Basic sub-kind-3 slot hands over.
struct SpEffectBasicEntry {
    zk_int32 first = 0;
    zk_int32 second = 0;
    zk_int32 third = 0;
};

template <class Each, zk_int32 N>
class SpEffectGroup_Common {
public:
    typedef Each SlotType;
    static constexpr zk_int32 kSubKindCount = N;

    SpEffectGroup_Common(SpEffectCtrl* ctrl, zk_int32 bank) : m_ctrl(ctrl), m_bank(bank) {}
    SpEffectGroup_Common(const SpEffectGroup_Common&) = delete;
    SpEffectGroup_Common& operator=(const SpEffectGroup_Common&) = delete;
    // Removes every slot (networked removals are still recorded).
    virtual ~SpEffectGroup_Common();
    // Steps every slot by its kind and removes the ended ones.
    virtual void Update(zk_float32 dt);
    virtual bool HasPermanent(zk_int32 effectId) const;
    // The largest priority key over the slots of the serial (a remaining time of 0 or less counts
    // as 1.0); -1 when none.
    virtual zk_float32 GetBestKey(zk_int32 serial) const;
    virtual bool MatchesExtra(const Each& slot, zk_int32 value) const {
        (void)slot;
        (void)value;
        return false;
    }
    virtual void SetSlotTime(Each& slot, zk_float32 t) {
        (void)slot;
        (void)t;
    }

    SpEffectCtrl* GetController() const { return m_ctrl; }
    zk_int32 GetBank() const { return m_bank; }
    Each* GetHead() const { return m_head; }
    // 0 for a sub-kind the group does not count.
    zk_uint32 GetCount(zk_int32 subKind) const {
        return subKind >= 0 && subKind < N ? m_counts[subKind] : 0u;
    }

    // ---- Creating and removing. NewSlot allocates the slot on the controller's allocator, links
    // it at the head and attaches the init's visual effect (null without memory); the caller
    // fills the kind's fields, then FinishSlot copies the init, sets the life state and counts it.
    Each* NewSlot(const SpEffectSlotInit& init);
    void FinishSlot(Each* slot, const SpEffectSlotInit& init, zk_uint32 life, bool networked);
    // Reports a networked slot's end, unlinks it, releases its visual effect, lowers its count and
    // frees it. Answers the next slot.
    Each* RemoveSlot(Each* slot);

    // ---- Walks (the set's operations, group by group). The End operations answer whether they
    // ended a slot that had not ended yet.
    // A group's overlap result: the mode of the last slot matched, 6 when none; mode 4 raises
    // maxTime to the slot's remaining time; a mode of 2 or 3 stops the walk.
    zk_uint8 FindOverlap(zk_float32& maxTime, zk_int32 key, bool byEffectId) const;
    bool EndBySequence(zk_uint16 sequence, SpEffectLiveSequences& live);
    bool EndByEffectId(zk_int32 effectId, bool onlyReplaceable, SpEffectLiveSequences& live);
    bool EndByStateType(zk_int8 type, SpEffectLiveSequences& live);
    bool EndByEffectAndSerial(zk_int32 effectId, zk_int32 serial, SpEffectLiveSequences& live);
    // Marks the others' sequences in live.
    bool EndSameTypeExcept(zk_int8 type, zk_uint16 sequence, SpEffectLiveSequences& live);
    // Ends the slots of the sub-kind.
    bool EndBySubKind(zk_int32 subKind);
    bool HasEffect(zk_int32 effectId, SpEffectLiveSequences& live) const;
    bool IsSequenceAlive(zk_uint16 sequence) const;
    bool HasSubKind(zk_int32 subKind) const;
    void MarkLiveSequences(SpEffectLiveSequences& live) const;
    void SetTimeBySerial(zk_int32 serial, zk_float32 t);
    void SetTimeBySequence(zk_float32 t, zk_uint16 sequence);
    bool ShortenTimes(const SpEffectIdAmount* list, zk_int32 n);
    zk_uint32 CountLiveSlots() const;
    void CollectLive(std::vector<SpEffectNetRecord>& records) const;
    void CollectList(SpEffectIdKeyList& list) const;

protected:
    // The first slot of the sub-kind, in list order (null when none).
    Each* FindFirst(zk_int32 subKind) const;
    void Count(zk_int32 subKind, bool up);

    SpEffectCtrl* m_ctrl;
    zk_int32 m_bank;
    Each* m_head = nullptr;
    zk_uint32 m_counts[N] = {};
};

class SpEffectGroup_Basic : public SpEffectGroup_Common<SpEffectEach_Basic, 9> {
public:
    explicit SpEffectGroup_Basic(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100040) {}
    // The two rates of the first sub-kind-2 slot; 1.0 and 1.0 without one.
    void GetRates(zk_float32* firstRate, zk_float32* secondRate) const;
    // While count > 0 and sub-kind-3 slots remain, each in list order gives its values and ends;
    // answers how many were taken.
    zk_int32 TakeEntries(SpEffectBasicEntry* out, zk_int32 count);
};

class SpEffectGroup_Heal : public SpEffectGroup_Common<SpEffectEach_Heal, 4> {
public:
    explicit SpEffectGroup_Heal(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100050) {}
    // The first sub-kind-2 slot's value as a byte; the slot ends. False without one.
    bool TakeHealFlag(zk_uint8* out);
    // Ends the active sub-kind-3 slots up to the first with a value above 0 and answers that
    // value; -1 when none.
    zk_int32 TakeHealValue();
};

class SpEffectGroup_Spell : public SpEffectGroup_Common<SpEffectEach_Spell, 1> {
public:
    explicit SpEffectGroup_Spell(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100060) {}
    // The first sub-kind-0 slot's value and byte (0 and 0 without one); the slot ends.
    bool TakeSpell(zk_float32* value, zk_uint8* byte);
};

class SpEffectGroup_Property : public SpEffectGroup_Common<SpEffectEach_Property, 2> {
public:
    explicit SpEffectGroup_Property(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100080) {}
    void SetSlotTime(SpEffectEach_Property& slot, zk_float32 t) override;
    // Adds the ten floats of up to n slots of the sub-kind into out, leaving out a slot whose
    // gate bit is set: state type 26 or -4 bit 0, 27 or -3 bit 1, every other type bit 2.
    void CollectProperty(zk_float32 (&out)[10], zk_uint32 gates, zk_int32 subKind, zk_uint32 n) const;
    zk_float32 GetTimeOfFirst(zk_int32 subKind) const;
    zk_uint16 GetSequenceOfFirst(zk_int32 subKind) const;
    // The slot of the sub-kind and sequence (never found for sequence 0).
    SpEffectEach_Property* FindBySequence(zk_int32 subKind, zk_uint16 sequence) const;
};

class SpEffectGroup_Status : public SpEffectGroup_Common<SpEffectEach_Status, 9> {
public:
    explicit SpEffectGroup_Status(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100090) {}
    void SetSlotTime(SpEffectEach_Status& slot, zk_float32 t) override;
    // 1 + the sum of (value - 1) over at most count-of-sub-kind-1 sub-kind-1 slots.
    zk_float32 GetStatusRate() const;
    // Ends the first sub-kind-8 slot; false without one.
    bool TakeTrigger();
};

class SpEffectGroup_Special : public SpEffectGroup_Common<SpEffectEach_Special, 5> {
public:
    explicit SpEffectGroup_Special(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100130) {}
    // Defaults 255, INT_MIN, INT_MIN; the first sub-kind-0 slot gives its values and ends.
    bool TakeSpecial(zk_uint8* first, zk_int32* second, zk_int32* third);
};

class SpEffectGroup_Death : public SpEffectGroup_Common<SpEffectEach_Death, 1> {
public:
    explicit SpEffectGroup_Death(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100140) {}
    zk_int32 GetDeathMode() const { return m_deathMode; }
    void SetDeathMode(zk_int32 mode) { m_deathMode = mode; }

private:
    zk_int32 m_deathMode = 0;
};

class SpEffectGroup_Damage : public SpEffectGroup_Common<SpEffectEach_Damage, 2> {
public:
    explicit SpEffectGroup_Damage(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100170) {}
    // As TakeHealValue, for the sub-kind-1 slots.
    zk_int32 TakeDamageValue();
};

class SpEffectGroup_MultiPlay : public SpEffectGroup_Common<SpEffectEach_MultiPlay, 7> {
public:
    explicit SpEffectGroup_MultiPlay(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100180) {}
    void Update(zk_float32 dt) override;
    // A sub-kind-2 slot of value 0, 1 or 2 raises that value's counter; other values have none.
    void CountValue(zk_int32 value);
    zk_uint32 GetValueCount(zk_int32 value) const {
        return value >= 0 && value < 3 ? m_valueCounts[value] : 0u;
    }
    // The first slot's value of sub-kind 0 (or 1) as a byte (255 without one); the slot ends.
    bool TakeMultiPlay0(zk_uint8* out) { return TakeValue(0, out); }
    bool TakeMultiPlay1(zk_uint8* out) { return TakeValue(1, out); }
    // Whether value v's counter is above 0; when that differs from the reported bit, flips the bit,
    // sets out to it and answers true; else out = 0 and false.
    bool PollChange(zk_int32 v, zk_uint8* out);

private:
    bool TakeValue(zk_int32 subKind, zk_uint8* out);
    zk_uint32 m_valueCounts[3] = {0, 0, 0};
    zk_uint8 m_reportedBits = 0;
};

class SpEffectGroup_Others : public SpEffectGroup_Common<SpEffectEach_Others, 5> {
public:
    explicit SpEffectGroup_Others(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 100700) {}
    void SetSlotTime(SpEffectEach_Others& slot, zk_float32 t) override;
};

class SpEffectGroup_HealSub : public SpEffectGroup_Common<SpEffectEach_HealSub, 3> {
public:
    explicit SpEffectGroup_HealSub(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 101050) {}
    void Update(zk_float32 dt) override;
    zk_float32 GetBestKey(zk_int32 serial) const override;
    void SetSlotTime(SpEffectEach_HealSub& slot, zk_float32 t) override;
    // A heal of amount over the duration (instant under the tick interval; ended at once for an
    // amount of 0 or less). Null without memory.
    SpEffectEach_HealSub* CreateHeal(const SpEffectSlotInit& init, zk_float32 amount, zk_float32 duration,
                                     bool stopWhenFull);
    // The heal the slots gave over the frames since the last take.
    zk_float32 GetAccumulatedHeal() const { return m_accumulated; }
    void SetAccumulatedHeal(zk_float32 heal) { m_accumulated = heal; }
    // Ends every stop-when-full slot.
    void EndStopWhenFull();

private:
    zk_float32 m_accumulated = 0.0f;
};

class SpEffectGroup_AbnormalStateSub : public SpEffectGroup_Common<SpEffectEach_AbnormalStateSub, 3> {
public:
    static constexpr zk_int32 kBookSize = 24;

    SpEffectGroup_AbnormalStateSub(SpEffectCtrl* ctrl, SpEffectOwner* owner)
        : SpEffectGroup_Common(ctrl, 101070), m_owner(owner) {}
    void Update(zk_float32 dt) override;
    bool MatchesExtra(const SpEffectEach_AbnormalStateSub& slot, zk_int32 value) const override;
    void SetSlotTime(SpEffectEach_AbnormalStateSub& slot, zk_float32 t) override;

    // Sub-kind 0 (build-up) or 2 (the state): timed with the value when it is above 0; a state
    // tells the owner's abnormal-state watcher (with the two words). Null without memory.
    SpEffectEach_AbnormalStateSub* AddSlot(const SpEffectSlotInit& init, zk_int32 kind, zk_float32 value,
                                           zk_uint32 wordA = 0, zk_uint32 wordB = 0);
    // Adds only while the kind has no build-up slot.
    SpEffectEach_AbnormalStateSub* AddIfAbsent(const SpEffectSlotInit& init, zk_int32 kind, zk_float32 value,
                                               zk_uint32 wordA = 0, zk_uint32 wordB = 0);

    bool IsActive(zk_int32 kind) const { return IsBooked(12 + kind) && kind >= 0 && kind < 12; }
    zk_float32 GetBuildUp(zk_int32 kind) const;
    zk_float32 GetActiveValue(zk_int32 kind) const;
    zk_float32 GetActiveStart(zk_int32 kind) const;
    SpEffectEach_AbnormalStateSub* FindActive(zk_int32 kind) const;
    SpEffectEach_AbnormalStateSub* FindFirstWet() const;
    // The first wet state's kind; false (out -1) without one.
    bool GetWetKind(zk_int32* out) const;
    zk_float32 GetWetRatio() const;
    bool EndActive(zk_int32 kind);
    // The active slot's time becomes clamp(factor, 0, 1) x its start value.
    void ScaleActive(zk_int32 kind, zk_float32 factor);
    void ScaleWet(zk_float32 factor);
    zk_float32 GetActiveRatio(zk_int32 kind) const;
    // Bank 101070's condition step: index 0 and 2 end the slots of that sub-kind whose kind
    // matches the byte, index 1 every sub-kind-1 slot.
    bool EndByCondition(zk_int32 index, zk_int32 kindByte);

private:
    bool IsBooked(zk_int32 index) const {
        return index >= 0 && index < kBookSize && ((m_booked >> index) & 1u) != 0;
    }
    void Book(zk_int32 index, bool on);
    // The end effect of a state and the watcher's removal.
    void OnSlotEnded(SpEffectEach_AbnormalStateSub& slot);

    zk_float32 m_current[kBookSize] = {};
    zk_float32 m_start[kBookSize] = {};
    zk_uint32 m_booked = 0;
    SpEffectOwner* m_owner;
};

class SpEffectGroup_SpecialSub : public SpEffectGroup_Common<SpEffectEach_SpecialSub, 2> {
public:
    explicit SpEffectGroup_SpecialSub(SpEffectCtrl* ctrl) : SpEffectGroup_Common(ctrl, 101130) {}
    // Adds the values of every sub-kind-0 and -1 slot to out and ends them; true when any.
    bool TakeSum(zk_int32* out);
};

// One group of each kind, in the order Basic, Heal, Spell, Property, Status, Special, Death,
// Damage, MultiPlay, Others, HealSub, AbnormalStateSub, SpecialSub (destroyed in the reverse
// order). Each operation visits the groups in that order and answers true when any did
// something.
class SpEffectGroupSet {
public:
    SpEffectGroupSet(SpEffectCtrl* ctrl, SpEffectOwner* owner);
    SpEffectGroupSet(const SpEffectGroupSet&) = delete;
    SpEffectGroupSet& operator=(const SpEffectGroupSet&) = delete;

    template <class F>
    void ForEach(F&& f) {
        f(basic);
        f(heal);
        f(spell);
        f(property);
        f(status);
        f(special);
        f(death);
        f(damage);
        f(multiPlay);
        f(others);
        f(healSub);
        f(abnormal);
        f(specialSub);
    }
    template <class F>
    void ForEach(F&& f) const {
        const_cast<SpEffectGroupSet*>(this)->ForEach([&f](const auto& group) { f(group); });
    }

    void Update(zk_float32 dt);
    // The first 2 or 3 found, else the last group's result.
    zk_uint8 FindOverlap(zk_float32& maxTime, zk_int32 key, bool byEffectId) const;
    bool EndBySequence(zk_uint16 sequence, SpEffectLiveSequences& live);
    bool EndByEffectId(zk_int32 effectId, bool onlyReplaceable, SpEffectLiveSequences& live);
    bool EndByStateType(zk_int8 type, SpEffectLiveSequences& live);
    bool EndByEffectAndSerial(zk_int32 effectId, zk_int32 serial, SpEffectLiveSequences& live);
    bool EndSameTypeExcept(zk_int8 type, zk_uint16 sequence, SpEffectLiveSequences& live);
    bool HasEffect(zk_int32 effectId, SpEffectLiveSequences& live) const;
    bool IsSequenceAlive(zk_uint16 sequence) const;
    // Whether the group of the bank holds a slot of the sub-kind.
    bool HasSubKind(zk_int32 bank, zk_int32 subKind) const;
    void MarkLiveSequences(SpEffectLiveSequences& live) const;
    void SetTimeBySerial(zk_int32 serial, zk_float32 t);
    void SetTimeBySequence(zk_float32 t, zk_uint16 sequence);
    zk_float32 GetBestKeyBySerial(zk_int32 serial) const;
    bool ShortenTimes(const SpEffectIdAmount* list, zk_int32 n);
    zk_uint32 CountLiveSlots() const;
    void CollectLive(std::vector<SpEffectNetRecord>& records) const;
    // A condition event's removal step for one of its instructions.
    bool EndByConditionInstruction(const SpEffectInstruction& instruction);
    void CollectList(SpEffectIdKeyList& list) const;

    SpEffectGroup_Basic basic;
    SpEffectGroup_Heal heal;
    SpEffectGroup_Spell spell;
    SpEffectGroup_Property property;
    SpEffectGroup_Status status;
    SpEffectGroup_Special special;
    SpEffectGroup_Death death;
    SpEffectGroup_Damage damage;
    SpEffectGroup_MultiPlay multiPlay;
    SpEffectGroup_Others others;
    SpEffectGroup_HealSub healSub;
    SpEffectGroup_AbnormalStateSub abnormal;
    SpEffectGroup_SpecialSub specialSub;
};

// ---- The abnormal-state table

struct SpEffectAbnormalKind {
    const zk_wchar* name;
    zk_int8 index;
    zk_uint8 number;
    zk_uint8 wet;
};

namespace SpEffectAbnormal {

constexpr zk_int32 kKindCount = 12;
// Kind numbers with a meaning of their own to the engine.
constexpr zk_uint8 kCurseNumber = 4;

// The entry of the kind; the invalid entry ("無効値", 255) for a negative kind or one of 12 or more.
const SpEffectAbnormalKind& GetAbnormalKind(zk_int32 kind);
// v for 0 to 11, else -1.
zk_int32 ValidAbnormalKind(zk_int32 v);
// The kind index of each entry, by a search of the table (255 when not found).
zk_uint8 InvalidIndex();
zk_uint8 PoisonIndex();
zk_uint8 BleedingIndex();
zk_uint8 WeaponBreakIndex();
zk_uint8 CurseIndex();
zk_uint8 BurningIndex();
zk_uint8 SpellSealIndex();
zk_uint8 WaterWetIndex();
zk_uint8 BloodWetIndex();
zk_uint8 ToxicIndex();
zk_uint8 OilWetIndex();
zk_uint8 PetrificationIndex();
zk_uint8 PoisonWetIndex();
// The twelve kind indexes in table order, for the menus.
const zk_int8* AbnormalKindListBegin();
const zk_int8* AbnormalKindListEnd();

}  // namespace SpEffectAbnormal
