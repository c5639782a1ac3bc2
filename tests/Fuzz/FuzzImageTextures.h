// A draw system for fuzz targets that load textures on no device: each texture takes its image's
// size and touches the image's first and last bytes, so a read past what the builder hands over
// shows at once.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"

namespace FuzzImageTextures {

class ImageTexture : public Texture2D {
public:
    ImageTexture() : Texture2D(nullptr) {}
    bool Build(ZKGR::ZKTextureBuilder_TPF& builder) override {
        const zk_uint8* image = nullptr;
        zk_uint32 size = 0;
        if (!builder.GetEntryImage(image, size)) return false;
        if (size != 0) {
            const volatile zk_uint8* bytes = image;
            (void)bytes[0];
            (void)bytes[size - 1];
        }
        SetMemorySize(size);
        return true;
    }
};

class ImageDrawSystem : public DrawSystemBase {
public:
    Texture2D* CreateTexture(ZKKR::ZKAllocator*) override { return new ImageTexture(); }
};

}  // namespace FuzzImageTextures
