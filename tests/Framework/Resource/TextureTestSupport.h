// Fakes the texture resource tests share: a draw system that counts the textures and device
// textures it makes (built from a TPF entry unless its format byte is kFailFormat), records the
// kinds it is asked to create files of and holds deferred releases until the test ends the frame.
#pragma once

#include <vector>

#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"

namespace TextureTestSupport {

// A TPF entry of this format byte fails to build.
constexpr zk_uint8 kFailFormat = 0x7F;
// Memory a built texture reports: this plus its image's size.
constexpr zk_uint32 kTextureBaseMemory = 1000;

struct Live {
    int textures = 0;
    int devices = 0;
};

class FakeDevice : public GraphicsObject {
public:
    explicit FakeDevice(Live* live) : m_live(live) { ++m_live->devices; }
    ~FakeDevice() override { --m_live->devices; }

private:
    Live* m_live;
};

class FakeTexture2D : public Texture2D {
public:
    explicit FakeTexture2D(Live* live) : Texture2D(nullptr), m_live(live) { ++m_live->textures; }
    ~FakeTexture2D() override { --m_live->textures; }
    bool Build(ZKGR::ZKTextureBuilder_TPF& builder) override {
        const zk_uint8* image = nullptr;
        zk_uint32 size = 0;
        if (builder.GetFormatByte() == static_cast<zk_int8>(kFailFormat) || !builder.GetEntryImage(image, size))
            return false;
        SetMemorySize(kTextureBaseMemory + size);
        FakeDevice* device = new FakeDevice(m_live);
        SetDeviceTexture(device);
        device->Release();
        return true;
    }
    void CompleteFromTpf(ZKGR::ZKTextureBuilder_TPF&) override { completed = true; }
    bool completed = false;

private:
    Live* m_live;
};

class FakeDrawSystem : public DrawSystemBase {
public:
    ~FakeDrawSystem() override { EndFrame(); }
    Texture2D* CreateTexture(ZKKR::ZKAllocator*) override {
        ++created2D;
        return new FakeTexture2D(&live);
    }
    Texture* CreateTextureFromFileData(ZKKR::ZKAllocator*, const void*, zk_uint32 size, zk_int32 kind) override {
        kinds.push_back(kind);
        if (!buildFiles) return nullptr;
        FakeTexture2D* texture = new FakeTexture2D(&live);
        texture->SetMemorySize(kTextureBaseMemory + size);
        FakeDevice* device = new FakeDevice(&live);
        texture->SetDeviceTexture(device);
        device->Release();
        return texture;
    }
    void DeferRelease(GraphicsObject* object) override {
        object->AddRef();
        deferred.push_back(object);
    }
    // The draw thread is done with the frame: its deferred objects go.
    void EndFrame() {
        for (GraphicsObject* object : deferred) object->Release();
        deferred.clear();
    }

    Live live;
    int created2D = 0;
    bool buildFiles = true;
    std::vector<zk_int32> kinds;
    std::vector<GraphicsObject*> deferred;
};

}  // namespace TextureTestSupport
