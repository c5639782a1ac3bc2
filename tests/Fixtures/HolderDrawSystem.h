// A draw system for tests, fuzz targets and benchmarks that build real textures on a headless
// device: plain 2D holders on the ordinary heap, and whole texture files made into holders by the
// resources' own CreateTextureFromFileData.
#pragma once

#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureFileUtility.h"

namespace ZKTest {

class HolderDrawSystem : public DrawSystemBase {
public:
    Texture2D* CreateTexture(ZKKR::ZKAllocator*) override { return new Texture2D(nullptr); }
    Texture* CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size,
                                       zk_int32 kind) override {
        return ::CreateTextureFromFileData(allocator, data, size, kind);
    }
};

}  // namespace ZKTest
