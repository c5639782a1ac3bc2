// Shared scaffolding of the draw tests that run filters and draw states on the headless device: a
// fixture holding the small windowed device over a counting allocator, the program objects the
// recording service fakes hand out by name, and the narrowing of the wide program names they get.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace ZKTest {

// The wide program name as plain text (the names the filters ask for are ASCII).
inline std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

// A fresh program object for the name, so a test can tell bound programs apart: a vertex program
// for a ".vpo" name, a pixel program otherwise. The caller takes the object's first reference.
inline ZKGR::ZKShader* MakeNamedProgram(ZKKR::ZKAllocator* allocator, ZKGR::ZKDrawDevice* device,
                                        const std::string& name) {
    if (name.size() > 4 && name.substr(name.size() - 4) == ".vpo")
        return ZKGR::NewGfxObject<ZKGR::ZKVertexShader>(allocator, device, allocator);
    return ZKGR::NewGfxObject<ZKGR::ZKPixelShader>(allocator, device, allocator);
}

// The small windowed device, made current for the test, with every graphics block from a counting
// allocator that must have them all back at the end. A fixture that adds its own set-up calls
// SetUp first and stops on a fatal failure; its TearDown lets go of its objects, then calls this
// one.
class HeadlessDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        UseGraphicsAllocator(&m_allocator);
        m_device = MakeDrawDevice(&m_allocator, SmallWindowedParams());
        ASSERT_NE(m_device, nullptr);
        ZKGR::SetCurrentDrawDevice(m_device);
    }
    void TearDown() override {
        ZKGR::SetCurrentDrawDevice(nullptr);
        DropDrawDevice(m_device);
        UseGraphicsAllocator(nullptr);
        EXPECT_EQ(m_allocator.live, 0);
    }

    CountingAllocator m_allocator;
    ZKGR::ZKDrawDevice* m_device = nullptr;
};

}  // namespace ZKTest
