/*
 * Keeps the running slots of a character's effects in thirteen linked lists, one group per kind,
 * and steps, searches, ends and frees them. NewSlot links a slot at the head, the creating code
 * sets its time and values, and FinishSlot copies its identity, sets its life and counts it. From
 * then on the group's Update steps it each frame until it has ended. The takers and the calls that
 * end slots only mark them; the next Update unlinks and frees them through RemoveSlot, so slot
 * pointers and counts stay as they are in between. The walks that end slots also mark the
 * sequences of the slots they pass over, which gives the caller the set still in use.
 * SpEffectGroupSet spreads each request over the groups and combines their answers.
 */
#include "Title/Source/Game/Character/SpEffect/SpEffectGroup.h"

#include <algorithm>
#include <bit>
#include <climits>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectOwner.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"

namespace SpEffectGroupDetail {

// The visual-effect tag of every slot effect the engine attaches.
constexpr zk_int32 kSlotSfxTag = -16250;

// True only when this call ends the slot. A slot that had already ended and waits for Update
// reports false, so callers do not count the same end twice.
inline bool IsReplaceEnded(SpEffectEach_Common& slot) {
    if (slot.IsEnded()) return false;
    slot.End();
    return true;
}

// Into [0, 1]; a factor that is not a number counts as 0.
inline zk_float32 ClampUnit(zk_float32 v) {
    if (!(v > 0.0f)) return 0.0f;
    return v < 1.0f ? v : 1.0f;
}

}  // namespace SpEffectGroupDetail

// ---- SpEffectEach_Common

void SpEffectEach_Common::SetupFromInit(const SpEffectSlotInit& init) {
    // Expects the remaining time to be set already: the permanent branch below reads it.
    effectId = init.effectId;
    subKind = init.subKind;
    originIndex = init.originIndex;
    sequence = init.sequence;
    serial = init.serial;
    stateType = init.stateType;
    overlapMode = init.overlapMode;
    if ((init.flags & SpEffectSlotInit::kFlagPermanent) != 0) {
        timeFlags |= kTimePermanent;
        // A permanent slot needs a positive time, because IsSequenceAlive and the end test of the
        // heal step both read the remaining time. A slot made with time 0 therefore gets 1; one
        // made with 30 keeps 30.
        if (remainingTime < 1.0f) SetRemainingTime(1.0f);
    } else {
        timeFlags &= static_cast<zk_uint8>(~kTimePermanent);
    }
}

// ---- SpEffectEach_HealSub

zk_float32 SpEffectEach_HealSub::Step(zk_float32 dt) {
    // Slots with any other origin index turn active but give nothing and are not counted down
    // here.
    const bool heals = originIndex == 0 || originIndex == 1;
    if (IsStarting()) {
        if (IsInstant() && heals) accumulated = 0.0f;
        output = 0.0f;
        SetLife(kLifeActive);
    }
    if (!IsActive() || !heals) return 0.0f;
    // For an instant heal the rate holds the whole amount (see CreateHeal), so it is given in one
    // step and the slot ends.
    if (IsInstant()) {
        output = rate;
        End();
        return output;
    }
    accumulated += dt;
    // Healing comes in ticks: time gathers over the frames until it reaches the interval, and the
    // frames between give 0.
    if (accumulated < tickInterval) {
        output = 0.0f;
        return output;
    }
    // Uses all the time gathered, not just one interval, so long or uneven frames lose no healing.
    output = rate * accumulated;
    given += output;
    // Cuts the last tick back to the total. With an amount of 100 over 10 seconds and ticks of 3
    // seconds, the rate is 10 and the ticks give 30, 30, 30 and then 30 - (120 - 100) = 10. A
    // permanent heal has no total to stop at.
    if (!IsPermanent() && given > cap) output -= given - cap;
    // The time is charged per tick, by the whole gathered time, so between ticks the remaining
    // time stands still.
    if (IsTimed() && !IsPermanent()) remainingTime -= accumulated;
    accumulated = 0.0f;
    // The negated test also ends a slot whose time is not a number.
    if (!(GetRemainingTime() > 0.0f)) End();
    return output;
}

void SpEffectEach_AbnormalStateSub::Step(zk_float32 dt) {
    // Read before StepLife, which can move the life on; afterwards it would be too late to tell
    // that the slot was pending.
    const bool wasStartPending = IsStartPending();
    StepLife();
    if (IsActive()) {
        CountDown(dt);
        if (subKind == 2) activeTime = std::min(activeTime + dt, kActiveTimeCap);
    }
    // A state turns active one step later than the slots of the other kinds.
    if (wasStartPending) SetLife(kLifeStarting);
}

// Index into the group's value arrays and booking bits: sub-kind 0 uses the lower half, the other
// sub-kinds the upper. Kind 3 gives 3 for a build-up and 15 for an active state. A kind out of
// range gives -1, which Book and the array accesses skip.
zk_int32 SpEffectEach_AbnormalStateSub::GetBookIndex() const {
    if (abnormalKind < 0 || abnormalKind >= SpEffectAbnormal::kKindCount) return -1;
    return subKind == 0 ? abnormalKind : 12 + abnormalKind;
}

// ---- SpEffectGroup_Common

template <class Each, zk_int32 N>
SpEffectGroup_Common<Each, N>::~SpEffectGroup_Common() {
    // Goes through RemoveSlot, so slots still running have their removal recorded and their visual
    // effect deleted. The controller's network control, owner and allocator must therefore outlive
    // the group.
    for (Each* slot = m_head; slot != nullptr;) slot = RemoveSlot(slot);
}

template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::Update(zk_float32 dt) {
    // RemoveSlot answers the following slot, since the removed one can no longer be read.
    for (Each* slot = m_head; slot != nullptr;) {
        slot->Step(dt);
        slot = slot->IsEnded() ? RemoveSlot(slot) : slot->next;
    }
}

