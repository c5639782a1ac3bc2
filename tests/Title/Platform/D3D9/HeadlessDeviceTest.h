// Shared set-up of the helper-library tests: a fresh layer and a headless device of the size the
// test asks for; at the end both objects let go of their last reference and nothing is left alive.
#pragma once

#include <gtest/gtest.h>

#include "Fixtures/HeadlessDevice.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace HeadlessDeviceTestSupport {

class HeadlessDeviceTest : public ::testing::Test {
protected:
    HeadlessDeviceTest(UINT width, UINT height, bool depthStencil)
        : m_width(width), m_height(height), m_depthStencil(depthStencil) {}

    void SetUp() override {
        plat::d3d9::testing::Reset();
        ASSERT_EQ(ZKTest::CreateHeadlessDevice(m_width, m_height, m_depthStencil, &m_d3d, &m_device), D3D_OK);
    }
    void TearDown() override {
        if (m_device != nullptr) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_d3d != nullptr) {
            EXPECT_EQ(m_d3d->Release(), 0u);
        }
        EXPECT_EQ(plat::d3d9::testing::LiveObjectCount(), 0);
        plat::d3d9::testing::Reset();
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;

private:
    UINT m_width;
    UINT m_height;
    bool m_depthStencil;
};

}  // namespace HeadlessDeviceTestSupport
