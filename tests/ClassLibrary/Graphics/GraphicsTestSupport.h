// Draw devices over the headless layer for tests of the graphics library: the layer's test state is
// reset, a counting allocator is the resource allocator (slots 0 and 1), and on teardown every
// block has gone back and the layer holds no more objects than before the test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "Fixtures/CappedAllocator.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace GraphicsTestSupport {

// Counts the blocks it hands out and takes back, so a test can see that everything went home.
class CountingAllocator : public ZKTest::CappedAllocator {
public:
    void* Allocate(zk_size_t size) override {
        void* block = CappedAllocator::Allocate(size);
        if (block != nullptr) ++live;
        return block;
    }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment) override {
        void* block = CappedAllocator::AllocateAligned(size, alignment);
        if (block != nullptr) ++live;
        return block;
    }
    void Free(void* block) override {
        if (block != nullptr) --live;
        CappedAllocator::Free(block);
    }
    std::atomic<zk_int32> live{0};
};

// The small windowed device most tests run on.
inline ZKGR::ZKDrawDeviceCreationParams SmallWindowedParams() {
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
    return params;
}

// No device until the test makes one (tests of the device itself).
class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        m_liveBefore = plat::d3d9::testing::LiveObjectCount();
        ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(&m_allocator);
        ZKGR::GraphicsAllocators::GetInstance()->SetAllocator1(&m_allocator);
    }

    void TearDown() override {
        ZKGR::SetCurrentDrawDevice(nullptr);
        DropDevice();
        ZKGR::GraphicsAllocators::GetInstance()->SetResourceAllocator(nullptr);
        ZKGR::GraphicsAllocators::GetInstance()->SetAllocator1(nullptr);
        EXPECT_EQ(m_allocator.live, 0);
        EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), m_liveBefore);
    }

    // A device made as the draw system makes it, held by the fixture; null when Initialize fails
    // (the object is gone then).
    ZKGR::ZKDrawDevice* MakeDevice(const ZKGR::ZKDrawDeviceCreationParams& params) {
        DropDevice();
        auto* factory = ZKGR::NewGfxObject<ZKGR::ZKSDObjectFactory>(&m_allocator, &m_allocator);
        m_device = ZKGR::NewGfxObject<ZKGR::ZKDrawDevice>(&m_allocator, factory);
        m_device->AddRef();
        if (!m_device->Initialize(params)) DropDevice();
        return m_device;
    }

    void DropDevice() {
        if (m_device != nullptr) m_device->Unref();
        m_device = nullptr;
    }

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