// Does not look at the life, so a permanent slot that has ended still counts until Update removes
// it.
template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::HasPermanent(zk_int32 effectId) const {
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->effectId == effectId && slot->IsPermanent()) return true;
    return false;
}

// The largest key among the slots of the serial, or -1 when there is none. Different slots of one
// application can have different times left, and the key stands for the longest-lasting by this
// measure.
template <class Each, zk_int32 N>
zk_float32 SpEffectGroup_Common<Each, N>::GetBestKey(zk_int32 serial) const {
    zk_float32 best = -1.0f;
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->serial != serial) continue;
        zk_float32 t = slot->GetRemainingTime();
        // A slot without a positive time is keyed as if it had 1 second left, so it still yields a
        // key.
        if (!(t > 0.0f)) t = 1.0f;
        const zk_float32 key = SpEffect::MakeKey(t, slot->stateType, slot->overlapMode);
        if (key > best) best = key;
    }
    return best;
}

// Links a blank slot at the head, so every list runs from newest to oldest and the searches that
// stop at the first match find the newest. The slot is not counted yet: each successful call has
// to be followed by FinishSlot, or RemoveSlot would later lower a count that was never raised.
// Null without memory.
template <class Each, zk_int32 N>
Each* SpEffectGroup_Common<Each, N>::NewSlot(const SpEffectSlotInit& init) {
    ZKKR::ZKAllocator* allocator = m_ctrl->GetAllocator();
    Each* slot = new (allocator) Each();
    if (slot == nullptr) return nullptr;
    slot->next = m_head;
    if (m_head != nullptr) m_head->prev = slot;
    m_head = slot;
    if (init.sfxId > 0 || init.sfxPoint != 0) {
        if (CharacterSfxSlotCtrl* sfx = m_ctrl->GetOwner()->GetSfxSlotCtrl())
            slot->visualHandle =
                sfx->CreateSlotSfx(SpEffectGroupDetail::kSlotSfxTag, init.sfxId, init.sfxPoint, false, 0.0f, 0);
    }
    return slot;
}

// Call it after the slot's time is set, since SetupFromInit may raise that time. Calling End has
// to wait until after it, because it overwrites the life. The count comes last, as the slot's
// sub-kind is only known once it is copied from the init.
template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::FinishSlot(Each* slot, const SpEffectSlotInit& init, zk_uint32 life,
                                               bool networked) {
    slot->SetupFromInit(init);
    slot->SetLife(life);
    if (networked) slot->SetNetworked();
    Count(slot->subKind, true);
}

// Unlinks and frees the slot and answers the one after it. Everything that reads the slot (the
// removal record, the visual handle, the count) has to come before the delete.
template <class Each, zk_int32 N>
Each* SpEffectGroup_Common<Each, N>::RemoveSlot(Each* slot) {
    // Only networked slots leave a removal record, which names the effect and the serial of the
    // application.
    if (slot->IsNetworked())
        m_ctrl->GetNetCtrl()->RecordRemoval(slot->effectId, static_cast<zk_uint32>(slot->serial));
    Each* next = slot->next;
    if (slot->prev != nullptr)
        slot->prev->next = next;
    else
        m_head = next;
    if (next != nullptr) next->prev = slot->prev;
    if (CharacterSfxSlotCtrl* sfx = m_ctrl->GetOwner()->GetSfxSlotCtrl())
        sfx->DeleteSfxByHandleId(slot->visualHandle);
    Count(slot->subKind, false);
    ZKKR::DeleteObject(slot, m_ctrl->GetAllocator());
    return next;
}

// Counts fall when a slot is removed, not when it ends. A zero count therefore proves that there
// is nothing to find, while a positive one may stand for ended slots only, which is why the takers
// test both the count and the life.
template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::Count(zk_int32 subKind, bool up) {
    if (subKind < 0 || subKind >= N) return;
    if (up)
        ++m_counts[subKind];
    else if (m_counts[subKind] > 0)
        --m_counts[subKind];
}

// The newest slot of the sub-kind, whether or not it has ended.
template <class Each, zk_int32 N>
Each* SpEffectGroup_Common<Each, N>::FindFirst(zk_int32 subKind) const {
    for (Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->subKind == subKind) return slot;
    return nullptr;
}

// Answers the overlap mode of a matching slot, or kNoConflict when none matches. Mode 2 or 3
// settles the question at once; otherwise the oldest match decides. Every mode 4 slot met on the
// way raises maxTime: with modes 4 (5 s), 4 (8 s) and 1 from newest to oldest, the answer is 1 and
// maxTime is at least 8.
template <class Each, zk_int32 N>
zk_uint8 SpEffectGroup_Common<Each, N>::FindOverlap(zk_float32& maxTime, zk_int32 key,
                                                    bool byEffectId) const {
    zk_uint8 result = SpEffectApplier::kNoConflict;
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next) {
        // Slots with a special state type are left out of the search by effect id; they can only
        // be met through their state type.
        const bool match = byEffectId
                               ? slot->effectId == key && !SpEffect::IsSpecialStateType(slot->stateType)
                               : slot->stateType == key;
        if (!match) continue;
        result = slot->overlapMode;
        if (result == 4) maxTime = std::max(maxTime, slot->GetRemainingTime());
        if (result == 2 || result == 3) break;
    }
    return result;
}

// Visits the whole list even after a match, because the slots that stay have to mark their
// sequences in live. A sequence missed here would look free and could be given to a new
// application. The other calls that take a live set and end slots work the same way.
template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::EndBySequence(zk_uint16 sequence, SpEffectLiveSequences& live) {
    bool ended = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->sequence == sequence)
            ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        else
            live.Mark(slot->sequence);
    }
    return ended;
}

template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::EndByEffectId(zk_int32 effectId, bool onlyReplaceable,
                                                  SpEffectLiveSequences& live) {
    bool ended = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next) {
        // With onlyReplaceable, slots of the id in any mode but 2 stay and keep their sequence
        // marked.
        if (slot->effectId == effectId && (!onlyReplaceable || slot->overlapMode == 2))
            ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        else
            live.Mark(slot->sequence);
    }
    return ended;
}

