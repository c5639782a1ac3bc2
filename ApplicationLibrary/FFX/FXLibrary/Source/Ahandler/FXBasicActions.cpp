/*
 * Carries out table actions that start other actions, create child effects or delete them. A
 * handler reads its inputs from fixed slots of the parameter list, returns 0 when something it
 * needs is missing, and then works through the action handler or its manager. Actions started with
 * ExecuteAction receive a run argument that lives on the caller's stack, so its address is good
 * only for the length of that call; those sent through DispatchAction get none. List creation also
 * uses the index record prepared at load time to cut off empty trailing slots.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActions.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {
namespace FXBasicActions {

namespace Detail {

// The chain-enabled flag of the instance's effect root; an instance without a root chains nothing.
bool ChainEnabled(const FXEffectInstance* instance) {
    // Callers also rely on this as their null check: RunCountLimited and FollowUpNewChildren read
    // fields of the instance after it without testing the pointer again.
    return instance != nullptr && instance->root != nullptr && instance->root->chainEnabled != 0;
}

// The last index a candidate list's kind-0 record gives, kept inside the list; all candidates
// without a record.
zk_int32 LastCandidate(const FXParamList* params, zk_int32 count) {
    zk_uint32 kind = 0;
    // The kind has to be checked before the cast below, because preparedData is untyped and may
    // point to a record of another layout.
    if (params == nullptr || !ReadRecordKind(params->preparedData, &kind) || kind != FXActionLastParamIndex::kKind)
        return count - 1;
    const zk_uint32 last = static_cast<const FXActionLastParamIndex*>(params->preparedData)->lastIndex;
    // The result is an inclusive index, not a count. For 16 candidates a stored 3 gives 3, while a
    // stored 20 is out of range and gives 15.
    return last < static_cast<zk_uint32>(count) ? static_cast<zk_int32>(last) : count - 1;
}

// The largest key of a float sequence slot: of the parameter when it is one, else of the
// handler's stand-by parameter (0).
zk_float32 FloatSequenceMax(FXBasicActionHandler* self, const FXParamList* params, zk_int32 index,
                            const FXEffectInstance* instance) {
    const FXFloatSequenceParam* sequence = GetActionParam<FXFloatSequenceParam>(params, index);
    if (sequence == nullptr) sequence = self->GetStandByParam();
    return sequence != nullptr ? sequence->GetMaxValue(instance) : 0.0f;
}

// The inputs of the life-limited chaining actions.
struct LifeInputs {
    // A value of 0 or less sets no limit, and RunWithLife treats duration the same way. For
    // maxLife this holds too, except under effect key 2034.
    zk_int32 repeat = 0;     // L
    FXTick duration = 0.0f;  // T
    zk_int32 count = 0;      // n
    FXTick span = 0.0f;      // d
    zk_int32 maxLife = 0;    // M
};

// Works out up to three limits and keeps the smallest. With count 2 and span 0.5 the rate is 2 *
// (1 / 0.5) = 4. Repeat 3 gives a limit of 3 * 2 = 6; duration 2 gives 2 * 4 + 1 = 9, plus 2 is
// 11, which does not replace 6; maxLife 5 then lowers the limit to 5.
zk_int32 RunWithLife(FXBasicActionHandler* self, FXEffectInstance* instance, const FXCommandValue& action,
                     const LifeInputs& in) {
    if (action.id == 0) return 0;
    // A limit of -1 stands for no limit so far and is what the receiver gets when none of the
    // inputs sets one.
    FXRunRecord record{-1, -1.0f, -1};
    // For this key maxLife is taken as it is, even when 0 or negative, and rate and base stay at
    // -1.
    if (instance != nullptr && instance->definition != nullptr && instance->definition->GetKey() == 2034) {
        record.limit = in.maxLife;
    } else {
        const zk_int32 n = in.count;
        record.base = n;
        // A span of 0 or less cannot be divided by, so a fixed rate of 60 for each unit of count
        // takes its place.
        zk_float32 rate = in.span <= 0.0f ? 60.0f : 1.0f / in.span;
        rate = static_cast<zk_float32>(n) * rate;
        record.rate = rate;
        // Multiplied as doubles, since the product of two large integers could overflow before
        // SaturateToInt sees it. The sum with n below is done in double for the same reason.
        if (in.repeat > 0) record.limit = SaturateToInt(static_cast<zk_float64>(in.repeat) * n);
        if (in.duration > 0.0f) {
            const zk_int32 whole = SaturateToInt(static_cast<zk_float64>(in.duration) * rate + 1.0);
            const zk_int32 v = SaturateToInt(static_cast<zk_float64>(whole) + n);
            // The test for -1 is needed because a computed limit is never smaller than -1 in
            // normal use, so the first one would otherwise not be stored.
            if (v < record.limit || record.limit == -1) record.limit = v;
        }
        if (in.maxLife > 0 && (in.maxLife < record.limit || record.limit == -1)) record.limit = in.maxLife;
    }
    return self->ExecuteAction(action.id, instance, action.params, &record) ? 1 : 0;
}

}  // namespace Detail

zk_int32 NoOperation(FXBasicActionHandler*, FXEffectInstance*, FXParamList*, void*) { return 0; }

zk_int32 DeleteDescendants(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList*, void*) {
    if (self->GetManager() != nullptr) self->GetManager()->RequestDeleteDescendants(instance);
    return 0;
}

zk_int32 RunWithEffect(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (!Detail::ChainEnabled(instance)) return 0;
    const FXCommandValue action = ReadActionParamAt(params, 0, instance);
    FXParam* effectParam = GetActionParam<FXEffectParam>(params, 1);
    // The effect is read only to make sure that it names something. The value is dropped, and the
    // run argument is built from the parameter itself.
    if (action.id == 0 || ReadEffectParam(effectParam, instance).id == 0) return 0;
    FXRunEffect run(effectParam);
    return self->ExecuteAction(action.id, instance, action.params, &run) ? 1 : 0;
}

// A position the action needs that is missing or holds another kind of parameter runs nothing.
zk_int32 RunLifeLimited(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    const FXIntParam* repeat = GetActionParam<FXIntParam>(params, 1);
    const FXTickParam* duration = GetActionParam<FXTickParam>(params, 2);
    const FXTickParam* end = GetActionParam<FXTickParam>(params, 5);
    const FXIntParam* maxLife = GetActionParam<FXIntParam>(params, 6);
    // Slots 0 and 3 are not part of this test: RunWithLife turns away an action id of 0, and
    // FloatSequenceMax falls back to the stand-by parameter.
    if (repeat == nullptr || duration == nullptr || end == nullptr || maxLife == nullptr) return 0;
    // The span is the end in slot 5 minus the start in slot 7: 2.0 and 0.5 give 1.5. An end at or
    // before the start gives 0 or less, which RunWithLife turns into the fixed rate.
    Detail::LifeInputs in;
    in.repeat = repeat->GetValue(instance);
    in.duration = duration->GetValue(instance);
    // The largest key stands for the whole sequence, so the limit is worked out from the peak
    // count and not from the count at the current time.
    in.count = SaturateToInt(Detail::FloatSequenceMax(self, params, 3, instance));
    (void)ReadTickParam(params, 4, instance);
    in.maxLife = maxLife->GetValue(instance);
    // The start is optional: 0 for a list of seven.
    in.span = end->GetValue(instance) - ReadTickParam(params, 7, instance);
    // The slot is resolved for this instance before it is read, and a slot holding no action
    // parameter passes null on to the read.
    const FXParam* entry = GetActionParam<FXActionParam>(params, 0);
    const FXCommandValue action = ReadActionParam(entry != nullptr ? entry->Resolve(instance) : nullptr, instance);
    return Detail::RunWithLife(self, instance, action, in);
}

zk_int32 RunLifeLimitedBySequences(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    // Same slots as RunLifeLimited, but repeat, duration and span are sequences here, and slot 5
    // holds the span directly, with no start to subtract.
    const FXIntSequenceParam* repeat = GetActionParam<FXIntSequenceParam>(params, 1);
    const FXTickSequenceParam* duration = GetActionParam<FXTickSequenceParam>(params, 2);
    const FXTickSequenceParam* span = GetActionParam<FXTickSequenceParam>(params, 5);
    const FXIntParam* maxLife = GetActionParam<FXIntParam>(params, 6);
    if (repeat == nullptr || duration == nullptr || span == nullptr || maxLife == nullptr) return 0;
    Detail::LifeInputs in;
    in.repeat = repeat->GetMaxValue(instance);
    in.duration = duration->GetMaxValue(instance);
    in.count = SaturateToInt(Detail::FloatSequenceMax(self, params, 3, instance));
    (void)ReadTickParam(params, 4, instance);
    // Takes the smallest key where the other sequences give their largest, because a shorter span
    // means a higher rate. Keys 0.5 and 2 give 0.5, so a rate of 2 for each unit of count and not
    // 0.5.
    in.span = span->GetMinValue(instance);
    in.maxLife = maxLife->GetValue(instance);
    const FXParam* entry = GetActionParam<FXActionParam>(params, 0);
    const FXCommandValue action = ReadActionParam(entry != nullptr ? entry->Resolve(instance) : nullptr, instance);
    return Detail::RunWithLife(self, instance, action, in);
}

zk_int32 RunCountLimited(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (!Detail::ChainEnabled(instance)) return 0;
    const FXCommandValue action = ReadActionParamAt(params, 0, instance);
    const FXIntSequenceParam* sequence = GetActionParam<FXIntSequenceParam>(params, 1);
    if (action.id == 0 || sequence == nullptr) return 0;
    // Reads the sequence at the instance's current total time, so the limit can differ between
    // runs, unlike the largest keys used by the life-limited actions.
    const zk_int32 v = sequence->GetValue(instance, instance->totalTick);
    // A whole run record, so a receiver that reads rate and base finds them: base -1 keeps the
    // limit as given.
    FXRunRecord record{v, 0.0f, -1};
    return self->ExecuteAction(action.id, instance, action.params, &record) ? 1 : 0;
}

zk_int32 CreateRandomEffect8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    // The last argument is the number of candidates, the only thing in which the four variants
    // differ. Success means that a child really came into being, not just that a candidate was
    // chosen.
    return FXBasicActionHandler::CreateRandomEffect(self, instance, params, 8) != nullptr ? 1 : 0;
}
zk_int32 CreateRandomEffect16(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    return FXBasicActionHandler::CreateRandomEffect(self, instance, params, 16) != nullptr ? 1 : 0;
}
zk_int32 CreateRandomEffect32(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    return FXBasicActionHandler::CreateRandomEffect(self, instance, params, 32) != nullptr ? 1 : 0;
}
zk_int32 CreateRandomEffect64(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    return FXBasicActionHandler::CreateRandomEffect(self, instance, params, 64) != nullptr ? 1 : 0;
}

zk_int32 CreateOneChild(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    const FXCommandValue effect = ReadEffectParamAt(params, 0, instance);
    if (effect.id == 0) return 0;
    return self->CreateChild(instance, effect.id, effect.params, effect.extra) != nullptr ? 1 : 0;
}

zk_int32 CreateEffectList16(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    // Passes the last index to look at, so without a prepared record this is 15 and not 16. The
    // return value is 0 whether or not any effect was created.
    FXBasicActionHandler::CreateEffectList(self, instance, params, Detail::LastCandidate(params, 16));
    return 0;
}
zk_int32 CreateEffectList32(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXBasicActionHandler::CreateEffectList(self, instance, params, Detail::LastCandidate(params, 32));
    return 0;
}
zk_int32 CreateEffectList64(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXBasicActionHandler::CreateEffectList(self, instance, params, Detail::LastCandidate(params, 64));
    return 0;
}

zk_int32 FollowUpNewChildren(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (!Detail::ChainEnabled(instance)) return 0;
    const FXCommandValue first = ReadActionParamAt(params, 0, instance);
    FXParam* effectParam = GetActionParam<FXEffectParam>(params, 1);
    // Read before the first action runs, so the follow-up is fixed by the state from before that
    // action.
    const FXCommandValue then = ReadActionParamAt(params, 2, instance);
    if (first.id == 0 || ReadEffectParam(effectParam, instance).id == 0) return 0;
    // Remembers the end of the child list so that new children can be told from old ones. This
    // rests on new children being linked in after the existing ones.
    FXEffectInstance* before = instance->firstChild != nullptr ? instance->firstChild->LastSibling() : nullptr;
    FXRunEffect run(effectParam);
    self->ExecuteAction(first.id, instance, first.params, &run);
    // The first action has already run here, and its result is not looked at: the follow-up
    // depends only on which children are found.
    if (then.id == 0 || instance->firstChild == nullptr || self->GetManager() == nullptr) return 0;
    // If the list was B, C before and the action appended D and E, the walk starts at D, the
    // sibling after C. With no children before, every child is new and it starts at the first. The
    // remembered child must still be linked when the action returns.
    FXEffectInstance* child = before != nullptr ? before->nextSibling : instance->firstChild;
    // The next sibling is read after the dispatch, so a child appended while the loop runs is
    // visited as well.
    for (; child != nullptr; child = child->nextSibling)
        self->GetManager()->DispatchAction(child, then.id, then.params);
    return 0;
}

zk_int32 DeleteOwnChildren(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList*, void*) {
    if (instance == nullptr || self->GetManager() == nullptr) return 0;
    for (FXEffectInstance* child = instance->firstChild; child != nullptr;) {
        // Fetched before the delete request, so the walk does not depend on the child's links
        // afterwards.
        FXEffectInstance* next = child->nextSibling;
        if (child->parentChanged == 0) self->GetManager()->RequestDelete(child);
        child = next;
    }
    return 0;
}

zk_int32 RunSelected(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    const zk_int32 k = ReadIntParam(params, 0, instance);
    // The selector is itself the slot number, and slot 0 holds the selector, so the choices start
    // at 1: a value of 3 runs the action in slot 3.
    if (k < 1 || k > 31 || self->GetManager() == nullptr) return 0;
    // A selector past the list, or at a parameter that is no action, selects nothing.
    if (GetActionParam<FXActionParam>(params, k) == nullptr) return 0;
    const FXCommandValue action = ReadActionParamAt(params, k, instance);
    self->GetManager()->DispatchAction(instance, action.id, action.params);
    return 0;
}

zk_int32 ReadParamList(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    // Slot 0 may hold an effect or an action, so it is tried as an effect first and then as an
    // action. Nothing is started; the result only tells whether a list is attached.
    const FXCommandValue value = ReadEffectParamAt(params, 0, instance);
    if (value.params != nullptr) return 1;
    return ReadActionParamAt(params, 0, instance).params != nullptr ? 1 : 0;
}

}  // namespace FXBasicActions
}  // namespace FFX
