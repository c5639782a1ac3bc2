/*
 * Makes model resources for tests while recording what was asked for. Buffer and declaration calls
 * are recorded before the failure switches are tested, so refused attempts count too, while a
 * refused material leaves no record. Materials copy the description's strings and report their
 * destruction to a counter in the factory, which must therefore outlive them.
 */
#include "Fixtures/FakeFlverResourceFactory.h"

#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace ZKTest {

FakeFlverResourceFactory::FakeFlverResourceFactory() : m_declarations(nullptr, nullptr) {}

FakeFlverResourceFactory::~FakeFlverResourceFactory() { m_declarations.Clear(); }

void FakeFlverMaterial::Destroy() {
    if (destroyed != nullptr) ++*destroyed;
    // The material frees itself, but its pointer stays in materialsMade and must not be used
    // afterwards.
    delete this;
}

bool FakeFlverResourceFactory::CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) {
    vertexBufferSizes.push_back(size);
    out = nullptr;
    if (failVertexBuffers) return false;
    return NewVertexBuffer(out, data, size);
}

bool FakeFlverResourceFactory::CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size,
                                                 bool wide) {
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    // Copies the bytes, so a test can compare them after the caller's data is gone.
    indexCalls.push_back(IndexCall{size, wide, std::vector<zk_uint8>(bytes, bytes + size)});
    out = nullptr;
    if (failIndexBuffers) return false;
    return NewIndexBuffer(out, data, size, wide);
}

bool FakeFlverResourceFactory::CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out,
                                                       const FlverLayoutMember* members, zk_uint32 count) {
    declarationCalls.emplace_back(members, members + count);
    out = failDeclarations ? nullptr : m_declarations.GetOrCreate(members, count);
    return out != nullptr;
}

MdlMaterial* FakeFlverResourceFactory::CreateMaterial(const Flver::FlverMaterialDesc& desc) {
    if (failMaterials) return nullptr;
    auto* material = new FakeFlverMaterial;
    if (desc.name != nullptr) material->name = desc.name;
    if (desc.definitionPath != nullptr) material->definitionPath = desc.definitionPath;
    for (zk_uint32 i = 0; i < desc.textureCount; ++i) {
        // A missing path or type becomes an empty string, which keeps both lists aligned with the
        // texture index.
        material->texturePaths.emplace_back(desc.textures[i].path != nullptr ? desc.textures[i].path : u"");
        material->textureTypes.emplace_back(desc.textures[i].typeName != nullptr ? desc.textures[i].typeName : u"");
    }
    material->extensionSize = desc.extension != nullptr ? desc.extensionSize : 0;
    material->destroyed = &materialsDestroyed;
    // Runs after the fields are filled, so the hook can override them.
    if (prepareMaterial != nullptr) prepareMaterial(*material, desc);
    materialsMade.push_back(material);
    return material;
}

}  // namespace ZKTest
