/*
 * Builds movement objects in place inside the storage of an entity's extension B. Both actions
 * first gather curves and scales into an FXExtensionRecord. Action 34 then constructs the rotation
 * directly in the extension, while action 113 puts a spawn object and the rotation into one
 * allocated block and leaves a pair in the extension that owns it. The pair forwards each call to
 * both objects and frees the block when it is destroyed.
 */
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXExtensionActions.h"

#include <algorithm>
#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionMath.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionParamAccess.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXFrameworkRecords.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXSpawnActions.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXSequenceParams.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXMovementRotation.h"

namespace FFX {

// Both types are constructed inside extension B, so one that outgrows the default size stops the
// build instead of overrunning the storage.
static_assert(sizeof(FXMovementRotation) <= kDefaultExtensionBSize, "the rotation movement outgrows extension B");
static_assert(sizeof(FXSpawnObjectPair) <= kDefaultExtensionBSize, "the spawn object pair outgrows extension B");

namespace FXExtensionActionsDetail {

// Used for both allocating and freeing, so the two calls agree on the alignment.
constexpr zk_size_t kBlockAlignment = 16;

FXInstanceEntity* EntityWithExtensionB(FXEffectInstance* instance) {
    if (instance == nullptr) return nullptr;
    FXInstanceEntity* entity = instance->GetEntity();
    return entity != nullptr && entity->GetExtensionB() != nullptr ? entity : nullptr;
}

}  // namespace FXExtensionActionsDetail

// Both objects were constructed in place, so their destructors are called by hand. The block goes
// back last, because both objects live in it.
FXSpawnObjectPair::~FXSpawnObjectPair() {
    GetSpawnObject()->~FXMatrixFollower();
    m_record->~FXMatrixFollower();
    GetInstanceAllocator()->Free(m_block, m_size, FXExtensionActionsDetail::kBlockAlignment);
}

void FXSpawnObjectPair::Update(PosQuat* placement, const Matrix34& reference, FXEffectInstance* instance) {
    // Both calls share one placement pointer, so the rotation starts from whatever the spawn
    // object left there.
    GetSpawnObject()->Update(placement, reference, instance);
    m_record->Update(placement, reference, instance);
}

void FXSpawnObjectPair::OnModeChanged(const Matrix44& reference) {
    GetSpawnObject()->OnModeChanged(reference);
    m_record->OnModeChanged(reference);
}

void FXSpawnObjectPair::ApplyLocal(const Matrix34& m) {
    GetSpawnObject()->ApplyLocal(m);
    m_record->ApplyLocal(m);
}

// With p = 6 and flagIndex = 13, as action 113 calls it, P, Q, R come from entries 10, 6, 8 and
// their scales from 11, 7, 9.
FXExtensionRecord FillExtensionRecord(FXParamList* params, zk_int32 p, zk_int32 flagIndex,
                                      const FXEffectInstance* instance) {
    namespace D = FXExtensionActionsDetail;
    FXExtensionRecord record;
    record.params = params;
    record.curveP = ResolveFloatSequence(params, p + 4, instance);
    record.curveQ = ResolveFloatSequence(params, p, instance);
    record.curveR = ResolveFloatSequence(params, p + 2, instance);
    record.scaleP = ReadFloatNow(params, p + 5, instance);
    record.scaleQ = ReadFloatNow(params, p + 1, instance);
    record.scaleR = ReadFloatNow(params, p + 3, instance);
    // The flag entry is optional: a list of 13 entries has no index 13, so its flag is 0.
    const bool hasFlag = params != nullptr && params->count > flagIndex;
    record.flag = hasFlag && ReadIntParam(params, flagIndex, instance) != 0 ? 1 : 0;
    return record;
}

zk_size_t GetSpawnPairBlockSize(zk_size_t spawnSize) {
    // At least a multiple of 4, and enough for the rotation's own alignment behind the first object.
    constexpr zk_size_t align = std::max<zk_size_t>(4, alignof(FXMovementRotation));
    // Rounds up to the next multiple: with an alignment of 16, a spawn object of 50 bytes puts the
    // rotation at offset 64.
    return (spawnSize + align - 1) / align * align + sizeof(FXMovementRotation);
}

namespace FXExtensionActions {

zk_int32 RecordSpawn(FXBasicActionHandler*, FXEffectInstance* instance, FXParamList* params, void*) {
    FXInstanceEntity* entity = FXExtensionActionsDetail::EntityWithExtensionB(instance);
    if (entity == nullptr) return 0;
    const FXExtensionRecord record = FillExtensionRecord(params, 0, 6, instance);
    // The old spawn object is released before the new movement is constructed over the same
    // storage.
    ReleaseSpawnObject(entity);
    new (entity->GetExtensionB()) FXMovementRotation(instance, record);
    return 0;
}

zk_int32 SpawnWithRecord(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void*) {
    namespace D = FXExtensionActionsDetail;
    FXInstanceEntity* entity = D::EntityWithExtensionB(instance);
    // The size in use is checked at run time as well, before anything is allocated.
    if (entity == nullptr || GetExtensionBSize() < sizeof(FXSpawnObjectPair)) return 0;
    FXSpawnDescription d;
    Vector4 forward;
    GetForwardDirection(instance->local, &forward);
    const zk_float32 speed = ReadFloatNow(params, 0, instance);
    d.params = params;
    // The unit of travel is the instance's own forward axis: forward (0, 0, 1) at speed 3 gives
    // (0, 0, 3, 0).
    d.velocity = {forward.x * speed, forward.y * speed, forward.z * speed, 0.0f};
    d.curve1 = CurveOrStandBy(self, params, 1, instance);
    d.curve2 = ResolveFloatSequence(params, 2, instance);
    d.curve3 = CurveOrStandBy(self, params, 3, instance);
    d.startTick = instance->totalTick;
    // A negative count is treated as 0, and then the description keeps its default counts.
    const zk_int32 n = std::max(0, ReadIntParam(params, 4, instance));
    if (n > 0) {
        d.counts[0] = n;
        d.countSize = 1;
    }
    d.follow = 0;
    d.f = ReadFloatParam(params, 5, instance);
    const FXExtensionRecord record = FillExtensionRecord(params, 6, 13, instance);

    const zk_size_t spawnSize = GetSpawnObjectSize(d, instance);
    const zk_size_t blockSize = GetSpawnPairBlockSize(spawnSize);
    void* block = GetInstanceAllocator()->Allocate(blockSize, D::kBlockAlignment);
    // A failed allocation leaves before the install and release calls, so extension B keeps what
    // it held.
    if (block == nullptr) return 0;
    InstallSpawnObject(entity, block, d);
    // Counting back from the end gives the same rounded offset that GetSpawnPairBlockSize used.
    const zk_size_t recordOffset = blockSize - sizeof(FXMovementRotation);
    auto* recordObject = new (static_cast<unsigned char*>(block) + recordOffset) FXMovementRotation(instance, record);
    ReleaseSpawnObject(entity);
    FXMatrixFollower* held = entity->GetExtensionB();
    // The object in the extension must end its life before the pair takes over its bytes. The pair
    // keeps blockSize because freeing needs it.
    held->~FXMatrixFollower();
    new (held) FXSpawnObjectPair(block, recordObject, blockSize);
    return 0;
}

}  // namespace FXExtensionActions
}  // namespace FFX