template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::EndByStateType(zk_int8 type, SpEffectLiveSequences& live) {
    bool ended = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->stateType == type)
            ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        else
            live.Mark(slot->sequence);
    }
    return ended;
}

template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::EndByEffectAndSerial(zk_int32 effectId, zk_int32 serial,
                                                         SpEffectLiveSequences& live) {
    bool ended = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->effectId == effectId && slot->serial == serial)
            ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        else
            live.Mark(slot->sequence);
    }
    return ended;
}

template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::EndSameTypeExcept(zk_int8 type, zk_uint16 sequence,
                                                      SpEffectLiveSequences& live) {
    bool ended = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next) {
        // The slots of the excepted sequence fall to the else branch, so that sequence stays
        // marked as in use.
        if (slot->stateType == type && slot->sequence != sequence)
            ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        else
            live.Mark(slot->sequence);
    }
    return ended;
}

// Fills no live set, so a caller that keeps one has to rebuild it after slots have ended here.
template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::EndBySubKind(zk_int32 subKind) {
    bool ended = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->subKind == subKind) ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
    return ended;
}

// Stops at the first match, so live is complete only when the answer is false.
template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::HasEffect(zk_int32 effectId, SpEffectLiveSequences& live) const {
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->effectId == effectId) return true;
        live.Mark(slot->sequence);
    }
    return false;
}

// A slot counts as alive by its remaining time and not by its life: one without a positive time
// does not keep its sequence alive.
template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::IsSequenceAlive(zk_uint16 sequence) const {
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->sequence == sequence && slot->GetRemainingTime() > 0.0f) return true;
    return false;
}

template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::HasSubKind(zk_int32 subKind) const {
    return FindFirst(subKind) != nullptr;
}

template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::MarkLiveSequences(SpEffectLiveSequences& live) const {
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next) live.Mark(slot->sequence);
}

template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::SetTimeBySerial(zk_int32 serial, zk_float32 t) {
    // Zero is accepted here, while SetTimeBySequence needs a positive time. Both tests are written
    // so that a value that is not a number is refused as well.
    if (!(t >= 0.0f)) return;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->serial == serial) SetSlotTime(*slot, t);
}

template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::SetTimeBySequence(zk_float32 t, zk_uint16 sequence) {
    if (!(t > 0.0f)) return;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->sequence == sequence) SetSlotTime(*slot, t);
}

// Takes time off without ending anything; a time that drops to zero or below is left to the slot's
// next step. An id listed twice counts twice: 10 seconds with the entries 3 and 2 leaves 5.
// Permanent slots and those without a time are passed over.
template <class Each, zk_int32 N>
bool SpEffectGroup_Common<Each, N>::ShortenTimes(const SpEffectIdAmount* list, zk_int32 n) {
    bool changed = false;
    for (Each* slot = m_head; slot != nullptr; slot = slot->next) {
        if (!slot->IsTimed() || slot->IsPermanent()) continue;
        for (zk_int32 i = 0; i < n; ++i) {
            if (list[i].effectId != slot->effectId) continue;
            slot->remainingTime -= list[i].amount;
            changed = true;
        }
    }
    return changed;
}

// The number of records CollectLive adds for this group, as both skip ended slots.
template <class Each, zk_int32 N>
zk_uint32 SpEffectGroup_Common<Each, N>::CountLiveSlots() const {
    zk_uint32 count = 0;
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (!slot->IsEnded()) ++count;
    return count;
}

template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::CollectLive(std::vector<SpEffectNetRecord>& records) const {
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next)
        if (!slot->IsEnded())
            records.push_back({slot->effectId, static_cast<zk_uint32>(slot->serial), -1.0f});
}

// Unlike CollectLive this also enters ended slots that are not yet removed, and it uses the
// remaining time as it is, without GetBestKey's substitute of 1 second.
template <class Each, zk_int32 N>
void SpEffectGroup_Common<Each, N>::CollectList(SpEffectIdKeyList& list) const {
    for (const Each* slot = m_head; slot != nullptr; slot = slot->next)
        list.Enter(slot->effectId,
                   SpEffect::MakeKey(slot->GetRemainingTime(), slot->stateType, slot->overlapMode),
                   slot->stateType);
}

// The member bodies are in this source file, so each group type has to be instantiated here or its
// users will not link. The number is how many sub-kinds the group counts: with 9, the sub-kinds 0
// to 8. A slot outside the range is kept but not counted, so the takers' count tests would miss
// it.
template class SpEffectGroup_Common<SpEffectEach_Basic, 9>;
template class SpEffectGroup_Common<SpEffectEach_Heal, 4>;
template class SpEffectGroup_Common<SpEffectEach_Spell, 1>;
template class SpEffectGroup_Common<SpEffectEach_Property, 2>;
template class SpEffectGroup_Common<SpEffectEach_Status, 9>;
template class SpEffectGroup_Common<SpEffectEach_Special, 5>;
template class SpEffectGroup_Common<SpEffectEach_Death, 1>;
template class SpEffectGroup_Common<SpEffectEach_Damage, 2>;
template class SpEffectGroup_Common<SpEffectEach_MultiPlay, 7>;
template class SpEffectGroup_Common<SpEffectEach_Others, 5>;
template class SpEffectGroup_Common<SpEffectEach_HealSub, 3>;
template class SpEffectGroup_Common<SpEffectEach_AbnormalStateSub, 3>;
template class SpEffectGroup_Common<SpEffectEach_SpecialSub, 2>;

// ---- The kinds' takers

void SpEffectGroup_Basic::GetRates(zk_float32* firstRate, zk_float32* secondRate) const {
    *firstRate = 1.0f;
    *secondRate = 1.0f;
    // Only the newest slot of the sub-kind counts; rates of several slots are not combined. The
    // slot keeps them as the bits of a float.
    const SpEffectEach_Basic* slot = FindFirst(2);
    if (slot == nullptr) return;
    *firstRate = SpEffect::KeyFromBits(slot->first);
    *secondRate = SpEffect::KeyFromBits(slot->second);
}

