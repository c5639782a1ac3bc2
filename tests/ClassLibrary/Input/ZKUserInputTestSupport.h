// A fresh input manager over an idle virtual device bank, for the input library's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "Platform/DInput/DInputTesting.h"

namespace ZKUserInputTestSupport {

class InputManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::dinput::testing::Reset();
        manager = std::make_unique<ZKUID::ZKUserInputManagerImpl>();
    }
    void TearDown() override {
        manager.reset();
        // The count is taken after the manager is destroyed, so anything above zero is an object
        // it failed to release.
        EXPECT_EQ(plat::dinput::testing::LiveObjectCount(), 0);
        plat::dinput::testing::Reset();
    }
    ZKUID::PadDevice* CreatePad(zk_int32 kind) {
        // The cast is unchecked, so the kind passed in must be one for which the manager creates a
        // PadDevice.
        return static_cast<ZKUID::PadDevice*>(manager->CreateDevice(kind));
    }
    static DIJOYSTATE RestingPad() {
        DIJOYSTATE state{};
        // DirectInput reports a centred hat as 0xFFFFFFFF; the zero left by the initialiser would
        // mean pushed straight up.
        for (DWORD& pov : state.rgdwPOV) pov = 0xFFFFFFFF;
        return state;
    }

    std::unique_ptr<ZKUID::ZKUserInputManagerImpl> manager;
};

}  // namespace ZKUserInputTestSupport
