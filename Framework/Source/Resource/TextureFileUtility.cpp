/*
 * Works out which shape a texture file holds and builds the matching texture object from the same
 * bytes. CreateTextureFromFileData settles the file kind, asks GetTextureShape for the shape, and
 * lets that answer pick the type MakeFromFile creates. Nothing is kept between calls.
 */
#include "Framework/Source/Resource/TextureFileUtility.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_DDS.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/Texture.h"

namespace TextureFileUtility {

// Offset of the DDS header's second capability word.
constexpr zk_uint32 kDdsCaps2Offset = 112;

template <class T>
T* MakeHolder(ZKKR::ZKAllocator* allocator) {
    if (allocator != nullptr) return new (allocator) T(allocator);
    // With nothrow a full heap gives null, which MakeFromFile tests, instead of an exception.
    return new (std::nothrow) T(nullptr);
}

// A holder of T built from the whole file (its first entry), or null.
template <class T>
Texture* MakeFromFile(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size, zk_int32 kind) {
    T* texture = MakeHolder<T>(allocator);
    if (texture == nullptr) return nullptr;
    if (!texture->CreateFromFileData(data, size, 0, kind)) {
        // Gives up the new holder's one reference, so a failed build leaves the caller nothing to
        // free.
        texture->Release();
        return nullptr;
    }
    return texture;
}

}  // namespace TextureFileUtility

zk_int32 GetTextureShape(const void* data, zk_uint32 size, zk_int32 kind) {
    if (data == nullptr) return kTextureShapeNone;
    if (kind == kTextureFileDetect) kind = GetTextureFileKind(data, size);
    if (kind == kTextureFileDds) {
        // The capability word lies inside the 128-byte header: a shorter file has no shape.
        if (size < ZKGR::ZKTextureBuilder_DDS::kHeaderSize) return kTextureShapeNone;
        const zk_uint32 caps2 =
            ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(data) + TextureFileUtility::kDdsCaps2Offset);
        // Cube is tested before volume, so a word with both bits set, 0x200200, answers cube.
        if ((caps2 & ZKGR::ZKTextureBuilder_DDS::kCubeMapBit) != 0) return kTextureShapeCube;
        if ((caps2 & ZKGR::ZKTextureBuilder_DDS::kVolumeBit) != 0) return kTextureShapeVolume;
        return kTextureShape2D;
    }
    if (kind == kTextureFileTpf) {
        ZKGR::ZKTextureBuilder_TPF builder(data, size);
        if (!builder.SelectEntry(0)) return kTextureShapeNone;
        // The builder's type number is returned unchanged as a TextureShape, so the two numberings
        // must agree.
        return builder.GetTextureType();
    }
    return kTextureShapeNone;
}

Texture* CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size, zk_int32 kind) {
    if (data == nullptr) return nullptr;
    // Settled here as well because MakeFromFile needs the detected kind, not only the shape.
    if (kind == kTextureFileDetect) kind = GetTextureFileKind(data, size);
    const zk_int32 shape = GetTextureShape(data, size, kind);
    if (shape == kTextureShape2D) return TextureFileUtility::MakeFromFile<Texture2D>(allocator, data, size, kind);
    if (shape == kTextureShapeCube) return TextureFileUtility::MakeFromFile<TextureCube>(allocator, data, size, kind);
    return nullptr;
}
