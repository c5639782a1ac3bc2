// The adapter the Sfx system's manager hands the effect library: the framework's adapter with the
// Sfx system's parts, its effect roots (Sfx object roots on the root hooks, reading the system's
// view record) and the manager's set-up record. Main thread only; O(1) but the adapter's update.
#pragma once

#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"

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

class SfxFxAdapterLink : public SfxFxAdapterBase {
public:
    // resources: where effect definitions are found by id (the system's resource manager).
    SfxFxAdapterLink(SfxSystem* system, SfxFxResourceLookup* resources);

    void SetSetupRecord(const ManagerSetupRecord& record) { m_setup = record; }
    const ManagerSetupRecord& GetSetupRecord() const { return m_setup; }
    SfxSystem* GetSystem() const { return m_system; }

    FFX::FXObjectRoot* CreateEffectRoot(FFX::FXManager* manager) override;
    void ReleaseEffectRoot(FFX::FXObjectRoot* root) override;

protected:
    // The Sfx system's graphics resource manager.
    FX4CG::FXCGGraphicsResourceManager* CreateGraphicsResourceManager() override;

private:
    SfxSystem* m_system;
    ManagerSetupRecord m_setup;
};
