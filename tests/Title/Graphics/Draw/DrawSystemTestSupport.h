// A framework draw system over a headless device, as the draw-system tests start it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "gtest/gtest.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/GX/GXDrawSceneManager.h"
#include "Title/Source/Graphics/Draw/RaveloDrawSystem.h"

namespace ZKTest {

// Makes a small windowed device current (the draw state's targets need one) and initialises
// system over it, replaying on the calling context; null, with system untouched, when the device
// cannot be made. The caller drops the device after finalising the system.
inline ZKGR::ZKDrawDevice* StartHeadlessDrawSystem(RaveloDrawSystem& system, GXDrawSceneManager& manager) {
    UseGraphicsAllocator(GetSystemHeapAllocator());
    ZKGR::ZKDrawDevice* device = MakeDrawDevice(GetSystemHeapAllocator(), SmallWindowedParams());
    if (device == nullptr) return nullptr;
    ZKGR::SetCurrentDrawDevice(device);
    RaveloDrawSystemServices services;
    services.device = device;
    services.temporaryAllocator = GetSystemHeapAllocator();
    services.drawSceneManager = &manager;
    services.multithreadedRendering = false;  // replay on the calling context unless a test asks
    system.SetServices(services);
    system.Initialize();
    return device;
}

// A context that takes every call, runs no device callback and gives recorded callbacks room for
// their blocks: enough for code that records into a context without drawing.
class ScratchContext : public IDrawContext {
public:
    void CallWithDeviceContext(DeviceContextFunction, void*, void*) override {}
    void* AllocScratch(zk_uint32 size, zk_uint32 alignment) override {
        return size <= sizeof(scratch) && alignment <= 16 ? scratch : nullptr;
    }
    zk_uintptr GetScratchMark() override { return 0; }
    void SetScratchMark(zk_uintptr) override {}
    alignas(16) unsigned char scratch[512];
};

// A test whose cases each run over their own headless draw system: SetUp starts it (and fails the
// case when no device can be made), TearDown finalises it and drops the device.
class HeadlessDrawSystemFixture : public ::testing::Test {
protected:
    HeadlessDrawSystemFixture() : m_manager(GetSystemHeapAllocator()), m_system(GetSystemHeapAllocator()) {}
    void SetUp() override {
        m_device = StartHeadlessDrawSystem(m_system, m_manager);
        ASSERT_NE(m_device, nullptr);
    }
    void TearDown() override {
        m_system.Finalize();
        ZKGR::SetCurrentDrawDevice(nullptr);
        DropDrawDevice(m_device);
        UseGraphicsAllocator(nullptr);
    }
    ZKGR::ZKDrawDevice* m_device = nullptr;
    GXDrawSceneManager m_manager;
    RaveloDrawSystem m_system;
};

}  // namespace ZKTest
