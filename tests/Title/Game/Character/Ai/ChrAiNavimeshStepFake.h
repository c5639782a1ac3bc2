// A path follower whose two step tests (straight move, point ahead reachable) answer what a test
// scripts, by call number, else the default, and record each call's step and length, and which
// counts its triangle searches; put in place of an AI's follower by InstallIn, for tests whose
// cases the mesh cannot lay out.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"

struct ChrAiStepTest {
    Vector4 step = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_float32 length = 0.0f;
};
struct ChrAiStepRecord {
    std::vector<bool> stepClearScript;
    std::vector<bool> stepOnMeshScript;
    std::vector<ChrAiStepTest> stepClearTests;
    std::vector<ChrAiStepTest> stepOnMeshTests;
    bool clearDefault = true;
    bool onMeshDefault = true;
    zk_int32 triangleSearches = 0;
};

namespace ZKTest {

struct ChrAiNavimeshStepFake final : ChrAiNavimeshCtrl {
    bool CanMoveStraight(const Vector4& direction, zk_float32 distance) const override {
        return Answer(record.stepClearTests, record.stepClearScript, direction, distance, record.clearDefault);
    }
    bool CanReachPointAhead(const Vector4& direction, zk_float32 distance) override {
        return Answer(record.stepOnMeshTests, record.stepOnMeshScript, direction, distance, record.onMeshDefault);
    }
    zk_int32 FindTriangleUnder(const Vector4& from, const Vector4& vector) override {
        ++record.triangleSearches;
        return ChrAiNavimeshCtrl::FindTriangleUnder(from, vector);
    }
    zk_int32 FindNearestTriangle(const Vector4& point, zk_float32 radius, zk_uint32 bits, zk_int32 mode) override {
        ++record.triangleSearches;
        return ChrAiNavimeshCtrl::FindNearestTriangle(point, radius, bits, mode);
    }
    bool Answer(std::vector<ChrAiStepTest>& tests, const std::vector<bool>& script, const Vector4& step,
                zk_float32 length, bool fallback) const {
        const std::size_t taken = tests.size();
        tests.push_back({step, length});
        return taken < script.size() ? script[taken] : fallback;
    }
    static ChrAiNavimeshStepFake& InstallIn(ChrAi& ai) {
        auto fake = std::make_unique<ChrAiNavimeshStepFake>();
        ChrAiNavimeshStepFake& out = *fake;
        ai.navimeshCtrl = std::move(fake);
        return out;
    }
    mutable ChrAiStepRecord record;
};

}  // namespace ZKTest

// The record of the AI's follower, which must be the fake: a test asking for another's is broken.
inline ChrAiStepRecord& ChrAiStepRecordOf(const ChrAiNavimeshCtrl* nav) {
    const auto* fake = dynamic_cast<const ZKTest::ChrAiNavimeshStepFake*>(nav);
    if (fake == nullptr) std::abort();
    return fake->record;
}
