// Texture file utilities: the shape a texture file holds and the draw system's texture made from
// a whole file. The kind of a file by its first word is GetTextureFileKind (DrawSystem.h).
//
// Contract: the data belongs to the caller; every field read is first checked against the size,
// so short or malformed files answer -1 or null.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class Texture;

// Texture shapes.
enum TextureShape : zk_int32 {
    kTextureShapeNone = -1,
    kTextureShape2D = 0,
    kTextureShapeVolume = 1,
    kTextureShapeCube = 2,
};

// The shape of the file's texture (its first entry for a TPF): kind -1 is detected first; a DDS
// file gives cube for caps-2 bit 0x200, else volume for bit 0x200000, else 2D; a DDS file too short
// for its header, or any other kind, gives -1.
zk_int32 GetTextureShape(const void* data, zk_uint32 size, zk_int32 kind);

// A Texture2D or TextureCube (one reference) made on allocator (null: the ordinary heap) and built
// from the whole file, or null: for a volume, an unknown kind or shape, or a failed build.
Texture* CreateTextureFromFileData(ZKKR::ZKAllocator* allocator, const void* data, zk_uint32 size, zk_int32 kind);
