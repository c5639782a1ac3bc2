// What the character AI's stood-in parts were asked, by part: the navigation controller's counted
// tests, the memory's sight tests, in
// order. The first GetChrAiPartsStandInControl installs the control as the parts' recorder (a test
// calls it before the parts are asked); a part's record goes with it.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"

struct ChrAiNavigationRecord {
    zk_int32 triangleSearches = 0;
};

struct ChrAiSightTest {
    Vector4 from = {0.0f, 0.0f, 0.0f, 0.0f};
    const CharacterCtrl* target = nullptr;
};

struct ChrAiPartsStandInControl final : ChrAiPartsStandInRecorder {
    std::map<const void*, ChrAiNavigationRecord> navigation;
    std::map<const void*, std::vector<ChrAiSightTest>> sightTests;

    void OnNavigationTest(const ChrAiNavimeshCtrl* nav, NavigationTest test) override {
        ChrAiNavigationRecord& record = navigation[nav];
        switch (test) {
            case NavigationTest::kTriangleSearch: ++record.triangleSearches; break;
        }
    }
    void OnSightTest(const ChrAiMemory* memory, const Vector4& from, const CharacterCtrl* target) override {
        sightTests[memory].push_back({from, target});
    }
    void OnDestroyed(const void* part) override {
        navigation.erase(part);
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
inline std::vector<ChrAiSightTest>& ChrAiSightTestsOf(const ChrAiMemory* memory) {
    return GetChrAiPartsStandInControl().sightTests[memory];
}