// Hands out up to count entries, newest first, and ends each slot it takes so that no entry is
// delivered twice. The out array needs room for count entries; slots beyond that are left for a
// later call.
zk_int32 SpEffectGroup_Basic::TakeEntries(SpEffectBasicEntry* out, zk_int32 count) {
    zk_int32 taken = 0;
    for (SpEffectEach_Basic* slot = m_head; slot != nullptr && count > 0 && GetCount(3) != 0;
         slot = slot->next) {
        if (slot->subKind != 3 || slot->IsEnded()) continue;
        out[taken] = {static_cast<zk_int32>(slot->first), static_cast<zk_int32>(slot->second), slot->third};
        ++taken;
        --count;
        slot->End();
    }
    return taken;
}

// Takes one flag per call, from the newest slot. When nothing is taken, out is left untouched.
bool SpEffectGroup_Heal::TakeHealFlag(zk_uint8* out) {
    if (GetCount(2) == 0) return false;
    for (SpEffectEach_Heal* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->subKind != 2 || slot->IsEnded()) continue;
        *out = static_cast<zk_uint8>(slot->value);
        slot->End();
        return true;
    }
    return false;
}

zk_int32 SpEffectGroup_Heal::TakeHealValue() {
    if (GetCount(3) == 0) return -1;
    for (SpEffectEach_Heal* slot = m_head; slot != nullptr; slot = slot->next) {
        // Only active slots are taken, so a slot that was just added waits until its step has made
        // it active.
        if (slot->subKind != 3 || !slot->IsActive()) continue;
        slot->End();
        // A slot with zero or a negative value is used up and the search goes on, which keeps -1
        // free to mean that nothing was found. Reading the value after End is fine because the
        // slot is not freed before Update.
        if (slot->value > 0) return slot->value;
    }
    return -1;
}

// Takes one slot per call. Both outputs are zeroed first, so they are defined even when the answer
// is false.
bool SpEffectGroup_Spell::TakeSpell(zk_float32* value, zk_uint8* byte) {
    *value = 0.0f;
    *byte = 0;
    if (GetCount(0) == 0) return false;
    for (SpEffectEach_Spell* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->subKind != 0 || slot->IsEnded()) continue;
        *value = slot->value;
        *byte = slot->byte;
        slot->End();
        return true;
    }
    return false;
}

void SpEffectGroup_Property::SetSlotTime(SpEffectEach_Property& slot, zk_float32 t) {
    if (slot.subKind == 0 || slot.subKind == 1) slot.SetRemainingTime(t);
}

// Adds the ten values of the sub-kind's slots onto out, which the caller has to initialise. A set
// gate bit shuts a class of state types out: bit 1 the types 26 and -4, bit 2 the types 27 and -3,
// bit 4 all others. Gates of 5 thus let only 27 and -3 through.
void SpEffectGroup_Property::CollectProperty(zk_float32 (&out)[10], zk_uint32 gates, zk_int32 subKind,
                                             zk_uint32 n) const {
    zk_uint32 seen = 0;
    for (const SpEffectEach_Property* slot = m_head; slot != nullptr && seen < n; slot = slot->next) {
        if (slot->subKind != subKind) continue;
        // Counted before the gate test: n is a number of slots of the sub-kind, and the shut-out
        // ones belong to it.
        ++seen;
        const zk_int8 type = slot->stateType;
        const zk_uint32 bit = (type == 26 || type == -4) ? 1u : (type == 27 || type == -3) ? 2u : 4u;
        if ((gates & bit) != 0) continue;
        for (zk_int32 i = 0; i < SpEffectEach_Property::kValueCount; ++i) out[i] += slot->values[i];
    }
}

zk_float32 SpEffectGroup_Property::GetTimeOfFirst(zk_int32 subKind) const {
    if (GetCount(subKind) == 0) return 0.0f;
    const SpEffectEach_Property* slot = FindFirst(subKind);
    return slot != nullptr ? slot->GetRemainingTime() : 0.0f;
}

// Answers 0, the value that stands for no sequence, when the sub-kind has no slot.
zk_uint16 SpEffectGroup_Property::GetSequenceOfFirst(zk_int32 subKind) const {
    if (GetCount(subKind) == 0) return 0;
    const SpEffectEach_Property* slot = FindFirst(subKind);
    return slot != nullptr ? slot->sequence : static_cast<zk_uint16>(0);
}

SpEffectEach_Property* SpEffectGroup_Property::FindBySequence(zk_int32 subKind, zk_uint16 sequence) const {
    // Slots added while no sequence was free all carry 0, so 0 does not identify an application.
    if (sequence == 0) return nullptr;
    for (SpEffectEach_Property* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->subKind == subKind && slot->sequence == sequence) return slot;
    return nullptr;
}

void SpEffectGroup_Status::SetSlotTime(SpEffectEach_Status& slot, zk_float32 t) {
    if (slot.subKind == 0 || slot.subKind == 1) slot.SetRemainingTime(t);
}

zk_float32 SpEffectGroup_Status::GetStatusRate() const {
    zk_float32 rate = 1.0f;
    zk_uint32 left = GetCount(1);
    for (const SpEffectEach_Status* slot = m_head; slot != nullptr && left > 0; slot = slot->next) {
        if (slot->subKind != 1) continue;
        rate += slot->value - 1.0f;
        --left;
    }
    return rate;
}

// Each call uses up one trigger, so two pending triggers answer true on two calls.
bool SpEffectGroup_Status::TakeTrigger() {
    if (GetCount(8) == 0) return false;
    for (SpEffectEach_Status* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->subKind != 8 || slot->IsEnded()) continue;
        slot->End();
        return true;
    }
    return false;
}

