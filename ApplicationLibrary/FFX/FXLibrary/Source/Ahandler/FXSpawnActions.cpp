/*
 * Turns an action's parameters into a movement object built in place in the entity's extension B.
 * Most actions fill an FXSpawnDescription on the stack and hand it to ReplaceInExtensionB, which
 * releases the old object, compares sizes and installs the new one. ChooseSpawnObjectKind is the
 * one decision behind both the size and the constructor used. FollowCurve and RecordOffset skip
 * the description and construct their follower directly. Parameters are read before the release,
 * and the release leaves a null follower, so the block holds a live object whichever way an action
 * ends.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXSpawnActions.h"

#include <algorithm>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementAcceleration.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementPositionCurve.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

// Pointers are 64-bit here, so the movements are larger than their 32-bit sizes (160, 96, 80,
// 48): what counts is that the largest still fits the extension B the library reserves.
static_assert(sizeof(FXMovementParentFollow) <= kDefaultExtensionBSize, "the parent follow outgrows extension B");
static_assert(sizeof(FXMovementRandomTurn) <= kDefaultExtensionBSize, "the random turn outgrows extension B");
static_assert(sizeof(FXMovementAccelerationForceField) <= kDefaultExtensionBSize,
              "the force-field acceleration outgrows extension B");
static_assert(sizeof(FXMovementAccelerationGravity) <= kDefaultExtensionBSize,
              "the gravity acceleration outgrows extension B");
static_assert(sizeof(FXMovementAccelerationNone) <= kDefaultExtensionBSize,
              "the plain acceleration outgrows extension B");
static_assert(sizeof(FXMovementPositionCurve) <= kDefaultExtensionBSize, "the position curve outgrows extension B");
static_assert(sizeof(FXMovementFollow) <= kDefaultExtensionBSize, "the follow movement outgrows extension B");
static_assert(sizeof(FXNullMatrixFollower) <= kDefaultExtensionBSize, "the null follower outgrows extension B");

namespace FXSpawnActionsDetail {

// True when the sequence is absent, or constant with the value 0 at tick 0.
bool IsConstantZero(const FXFloatSequenceParam* sequence, const FXEffectInstance* instance) {
    // The value at tick 0 speaks for all ticks only because IsConstant is asked first. A curve
    // that merely starts at 0 is not constant and gives false.
    return sequence == nullptr || (sequence->IsConstant(instance) && sequence->GetValue(instance, 0.0f) == 0.0f);
}

// A float sequence entry at the instance's total tick; 0 when absent or of another kind.
zk_float32 FloatAtTick(const FXParamList* params, zk_int32 index, const FXEffectInstance* instance) {
    const FXFloatSequenceParam* sequence = GetActionParam<FXFloatSequenceParam>(params, index);
    return sequence != nullptr ? sequence->GetValue(instance, instance->totalTick) : 0.0f;
}

// The resolved sequence of any sequence family; the entry's own resolution for other kinds.
const FXParam* ResolveAnySequence(const FXParam* entry, const FXEffectInstance* instance) {
    if (entry == nullptr) return nullptr;
    if (const auto* f = CastParam<FXFloatSequenceParam>(entry)) return f->ResolveSequence(instance);
    if (const auto* i = CastParam<FXIntSequenceParam>(entry)) return i->ResolveSequence(instance);
    if (const auto* t = CastParam<FXTickSequenceParam>(entry)) return t->ResolveSequence(instance);
    return entry->Resolve(instance);
}

// The instance's forward direction (its local rotation's z axis) times the speed; w 0.
Vector4 ForwardVelocity(const FXEffectInstance* instance, zk_float32 speed) {
    // The direction comes from the local rotation, not the world one. With forward (0, 0, 1) a
    // speed of 2 gives (0, 0, 2, 0), and a negative speed points backwards. RecordOffset uses the
    // same product as an offset, with a distance in place of the speed.
    const Vector4 forward = Transform::GetForwardAxis(instance->local.rotation);
    return {forward.x * speed, forward.y * speed, forward.z * speed, 0.0f};
}

// Used as the parent's world matrix for an instance without a parent. It is static so that the
// returned reference outlives the call.
const Matrix34& Identity34() {
    static const Matrix34 identity{{{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}};
    return identity;
}

// Release and install into extension B; a framework that made extension B smaller than the
// chosen object keeps the null follower rather than have the object overrun the block.
void ReplaceInExtensionB(FXInstanceEntity* entity, const FXSpawnDescription& description) {
    if (!ReleaseSpawnObject(entity)) return;
    // The size is tested after the release, so a choice that does not fit ends with the null
    // follower and not with the previous movement.
    if (GetSpawnObjectSize(description, entity->GetInstance()) > GetExtensionBSize()) return;
    InstallSpawnObject(entity, entity->GetExtensionB(), description);
}

// The common gate of the spawn actions: one null test on the result covers both a null instance
// and a missing extension B, after which the caller may use the instance freely.
FXInstanceEntity* EntityWithExtensionB(FXEffectInstance* instance) {
    if (instance == nullptr) return nullptr;
    FXInstanceEntity* entity = instance->GetEntity();
    return entity->GetExtensionB() != nullptr ? entity : nullptr;
}

}  // namespace FXSpawnActionsDetail

zk_int32 ChooseSpawnObjectKind(const FXSpawnDescription& d, const FXEffectInstance* instance) {
    // An unordered g counts as not 0.
    const bool noBase = d.g == 0.0f && FXSpawnActionsDetail::IsConstantZero(d.t, instance);
    // The first match wins. A g of 0.5 gives kind 5 even when s is set; with g 0 and t absent, the
    // same s gives kind 1.
    if (!noBase) return 5;
    if (d.s != nullptr) return 1;
    // Kind 2 needs all three influences gone: no force point, no wind and a gravity curve that is
    // absent or constantly 0.
    if (d.countSize == 0 && d.f == 0.0f && FXSpawnActionsDetail::IsConstantZero(d.curve3, instance)) return 2;
    // One force point with f 0 gives 3, and so does an empty list with f 0.5. Past this line only
    // the gravity curve can have ruled out kind 2, which leaves kind 4.
    if (d.countSize != 0 || d.f != 0.0f) return 3;
    return 4;
}

// Each case must name the type that InstallSpawnObject constructs for the same kind. A new kind
// needs a case in both switches, otherwise it is measured and built as the gravity movement.
zk_size_t GetSpawnObjectSize(const FXSpawnDescription& description, const FXEffectInstance* instance) {
    switch (ChooseSpawnObjectKind(description, instance)) {
        case 5:
            return sizeof(FXMovementParentFollow);
        case 1:
            return sizeof(FXMovementRandomTurn);
        case 2:
            return sizeof(FXMovementAccelerationNone);
        case 3:
            return sizeof(FXMovementAccelerationForceField);
        default:
            return sizeof(FXMovementAccelerationGravity);
    }
}

void InstallSpawnObject(FXInstanceEntity* entity, void* storage, const FXSpawnDescription& d) {
    if (entity == nullptr || storage == nullptr) return;
    FXEffectInstance* instance = entity->GetInstance();
    // The kind is worked out again here, not passed in, so the description and the instance's
    // values must not change between the size query and this call.
    const zk_int32 kind = ChooseSpawnObjectKind(d, instance);
    const bool orient = d.follow != 0;
    // The turn interval is counted unsigned: a negative one is never reached.
    const zk_uint32 interval = static_cast<zk_uint32>(d.k);
    switch (kind) {
        case 5: {
            // Done before the construction, so the constructor meets an entity that is already in
            // mode 0.
            if (entity->GetAttachmentMode() != 0) entity->SetAttachmentMode(0, nullptr);
            const Matrix34& parentWorld =
                instance->parent != nullptr ? instance->parent->world : FXSpawnActionsDetail::Identity34();
            // The turn curve s may be null here, because kind 5 is chosen before s is looked at.
            new (storage) FXMovementParentFollow(d.velocity, d.curve1, d.curve2, d.curve3, d.startTick, d.f, orient,
                                                 instance, d.s, interval, parentWorld, d.g, d.t);
            return;
        }
        case 1:
            // In this case s is never null. The ratio g and its curve t are left out because both
            // count as 0 whenever kind 1 is chosen.
            new (storage) FXMovementRandomTurn(d.velocity, d.curve1, d.curve2, d.curve3, d.startTick, d.f, orient,
                                               instance, d.s, interval);
            return;
        case 2:
            new (storage) FXMovementAccelerationNone(d.velocity, d.curve1, d.curve2, d.curve3, d.startTick, d.f,
                                                     d.counts, d.countSize, orient, instance);
            return;
        case 3:
            new (storage) FXMovementAccelerationForceField(d.velocity, d.curve1, d.curve2, d.curve3, d.startTick, d.f,
                                                           d.counts, d.countSize, orient, instance);
            return;
        default:
            new (storage) FXMovementAccelerationGravity(d.velocity, d.curve1, d.curve2, d.curve3, d.startTick, d.f,
                                                        d.counts, d.countSize, orient, instance);
            return;
    }
}

bool ReleaseSpawnObject(FXInstanceEntity* entity) {
    FXMatrixFollower* current = entity != nullptr ? entity->GetExtensionB() : nullptr;
    if (current == nullptr) return false;
    // Only the object ends here; its memory stays in use as extension B and is filled again by the
    // next line.
    current->~FXMatrixFollower();
    // Callers construct their movement straight over this null follower without destroying it
    // first.
    new (current) FXNullMatrixFollower();
    return true;
}

zk_int32 SpawnFromParams(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, zk_int32 mode) {
    namespace D = FXSpawnActionsDetail;
    // Fixed before the first exit, so the answer depends on the mode alone and not on whether
    // anything was installed.
    const zk_int32 answer = mode == 1 ? 8 : 7;
    FXInstanceEntity* entity = D::EntityWithExtensionB(instance);
    if (entity == nullptr) return answer;
    FXSpawnDescription d;
    const zk_float32 speed = D::FloatAtTick(params, 0, instance);
    const zk_int32 a = ReadIntParam(params, 4, instance);
    d.f = ReadFloatParam(params, 5, instance);
    d.s = ResolveFloatSequence(params, 6, instance);
    d.k = ReadIntParam(params, 7, instance);
    // Position 8 is read in mode 1 only. In mode 0 both g and t keep their defaults, so kind 5
    // cannot be chosen.
    if (mode == 1) {
        const FXParam* entry = params != nullptr ? params->Get(8) : nullptr;
        // The entry's type decides which field is filled: type 6 sets the curve t and leaves g at
        // 0, while another type, or no entry, goes through g and leaves t null.
        if (entry != nullptr && entry->GetParamType() == 6) {
            d.t = ResolveFloatSequence(params, 8, instance);
        } else {
            d.g = ReadFloatParam(params, 8, instance);
        }
    }
    // ChooseSpawnObjectKind tests s only for null, so a turn curve that is constantly 0 is dropped
    // here. Kept, it would select the random turn and hide the wind and gravity kinds.
    if (d.s != nullptr && D::IsConstantZero(d.s, instance)) d.s = nullptr;
    d.curve1 = CurveOrStandBy(self, params, 1, instance);
    // Position 2 has no stand-by, unlike its neighbours, because the speed scale is the one curve
    // of the three that may be null.
    d.curve2 = ResolveFloatSequence(params, 2, instance);
    d.curve3 = CurveOrStandBy(self, params, 3, instance);
    d.params = params;
    d.velocity = D::ForwardVelocity(instance, speed);
    d.startTick = instance->totalTick;
    // Only exactly 1 turns orientation on; 2 or -1 leaves it off. SpawnWithSpeed differs and
    // accepts any value but 0.
    d.follow = a == 1 ? 1 : 0;
    D::ReplaceInExtensionB(entity, d);
    return answer;
}

namespace FXSpawnActions {

zk_int32 SpawnWithCurves(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    namespace D = FXSpawnActionsDetail;
    FXInstanceEntity* entity = D::EntityWithExtensionB(instance);
    if (entity == nullptr) return 0;
    FXSpawnDescription d;
    const zk_float32 speed = D::FloatAtTick(params, 0, instance);
    // A negative id is raised to 0, which means no force point.
    const zk_int32 n = std::max(0, ReadIntParam(params, 4, instance));
    const zk_int32 a = ReadIntParam(params, 5, instance);
    d.f = ReadFloatParam(params, 6, instance);
    // An n of 7 gives the list {7} with size 1, and so kind 3 even without wind. This action
    // leaves s, g and t at their defaults, so only kinds 2, 3 and 4 can come out of it.
    if (n > 0) {
        d.counts[0] = n;
        d.countSize = 1;
    }
    d.curve1 = CurveOrStandBy(self, params, 1, instance);
    d.curve2 = ResolveFloatSequence(params, 2, instance);
    d.curve3 = CurveOrStandBy(self, params, 3, instance);
    d.params = params;
    d.velocity = D::ForwardVelocity(instance, speed);
    d.startTick = instance->totalTick;
    d.follow = a == 1 ? 1 : 0;
    D::ReplaceInExtensionB(entity, d);
    return 0;
}

zk_int32 SpawnWithSpeed(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    namespace D = FXSpawnActionsDetail;
    FXInstanceEntity* entity = D::EntityWithExtensionB(instance);
    if (entity == nullptr) return 0;
    FXSpawnDescription d;
    // The speed is read as a plain float here, where the other actions sample a sequence at the
    // total tick.
    const zk_float32 speed = ReadFloatParam(params, 0, instance);
    const zk_int32 a = ReadIntParam(params, 1, instance);
    d.params = params;
    d.velocity = D::ForwardVelocity(instance, speed);
    // With no wind and no force point, the stand-by in curve3 alone decides between kind 2 and
    // kind 4. The speed scale curve2 stays null.
    d.curve1 = self->GetStandByParam();
    d.curve3 = self->GetStandByParam();
    d.startTick = instance->totalTick;
    d.follow = a != 0 ? 1 : 0;
    D::ReplaceInExtensionB(entity, d);
    return 0;
}

// No test is needed here, since ReleaseSpawnObject accepts the null entity that the lookup may
// answer.
zk_int32 ResetSpawn(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList*, void*) {
    // The release leaves the null follower in place.
    ReleaseSpawnObject(FXSpawnActionsDetail::EntityWithExtensionB(instance));
    return 0;
}

zk_int32 FollowCurve(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = FXSpawnActionsDetail::EntityWithExtensionB(instance);
    if (entity == nullptr) return 0;
    const FXParam* sequence =
        FXSpawnActionsDetail::ResolveAnySequence(params != nullptr ? params->Get(0) : nullptr, instance);
    // The result can be ignored because the lookup above has already established that extension B
    // exists.
    ReleaseSpawnObject(entity);
    // The sequence is null when position 0 is empty and is passed on as it is.
    new (entity->GetExtensionB()) FXMovementPositionCurve(sequence, instance->totalTick);
    return 0;
}

zk_int32 RecordOffset(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = FXSpawnActionsDetail::EntityWithExtensionB(instance);
    if (entity == nullptr) return 0;
    const FXParam* entry = params != nullptr ? params->Get(0) : nullptr;
    const FXParam* resolved = entry != nullptr ? entry->Resolve(instance) : nullptr;
    const zk_float32 d = ReadFloatParam(params, 1, instance);
    const zk_float32 w = ReadFloatParam(params, 2, instance);
    const FXParam* sequence =
        FXSpawnActionsDetail::ResolveAnySequence(params != nullptr ? params->Get(3) : nullptr, instance);
    const zk_float32 f = ReadFloatParam(params, 4, instance);
    const bool flag = ReadIntParam(params, 5, instance) != 0;
    // The spread is symmetric: d 10 and w 2 give a distance between 8 and 12. It is drawn once per
    // action, at installation.
    const zk_float32 distance = d + GetThreadRandom()->GetFloatRange(-w, w);
    // The direction is taken from the rotation the instance has at this moment.
    const Vector4 offset = FXSpawnActionsDetail::ForwardVelocity(instance, distance);
    ReleaseSpawnObject(entity);
    new (entity->GetExtensionB()) FXMovementFollow(resolved, offset, sequence, f, instance->totalTick, flag);
    return 0;
}

}  // namespace FXSpawnActions
}  // namespace FFX
