// What a model build asks of the application: GPU buffers, vertex declarations and materials, and
// the chain of texture factories that materials search. The application's factory implements the
// four creation operations; this base keeps the chain.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKGR {
class ZKVertexBuffer;
class ZKIndexBuffer;
class ZKVertexDeclaration;
}  // namespace ZKGR
struct FlverLayoutMember;
class MdlTextureFactory;
class MdlTexture;
class MdlMaterial;

namespace Flver {

class FlverFileView;

// A material record with its texture records, resolved for the factory: strings are copies
// (terminated), the extension block is the image from its offset on (null when the record has
// none).
struct FlverMaterialTexture {
    const zk_wchar* path;
    const zk_wchar* typeName;
    zk_float32 scaleU;
    zk_float32 scaleV;
    zk_uint16 value;
};

struct FlverMaterialDesc {
    zk_uint32 index;  // material record number
    const zk_wchar* name;
    const zk_wchar* definitionPath;
    const zk_uint8* extension;
    zk_size_t extensionSize;  // bytes from extension to the end of the image
    zk_uint32 textureCount;
    const FlverMaterialTexture* textures;  // null when textureCount is 0
};

class FlverResourceFactory {
public:
    virtual ~FlverResourceFactory() {}
    // Out references hold one reference for the caller; false (out null) when nothing was made.
    virtual bool CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) = 0;
    // 32-bit indices when wide, else 16-bit.
    virtual bool CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size, bool wide) = 0;
    virtual bool CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out, const FlverLayoutMember* members,
                                         zk_uint32 count) = 0;
    // A new material owned by the model (destroyed through the material operations), or null.
    virtual MdlMaterial* CreateMaterial(const FlverMaterialDesc& material) = 0;
    // Appends factory to the chain; one already there is not added again.
    virtual void AddTextureFactory(MdlTextureFactory* factory);
    // Unlinks factory when present and clears its link.
    virtual void RemoveTextureFactory(MdlTextureFactory* factory);

    MdlTextureFactory* GetFirstTextureFactory() const { return m_firstFactory; }
    // The first texture a factory of the chain finds for path (no reference added), else
    // errorTexture.
    MdlTexture* FindChainTexture(const zk_wchar* path, MdlTexture* errorTexture) const;

protected:
    // Buffers on the current draw device from the graphics resource allocator, filled with data;
    // the out reference follows the creation operations' rule.
    static bool NewVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size);
    static bool NewIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size, bool wide);

private:
    MdlTextureFactory* m_firstFactory = nullptr;
};

}  // namespace Flver
