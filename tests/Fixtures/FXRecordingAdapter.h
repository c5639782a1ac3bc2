// A recording adapter for the effect library's own tests, fuzz targets and benchmarks, which run
// the library without the effect framework: a table of definitions by key (LoadCreatableEffect finds
// them there and otherwise answers the fail flag it is given, clear by default), effect roots
// from the instance allocator, a load value (0.0 by default), and a per-frame update that steps,
// by the time step it is given, every instance whose status word is all ones. Asked to, it gives
// every key it has no definition for one of its own: one state, no actions, no transitions (the
// game's effect ids until the effect data loads). Everything else does nothing.
#pragma once

#include <map>
#include <memory>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapter.h"

namespace FFX {
class FXObjectType;
}

namespace FXTest {

class FXRecordingAdapter : public FFX::FXAdapter {
public:
    FXRecordingAdapter();
    ~FXRecordingAdapter() override;
    FXRecordingAdapter(const FXRecordingAdapter&) = delete;
    FXRecordingAdapter& operator=(const FXRecordingAdapter&) = delete;

    // Not owned; the definition must outlive the managers that cache it.
    void AddDefinition(FFX::FXObjectType* definition);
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
    FFX::FXInstanceEntity* lastPointLightEntity = nullptr;
    std::unique_ptr<FFX::FXPointLightRecord> lastPointLight;
    Matrix44 secondaryMatrix;

    bool LoadCreatableEffect(ZKKR::ZKAllocator* allocator, zk_int32 key, FFX::FXCreatableEffect** entryOut,
                             bool* failOut) override;
    void ReleaseCreatableEffect(zk_int32 key) override;
    // Keeps the last point light asked for (the record is only valid during the call).
    void CreatePointLight(FFX::FXInstanceEntity* entity, const FFX::FXPointLightRecord* record) override;
    bool OnTimedAction(FFX::FXInstanceEntity*, const FFX::FXTimedActionRecord*) override { return false; }
    void PlaySound(const FFX::FXSoundActionRecord*, const Vector4&) override {}
    void UpdateEffects(zk_uint32 frameValue, FFX::FXObjectRoot* firstRoot, FFX::FXManager* manager) override;
    void* GetDrawContext() override { return drawContext; }
    void NotifyEntity(FFX::FXInstanceEntity*, zk_int32, zk_int32) override { ++m_notifications; }
    FFX::FXObjectRoot* CreateEffectRoot(FFX::FXManager* manager) override;
    void ReleaseEffectRoot(FFX::FXObjectRoot* root) override;
    void OnQuadAction(FFX::FXInstanceEntity*, const FFX::FXQuadActionRecord*, bool) override {}
    void PlayInstanceSound(FFX::FXInstanceEntity*, const FFX::FXSoundActionRecord*) override {}
    zk_int32 GetDefaultRootValue() override { return m_defaultRootValue; }
    void OnWorldTransform(FFX::FXInstanceEntity*, const Matrix34&) override { ++m_worldShifts; }
    zk_float32 GetLoadValue() override { return m_loadValue; }
    void GetParentMatrices(const Matrix44** parentOut, const Matrix44** secondaryOut) override;

    zk_int32 GetNotifications() const { return m_notifications; }
    void SetDefaultRootValue(zk_int32 value) { m_defaultRootValue = value; }
    // Fails the next root creations (tests of creation failures).
    void SetRootCreationFails(bool fails) { m_rootCreationFails = fails; }

private:
    std::map<zk_int32, FFX::FXObjectType*> m_definitions;
    std::map<zk_int32, std::unique_ptr<FFX::FXObjectType>> m_ownDefinitions;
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

}  // namespace FXTest
