// Stand-in for: effect framework adapter
// The framework's adapter until it lands: a table of definitions by key (LoadCreatableEffect finds
// them there and otherwise answers the fail flag it is given, clear by default), effect roots
// from the instance allocator, a load value (0.0 by default), and a per-frame update that steps,
// by the time step it is given, every instance whose status word is all ones. Asked to, it gives
// every key it has no definition for one of its own: one state, no actions, no transitions (the
// game's effect ids until the effect data loads). Everything else does nothing. Delete when the
// framework's adapter lands.
#pragma once

#include <map>
#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"

namespace FFX {

class FXObjectType;

class FXAdapterStandIn : public FXAdapter {
public:
    FXAdapterStandIn();
    ~FXAdapterStandIn() override;
    FXAdapterStandIn(const FXAdapterStandIn&) = delete;
    FXAdapterStandIn& operator=(const FXAdapterStandIn&) = delete;

    // Not owned; the definition must outlive the managers that cache it.
    void AddDefinition(FXObjectType* definition);
    void SetFailFlag(bool fail) { m_failFlag = fail; }
    // Keys without a definition get a one-state definition of their own (kept until the adapter
    // goes) instead of failing.
    void SetDefinesEveryKey(bool defines) { m_definesEveryKey = defines; }
    void SetLoadValue(zk_float32 value) { m_loadValue = value; }
    void SetTimeStep(zk_float32 seconds) { m_timeStep = seconds; }
    zk_int32 GetLoadRequests() const { return m_loadRequests; }
    zk_int32 GetReleaseRequests() const { return m_releaseRequests; }
    zk_int32 GetLiveRoots() const { return m_liveRoots; }
    zk_int32 GetWorldShifts() const { return m_worldShifts; }
    Matrix44 parentMatrix;
    // What GetDrawContext answers.
    void* drawContext = nullptr;
    zk_int32 pointLights = 0;
    FXInstanceEntity* lastPointLightEntity = nullptr;
    std::unique_ptr<FXPointLightRecord> lastPointLight;
    Matrix44 secondaryMatrix;

    bool LoadCreatableEffect(ZKKR::ZKAllocator* allocator, zk_int32 key, FXCreatableEffect** entryOut,
                             bool* failOut) override;
    void ReleaseCreatableEffect(zk_int32 key) override;
    // Keeps the last point light asked for (the record is only valid during the call).
    void CreatePointLight(FXInstanceEntity* entity, const FXPointLightRecord* record) override;
    bool OnTimedAction(FXInstanceEntity*, const FXTimedActionRecord*) override { return false; }
    void PlaySound(const FXSoundActionRecord*, const Vector4&) override {}
    void UpdateEffects(zk_uint32 frameValue, FXObjectRoot* firstRoot, FXManager* manager) override;
    void* GetDrawContext() override { return drawContext; }
    void NotifyEntity(FXInstanceEntity*, zk_int32, zk_int32) override { ++m_notifications; }
    FXObjectRoot* CreateEffectRoot(FXManager* manager) override;
    void ReleaseEffectRoot(FXObjectRoot* root) override;
    void OnQuadAction(FXInstanceEntity*, const FXQuadActionRecord*, bool) override {}
    void PlayInstanceSound(FXInstanceEntity*, const FXSoundActionRecord*) override {}
    zk_int32 GetDefaultRootValue() override { return m_defaultRootValue; }
    void OnWorldTransform(FXInstanceEntity*, const Matrix34&) override { ++m_worldShifts; }
    zk_float32 GetLoadValue() override { return m_loadValue; }
    void GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) override;

    zk_int32 GetNotifications() const { return m_notifications; }
    void SetDefaultRootValue(zk_int32 value) { m_defaultRootValue = value; }
    // Fails the next root creations (tests of creation failures).
    void SetRootCreationFails(bool fails) { m_rootCreationFails = fails; }

private:
    std::map<zk_int32, FXObjectType*> m_definitions;
    std::map<zk_int32, std::unique_ptr<FXObjectType>> m_ownDefinitions;
    bool m_failFlag = false;
    bool m_definesEveryKey = false;
    bool m_rootCreationFails = false;
    zk_float32 m_loadValue = 0.0f;
    zk_float32 m_timeStep = 1.0f / 30.0f;
    zk_int32 m_defaultRootValue = 0;
    zk_int32 m_loadRequests = 0;
    zk_int32 m_releaseRequests = 0;
    zk_int32 m_liveRoots = 0;
    zk_int32 m_worldShifts = 0;
    zk_int32 m_notifications = 0;
};

}  // namespace FFX
