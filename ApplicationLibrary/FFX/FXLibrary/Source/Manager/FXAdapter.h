// The interface through which the effect library reaches the effect framework and the game. The
// framework derives its adapter from it; the library implements the defaults of GetLoadValue,
// SetLocalPosQuat, SetParentMatrix and GetParentMatrix. Only UpdateEffects may run effect work
// off the main thread.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

class FXCreatableEffect;
class FXInstanceEntity;
class FXManager;
class FXObjectRoot;
struct FXParamList;
struct FXPointLightRecord;
struct FXQuadActionRecord;
struct FXSoundActionRecord;
struct FXTimedActionRecord;

class FXAdapter {
public:
    virtual ~FXAdapter() = default;
    // True with the entry for a known key; otherwise failOut says whether to give up now (true)
    // or to cache an invalid entry (false).
    virtual bool LoadCreatableEffect(ZKKR::ZKAllocator* allocator, zk_int32 key, FXCreatableEffect** entryOut,
                                     bool* failOut) = 0;
    virtual void ReleaseCreatableEffect(zk_int32 key) = 0;
    virtual void CreatePointLight(FXInstanceEntity* entity, const FXPointLightRecord* record) = 0;
    virtual bool OnTimedAction(FXInstanceEntity* entity, const FXTimedActionRecord* record) = 0;
    virtual void PlaySound(const FXSoundActionRecord* record, const Vector4& worldPosition) = 0;
    // Runs every instance of every effect root reachable from firstRoot for this frame.
    virtual void UpdateEffects(zk_uint32 frameValue, FXObjectRoot* firstRoot, FXManager* manager) = 0;
    virtual void* GetDrawContext() = 0;
    virtual void NotifyEntity(FXInstanceEntity* entity, zk_int32 a, zk_int32 b) = 0;
    // A constructed effect root, or null (the creation fails).
    virtual FXObjectRoot* CreateEffectRoot(FXManager* manager) = 0;
    virtual void ReleaseEffectRoot(FXObjectRoot* root) = 0;
    virtual void OnQuadAction(FXInstanceEntity* entity, const FXQuadActionRecord* record, bool flag) = 0;
    virtual void PlayInstanceSound(FXInstanceEntity* entity, const FXSoundActionRecord* record) = 0;
    // The root value of a creation that passes 0.
    virtual zk_int32 GetDefaultRootValue() = 0;
    virtual void OnWorldTransform(FXInstanceEntity* entity, const Matrix34& m) = 0;
    // The value the groups' ratio curves are read at.
    virtual zk_float32 GetLoadValue() { return 0.0f; }
    // The entity's SetPlacement.
    virtual void SetLocalPosQuat(FXInstanceEntity* entity, const PosQuat& placement);
    // Makes the instance follow the parent matrix through a parent-matrix follower in extension B.
    virtual void SetParentMatrix(FXInstanceEntity* entity, bool followRotation, bool useStoredLocal,
                                 const FXParamList* params);
    // The first output of GetParentMatrices.
    virtual const Matrix44* GetParentMatrix();
    virtual void GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) = 0;
};

}  // namespace FFX
