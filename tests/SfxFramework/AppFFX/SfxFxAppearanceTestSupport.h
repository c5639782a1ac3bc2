// What the tests of the framework's appearances share: a texture the test owns, a graphics
// resource manager with the framework's tables that answers textures from a map, and a draw
// context over a recording device context.
#pragma once

#include <map>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "SfxFramework/SfxPassTestSupport.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Graphics/FXCGGraphicsResourceManager.h"
#include "SfxFramework/Source/System/SfxFxAdapterLink.h"

namespace SfxFxAppearanceTestSupport {

// A texture on the default heap with one reference of the test's, dropped with it.
struct OwnedTexture {
    OwnedTexture()
        : texture(new (
              ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(ZKGR::ZKTexture2D), alignof(ZKGR::ZKTexture2D)))
                      ZKGR::ZKTexture2D(nullptr, ZKKR::GetDefaultHeap())) {
        texture->AddRef();
    }
    ~OwnedTexture() { texture->Unref(); }
    OwnedTexture(const OwnedTexture&) = delete;
    OwnedTexture& operator=(const OwnedTexture&) = delete;
    ZKGR::ZKTexture2D* texture;
};

// The framework's tables, answering textures from a map (each texture keeps one reference of the
// test's until the manager goes).
class TextureManager : public FX4CG::FXCGGraphicsResourceManager {
public:
    TextureManager() {
        ManagerSetupRecord record;
        const zk_int32 words[5] = {38, 39, 40, 54, 0};
        for (int i = 0; i < 5; ++i) record.drawGroups[i] = words[i];
        Initialize(record, nullptr);
    }
    ~TextureManager() override {
        for (auto& t : textures) t.second->Unref();
    }
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;
    void FindTexture(TextureRef* out, zk_int32 id) override {
        const auto found = textures.find(id);
        out->Reset(found != textures.end() ? found->second : nullptr);
    }
    ZKGR::ZKTexture2D* Add(zk_int32 id) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        void* memory = heap->AllocateAligned(sizeof(ZKGR::ZKTexture2D), alignof(ZKGR::ZKTexture2D));
        auto* texture = new (memory) ZKGR::ZKTexture2D(nullptr, heap);
        texture->AddRef();
        textures[id] = texture;
        return texture;
    }
    std::map<zk_int32, ZKGR::ZKTexture2D*> textures;
};

// An effect draw context whose holder records into a device context of type Device.
template <class Device>
struct DrawSceneOf {
    SfxPassTestSupport::FakeSystem system;
    Device context;
    SfxShaderContextRecord record{nullptr, &system, &context};
    SfxDrawHolder holder{0, &record};
    FX4CG::FXCGDrawContext draw;
    DrawSceneOf() { draw.holder = &holder; }
};

}  // namespace SfxFxAppearanceTestSupport
