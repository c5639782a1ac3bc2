// Draw devices over the headless layer for tests of the graphics library: the layer's test state is
// reset, a counting allocator is the resource allocator (slots 0 and 1), and on teardown every
// block has gone back and the layer holds no more objects than before the test.
#pragma once

#include <gtest/gtest.h>

#include "Fixtures/HeadlessDrawDevice.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GraphicsTestSupport {

using ZKTest::CountingAllocator;
using ZKTest::SmallWindowedParams;

// No device until the test makes one (tests of the device itself).
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        m_liveBefore = plat::d3d9::testing::LiveObjectCount();
        ZKTest::UseGraphicsAllocator(&m_allocator);
    }

    void TearDown() override {
        ZKGR::SetCurrentDrawDevice(nullptr);
        DropDevice();
        ZKTest::UseGraphicsAllocator(nullptr);
        EXPECT_EQ(m_allocator.live, 0);
        EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), m_liveBefore);
    }

    // A device made as the draw system makes it, held by the fixture; null when Initialize fails
    // (the object is gone then).
    ZKGR::ZKDrawDevice* MakeDevice(const ZKGR::ZKDrawDeviceCreationParams& params) {
        DropDevice();
        m_device = ZKTest::MakeDrawDevice(&m_allocator, params);
        return m_device;
    }

    void DropDevice() { ZKTest::DropDrawDevice(m_device); }

    ZKKR::ZKAllocator* Allocator() { return &m_allocator; }
    ZKGR::ZKDrawDevice* Device() const { return m_device; }
    IDirect3DDevice9* Native() const { return m_device->GetD3DDevice(); }

    // A counted object of T on the device, made from the test allocator.
    template <class T>
    ZKGR::ZKGfxRefPtr<T> Make() {
        return ZKGR::ZKGfxRefPtr<T>(ZKGR::NewGfxObject<T>(&m_allocator, m_device, &m_allocator));
    }

    // The same with one reference the test drops itself (Unref), for tests of release order.
    template <class T>
    T* MakeHeld() {
        T* object = ZKGR::NewGfxObject<T>(&m_allocator, m_device, &m_allocator);
        object->AddRef();
        return object;
    }

    // Loses the device through the layer and lets the draw device reset it.
    void LoseAndReset() {
        plat::d3d9::testing::LoseDevice();
        plat::d3d9::testing::AllowReset();
        ASSERT_EQ(m_device->CheckDevice(), 0);
        ASSERT_EQ(Native()->TestCooperativeLevel(), D3D_OK);
    }

    CountingAllocator m_allocator;
    ZKGR::ZKDrawDevice* m_device = nullptr;
    zk_int32 m_liveBefore = 0;
};

// The small device, made current for the test's length. The test body must have let go of every
// layer object it made by its end.
class GraphicsDeviceTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        ASSERT_NE(MakeDevice(SmallWindowedParams()), nullptr);
        ZKGR::SetCurrentDrawDevice(m_device);
        m_liveWithDevice = plat::d3d9::testing::LiveObjectCount();
    }

    void TearDown() override {
        EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), m_liveWithDevice);
        GraphicsTest::TearDown();
    }

private:
    zk_int32 m_liveWithDevice = 0;
};

}  // namespace GraphicsTestSupport