// The outputs start at 255 and INT_MIN, which is what the caller sees when nothing is taken.
bool SpEffectGroup_Special::TakeSpecial(zk_uint8* first, zk_int32* second, zk_int32* third) {
    *first = 255;
    *second = INT_MIN;
    *third = INT_MIN;
    if (GetCount(0) == 0) return false;
    for (SpEffectEach_Special* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->subKind != 0 || slot->IsEnded()) continue;
        *first = static_cast<zk_uint8>(slot->first);
        *second = slot->second;
        *third = slot->third;
        slot->End();
        return true;
    }
    return false;
}

// Works as TakeHealValue does: active slots only, those without a positive value are used up and
// skipped, and -1 means none.
zk_int32 SpEffectGroup_Damage::TakeDamageValue() {
    if (GetCount(1) == 0) return -1;
    for (SpEffectEach_Damage* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->subKind != 1 || !slot->IsActive()) continue;
        slot->End();
        if (slot->value > 0) return slot->value;
    }
    return -1;
}

// Does the work of the common Update and also keeps the per-value counts, which PollChange reads.
void SpEffectGroup_MultiPlay::Update(zk_float32 dt) {
    for (SpEffectEach_MultiPlay* slot = m_head; slot != nullptr;) {
        slot->Step(dt);
        if (!slot->IsEnded()) {
            slot = slot->next;
            continue;
        }
        // Has to run before RemoveSlot frees the slot. The range test matches the one in
        // CountValue, so only values that were counted up are counted down.
        if (slot->subKind == 2 && slot->value >= 0 && slot->value < 3 && m_valueCounts[slot->value] > 0)
            --m_valueCounts[slot->value];
        slot = RemoveSlot(slot);
    }
}

// The counterpart of the decrement in Update: it has to be called once for each added slot of
// sub-kind 2, or the count would no longer match the slots.
void SpEffectGroup_MultiPlay::CountValue(zk_int32 value) {
    if (value >= 0 && value < 3) ++m_valueCounts[value];
}

bool SpEffectGroup_MultiPlay::TakeValue(zk_int32 subKind, zk_uint8* out) {
    *out = 255;
    for (SpEffectEach_MultiPlay* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->subKind != subKind || slot->IsEnded()) continue;
        *out = static_cast<zk_uint8>(slot->value);
        slot->End();
        return true;
    }
    return false;
}

// Reports a value's switch between no slots and some slots once. For v = 1, the first slot gives
// true with out 1 and sets bit 1 of the reported bits; further polls answer false until the last
// slot is removed, then one gives true with out 0. A change that is undone between two polls is
// not seen.
bool SpEffectGroup_MultiPlay::PollChange(zk_int32 v, zk_uint8* out) {
    *out = 0;
    if (v < 0 || v >= 3) return false;
    const bool on = m_valueCounts[v] > 0;
    const bool reported = ((m_reportedBits >> v) & 1u) != 0;
    if (on == reported) return false;
    m_reportedBits ^= static_cast<zk_uint8>(1u << v);
    *out = on ? 1 : 0;
    return true;
}

void SpEffectGroup_Others::SetSlotTime(SpEffectEach_Others& slot, zk_float32 t) {
    if (slot.subKind == 4) slot.SetRemainingTime(t);
}

// Adds each step's healing to the group's running total, including the last output of a slot that
// is removed in the same pass.
void SpEffectGroup_HealSub::Update(zk_float32 dt) {
    for (SpEffectEach_HealSub* slot = m_head; slot != nullptr;) {
        m_accumulated += slot->Step(dt);
        slot = slot->IsEnded() ? RemoveSlot(slot) : slot->next;
    }
}

// The newest slot of the serial decides alone. An instant heal answers -1, the same as no match,
// since it has no duration for a key to carry.
zk_float32 SpEffectGroup_HealSub::GetBestKey(zk_int32 serial) const {
    for (const SpEffectEach_HealSub* slot = m_head; slot != nullptr; slot = slot->next) {
        if (slot->serial != serial) continue;
        if (slot->IsInstant()) return -1.0f;
        zk_float32 t = slot->GetRemainingTime();
        if (!(t > 0.0f)) t = 1.0f;
        return SpEffect::MakeKey(t, slot->stateType, slot->overlapMode);
    }
    return -1.0f;
}

// An instant heal gives everything in one step, so a new time is not applied to it.
void SpEffectGroup_HealSub::SetSlotTime(SpEffectEach_HealSub& slot, zk_float32 t) {
    if (!slot.IsInstant()) slot.SetRemainingTime(t);
}

// Chooses between a heal over time and an instant one. An amount of 100 over 10 seconds gives a
// rate of 10 per second with a total of 100; a duration shorter than one tick could not reach a
// tick, so the whole amount becomes the rate and is given at once.
SpEffectEach_HealSub* SpEffectGroup_HealSub::CreateHeal(const SpEffectSlotInit& init, zk_float32 amount,
                                                        zk_float32 duration, bool stopWhenFull) {
    SpEffectEach_HealSub* slot = NewSlot(init);
    if (slot == nullptr) return nullptr;
    if (duration >= slot->tickInterval) {
        slot->SetRemainingTime(duration);
        slot->rate = amount / duration;
        slot->accumulated = 0.0f;
        slot->cap = amount;
    } else {
        slot->flags |= SpEffectEach_HealSub::kFlagInstant;
        slot->rate = amount;
    }
    if (stopWhenFull) slot->flags |= SpEffectEach_HealSub::kFlagStopWhenFull;
    slot->output = 0.0f;
    FinishSlot(slot, init, SpEffectEach_Common::kLifeStarting, true);
    // An amount that is not positive still makes a slot, which Update then removes without
    // healing. End has to follow FinishSlot, which would otherwise set the life back to starting.
    if (!(amount > 0.0f)) slot->End();
    return slot;
}

// The caller decides when the character is full; this ends the heals that were created to stop
// then.
void SpEffectGroup_HealSub::EndStopWhenFull() {
    for (SpEffectEach_HealSub* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->StopsWhenFull()) slot->End();
}

// ---- Abnormal states

