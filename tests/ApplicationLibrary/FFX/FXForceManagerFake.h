// A force manager for tests: one wind vector for every force group and one force point for every
// id, with the ids each query asked for. Current while it lives.
#pragma once

#include <vector>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXClusterKernels.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXForceManager.h"

namespace FXTestSupport {

class FakeForceManager final : public FFX::FXForceManager, public FFX::FXWindProvider {
public:
    FakeForceManager() { FFX::FXSetCurrentForceManager(this, this); }
    ~FakeForceManager() { FFX::FXSetCurrentForceManager(nullptr, nullptr); }
    FakeForceManager(const FakeForceManager&) = delete;
    FakeForceManager& operator=(const FakeForceManager&) = delete;

    Vector4 GetForceAt(const Vector4&, const zk_int32*, zk_int32) const override { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    Vector4 GetForceVector(zk_int32) const override { return wind; }
    Vector4 QueryWind() override { return wind; }
    const FFX::FXWindField* GetWindField(zk_int32 fieldId) override {
        fieldIds.push_back(fieldId);
        return hasField ? &field : nullptr;
    }
    const Vector4& GetWind(zk_int32 windId) override {
        windIds.push_back(windId);
        return wind;
    }

    Vector4 wind{0.0f, 0.0f, 0.0f, 0.0f};
    bool hasField = false;
    FFX::FXWindField field{{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0.0f};
    std::vector<zk_int32> windIds;
    std::vector<zk_int32> fieldIds;
};

}  // namespace FXTestSupport
