// The actions that put a rotation movement into extension B of an instance's entity: 34 alone,
// 113 behind a spawn object in one block from the instance allocator, held by a spawn object
// pair. Without extension B they do nothing. O(1) each; run on the thread that steps the instance.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXMatrixFollower.h"

namespace FFX {

struct FXExtensionRecord;

// Extension B's object of action 113: a block holding a spawn object at its start and a rotation
// movement behind it. Each operation goes to the spawn object first, then to the rotation; the
// pair destroys both in place and gives the block back to the instance allocator.
class FXSpawnObjectPair : public FXMatrixFollower {
public:
    // The block (size bytes, alignment 16, from the instance allocator) holds both objects already.
    FXSpawnObjectPair(void* block, FXMatrixFollower* record, zk_size_t size)
        : m_block(block), m_record(record), m_size(size) {}
    FXSpawnObjectPair(const FXSpawnObjectPair&) = delete;
    FXSpawnObjectPair& operator=(const FXSpawnObjectPair&) = delete;
    ~FXSpawnObjectPair() override;

    void Update(PosQuat* placement, const Matrix34& reference, FXEffectInstance* instance) override;
    void OnModeChanged(const Matrix44& reference) override;
    void ApplyLocal(const Matrix34& m) override;

    FXMatrixFollower* GetSpawnObject() const { return static_cast<FXMatrixFollower*>(m_block); }
    FXMatrixFollower* GetRecordObject() const { return m_record; }
    zk_size_t GetBlockSize() const { return m_size; }

private:
    void* m_block;
    FXMatrixFollower* m_record;
    zk_size_t m_size;
};

// Curves P, Q, R from the sequences of p + 4, p, p + 2; their scales from the float sequences of
// p + 5, p + 1, p + 3 at the instance's total tick; flag 1 when the list holds entry flagIndex and
// its integer is not 0.
FXExtensionRecord FillExtensionRecord(FXParamList* params, zk_int32 p, zk_int32 flagIndex,
                                      const FXEffectInstance* instance);
// The block action 113 allocates for a spawn object of spawnSize bytes: the spawn object rounded
// up so the rotation movement behind it is aligned, plus the rotation movement.
zk_size_t GetSpawnPairBlockSize(zk_size_t spawnSize);

namespace FXExtensionActions {

// 34: a rotation movement alone.
zk_int32 RecordSpawn(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);
// 113: a spawn object along the forward direction with a rotation movement.
zk_int32 SpawnWithRecord(FXBasicActionHandler* self, FXEffectInstance* instance, FXParamList* params, void* run);

}  // namespace FXExtensionActions
}  // namespace FFX
