// Cube-environment light maps for map tests: a game in play over a draw device of the headless
// layer (the cubes live on it), a cube light map whose six faces are one colour, and an area of
// the map manager's table whose light-map bank and collision builder the test hands in.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Hit/MapAreaHitBuilder.h"
#include "Title/Source/Game/Map/Environment/MapCubeEnvLightMapBank.h"

namespace MapCubeLightMapTestSupport {

// The game test with a current draw device made before the game and dropped after it.
class GameDeviceTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        plat::d3d9::testing::Reset();
        ZKTest::UseGraphicsAllocator(ZKKR::GetDefaultHeap());
        device = ZKTest::MakeDrawDevice(ZKKR::GetDefaultHeap(), ZKTest::SmallWindowedParams());
        ASSERT_NE(device, nullptr);
        ZKGR::SetCurrentDrawDevice(device);
        GameTest::SetUp();
    }
    void TearDown() override {
        GameTest::TearDown();
        ZKGR::SetCurrentDrawDevice(nullptr);
        ZKTest::DropDrawDevice(device);
        ZKTest::UseGraphicsAllocator(nullptr);
    }

    ZKGR::ZKDrawDevice* device = nullptr;
};

// A cube texture holder over a 2 x 2 cube of format 45 (A8R8G8B8) whose every texel is the word.
// The holder keeps its own reference (a release never destroys it): it must outlive whatever
// else holds one, a bank or a binder.
struct CubeLightMap {
    CubeLightMap(ZKGR::ZKDrawDevice* device, zk_uint32 texel) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTextureCube> cube(ZKGR::NewGfxObject<ZKGR::ZKTextureCube>(heap, device, heap));
        if (!cube || !cube->Create(2, 45, 1, nullptr)) return;
        for (zk_uint32 face = 0; face < 6; ++face) {
            D3DLOCKED_RECT locked{};
            const auto which = static_cast<D3DCUBEMAP_FACES>(face);
            if (cube->GetNativeTexture()->LockRect(which, 0, &locked, nullptr, 0) != D3D_OK) return;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    std::memcpy(static_cast<zk_uint8*>(locked.pBits) + y * locked.Pitch + x * 4, &texel, 4);
            cube->GetNativeTexture()->UnlockRect(which, 0);
        }
        holder.SetTexture(cube.Get());
    }
    ZKGR::ZKTextureCube* Cube() const { return holder.GetTextureCube(); }

    TextureCube holder{nullptr};
};

// An area whose light-map bank and collision builder the test hands in (not owned).
class LightMapArea : public MapAreaCtrl {
public:
    void SetBank(MapCubeEnvLightMapBank* bank) { m_parts[static_cast<zk_int32>(MapAreaPart::CubeEnvLightMapBank)] = bank; }
    void SetHits(MapAreaHitBuilder* hits) { m_parts[static_cast<zk_int32>(MapAreaPart::HitBuilder)] = hits; }
    ~LightMapArea() override {
        SetBank(nullptr);
        SetHits(nullptr);
    }
};

}  // namespace MapCubeLightMapTestSupport
