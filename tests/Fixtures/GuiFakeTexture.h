// A texture of the debug GUI with a scripted kind, level-0 size, format and mip count (the size
// of level n is the level-0 size shifted right by n, at least 1), counting its Bind calls.
#pragma once

#include "GuiFramework/GUITextureBase.h"

namespace ZKTest {

class GuiFakeTexture : public GuiFramework::GUITextureBase {
public:
    GuiFakeTexture(zk_uint32 kind, zk_uint32 width, zk_uint32 height, zk_uint32 format, zk_uint32 mips)
        : kind(kind), width(width), height(height), format(format), mips(mips) {}
    ~GuiFakeTexture() override {
        GuiFakeTexture::OnDestroy();
        ClearAlive();
    }

    zk_uint32 GetWidth(zk_uint32 level) const override { return Level(width, level); }
    zk_uint32 GetHeight(zk_uint32 level) const override { return Level(height, level); }
    zk_uint32 GetKind() const override { return kind; }
    zk_uint32 GetFormat() const override { return format; }
    zk_uint32 GetMipCount() const override { return mips; }
    void Bind(zk_uint32, GuiFramework::GUIRenderImplBase*) override { ++binds; }

    zk_uint32 kind, width, height, format, mips;
    zk_int32 binds = 0;

private:
    static zk_uint32 Level(zk_uint32 size, zk_uint32 level) {
        if (size == 0) return 0;
        const zk_uint32 shifted = level < 32 ? size >> level : 0;
        return shifted != 0 ? shifted : 1;
    }
};

}  // namespace ZKTest