void SpEffectGroup_AbnormalStateSub::Book(zk_int32 index, bool on) {
    // Callers pass on the -1 of GetBookIndex unchecked, and a shift by a negative number would be
    // undefined.
    if (index < 0 || index >= kBookSize) return;
    if (on)
        m_booked |= 1u << index;
    else
        m_booked &= ~(1u << index);
}

SpEffectEach_AbnormalStateSub* SpEffectGroup_AbnormalStateSub::AddSlot(const SpEffectSlotInit& init,
                                                                       zk_int32 kind, zk_float32 value,
                                                                       zk_uint32 wordA, zk_uint32 wordB) {
    // The other sub-kinds are refused before anything is allocated.
    if (init.subKind != 0 && init.subKind != 2) return nullptr;
    SpEffectEach_AbnormalStateSub* slot = NewSlot(init);
    if (slot == nullptr) return nullptr;
    slot->abnormalKind = static_cast<zk_int8>(SpEffectAbnormal::ValidAbnormalKind(kind));
    slot->owner = m_owner;
    slot->SetRemainingTime(value);
    slot->startValue = value;
    // Only an active state is announced to the watcher; a build-up is not.
    if (init.subKind == 2) {
        slot->activeTime = 0.0f;
        // The instruction's two words are the periodic action's value and its interval (float
        // bits).
        if (ChrStatusAbnormalities* watcher = m_owner->GetWatcher())
            watcher->Set(slot->abnormalKind, value, init.sfxId, init.sfxPoint, static_cast<zk_int32>(wordA),
                         std::bit_cast<zk_float32>(wordB));
    }
    FinishSlot(slot, init, SpEffectEach_Common::kLifeStartPending, true);
    // Must follow FinishSlot: the index depends on the slot's sub-kind, which is copied from the
    // init there.
    const zk_int32 index = slot->GetBookIndex();
    if (index >= 0) {
        m_current[index] = value;
        m_start[index] = value;
        // Booked at once although the slot is still pending, so AddIfAbsent already refuses a
        // second build-up of the kind in the same frame.
        Book(index, true);
    }
    return slot;
}

SpEffectEach_AbnormalStateSub* SpEffectGroup_AbnormalStateSub::AddIfAbsent(const SpEffectSlotInit& init,
                                                                           zk_int32 kind, zk_float32 value,
                                                                           zk_uint32 wordA, zk_uint32 wordB) {
    // The bit tested is that of the build-up half, where the index equals the kind. An active
    // state of the same kind is booked 12 higher and does not count here.
    if (IsBooked(SpEffectAbnormal::ValidAbnormalKind(kind))) return nullptr;
    return AddSlot(init, kind, value, wordA, wordB);
}

void SpEffectGroup_AbnormalStateSub::Update(zk_float32 dt) {
    for (SpEffectEach_AbnormalStateSub* slot = m_head; slot != nullptr;) {
        const zk_int32 index = slot->GetBookIndex();
        // Books again because an older slot of the same index may have cleared the shared bit when
        // it ended. New slots stand nearer the head, so the older one is handled after them in the
        // same walk; the new slot, starting by the next frame, restores the bit.
        if (slot->IsStarting()) Book(index, true);
        slot->Step(dt);
        if (slot->IsEnded()) {
            Book(index, false);
            // The slot has to be in the list and readable still, so this comes before RemoveSlot.
            // The bit is already cleared when it runs.
            OnSlotEnded(*slot);
        }
        // Sub-kind 1 is left out because its index falls in the same half as the active state's
        // and would overwrite that value.
        if (index >= 0 && (slot->subKind == 0 || slot->subKind == 2))
            m_current[index] = slot->GetRemainingTime();
        slot = slot->IsEnded() ? RemoveSlot(slot) : slot->next;
    }
}

// Undoes what a state has caused outside the group. A build-up leaves nothing to undo; sub-kind 1
// only leaves the watcher; an active state also has the player's maximum vitals recomputed (curse)
// or its companion effect removed (wet kinds).
void SpEffectGroup_AbnormalStateSub::OnSlotEnded(SpEffectEach_AbnormalStateSub& slot) {
    ChrStatusAbnormalities* watcher = m_owner->GetWatcher();
    if (slot.subKind == 1) {
        if (watcher != nullptr) watcher->Remove(slot.abnormalKind);
        return;
    }
    if (slot.subKind != 2) return;
    const SpEffectAbnormalKind& kind = SpEffectAbnormal::GetAbnormalKind(slot.abnormalKind);
    if (kind.number == SpEffectAbnormal::kCurseNumber) {
        if (m_owner->AsPlayer() != nullptr) RecomputeVitalsMaximum(m_owner->GetCharacter());
    } else if ((kind.wet & 1u) != 0) {
        if (SpEffectCtrl* controller = m_owner->GetController())
            controller->RemoveByStateType(SpEffect::kWetCompanionType);
    }
    if (watcher != nullptr) watcher->Remove(slot.abnormalKind);
}

// Compares the kinds' numbers and not the kinds, so different kinds that share a number match each
// other.
bool SpEffectGroup_AbnormalStateSub::MatchesExtra(const SpEffectEach_AbnormalStateSub& slot,
                                                  zk_int32 value) const {
    if (SpEffectAbnormal::ValidAbnormalKind(value) < 0) return false;
    if (slot.subKind != 0 && slot.subKind != 2) return false;
    return SpEffectAbnormal::GetAbnormalKind(slot.abnormalKind).number ==
           SpEffectAbnormal::GetAbnormalKind(value).number;
}

// Mirrors the new time into m_current, so the getters answer it at once and not only after the
// next Update. The start value stays, so the ratios change with the time.
void SpEffectGroup_AbnormalStateSub::SetSlotTime(SpEffectEach_AbnormalStateSub& slot, zk_float32 t) {
    if (slot.subKind != 0 && slot.subKind != 2) return;
    slot.SetRemainingTime(t);
    const zk_int32 index = slot.GetBookIndex();
    if (index >= 0) m_current[index] = t;
}

