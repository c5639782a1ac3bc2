/*
 * Binds resources through the device's setters and checks that IsBound() follows: false before
 * binding, true while the resource sits in a slot, false again once the slot is cleared. Textures,
 * shaders, the vertex declaration, buffers and surfaces each go through their own setter. The
 * tests unbind what they bound before the final checks, so the same objects are seen in both
 * states.
 */
#include "ClassLibrary/Graphics/ZKGPUResource.h"

#include <gtest/gtest.h>

#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGPUResourceTest {

class ZKGPUResourceOnDevice : public GraphicsTestSupport::GraphicsDeviceTest {};

TEST_F(ZKGPUResourceOnDevice, TexturesAreBoundInAnyOfTheTwentySlots) {
    auto texture = Make<ZKGR::ZKTexture2D>();
    auto other = Make<ZKGR::ZKTexture2D>();
    ASSERT_TRUE(texture->Create(4, 4, 45, 1, nullptr));
    ASSERT_TRUE(other->Create(4, 4, 45, 1, nullptr));
    EXPECT_FALSE(texture->IsBound());
    // Slot 19 is the last of the twenty, counted from 0, so a search that stops early fails here.
    // Slot 0 below covers the other end.
    ASSERT_TRUE(Device()->SetTexture(19, texture.Get()));
    EXPECT_TRUE(texture->IsBound());
    EXPECT_TRUE(texture->IsBound(Device()));
    // Same size and format as the bound texture, so a match has to be by identity and not by
    // description.
    EXPECT_FALSE(other->IsBound());
    ASSERT_TRUE(Device()->SetTexture(0, other.Get()));
    EXPECT_TRUE(other->IsBound());
    Device()->SetTexture(19, nullptr);
    Device()->SetTexture(0, nullptr);
    EXPECT_FALSE(texture->IsBound());
    EXPECT_FALSE(other->IsBound());
    // The comparison's counted reference is given back.
    EXPECT_EQ(texture->GetRefCount(), 1);
}

TEST_F(ZKGPUResourceOnDevice, ShadersDeclarationsAndBuffersAreBoundOnlyInTheirOwnSlot) {
    // The smallest shader byte code: a 2.0 version token followed directly by the end token.
    const DWORD vertexCode[] = {D3DVS_VERSION(2, 0), 0x0000FFFFu};
    const DWORD pixelCode[] = {D3DPS_VERSION(2, 0), 0x0000FFFFu};
    const ZKGR::ZKVertexElement position = {0, 0, 2, D3DDECLUSAGE_POSITION, 0};
    auto current = Make<ZKGR::ZKPixelShader>();
    auto notCurrent = Make<ZKGR::ZKPixelShader>();
    auto vertexShader = Make<ZKGR::ZKVertexShader>();
    auto declaration = Make<ZKGR::ZKVertexDeclaration>();
    auto vertices = Make<ZKGR::ZKVertexBuffer>();
    auto indices = Make<ZKGR::ZKIndexBuffer>();
    ASSERT_TRUE(current->CreateFromByteCode(pixelCode, nullptr, 0));
    // Built from the same byte code as current, so only the object itself tells the two apart.
    ASSERT_TRUE(notCurrent->CreateFromByteCode(pixelCode, nullptr, 0));
    ASSERT_TRUE(vertexShader->CreateFromByteCode(vertexCode, nullptr, 0));
    ASSERT_TRUE(declaration->Create(&position, 1));
    ASSERT_TRUE(vertices->Create(48));
    ASSERT_TRUE(indices->Create(12, 0));

    const ZKGR::ZKGPUResource* all[] = {current.Get(),     notCurrent.Get(), vertexShader.Get(),
                                        declaration.Get(), vertices.Get(),   indices.Get()};
    for (const ZKGR::ZKGPUResource* resource : all) EXPECT_FALSE(resource->IsBound()) << resource->GetResourceType();

    ASSERT_TRUE(Device()->SetPixelShader(current.Get()));
    ASSERT_TRUE(Device()->SetVertexShader(vertexShader.Get()));
    ASSERT_TRUE(Device()->SetVertexDeclaration(declaration.Get()));
    // Stream 15 is the last of Direct3D 9's sixteen. With a stride of 12, the 48 bytes hold four
    // vertices.
    ASSERT_TRUE(Device()->SetStreamSource(15, vertices.Get(), 0, 12));
    ASSERT_TRUE(Device()->SetIndices(indices.Get()));
    EXPECT_TRUE(current->IsBound());
    EXPECT_FALSE(notCurrent->IsBound());
    EXPECT_TRUE(vertexShader->IsBound());
    EXPECT_TRUE(declaration->IsBound());
    EXPECT_TRUE(vertices->IsBound());
    EXPECT_TRUE(indices->IsBound());

    Device()->UnbindAll();
    for (const ZKGR::ZKGPUResource* resource : all) EXPECT_FALSE(resource->IsBound()) << resource->GetResourceType();
}

TEST_F(ZKGPUResourceOnDevice, SurfacesAreBoundAsTargetsOrDepth) {
    ZKGR::ZKSurface* backBuffer = Device()->GetBackBufferSurface();
    ASSERT_NE(backBuffer, nullptr);
    // Nothing in this test sets a target: a Direct3D 9 device starts with its back buffer as
    // render target 0.
    EXPECT_TRUE(backBuffer->IsBound());
    ZKGR::ZKSurface* depth = Device()->GetDepthSurface();
    // A device without a depth surface skips this half, and the test still passes.
    if (depth != nullptr) {
        ASSERT_TRUE(Device()->SetDepthStencilSurface(depth));
        EXPECT_TRUE(depth->IsBound());
        ASSERT_TRUE(Device()->SetDepthStencilSurface(nullptr));
        EXPECT_FALSE(depth->IsBound());
    }
    // No device, no binding.
    ZKGR::ZKVertexDeclaration detached;
    EXPECT_FALSE(detached.IsBound());
    EXPECT_FALSE(detached.IsBound(nullptr));
}

}  // namespace ZKGPUResourceTest
