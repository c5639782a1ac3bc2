/*
 * Runs the effect actions that place an instance, attach it, delete it, play sounds for it, start
 * spawning from it or compute a number for it. An action reads its inputs by fixed parameter
 * index, then hands a result to the adapter, the entity or the manager, or writes an integer back
 * into parameter 0 through Detail::WriteInt. Nothing is kept here between runs: lasting state sits
 * in the instance, its entity and the parameters. Random values come from the calling thread's
 * generator, so the number and order of draws affect what later actions get. A null instance makes
 * an action do nothing and return 0.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPlacementActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXSpawnActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {
namespace FXPlacementActions {

namespace Detail {

// Parameters give angles in degrees while Offset takes radians; 90 becomes about 1.5708.
constexpr zk_float32 kDegrees = 0.017453292f;

// Folds a null instance and an instance without an entity into one null result, so callers need a
// single test before using either.
FXInstanceEntity* Entity(FXEffectInstance* instance) { return instance != nullptr ? instance->GetEntity() : nullptr; }

// Parameter 0 set to value for the instance; nothing when it is no integer parameter.
void WriteInt(FXParamList* params, const FXEffectInstance* instance, zk_int64 value) {
    FXIntParam* target = GetActionParam<FXIntParam>(params, 0);
    if (target == nullptr) return;
    // Clamped while still 64 bits wide, because narrowing first would wrap: 2147483648 is stored
    // as 2147483647, not as a negative number.
    const zk_int32 v = static_cast<zk_int32>(std::clamp<zk_int64>(value, std::numeric_limits<zk_int32>::min(),
                                                                   std::numeric_limits<zk_int32>::max()));
    target->SetValue(instance, &v);
}

// The translation moved along the placement's rotation, then the rotation turned by the Euler
// angles (radians; qy × qx × qz), each only when any of its three values is not 0.
void Offset(PosQuat* placement, const Vector4& translation, const Vector4& angles) {
    // The translation has to come before the turn: it is expressed in the axes of the rotation the
    // placement arrives with, and turning first would send it in another direction.
    if (translation.x != 0.0f || translation.y != 0.0f || translation.z != 0.0f) {
        Matrix44 rotation;
        MatrixFromQuaternion(&rotation, &placement->rotation);
        Vector4 moved;
        RotateDirection(&moved, translation, rotation);
        placement->position.x += moved.x;
        placement->position.y += moved.y;
        placement->position.z += moved.z;
    }
    if (angles.x != 0.0f || angles.y != 0.0f || angles.z != 0.0f) {
        const Vector4 turn = Quaternion::FromEuler(angles.x, angles.y, angles.z);
        // Multiply(a, b) is b × a: the placement's rotation × the turn.
        placement->rotation = Quaternion::Multiply(turn, placement->rotation);
    }
}

// Needs a non-null instance, which both callers have already tested. Without an adapter the
// computed placement is dropped and the instance stays where it was.
void Place(FXBasicActionHandler* self, FXEffectInstance* instance, const PosQuat& placement) {
    if (self->GetAdapter() != nullptr) self->GetAdapter()->SetLocalPosQuat(instance->GetEntity(), placement);
}

// With withFlag false, parameter 2 is not read at all and the flag is 0; otherwise any non-zero
// value is stored as 1.
FXSoundActionRecord SoundRecord(FXParamList* params, const FXEffectInstance* instance, bool withFlag) {
    FXSoundActionRecord record;
    record.params = params;
    record.sound = ReadIntParam(params, 0, instance);
    record.value = ReadFloatParam(params, 1, instance);
    record.flag = withFlag && ReadIntParam(params, 2, instance) != 0 ? 1 : 0;
    return record;
}

}  // namespace Detail

// Works on a copy of the instance's local placement, which reaches the instance only through
// Detail::Place at the end. The offset comes from the prepared record when there is one of the
// matching kind, otherwise from parameters 0 to 5 read on this run.
zk_int32 PlaceByOffset(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    PosQuat placement = instance->local;
    zk_uint32 kind = 0;
    // The kind must be confirmed before the cast below, since preparedData is untyped and may hold
    // another action's record.
    if (params != nullptr && ReadRecordKind(params->preparedData, &kind) && kind == FXActionLocalOffset::kKind) {
        const auto* offset = static_cast<const FXActionLocalOffset*>(params->preparedData);
        // The record's translation and rotation are applied as stored, with no sign change or
        // degree conversion here. As in Detail::Offset, the move uses the rotation from before the
        // turn.
        if (offset->hasTranslation != 0) {
            Matrix44 rotation;
            MatrixFromQuaternion(&rotation, &placement.rotation);
            Vector4 moved;
            RotateDirection(&moved, offset->translation, rotation);
            placement.position.x += moved.x;
            placement.position.y += moved.y;
            placement.position.z += moved.z;
        }
        if (offset->hasRotation != 0) placement.rotation = Quaternion::Multiply(offset->rotation, placement.rotation);
    } else {
        zk_float32 f[6];
        for (zk_int32 i = 0; i < 6; ++i) f[i] = ReadFloatParam(params, i, instance);
        // The x translation and the x angle change sign on the way in: parameters 1, 2, 3, 90, 0,
        // 0 give the translation (-1, 2, 3) and an x angle of about -1.5708.
        Detail::Offset(&placement, {-f[0], f[1], f[2], 0.0f},
                       {-f[3] * Detail::kDegrees, f[4] * Detail::kDegrees, f[5] * Detail::kDegrees, 0.0f});
    }
    Detail::Place(self, instance, placement);
    return 0;
}

// Parameters 0 to 5 are the centre values (translation, then degrees) and 6 to 11 the spread of
// each. With parameter 1 at 2 and parameter 7 at 0.5, the y translation lands between 1.5 and 2.5.
zk_int32 PlaceWithJitter(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    zk_float32 f[12];
    for (zk_int32 i = 0; i < 12; ++i) f[i] = ReadFloatParam(params, i, instance);
    XorShiftRandom* random = GetThreadRandom();
    // Drawn z, y, x: translation first, then rotation.
    zk_float32 drawn[6];
    for (zk_int32 group = 0; group < 2; ++group)
        for (zk_int32 axis = 2; axis >= 0; --axis) {
            // Visits the indices 2, 1, 0, 5, 4, 3. A value is requested even for a zero spread, so
            // the generator is called six times per run whatever the parameters; reordering or
            // skipping calls changes the placement a given generator state produces.
            const zk_int32 i = group * 3 + axis;
            const zk_float32 spread = f[6 + i];
            drawn[i] = f[i] + random->GetFloatRange(-spread, spread);
        }
    PosQuat placement = instance->local;
    Detail::Offset(&placement, {-drawn[0], drawn[1], drawn[2], 0.0f},
                   {drawn[3] * Detail::kDegrees, drawn[4] * Detail::kDegrees, drawn[5] * Detail::kDegrees, 0.0f});
    Detail::Place(self, instance, placement);
    return 0;
}

// PrepareDelete is called only when there is a draw object. While it returns false no deletion is
// requested, so the action has to run again later for the instance to go.
zk_int32 DeleteWhenDrawn(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList*, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr) return 0;
    // With a draw object the entity may wait for its deadline instead.
    if (entity->HasDrawObject() && !entity->PrepareDelete()) return 0;
    if (self->GetManager() != nullptr) self->GetManager()->RequestDelete(instance);
    return 0;
}

zk_int32 FollowParentMatrix(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr || self->GetAdapter() == nullptr) return 0;
    const bool followRotation = ReadIntParam(params, 0, instance) != 0;
    // The second parameter is optional: a list holding only the first counts as false here.
    const bool useStoredLocal = params != nullptr && params->count >= 2 && ReadIntParam(params, 1, instance) != 0;
    self->GetAdapter()->SetParentMatrix(entity, followRotation, useStoredLocal, params);
    return 0;
}

// Passes the adapter's answer on as 1 or 0. The record is a local, so the pointer given to the
// adapter is valid only during the call.
zk_int32 TimedAction(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr || self->GetAdapter() == nullptr) return 0;
    FXTimedActionRecord record;
    record.a = ReadIntParam(params, 0, instance);
    record.b = ReadIntParam(params, 1, instance);
    record.c = ReadIntParam(params, 2, instance) != 0 ? 1 : 0;
    // Parameter 3 is in milliseconds and is converted to a tick, while the optional parameter 5 is
    // read as a tick directly and falls back to 0 when the list is shorter.
    MillisecondsToTick(&record.duration, ReadIntParam(params, 3, instance));
    record.v = ReadFloatParam(params, 4, instance);
    record.t = params != nullptr && params->count > 5 ? ReadTickParam(params, 5, instance) : 0.0f;
    record.params = params;
    return self->GetAdapter()->OnTimedAction(entity, &record) ? 1 : 0;
}

zk_int32 SetAttachmentMode(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity != nullptr) entity->SetAttachmentMode(ReadIntParam(params, 0, instance), nullptr);
    return 0;
}

zk_int32 PlayInstanceSound(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr || self->GetAdapter() == nullptr) return 0;
    const FXSoundActionRecord record = Detail::SoundRecord(params, instance, true);
    self->GetAdapter()->PlayInstanceSound(entity, &record);
    return 0;
}

zk_int32 UpdateDeadline(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList*, void*) {
    if (FXInstanceEntity* entity = Detail::Entity(instance)) entity->UpdateDeadline();
    return 0;
}

// Needs no entity, unlike PlayInstanceSound: the sound gets a fixed point, the instance's world
// position at this moment.
zk_int32 PlaySound(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr || self->GetAdapter() == nullptr) return 0;
    const FXSoundActionRecord record = Detail::SoundRecord(params, instance, false);
    // The world matrix keeps its translation in the w component of its three rows.
    const Vector4 position{instance->world.row[0].w, instance->world.row[1].w, instance->world.row[2].w, 1.0f};
    self->GetAdapter()->PlaySound(&record, position);
    return 0;
}

zk_int32 SpawnFromList(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    return SpawnFromParams(self, instance, params, 0);
}

// Gives the entity a spawn object whose velocity lies along the vector of parameter 0. Without an
// entity or its extension B, nothing is read or drawn.
zk_int32 SpawnAlongVector(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr || entity->GetExtensionB() == nullptr) return 0;
    const FXRGBAParam* vectorParam = GetActionParam<FXRGBAParam>(params, 0);
    const Vector4 v = vectorParam != nullptr ? vectorParam->GetValue(instance) : Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    const zk_float32 speed = ReadFloatNow(params, 1, instance);
    const zk_float32 f2 = ReadFloatParam(params, 2, instance);
    // A negative count is treated as 0, and with 0 the description keeps its default counts.
    const zk_int32 n = std::max(0, ReadIntParam(params, 6, instance));
    const bool follow = ReadIntParam(params, 7, instance) != 0;
    const zk_float32 f = ReadFloatParam(params, 8, instance);
    FXSpawnDescription d;
    d.curve1 = CurveOrStandBy(self, params, 3, instance);
    d.curve2 = ResolveFloatSequence(params, 4, instance);
    d.curve3 = CurveOrStandBy(self, params, 5, instance);
    // Components near 1e20 overflow when squared and make the length infinite; the inverse is then
    // 0, so the random part vanishes while v * speed still applies.
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero (or unusable) vector gives no direction.
    const zk_float32 inverse = length > 0.0f && std::isfinite(length) ? 1.0f / length : 0.0f;
    const zk_float32 r = GetThreadRandom()->GetFloatRange(-f2, f2);
    d.params = params;
    // The speed scales the vector itself, while the random r is added as a length along it. For v
    // = (0, 3, 4), speed 2 and r = 1 this gives (0, 6, 8) + (0, 0.6, 0.8) = (0, 6.6, 8.8), of
    // length 11.
    d.velocity = {v.x * speed + v.x * inverse * r, v.y * speed + v.y * inverse * r, v.z * speed + v.z * inverse * r,
                  0.0f};
    d.startTick = instance->totalTick;
    if (n > 0) {
        d.counts[0] = n;
        d.countSize = 1;
    }
    d.follow = follow ? 1 : 0;
    d.f = f;
    // The previous spawn object must be released before a new one is installed in extension B; if
    // that is refused, the run ends with nothing installed.
    if (!ReleaseSpawnObject(entity)) return 0;
    // A framework that made extension B smaller than the chosen object keeps the null follower.
    if (GetSpawnObjectSize(d, instance) > GetExtensionBSize()) return 0;
    InstallSpawnObject(entity, entity->GetExtensionB(), d);
    return 0;
}

// Writes t1 plus a random share of t2, between -t2 and +t2, in milliseconds. With t1 = 0.5, t2 =
// 0.1 and r = -0.5 the result is 500 - 50 = 450. The sum is made in 64 bits, so two saturated
// halves cannot wrap before WriteInt clamps them.
zk_int32 MillisecondsWithJitter(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const FXTick t1 = ReadTickParam(params, 1, instance);
    const FXTick t2 = ReadTickParam(params, 2, instance);
    const zk_float32 r = GetThreadRandom()->GetFloatRange(-1.0f, 1.0f);
    // TickToMilliseconds is ms(t): half(t * 1000), saturated.
    Detail::WriteInt(params, instance,
                     static_cast<zk_int64>(TickToMilliseconds(t1)) + TickToMilliseconds(r * t2));
    return 0;
}

// Parameter 1 divided by parameter 2, cut towards zero (-7 / 2 gives -3). A zero divisor writes 0
// instead of trapping.
zk_int32 Divide(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const zk_int64 a = ReadIntParam(params, 1, instance);
    const zk_int64 b = ReadIntParam(params, 2, instance);
    // In 64 bits, so the one overflowing quotient (-2^31 / -1) saturates.
    Detail::WriteInt(params, instance, b != 0 ? a / b : 0);
    return 0;
}

// The result takes the sign of the dividend: -7 and 3 give -1. A zero divisor writes 0, and the
// 64-bit operands keep -2^31 % -1 defined, with the result 0.
zk_int32 Remainder(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const zk_int64 a = ReadIntParam(params, 1, instance);
    const zk_int64 b = ReadIntParam(params, 2, instance);
    Detail::WriteInt(params, instance, b != 0 ? a % b : 0);
    return 0;
}

// Parameter 1 is the lowest value and parameter 2 the span above it, both ends included for a span
// of 0 or more. With first 10, span 3 and u = 0.5 the step is 0.5 * 4 = 2, giving 12.
zk_int32 RandomInteger(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const zk_int64 first = ReadIntParam(params, 1, instance);
    const zk_int64 span = ReadIntParam(params, 2, instance);
    const zk_float32 u = GetThreadRandom()->GetFloat();
    const zk_int64 step = SaturateToInt(static_cast<zk_float64>(u) * static_cast<zk_float64>(span + 1));
    // The minimum keeps first + span as the top even if the draw comes out as 1, where the step
    // would be span + 1.
    Detail::WriteInt(params, instance, std::min(first + step, first + span));
    return 0;
}

// Parameters 0 to 3 supply the four sequences in order and parameter 4 a yes/no value passed
// beside the record. The record lives only for the duration of the call.
zk_int32 QuadAction(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr || self->GetAdapter() == nullptr) return 0;
    FXQuadActionRecord record;
    record.params = params;
    for (zk_int32 i = 0; i < 4; ++i) record.sequences[i] = ResolveFloatSequence(params, i, instance);
    self->GetAdapter()->OnQuadAction(entity, &record, ReadIntParam(params, 4, instance) != 0);
    return 0;
}

// The attachment mode is set to 0 before spawning starts, so SpawnFromParams already sees the
// entity in that mode. Its last argument is 1 here and 0 in SpawnFromList.
zk_int32 DetachAndSpawn(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = Detail::Entity(instance);
    if (entity == nullptr) return 0;
    entity->SetAttachmentMode(0, nullptr);
    return SpawnFromParams(self, instance, params, 1);
}

// Samples the sequence at the instance's total tick, so repeated runs follow it over time. A
// missing sequence still writes 0 to parameter 0 rather than leaving the old value.
zk_int32 MillisecondsFromSequence(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const FXTickSequenceParam* sequence = GetActionParam<FXTickSequenceParam>(params, 1);
    const FXTick tick = sequence != nullptr ? sequence->GetValue(instance, instance->totalTick) : 0.0f;
    Detail::WriteInt(params, instance, TickToMilliseconds(tick));
    return 0;
}

// Same sampling as MillisecondsFromSequence, but the value is already an integer and is stored
// without conversion.
zk_int32 IntegerFromSequence(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const FXIntSequenceParam* sequence = GetActionParam<FXIntSequenceParam>(params, 1);
    Detail::WriteInt(params, instance, sequence != nullptr ? sequence->GetValue(instance, instance->totalTick) : 0);
    return 0;
}

// Parameter 0 is an input here, the index k of the first slot, not a target as in the arithmetic
// actions. The world position is stored three times over as x, y, z, 1, twelve floats in all, two
// to a slot: with k = 3, floats 8 to 11 belong to slots 7 and 8.
zk_int32 StoreWorldPosition(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    if (instance == nullptr) return 0;
    const zk_int32 k = ReadIntParam(params, 0, instance);
    // The floats go into the slots' own store, never over the slot objects; an instance with too
    // few slots (or k out of range) keeps nothing.
    zk_float32* store = instance->GetSlotStore(k, kWorldPositionSlots);
    if (store == nullptr) return 0;
    const zk_float32 position[4] = {instance->world.row[0].w, instance->world.row[1].w, instance->world.row[2].w,
                                    1.0f};
    // Slots k + 4 and k + 5 first, then k + 2 and k + 3, then k and k + 1.
    for (zk_int32 pair = 2; pair >= 0; --pair)
        for (zk_int32 i = 0; i < 4; ++i) store[pair * 4 + i] = position[i];
    return 0;
}

}  // namespace FXPlacementActions
}  // namespace FFX