zk_float32 SpEffectGroup_AbnormalStateSub::GetBuildUp(zk_int32 kind) const {
    // The booking bit has to be asked first: m_current keeps its last value after a slot has
    // ended.
    return kind >= 0 && kind < 12 && IsBooked(kind) ? m_current[kind] : 0.0f;
}

zk_float32 SpEffectGroup_AbnormalStateSub::GetActiveValue(zk_int32 kind) const {
    return IsActive(kind) ? m_current[12 + kind] : 0.0f;
}

zk_float32 SpEffectGroup_AbnormalStateSub::GetActiveStart(zk_int32 kind) const {
    return IsActive(kind) ? m_start[12 + kind] : 0.0f;
}

// Matches by number, so the slot found may have another kind than the one asked for.
SpEffectEach_AbnormalStateSub* SpEffectGroup_AbnormalStateSub::FindActive(zk_int32 kind) const {
    const zk_uint8 number = SpEffectAbnormal::GetAbnormalKind(kind).number;
    for (SpEffectEach_AbnormalStateSub* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->subKind == 2 && SpEffectAbnormal::GetAbnormalKind(slot->abnormalKind).number == number)
            return slot;
    return nullptr;
}

SpEffectEach_AbnormalStateSub* SpEffectGroup_AbnormalStateSub::FindFirstWet() const {
    if (GetCount(2) == 0) return nullptr;
    for (SpEffectEach_AbnormalStateSub* slot = m_head; slot != nullptr; slot = slot->next)
        if (slot->subKind == 2 && (SpEffectAbnormal::GetAbnormalKind(slot->abnormalKind).wet & 1u) != 0)
            return slot;
    return nullptr;
}

// Writes -1 when no wet state is found.
bool SpEffectGroup_AbnormalStateSub::GetWetKind(zk_int32* out) const {
    const SpEffectEach_AbnormalStateSub* slot = FindFirstWet();
    *out = slot != nullptr ? slot->abnormalKind : -1;
    return slot != nullptr;
}

// The share of the state's start value that is left: 15 of 60 gives 0.25. A start value of 0
// answers 0 and avoids the division.
zk_float32 SpEffectGroup_AbnormalStateSub::GetWetRatio() const {
    const SpEffectEach_AbnormalStateSub* slot = FindFirstWet();
    if (slot == nullptr || slot->startValue == 0.0f) return 0.0f;
    return slot->GetRemainingTime() / slot->startValue;
}

bool SpEffectGroup_AbnormalStateSub::EndActive(zk_int32 kind) {
    SpEffectEach_AbnormalStateSub* slot = FindActive(kind);
    return slot != nullptr && SpEffectGroupDetail::IsReplaceEnded(*slot);
}

// Scales the start value and not the time left: with a start of 60, a factor of 0.5 sets 30
// whether 50 or 10 remain. The factor is limited to 0 to 1, so the time cannot be set above a
// positive start value.
void SpEffectGroup_AbnormalStateSub::ScaleActive(zk_int32 kind, zk_float32 factor) {
    SpEffectEach_AbnormalStateSub* slot = FindActive(kind);
    if (slot == nullptr || kind < 0 || kind >= 12) return;
    SetSlotTime(*slot, SpEffectGroupDetail::ClampUnit(factor) * m_start[12 + kind]);
}

void SpEffectGroup_AbnormalStateSub::ScaleWet(zk_float32 factor) {
    zk_int32 kind = -1;
    if (GetWetKind(&kind)) ScaleActive(kind, factor);
}

zk_float32 SpEffectGroup_AbnormalStateSub::GetActiveRatio(zk_int32 kind) const {
    if (!IsActive(kind)) return 0.0f;
    const zk_float32 start = m_start[12 + kind];
    // Start values this close to 0 answer 0, as dividing by them would give a huge or undefined
    // ratio.
    if (start > -1.1920929e-7f && start < 1.1920929e-7f) return 0.0f;
    return m_current[12 + kind] / start;
}

// Index 1 ends every slot of sub-kind 1 and ignores the kind; 0 and 2 end only slots of that
// sub-kind whose kind has the same number. Any other index ends nothing.
bool SpEffectGroup_AbnormalStateSub::EndByCondition(zk_int32 index, zk_int32 kindByte) {
    bool ended = false;
    for (SpEffectEach_AbnormalStateSub* slot = m_head; slot != nullptr; slot = slot->next) {
        if (index == 1) {
            if (slot->subKind == 1) ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        } else if ((index == 0 || index == 2) && slot->subKind == index && MatchesExtra(*slot, kindByte)) {
            ended |= SpEffectGroupDetail::IsReplaceEnded(*slot);
        }
    }
    return ended;
}

// Unlike the takers of single values this uses up all waiting slots at once. The sum is added onto
// what out holds, so the caller has to initialise it; with the values 5 and 7 and out at 10 it
// becomes 22. The unsigned addition makes an overflow wrap, where a signed one would be undefined.
bool SpEffectGroup_SpecialSub::TakeSum(zk_int32* out) {
    if (GetCount(0) == 0 && GetCount(1) == 0) return false;
    bool any = false;
    for (SpEffectEach_SpecialSub* slot = m_head; slot != nullptr; slot = slot->next) {
        if ((slot->subKind != 0 && slot->subKind != 1) || slot->IsEnded()) continue;
        *out = static_cast<zk_int32>(static_cast<zk_uint32>(*out) + static_cast<zk_uint32>(slot->value));
        slot->End();
        any = true;
    }
    return any;
}

// ---- The set

SpEffectGroupSet::SpEffectGroupSet(SpEffectCtrl* ctrl, SpEffectOwner* owner)
    : basic(ctrl),
      heal(ctrl),
      spell(ctrl),
      property(ctrl),
      status(ctrl),
      special(ctrl),
      death(ctrl),
      damage(ctrl),
      multiPlay(ctrl),
      others(ctrl),
      healSub(ctrl),
      abnormal(ctrl, owner),
      specialSub(ctrl) {}

