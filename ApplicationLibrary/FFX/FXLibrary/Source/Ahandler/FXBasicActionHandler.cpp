/*
 * Runs effect actions by looking up a function under the action's id and calling it with the
 * instance and its parameter list. HandleAction serves the manager and reports an empty entry as
 * not taken; ExecuteAction serves actions that run other actions, passes a run argument along and
 * tries the fallback hook last. The static helpers do the shared work of the random and list
 * actions: they read candidates from the parameter list, choose by weight where needed, and end in
 * CreateChild or another dispatch. The table and the hook are shared by all handler objects, while
 * the stand-by sequence belongs to one handler.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXClusterActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXExtensionActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPatternActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPlacementActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXSpawnActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXThreadRandom.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXIntArrayParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamValueTypes.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"

namespace FFX {

namespace FXBasicActionHandlerDetail {

using Table = std::array<FXActionHandlerFunc, kBasicActionCount>;

// Ids without an entry are left to the other handlers (19 and 60 still count as spawn and entity
// actions; 119 and up mark a definition's root list).
constexpr Table MakeTable() {
    // Entries start null, and null is what marks an id as not handled here. A second assignment to
    // the same id would silently replace the first, so each id should appear once in the lists
    // below.
    Table t{};
    // A function that does nothing differs from an empty entry: HandleAction answers true for
    // these ids, and ExecuteAction does not go on to the fallback hook.
    for (zk_uint32 id : {17u, 67u, 68u, 115u}) t[id] = &FXBasicActions::NoOperation;
    t[1] = &FXSpawnActions::SpawnWithCurves;
    t[4] = &FXPatternActions::Cone;
    t[6] = &FXSpawnActions::SpawnWithSpeed;
    t[8] = &FXPatternActions::Disc;
    t[9] = &FXPatternActions::Rectangle;
    t[10] = &FXPatternActions::Sphere;
    t[11] = &FXSpawnActions::ResetSpawn;
    t[15] = &FXSpawnActions::FollowCurve;
    t[18] = &FXPatternActions::BoxFaces;
    t[25] = &FXPatternActions::EllipticCone;
    t[26] = &FXPatternActions::Pyramid;
    t[69] = &FXSpawnActions::RecordOffset;
    t[116] = &FXPatternActions::BoxFacesAlongPath;
    t[34] = &FXExtensionActions::RecordSpawn;
    t[35] = &FXPlacementActions::PlaceByOffset;
    t[36] = &FXPlacementActions::PlaceWithJitter;
    t[41] = &FXPlacementActions::DeleteWhenDrawn;
    t[46] = &FXPlacementActions::FollowParentMatrix;
    t[49] = &FXPlacementActions::TimedAction;
    t[51] = &FXPlacementActions::SetAttachmentMode;
    t[75] = &FXPlacementActions::PlayInstanceSound;
    t[80] = &FXPlacementActions::UpdateDeadline;
    t[81] = &FXPlacementActions::PlaySound;
    t[83] = &FXPlacementActions::SpawnFromList;
    t[86] = &FXPlacementActions::SpawnAlongVector;
    t[88] = &FXPlacementActions::MillisecondsWithJitter;
    t[100] = &FXPlacementActions::Divide;
    t[101] = &FXPlacementActions::Remainder;
    t[102] = &FXPlacementActions::RandomInteger;
    t[104] = &FXPlacementActions::QuadAction;
    t[106] = &FXPlacementActions::DetachAndSpawn;
    t[109] = &FXPlacementActions::MillisecondsFromSequence;
    t[112] = &FXPlacementActions::IntegerFromSequence;
    t[113] = &FXExtensionActions::SpawnWithRecord;
    t[118] = &FXPlacementActions::StoreWorldPosition;
    t[48] = &FXBasicActions::DeleteDescendants;
    t[52] = &FXBasicActions::RunWithEffect;
    t[54] = &FXBasicActions::RunLifeLimited;
    t[56] = &FXBasicActions::RunCountLimited;
    t[58] = &FXBasicActions::CreateRandomEffect8;
    t[79] = &FXBasicActions::CreateOneChild;
    t[87] = &FXBasicActions::CreateEffectList16;
    t[92] = &FXBasicActions::CreateEffectList32;
    t[93] = &FXBasicActions::CreateRandomEffect32;
    t[94] = &FXBasicActions::CreateRandomEffect16;
    t[95] = &FXBasicActions::CreateEffectList64;
    t[96] = &FXBasicActions::CreateRandomEffect64;
    t[98] = &FXBasicActions::FollowUpNewChildren;
    t[99] = &FXBasicActions::DeleteOwnChildren;
    t[103] = &FXBasicActions::RunSelected;
    t[110] = &FXBasicActions::ReadParamList;
    t[111] = &FXBasicActions::RunLifeLimitedBySequences;
    t[114] = &FXBasicActions::RunCountLimited;
    // Particle assembly, entity and control actions.
    for (zk_uint32 id : {3u, 20u, 40u, 43u, 59u, 61u, 107u}) t[id] = &FXClusterActions::ParticleAppearance;
    for (zk_uint32 id : {27u, 66u, 70u, 71u, 82u, 108u}) t[id] = &FXClusterActions::ClusterAppearance;
    for (zk_uint32 id : {28u, 29u, 30u, 31u, 32u, 33u, 45u, 117u}) t[id] = &FXClusterActions::ClusterEmitter;
    for (zk_uint32 id : {55u, 84u, 105u}) t[id] = &FXClusterActions::ClusterMovement;
    t[5] = &FXClusterActions::Delete;
    t[7] = &FXClusterActions::RandomAction8;
    t[12] = &FXClusterActions::AttachToParent;
    t[13] = &FXClusterActions::Detach;
    t[14] = &FXClusterActions::EffectList8;
    t[16] = &FXClusterActions::ActionList8;
    t[21] = &FXClusterActions::IntegerSum;
    t[22] = &FXClusterActions::IntegerBranch;
    t[23] = &FXClusterActions::TickBranch;
    t[24] = &FXClusterActions::PointLight;
    t[63] = &FXClusterActions::SetTotalTick;
    t[85] = &FXClusterActions::EffectList8;
    return t;
}

// Built at compile time, so the entries are in place before any dynamic initializer runs, and an
// id beyond the array in MakeTable fails to compile. It is not const because SetBasicActionHandler
// overwrites entries.
constinit Table table = MakeTable();
FXFallbackActionFunc fallback = nullptr;

// Sizes the fixed arrays in ChooseWeighted, so a caller must reject a larger count before calling
// it.
constexpr zk_int32 kMaxRandomCandidates = 64;
// Taken off the scaled draw before truncation, so a product that lands exactly on a whole number
// falls to the one below: with a total of 10, a draw of 0.5 gives 4, and a draw of 1.0 would give
// 9 and not 10.
constexpr zk_float64 kDrawEpsilon = 1.1920928955078125e-7;

// The weighted choice of both random choosers: candidate i is parameter i + 1, its weight element
// i of the integer array parameter 0. Weights past the array read 0; the action chooser also
// drops candidates past it. Falls back to the last candidate.
zk_int32 ChooseWeighted(FXParamList* params, FXEffectInstance* instance, zk_int32 count, bool actions) {
    const FXIntArrayParam* weights = GetActionParam<FXIntArrayParam>(params, 0);
    const zk_int32 weightCount = weights != nullptr ? weights->GetCount(instance) : 0;
    zk_int32 weight[kMaxRandomCandidates] = {};
    bool valid[kMaxRandomCandidates] = {};
    // Summed in 64 bits, since 64 weights of 32 bits can exceed a 32-bit total.
    zk_int64 total = 0;
    for (zk_int32 i = 0; i < count; ++i) {
        const FXCommandValue candidate =
            actions ? ReadActionParamAt(params, i + 1, instance) : ReadEffectParamAt(params, i + 1, instance);
        // An effect candidate past the weight array stays valid with weight 0, so the loop below
        // passes over it, but an action candidate there is invalid.
        valid[i] = candidate.id != 0 && (!actions || i < weightCount);
        weight[i] = i < weightCount ? weights->GetAt(instance, i) : 0;
        if (valid[i]) total += weight[i];
    }
    const zk_float32 u = GetThreadRandom()->GetFloat();
    // Scales the draw to the total weight. With weights 2, 0 and 3 the total is 5, and a draw of
    // 0.5 gives r = 2. Candidate 0 fails 2 < 2 and leaves r = 0, candidate 1 has no weight, and
    // candidate 2 passes 0 < 3, so index 2 is returned, which is parameter 3.
    zk_int64 r =
        static_cast<zk_int64>(std::trunc(static_cast<zk_float64>(u) * static_cast<zk_float64>(total) - kDrawEpsilon));
    for (zk_int32 i = 0; i < count; ++i) {
        // Invalid candidates added nothing to the total, so they must not use up any of r either.
        if (!valid[i]) continue;
        // The second test keeps a candidate without positive weight from being chosen when r is
        // below zero, which negative weights can cause.
        if (r < weight[i] && weight[i] > 0) return i;
        r -= weight[i];
    }
    // Reached, for example, when all weights are 0. The last candidate may itself name nothing, so
    // callers still have to cope with id 0.
    return count - 1;
}

}  // namespace FXBasicActionHandlerDetail

// The stand-by sequence is owned by this object and freed in the destructor. Without a manager the
// key storage is requested with a null allocator, and the key is written only once SetKeyCount has
// succeeded.
FXBasicActionHandler::FXBasicActionHandler(FXManager* manager, FXAdapter* adapter) : FXActionHandler(manager, adapter) {
    auto* standBy = new FXFloatSequenceParamReal();
    if (standBy != nullptr && standBy->SetKeyCount(1, manager != nullptr ? manager->GetAllocator() : nullptr))
        standBy->SetKey(0, 0.0f, 0.0f);
    m_standBy = standBy;
}

FXBasicActionHandler::~FXBasicActionHandler() { delete m_standBy; }

// Leaves the fallback hook alone, so false means just that the table has no entry and another
// handler may be offered the action. The id pointer is read unchecked and must not be null.
bool FXBasicActionHandler::HandleAction(const zk_uint32* actionId, FXEffectInstance* instance, FXParamList* params) {
    const zk_uint32 id = *actionId;
    if (id >= kBasicActionCount) return false;
    const FXActionHandlerFunc fn = FXBasicActionHandlerDetail::table[id];
    if (fn == nullptr) return false;
    fn(this, instance, params, nullptr);
    return true;
}

// The table goes first, so the hook cannot override a filled entry. The hook also receives ids
// beyond the table, and its own answer becomes the result; without a hook an unknown id gives
// false.
bool FXBasicActionHandler::ExecuteAction(zk_uint32 actionId, FXEffectInstance* instance, FXParamList* params,
                                         void* run) {
    if (actionId < kBasicActionCount) {
        if (const FXActionHandlerFunc fn = FXBasicActionHandlerDetail::table[actionId]) {
            fn(this, instance, params, run);
            return true;
        }
    }
    const FXFallbackActionFunc hook = FXBasicActionHandlerDetail::fallback;
    return hook != nullptr && hook(this, actionId, instance, params, run);
}

FXEffectInstance* FXBasicActionHandler::CreateChild(FXEffectInstance* parent, zk_uint32 key, FXParamList* params,
                                                    FXParamList* extra) {
    // Key 0 means that no effect is named, so callers can pass on an empty command value without
    // testing it first.
    if (key == 0 || GetManager() == nullptr) return nullptr;
    // The manager ignores its 32-bit word and a list pointer has no 32-bit form: 0 goes instead.
    (void)extra;
    return GetManager()->CreateInstance(static_cast<zk_int32>(key), params, nullptr, 0u, parent, false, 0, 0, true,
                                        true, true, nullptr, nullptr);
}

FXEffectInstance* FXBasicActionHandler::CreateRandomEffect(FXBasicActionHandler* self, FXEffectInstance* instance,
                                                           FXParamList* params, zk_int32 count) {
    // Must come before the choice, whose arrays hold 64 entries; a count of exactly 64 still
    // passes.
    if (count > FXBasicActionHandlerDetail::kMaxRandomCandidates)
        ZKKR::Panic("FXBasicActionHandler", 3343, "ランダム発生の候補は多すぎる");
    // Without its weight array the action chooses nothing.
    if (count <= 0 || GetActionParam<FXIntArrayParam>(params, 0) == nullptr) return nullptr;
    const zk_int32 i = FXBasicActionHandlerDetail::ChooseWeighted(params, instance, count, false);
    // The choice is a zero-based candidate index, and parameter 0 holds the weights, hence i + 1.
    // An empty choice has id 0 and ends as null in CreateChild.
    const FXCommandValue chosen = ReadEffectParamAt(params, i + 1, instance);
    return self->CreateChild(instance, chosen.id, chosen.params, chosen.extra);
}

zk_int32 FXBasicActionHandler::ExecuteRandomAction(FXBasicActionHandler* self, FXEffectInstance* instance,
                                                   FXParamList* params, zk_int32 count) {
    if (count > FXBasicActionHandlerDetail::kMaxRandomCandidates)
        ZKKR::Panic("FXBasicActionHandler", 3423, "ランダムアクションの候補は多すぎる");
    if (count <= 0 || GetActionParam<FXIntArrayParam>(params, 0) == nullptr) return 0;
    const zk_int32 i = FXBasicActionHandlerDetail::ChooseWeighted(params, instance, count, true);
    const FXCommandValue chosen = ReadActionParamAt(params, i + 1, instance);
    if (chosen.id == 0) return 0;
    // The table is tried first, and the manager's dispatch gets only ids it does not take. A
    // result of 0 therefore does not prove that nothing ran: the action may have gone through the
    // manager.
    if (self->HandleAction(&chosen.id, instance, chosen.params)) return 1;
    if (self->GetManager() != nullptr) self->GetManager()->DispatchAction(instance, chosen.id, chosen.params);
    return 0;
}

void FXBasicActionHandler::CreateEffectList(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params,
                                            zk_int32 last) {
    // The bound is inclusive: a last of 7 covers the eight parameters 0 to 7, and a negative last
    // creates nothing.
    for (zk_int32 i = 0; i <= last; ++i) {
        const FXParam* entry = GetActionParam<FXEffectParam>(params, i);
        if (entry == nullptr) continue;
        // The family test was made on the entry as stored, but the value comes from what it
        // resolves to for this instance. If that is null or of another family, the id is 0 and the
        // entry is skipped.
        const FXCommandValue effect = ReadEffectParam(entry->Resolve(instance), instance);
        // The returned child is not looked at, so one refused creation does not stop the rest of
        // the list.
        if (effect.id != 0) self->CreateChild(instance, effect.id, effect.params, effect.extra);
    }
}

namespace FXBasicActionHandlerDetail {

// Every run argument starts with its kind; read as bytes, whichever struct it is.
bool HasRunKind(const void* run, FXRunKind kind) {
    // A non-null argument must point to at least a whole FXRunKind. Copying the bytes avoids
    // reading through a struct type that may not be the real one; the callers cast only after the
    // kind has matched.
    if (run == nullptr) return false;
    FXRunKind stored;
    std::memcpy(&stored, run, sizeof(stored));
    return stored == kind;
}

}  // namespace FXBasicActionHandlerDetail

const FXRunRecord* GetRunRecord(const void* run) {
    return FXBasicActionHandlerDetail::HasRunKind(run, FXRunKind::kRecord) ? static_cast<const FXRunRecord*>(run)
                                                                             : nullptr;
}

// Null can mean no argument, an argument of another kind, or an effect argument whose pointer is
// itself null; a caller cannot tell these apart.
FXParam* GetRunEffect(const void* run) {
    return FXBasicActionHandlerDetail::HasRunKind(run, FXRunKind::kEffect) ? static_cast<const FXRunEffect*>(run)->effect
                                                                             : nullptr;
}

// Changes the table for all handler objects at once and takes no lock, so it must not run while
// actions are being dispatched. An emptied entry makes HandleAction answer false and sends
// ExecuteAction to the hook.
void SetBasicActionHandler(zk_uint32 actionId, FXActionHandlerFunc fn) {
    if (actionId >= kBasicActionCount)
        ZK_PANIC("SetBasicActionHandler: action id %u is outside the table of %u entries", actionId, kBasicActionCount);
    FXBasicActionHandlerDetail::table[actionId] = fn;
}

// Unlike the setter, it accepts an id outside the table and answers null, so a caller can probe
// any id.
FXActionHandlerFunc GetBasicActionHandler(zk_uint32 actionId) {
    return actionId < kBasicActionCount ? FXBasicActionHandlerDetail::table[actionId] : nullptr;
}

// There is a single hook, so a new one replaces the old; a caller that wants to restore the
// previous hook must fetch it first.
void SetFallbackActionHandler(FXFallbackActionFunc fn) { FXBasicActionHandlerDetail::fallback = fn; }

FXFallbackActionFunc GetFallbackActionHandler() { return FXBasicActionHandlerDetail::fallback; }

}  // namespace FFX
