// What the character AI's stood-in parts were asked, by part: the memory's sight tests, in order. The first GetChrAiPartsStandInControl installs the control as the parts' recorder (a test
// calls it before the parts are asked); a part's record goes with it.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Game/Character/Ai/ChrAiNavimeshStepFake.h"

struct ChrAiSightTest {
    Vector4 from = {0.0f, 0.0f, 0.0f, 0.0f};
    const CharacterCtrl* target = nullptr;
};

struct ChrAiPartsStandInControl final : ChrAiPartsStandInRecorder {
    std::map<const void*, std::vector<ChrAiSightTest>> sightTests;

    void OnSightTest(const ChrAiMemory* memory, const Vector4& from, const CharacterCtrl* target) override {
        sightTests[memory].push_back({from, target});
    }
    void OnDestroyed(const void* part) override {
        sightTests.erase(part);
    }
};

inline ChrAiPartsStandInControl& GetChrAiPartsStandInControl() {
    static ChrAiPartsStandInControl control;
    static const bool registered = (SetChrAiPartsStandInRecorder(&control), true);
    (void)registered;
    return control;
}

inline std::vector<ChrAiSightTest>& ChrAiSightTestsOf(const ChrAiMemory* memory) {
    return GetChrAiPartsStandInControl().sightTests[memory];
}
