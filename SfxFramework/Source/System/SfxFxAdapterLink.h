// The adapter the effect manager hands the effect library until the framework's own adapter takes
// its place: the library's adapter stand-in (definitions for every id, per-frame stepping), with
// the framework's parts that the manager and the Sfx system need: Sfx object roots on the root
// hooks, the four camera matrices, and the manager's set-up record. Main thread only; O(1) but
// the library's update.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXAdapterStandIn.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class SfxSystem;

// The fourteen words the effect manager fills for its adapter at set-up. Words 6 and 7 hold
// pointers (the default shader context and the library manager), so they widen to 64 bits here,
// in field order.
struct ManagerSetupRecord {
    zk_int32 word0 = 10000;
    zk_int32 drawGroups[5] = {0, 0, 0, 0, 0};  // words 1-5
    void* defaultShaderContext = nullptr;      // word 6
    void* libraryManager = nullptr;            // word 7
    zk_int32 word8 = 3;
    zk_int32 word9 = 2;
    zk_int32 word10 = 0;
    zk_int32 word11 = 0;
    zk_int32 word12 = 0;
    zk_int32 word13 = 0;
};

class SfxFxAdapterLink : public FFX::FXAdapterStandIn {
public:
    explicit SfxFxAdapterLink(SfxSystem* system);

    // Index 0 to 3; any other index changes nothing.
    void SetCameraMatrix(const Matrix44& matrix, zk_int32 index);
    // Camera matrix 0.
    const Matrix44& GetCameraMatrix() const { return m_cameras[0]; }
    void SetUp(const ManagerSetupRecord& record) { m_setup = record; }
    const ManagerSetupRecord& GetSetupRecord() const { return m_setup; }
    SfxSystem* GetSystem() const { return m_system; }

    FFX::FXObjectRoot* CreateEffectRoot(FFX::FXManager* manager) override;
    void ReleaseEffectRoot(FFX::FXObjectRoot* root) override;

private:
    SfxSystem* m_system;
    Matrix44 m_cameras[4];
    ManagerSetupRecord m_setup;
};
