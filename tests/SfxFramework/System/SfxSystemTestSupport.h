// Test support for the Sfx system: a system initialised with the game's four binder paths and draw
// groups, binders whose loads the test ends as a read would, and one-state effects held for the ids
// the tests create, stepped to the state a test needs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/SfxEffectResourceImages.h"
#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"
#include "SfxFramework/Source/Resource/SfxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxSystemTestSupport {

inline const zk_wchar* const kEffectPaths[3] = {u"title:/sfx/sfxcommon.ffxbnd", u"title:/sfx/sfx9999.ffxbnd.dcx",
                                                u"title:/sfx/sfx9999res.ffxbnd"};
inline const zk_wchar* const kShaderPaths[1] = {u"title:/shader/SfxShader.bnd"};

inline SfxSystemStartRecord GameRecord() {
    SfxSystemStartRecord record;
    record.effectPaths = kEffectPaths;
    record.shaderPaths = kShaderPaths;
    record.effectPathCount = 3;
    record.shaderPathCount = 1;
    static constexpr zk_int32 kGroups[8] = {39, 40, 54, 38, 44, 49, 27, 34};
    for (zk_int32 i = 0; i < 8; ++i) record.renderLayers[i] = kGroups[i];
    return record;
}

// Ends a binder's load as the read's completion would: the image (if any) through OnFileRead,
// then the state.
inline void SettleBinder(SfxBinderResourceObject* binder, ResourceLoadState state, const ZKTest::Bytes* image = nullptr) {
    if (image != nullptr) binder->OnFileRead(const_cast<zk_uint8*>(image->data()), static_cast<zk_uint32>(image->size()));
    binder->SetLoadState(state);
}

// Without a file loading service a binder's read cannot start and its load fails at once; this
// issues the load first and leaves it pending, as a read on its way would.
inline void KeepBinderLoading(SfxBinderResourceObject* binder) {
    binder->RequestLoad();
    binder->SetLoadState(kResourceLoadRequested);
}

// The effect ids the system tests create, held outside the binders.
inline const std::vector<zk_int32>& HeldEffectIds() {
    static const std::vector<zk_int32> ids = {1, 2, 3, 4, 5, 7, 10, 11, 12, 100, 200, 201, 202, 300, 301};
    return ids;
}

// A system on the default heap, initialised with the game's record and its binders made, with
// the tests' effects held; the library's environment is the system's for the test's length.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(FFX::IsSystemStarted());
        FFX::RegisterEffectLibraryModule();
        system = std::make_unique<SfxSystem>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(system->Initialize(GameRecord()));
        system->LoadBinders();
        for (zk_int32 id : HeldEffectIds()) ASSERT_TRUE(effects.Add(*system, id));
    }
    void TearDown() override {
        effects.Clear();
        system.reset();
        EXPECT_FALSE(FFX::IsSystemStarted());
    }
    // Steps until running; every binder whose load has not ended fails.
    void StepToRunning() {
        system->Step(0.0f);
        for (zk_int32 i = 0; i < system->GetBinderCount(); ++i) {
            SfxBinderResourceObject* binder = system->GetBinder(i);
            if (binder->GetLoadState() != kResourceLoadLoaded && binder->GetLoadState() != kResourceLoadFailed)
                SettleBinder(binder, kResourceLoadFailed);
        }
        system->Step(0.0f);
        ASSERT_EQ(system->GetStateNumber(), 5);
    }
    ZKTest::SfxHeldEffects effects;
    std::unique_ptr<SfxSystem> system;
};

}  // namespace SfxSystemTestSupport