void SpEffectGroupSet::Update(zk_float32 dt) {
    ForEach([dt](auto& group) { group.Update(dt); });
}

zk_uint8 SpEffectGroupSet::FindOverlap(zk_float32& maxTime, zk_int32 key, bool byEffectId) const {
    zk_uint8 result = SpEffectApplier::kNoConflict;
    bool decided = false;
    ForEach([&](const auto& group) {
        // The lambda cannot stop ForEach, so the flag makes the remaining groups pass through
        // without being searched once a 2 or 3 has been found.
        if (decided) return;
        result = group.FindOverlap(maxTime, key, byEffectId);
        if (result == 2 || result == 3) decided = true;
    });
    return result;
}

bool SpEffectGroupSet::EndBySequence(zk_uint16 sequence, SpEffectLiveSequences& live) {
    bool ended = false;
    // The result is gathered with |= and not with a short-circuiting test: each group has to be
    // walked even after a hit, as it also marks its remaining sequences in live.
    ForEach([&](auto& group) { ended |= group.EndBySequence(sequence, live); });
    return ended;
}

bool SpEffectGroupSet::EndByEffectId(zk_int32 effectId, bool onlyReplaceable, SpEffectLiveSequences& live) {
    bool ended = false;
    ForEach([&](auto& group) { ended |= group.EndByEffectId(effectId, onlyReplaceable, live); });
    return ended;
}

bool SpEffectGroupSet::EndByStateType(zk_int8 type, SpEffectLiveSequences& live) {
    bool ended = false;
    ForEach([&](auto& group) { ended |= group.EndByStateType(type, live); });
    return ended;
}

bool SpEffectGroupSet::EndByEffectAndSerial(zk_int32 effectId, zk_int32 serial, SpEffectLiveSequences& live) {
    bool ended = false;
    ForEach([&](auto& group) { ended |= group.EndByEffectAndSerial(effectId, serial, live); });
    return ended;
}

bool SpEffectGroupSet::EndSameTypeExcept(zk_int8 type, zk_uint16 sequence, SpEffectLiveSequences& live) {
    bool ended = false;
    ForEach([&](auto& group) { ended |= group.EndSameTypeExcept(type, sequence, live); });
    return ended;
}

bool SpEffectGroupSet::HasEffect(zk_int32 effectId, SpEffectLiveSequences& live) const {
    bool found = false;
    ForEach([&](const auto& group) {
        // Groups after the hit are not walked, so live describes the whole set only when the
        // effect was not found.
        if (!found) found = group.HasEffect(effectId, live);
    });
    return found;
}

bool SpEffectGroupSet::IsSequenceAlive(zk_uint16 sequence) const {
    bool alive = false;
    ForEach([&](const auto& group) {
        if (!alive) alive = group.IsSequenceAlive(sequence);
    });
    return alive;
}

bool SpEffectGroupSet::HasSubKind(zk_int32 bank, zk_int32 subKind) const {
    bool found = false;
    ForEach([&](const auto& group) {
        if (!found && group.GetBank() == bank) found = group.HasSubKind(subKind);
    });
    return found;
}

void SpEffectGroupSet::MarkLiveSequences(SpEffectLiveSequences& live) const {
    ForEach([&](const auto& group) { group.MarkLiveSequences(live); });
}

void SpEffectGroupSet::SetTimeBySerial(zk_int32 serial, zk_float32 t) {
    ForEach([&](auto& group) { group.SetTimeBySerial(serial, t); });
}

void SpEffectGroupSet::SetTimeBySequence(zk_float32 t, zk_uint16 sequence) {
    ForEach([&](auto& group) { group.SetTimeBySequence(t, sequence); });
}

// The best key over all groups, -1 when no group has one for the serial.
zk_float32 SpEffectGroupSet::GetBestKeyBySerial(zk_int32 serial) const {
    zk_float32 best = -1.0f;
    ForEach([&](const auto& group) { best = std::max(best, group.GetBestKey(serial)); });
    return best;
}

bool SpEffectGroupSet::ShortenTimes(const SpEffectIdAmount* list, zk_int32 n) {
    bool changed = false;
    if (list == nullptr || n <= 0) return false;
    ForEach([&](auto& group) { changed |= group.ShortenTimes(list, n); });
    return changed;
}

zk_uint32 SpEffectGroupSet::CountLiveSlots() const {
    zk_uint32 count = 0;
    ForEach([&](const auto& group) { count += group.CountLiveSlots(); });
    return count;
}

void SpEffectGroupSet::CollectLive(std::vector<SpEffectNetRecord>& records) const {
    ForEach([&](const auto& group) { group.CollectLive(records); });
}

// Turns a condition's instruction into the matching end call. The live set is not handed back, so
// after a true answer the caller has to rebuild its own.
bool SpEffectGroupSet::EndByConditionInstruction(const SpEffectInstruction& instruction) {
    const zk_int32 bank = instruction.bank;
    const zk_int32 index = instruction.index;
    if (bank == 100700 && index == 3) {
        SpEffectLiveSequences scratch;
        // The argument's four bytes are checked before the read; an instruction that is too short
        // ends nothing.
        if (!instruction.arguments.Has(0, 4)) return false;
        return EndByEffectId(instruction.arguments.S32(0), false, scratch);
    }
    // This bank is handled by the abnormal-state group alone, because there the kind matters too;
    // the general loop below would end every slot of the sub-kind.
    if (bank == 101070) {
        if (index != 1 && !instruction.arguments.Has(0, 1)) return false;
        return abnormal.EndByCondition(index, instruction.arguments.U8(0));
    }
    bool ended = false;
    // For the other banks the instruction's index is itself the sub-kind to end in the group of
    // that bank.
    ForEach([&](auto& group) {
        if (group.GetBank() == bank) ended |= group.EndBySubKind(index);
    });
    return ended;
}

void SpEffectGroupSet::CollectList(SpEffectIdKeyList& list) const {
    ForEach([&](const auto& group) { group.CollectList(list); });
}
