// What the character AI's stood-in parts were asked, by part: the navigation controller's counted
// tests and step tests (with the answers a test scripts for them), the memory's sight tests, in
// order. The first GetChrAiPartsStandInControl installs the control as the parts' recorder (a test
// calls it before the parts are asked); a part's record goes with it.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"

struct ChrAiNavigationRecord {
    zk_int32 triangleSearches = 0;
};

// The navigation controller's step tests: the answers scripted by call number (an unscripted call
// answers the controller's default) and each call's step and length.
struct ChrAiStepTest {
    Vector4 step = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 length = 0.0f;
};
struct ChrAiStepRecord {
    std::vector<bool> stepClearScript;
    std::vector<bool> stepOnMeshScript;
    std::vector<ChrAiStepTest> stepClearTests;
    std::vector<ChrAiStepTest> stepOnMeshTests;
};

struct ChrAiSightTest {
    Vector4 from = {0.0f, 0.0f, 0.0f, 0.0f};
    const CharacterCtrl* target = nullptr;
};

struct ChrAiPartsStandInControl final : ChrAiPartsStandInRecorder {
    std::map<const void*, ChrAiNavigationRecord> navigation;
    std::map<const void*, ChrAiStepRecord> steps;
    std::map<const void*, std::vector<ChrAiSightTest>> sightTests;

    void OnNavigationTest(const ChrAiNavimeshCtrl* nav, NavigationTest test) override {
        ChrAiNavigationRecord& record = navigation[nav];
        switch (test) {
            case NavigationTest::kTriangleSearch: ++record.triangleSearches; break;
        }
    }
    bool OnStepTest(const ChrAiNavimeshCtrl* nav, bool onMesh, const Vector4& step, zk_float32 length,
                    bool fallback) override {
        ChrAiStepRecord& record = steps[nav];
        std::vector<ChrAiStepTest>& tests = onMesh ? record.stepOnMeshTests : record.stepClearTests;
        const std::vector<bool>& script = onMesh ? record.stepOnMeshScript : record.stepClearScript;
        const std::size_t taken = tests.size();
        tests.push_back({step, length});
        return taken < script.size() ? script[taken] : fallback;
    }
    void OnSightTest(const ChrAiMemory* memory, const Vector4& from, const CharacterCtrl* target) override {
        sightTests[memory].push_back({from, target});
    }
    void OnDestroyed(const void* part) override {
        navigation.erase(part);
        steps.erase(part);
        sightTests.erase(part);
    }
};

inline ChrAiPartsStandInControl& GetChrAiPartsStandInControl() {
    static ChrAiPartsStandInControl control;
    static const bool registered = (SetChrAiPartsStandInRecorder(&control), true);
    (void)registered;
    return control;
}

inline ChrAiNavigationRecord& ChrAiNavigationRecordOf(const ChrAiNavimeshCtrl* nav) {
    return GetChrAiPartsStandInControl().navigation[nav];
}
inline ChrAiStepRecord& ChrAiStepRecordOf(const ChrAiNavimeshCtrl* nav) { return GetChrAiPartsStandInControl().steps[nav]; }
inline std::vector<ChrAiSightTest>& ChrAiSightTestsOf(const ChrAiMemory* memory) {
    return GetChrAiPartsStandInControl().sightTests[memory];
}
