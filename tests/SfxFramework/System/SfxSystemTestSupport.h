// Test support for the Sfx system: binders that settle on cue, and a system initialised with the
// game's four binder paths and draw groups, stepped to the state a test needs.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEnvironment.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Parameters/FXParamRegistration.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "SfxFramework/Source/Resource/SfxResourceStandIn.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxSystemTestSupport {

// Binders whose load ends in the state a test gives by path (narrowed to ASCII); loading until
// then. A path can be marked as keeping a copy of its effects.
class CueBinders : public SfxBinderStandInAnswers {
public:
    CueBinders() { SetSfxBinderStandInAnswers(this); }
    ~CueBinders() override { SetSfxBinderStandInAnswers(nullptr); }
    zk_int32 GetFinalState(const zk_wchar* path) const override {
        auto at = finalStates.find(Narrow(path));
        return at != finalStates.end() ? at->second : fallback;
    }
    bool KeepsCopy(const zk_wchar* path) const override { return keepCopy.count(Narrow(path)) != 0; }
    static std::string Narrow(const zk_wchar* path) {
        std::string out;
        for (const zk_wchar* at = path; *at != 0; ++at) out.push_back(static_cast<char>(*at));
        return out;
    }
    std::map<std::string, zk_int32> finalStates;
    std::map<std::string, bool> keepCopy;
    zk_int32 fallback = SfxBinderResourceObject::kStateLoading;
};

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

// A system on the default heap, initialised with the game's record and its binders loaded; the
// library's environment is the system's for the test's length.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(FFX::IsSystemStarted());
        FFX::RegisterEffectLibraryModule();
        system = std::make_unique<SfxSystem>(ZKKR::GetDefaultHeap());
        ASSERT_TRUE(system->Initialize(GameRecord()));
        system->LoadBinders();
    }
    void TearDown() override {
        system.reset();
        EXPECT_FALSE(FFX::IsSystemStarted());
    }
    // Steps until running; every binder ends failed unless the test cued otherwise.
    void StepToRunning() {
        if (binders.fallback == SfxBinderResourceObject::kStateLoading) binders.fallback = SfxBinderResourceObject::kStateFailed;
        system->Step(0.0f);
        ASSERT_EQ(system->GetStateNumber(), 5);
    }
    CueBinders binders;
    std::unique_ptr<SfxSystem> system;
};

}  // namespace SfxSystemTestSupport
