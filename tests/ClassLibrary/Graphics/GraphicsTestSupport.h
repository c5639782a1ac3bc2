// A draw device over the headless layer for tests of device objects: the layer's test state is
// reset, a test heap is the resource allocator, and the device is current for the test's length.
// On teardown every layer object the test made must be gone, and once the device goes the heap
// must be empty and the layer back to its count before the test.
#pragma once

#include <gtest/gtest.h>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GraphicsTestSupport {

class GraphicsDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        m_liveBefore = plat::d3d9::testing::LiveObjectCount();
        ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(m_heap.get());
        ZKKR::ZKAllocator* allocator = m_heap.get();
        m_factory.Reset(ZKGR::NewGfxObject<ZKGR::ZKSDObjectFactory>(allocator, allocator));
        m_device.Reset(ZKGR::NewGfxObject<ZKGR::ZKDrawDevice>(allocator, m_factory.Get()));
        ASSERT_TRUE(m_device);
        ZKGR::ZKDrawDeviceCreationParams params{};
        params.width = 64;
        params.height = 64;
        params.backBufferFormat = 6;  // A8R8G8B8
        params.depthFormat = 17;      // D24S8
        params.presentIntervalType = 1;
        params.backBufferCount = 1;
        params.behaviourFlags = 2;  // hardware vertex processing
        params.swapEffect = 1;
        params.windowed = 1;
        params.autoDepthBuffer = 1;
        ASSERT_TRUE(m_device->Initialize(params));
        ZKGR::SetCurrentDrawDevice(m_device.Get());
        m_liveWithDevice = plat::d3d9::testing::LiveObjectCount();
    }

    void TearDown() override {
        // The objects of the test body are released by now, and then the device takes its own.
        EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), m_liveWithDevice);
        ZKGR::SetCurrentDrawDevice(nullptr);
        m_device.Reset(nullptr);
        m_factory.Reset(nullptr);
        ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(nullptr);
        EXPECT_EQ(m_heap->GetAllocatedBlockCount(), 0u);
        EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), m_liveBefore);
    }

    ZKKR::ZKAllocator* Allocator() { return m_heap.get(); }
    ZKGR::ZKDrawDevice* Device() { return m_device.Get(); }

    // A counted object of T on this device, made from the test heap.
    template <class T>
    ZKGR::ZKGfxRefPtr<T> Make() {
        return ZKGR::ZKGfxRefPtr<T>(ZKGR::NewGfxObject<T>(Allocator(), Device(), Allocator()));
    }

private:
    ZKTest::SharedBufferHeap m_heap{1u << 20, 5210};
    ZKGR::ZKGfxRefPtr<ZKGR::ZKSDObjectFactory> m_factory;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKDrawDevice> m_device;
    int m_liveBefore = 0;
    int m_liveWithDevice = 0;
};

}  // namespace GraphicsTestSupport
