/*
 * Turns an instance and its parameter list into calls on the instance's entity, the adapter or the
 * manager. The appearance, emitter and movement handlers give the list's part block to the entity;
 * a cluster appearance also derives a count limit from the run record. The light handler gathers
 * resolved curves in a stack record for the adapter. The list and branch handlers pick entries and
 * pass their actions on. An appearance handler answers 1 only after its create call succeeded and
 * its setup call ran.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXClusterActions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"

namespace FFX {
namespace FXClusterActions {

namespace Detail {

// Byte offsets into the untyped part block. The extra word fills bytes 20 to 23, and three floats
// follow it directly at 24, 28 and 32.
constexpr zk_size_t kExtraWordOffset = 20;
constexpr zk_size_t kCountFloatsOffset = 24;
// An inclusive index, so 7 stands for a list of eight entries.
constexpr zk_int32 kDefaultListLast = 7;

// Copies the word out byte by byte because the block is untyped and its alignment is not known
// here. The block must not be null; both callers check that first.
zk_uint32 ExtraWord(const void* block) {
    zk_uint32 word = 0;
    std::memcpy(&word, static_cast<const unsigned char*>(block) + kExtraWordOffset, sizeof(word));
    return word;
}

FXInstanceEntity* EntityOf(const FXEffectInstance* instance) {
    return instance != nullptr ? instance->GetEntity() : nullptr;
}

void* DrawContext(FXBasicActionHandler* self) {
    return self->GetAdapter() != nullptr ? self->GetAdapter()->GetDrawContext() : nullptr;
}

// The last index of a kind-0 record, kept inside the list; fallback without a record.
zk_int32 LastIndex(const FXParamList* params, zk_int32 fallback) {
    zk_uint32 kind = 0;
    // The kind is checked before the cast below, since the prepared data may hold a record of
    // another type.
    if (params == nullptr || !ReadRecordKind(params->preparedData, &kind) || kind != FXActionLastParamIndex::kKind)
        return fallback;
    // Compared as unsigned, so a huge stored index is clamped to the end and never turns negative.
    // With count 5, a stored 9 gives 4 and a stored 2 gives 2. An empty list gives 0, so a
    // caller's loop still visits entry 0 and has to cope with its absence.
    const zk_uint32 last = static_cast<const FXActionLastParamIndex*>(params->preparedData)->lastIndex;
    const zk_int32 end = std::max(params->count - 1, 0);
    return last < static_cast<zk_uint32>(end) ? static_cast<zk_int32>(last) : end;
}

// The sequence holding the keys for the running instance; another kind of parameter resolves as
// itself, so the framework still finds what the position held.
const FXParam* ResolveCurve(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance) {
    // Tries the three sequence types in turn, because each has its own ResolveSequence; the first
    // match ends the search. The result may be null.
    const FXParam* param = GetActionParam<FXParam>(params, index);
    if (param == nullptr) return nullptr;
    if (const auto* s = CastParam<FXFloatSequenceParam>(param)) return s->ResolveSequence(instance);
    if (const auto* s = CastParam<FXIntSequenceParam>(param)) return s->ResolveSequence(instance);
    if (const auto* s = CastParam<FXTickSequenceParam>(param)) return s->ResolveSequence(instance);
    return param->Resolve(instance);
}

void DispatchChosen(FXBasicActionHandler* self, FXEffectInstance* instance, const FXParamList* params,
                    zk_int32 index) {
    // An entry that is missing or is no action parameter ends the branch quietly, so a list may
    // leave out the outcomes it does not need.
    if (self->GetManager() == nullptr || GetActionParam<FXActionParam>(params, index) == nullptr) return;
    const FXCommandValue action = ReadActionParamAt(params, index, instance);
    self->GetManager()->DispatchAction(instance, action.id, action.params);
}

}  // namespace Detail

// A negative base or a negative product leaves the record's limit as it is. Otherwise the result
// is trunc(rate * (f28 + f32) * f24 + 1) + base, capped by the limit. With limit 100, rate 10,
// base 5 and floats 2, 1, 0.5 the product is 3, the scaled value 31 and the result 36.
zk_int32 ComputeClusterCountLimit(const FXRunRecord& run, zk_float32 f24, zk_float32 f28, zk_float32 f32) {
    const zk_int32 n = run.limit;
    if (run.base < 0) return n;
    const zk_float32 c = (f28 + f32) * f24;
    if (c < 0.0f) return n;
    const zk_float32 scaled = run.rate * c + 1.0f;
    // The base is added in double precision and the sum saturated again, so a count near the
    // integer maximum cannot wrap around to a negative one.
    const zk_int32 v = SaturateToInt(static_cast<zk_float64>(SaturateToInt(std::trunc(scaled))) + run.base);
    // A negative limit means no cap here, so it must not reach std::min, where it would always
    // win.
    return run.limit >= 0 ? std::min(run.limit, v) : v;
}

// Creation comes first and may refuse; setup runs only on an appearance that was created. The
// answer 0 covers a missing block, a missing entity and a refused creation alike.
zk_int32 ParticleAppearance(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::EntityOf(instance);
    void* block = params != nullptr ? params->partParamBlock : nullptr;
    if (block == nullptr || entity == nullptr) return 0;
    if (!entity->CreateParticleAppearance(block, instance->totalTick, Detail::ExtraWord(block))) return 0;
    entity->SetupParticleAppearance(block, Detail::DrawContext(self));
    return 1;
}

zk_int32 ClusterAppearance(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run) {
    FXInstanceEntity* entity = Detail::EntityOf(instance);
    void* block = params != nullptr ? params->partParamBlock : nullptr;
    if (block == nullptr || entity == nullptr) return 0;
    // Run through the table, or with another kind of run argument, there is no run record: no limit.
    zk_int32 n = -1;
    if (const FXRunRecord* record = GetRunRecord(run)) {
        zk_float32 f[3];
        // Copies f24, f28 and f32 in one go, in the order ComputeClusterCountLimit takes them.
        std::memcpy(f, static_cast<const unsigned char*>(block) + Detail::kCountFloatsOffset, sizeof(f));
        n = ComputeClusterCountLimit(*record, f[0], f[1], f[2]);
    }
    if (!entity->CreateClusterAppearance(block, n, instance->totalTick, Detail::ExtraWord(block))) return 0;
    entity->SetupClusterAppearance(block, Detail::DrawContext(self));
    return 1;
}

// Attaches the emitter from the part block unless framework bit 6 is set, then adds the run
// record's limit to the emit count. A failed attachment returns before the count is touched. The
// answer is 0 even on success.
zk_int32 ClusterEmitter(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void* run) {
    FXInstanceEntity* entity = Detail::EntityOf(instance);
    if (entity == nullptr) return 0;
    // With the bit already set the part block is not looked at, so a list without one can still
    // add to the count.
    if (!entity->HasFrameworkBit6()) {
        void* block = params != nullptr ? params->partParamBlock : nullptr;
        if (block == nullptr || !entity->AttachClusterEmitter(block)) return 0;
    }
    if (const FXRunRecord* record = GetRunRecord(run)) entity->AddEmitCount(record->limit);
    return 0;
}

zk_int32 ClusterMovement(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::EntityOf(instance);
    if (entity != nullptr && params != nullptr && params->partParamBlock != nullptr)
        entity->AttachClusterMovement(params->partParamBlock);
    return 0;
}

// Builds the record on the stack and lends it to the adapter for the length of the call. Without
// an adapter the resolved values are simply dropped.
zk_int32 PointLight(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    FXPointLightRecord record;
    record.params = params;
    // The list order is not the order of the curve letters: entries 0, 1, 2 go to B, C, A, and
    // entry 5 goes to J. Changing an index here reassigns the data of existing lists.
    record.curveB = Detail::ResolveCurve(params, 0, instance);
    record.curveC = Detail::ResolveCurve(params, 1, instance);
    record.curveA = Detail::ResolveCurve(params, 2, instance);
    record.integer = ReadIntParam(params, 3, instance);
    record.value = ReadFloatParam(params, 4, instance);
    record.curveJ = Detail::ResolveCurve(params, 5, instance);
    record.curveD = Detail::ResolveCurve(params, 6, instance);
    record.curveE = Detail::ResolveCurve(params, 7, instance);
    record.curveF = Detail::ResolveCurve(params, 8, instance);
    record.curveG = Detail::ResolveCurve(params, 9, instance);
    record.curveH = Detail::ResolveCurve(params, 10, instance);
    record.curveI = Detail::ResolveCurve(params, 11, instance);
    // The light takes the instance's current tick as its start, not zero.
    record.startTick = instance->totalTick;
    if (self->GetAdapter() != nullptr) self->GetAdapter()->CreatePointLight(instance->GetEntity(), &record);
    return 0;
}

// Leaves the deletion to the manager instead of destroying the instance here, while one of its own
// actions is still running.
zk_int32 Delete(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList*, void*) {
    if (instance != nullptr && self->GetManager() != nullptr) self->GetManager()->RequestDelete(instance);
    return 0;
}

zk_int32 AttachToParent(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList*, void*) {
    // Mode 1 is set only when a parent exists; otherwise the current attachment mode stays as it
    // was.
    if (instance != nullptr && instance->parent != nullptr) instance->GetEntity()->SetAttachmentMode(1, nullptr);
    return 0;
}

zk_int32 Detach(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList*, void*) {
    if (instance != nullptr) instance->GetEntity()->SetAttachmentMode(0, nullptr);
    return 0;
}

zk_int32 SetTotalTick(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance != nullptr) instance->SetTotalTick(ReadTickParam(params, 0, instance));
    return 0;
}

zk_int32 RandomAction8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    return FXBasicActionHandler::ExecuteRandomAction(self, instance, params, 8);
}

zk_int32 EffectList8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    // Index 7 applies only when the list carries no last-index record; a record can shorten the
    // range or, in a longer list, extend it.
    FXBasicActionHandler::CreateEffectList(self, instance, params, Detail::LastIndex(params, Detail::kDefaultListLast));
    return 0;
}

// Runs the entries in ascending order. Gaps, entries of other types and actions with id 0 are
// skipped without ending the list.
zk_int32 ActionList8(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    const zk_int32 last = Detail::LastIndex(params, Detail::kDefaultListLast);
    for (zk_int32 i = 0; i <= last; ++i) {
        if (GetActionParam<FXActionParam>(params, i) == nullptr) continue;
        const FXCommandValue action = ReadActionParamAt(params, i, instance);
        if (action.id == 0) continue;
        // This handler gets the first try, and the manager sees only actions it did not handle.
        // Without a manager an unhandled action is dropped and the loop goes on.
        if (!self->HandleAction(&action.id, instance, action.params) && self->GetManager() != nullptr)
            self->GetManager()->DispatchAction(instance, action.id, action.params);
    }
    return 0;
}

zk_int32 IntegerSum(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    FXIntParam* target = GetActionParam<FXIntParam>(params, 0);
    if (target == nullptr) return 0;
    // Added in 64 bits, so two large integers cannot overflow before the clamping. 2000000000
    // twice gives 4000000000, which is then saturated to the 32-bit maximum; -5 plus 2 gives -3,
    // which becomes -1.
    const zk_int64 s = static_cast<zk_int64>(ReadIntParam(params, 1, instance)) + ReadIntParam(params, 2, instance);
    const zk_int32 value = SaturateToInt(static_cast<zk_float64>(std::max<zk_int64>(-1, s)));
    target->SetValue(instance, &value);
    return 0;
}

zk_int32 IntegerBranch(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    const zk_int32 a = ReadIntParam(params, 0, instance);
    const zk_int32 b = ReadIntParam(params, 1, instance);
    // Entry 2 serves a > b, entry 3 a < b and entry 4 equality: 5 against 3 picks entry 2.
    Detail::DispatchChosen(self, instance, params, a > b ? 2 : (a < b ? 3 : 4));
    return 0;
}

zk_int32 TickBranch(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const FXTick t = ReadTickParam(params, 0, instance);
    // A tick equal to the current one counts as reached: 10 against a total tick of 10 picks entry
    // 1, and 11 picks entry 2.
    Detail::DispatchChosen(self, instance, params, t <= instance->totalTick ? 1 : 2);
    return 0;
}

}  // namespace FXClusterActions
}  // namespace FFX
