// A model resource factory for tests, fuzz targets and benchmarks: vertex and index buffers made
// with their data on the current draw device (graphics resource allocator), declarations shared
// through a declaration cache on that device, and stand-in materials that record the descriptions
// they were made from. Every call is recorded; a test can make any kind of creation fail.
//
// The stand-in materials are MdlMaterials that answer the model's questions (type, flags, flag
// word, texture slots) from their fields; they bind nothing, so Begin refuses to draw.
#pragma once

#include <string>
#include <vector>

#include "Framework/Source/Draw/Context/FlverVertexDeclarationCache.h"
#include "Title/Source/Graphics/Model/FlverMaterial.h"
#include "Title/Source/Graphics/Model/FlverResourceFactory.h"
#include "Title/Source/Graphics/Model/MdlMaterial.h"

namespace ZKTest {

class FakeFlverMaterial : public MdlMaterial {
public:
    void Destroy() override;
    bool Begin(zk_int32, FlverModelDC*) override { return false; }
    void End(FlverModelDC*) override {}
    FlverMaterialTextureSlots* GetTextureSlots() override { return &slots; }
    zk_int32 GetMaterialType() const override { return type; }
    zk_uint8 GetFlag(zk_uint32 n) const override { return n < 8 ? flags[n] : 0; }
    zk_uint32 GetFlagWord() const override { return flagWord; }

    std::u16string name;
    std::u16string definitionPath;
    std::vector<std::u16string> texturePaths;
    std::vector<std::u16string> textureTypes;
    std::size_t extensionSize = 0;
    zk_int32 type = 0;
    zk_uint8 flags[8] = {};
    zk_uint32 flagWord = 0;
    FlverMaterialTextureSlots slots;
    int* destroyed = nullptr;           // incremented when the model destroys it
};

class FakeFlverResourceFactory : public Flver::FlverResourceFactory {
public:
    FakeFlverResourceFactory();
    ~FakeFlverResourceFactory() override;

    bool CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) override;
    bool CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size, bool wide) override;
    bool CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out, const FlverLayoutMember* members,
                                 zk_uint32 count) override;
    MdlMaterial* CreateMaterial(const Flver::FlverMaterialDesc& material) override;

    static FakeFlverMaterial* AsFake(MdlMaterial* material) { return static_cast<FakeFlverMaterial*>(material); }

    struct IndexCall {
        zk_uint32 size;
        bool wide;
        std::vector<zk_uint8> bytes;
    };
    std::vector<zk_uint32> vertexBufferSizes;
    std::vector<IndexCall> indexCalls;
    std::vector<std::vector<FlverLayoutMember>> declarationCalls;
    std::vector<FakeFlverMaterial*> materialsMade;
    // Adjusts each new material before the model sees it.
    void (*prepareMaterial)(FakeFlverMaterial& material, const Flver::FlverMaterialDesc& desc) = nullptr;
    bool failVertexBuffers = false;
    bool failIndexBuffers = false;
    bool failDeclarations = false;
    bool failMaterials = false;
    int materialsDestroyed = 0;

private:
    FlverVertexDeclarationCache m_declarations;
};

}  // namespace ZKTest
