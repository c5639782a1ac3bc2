// A checked view of one FLVER model image. Init checks the header, then every table and every
// array, string and data range the records name against the image length before anything is read,
// so a view that initialised reads only inside the image. Offsets stay as stored and resolve on
// use: the image is never rewritten. Records come back decoded field by field (little-endian).
//
// Cost: Init is linear in the image's record and string sizes; every accessor is O(1) except the
// string readers, which are linear in the string.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Flver {

constexpr zk_uint32 kFlverHeaderSize = 128;
constexpr zk_uint32 kFlverDummySize = 64;
constexpr zk_uint32 kFlverMaterialSize = 32;
constexpr zk_uint32 kFlverBoneSize = 128;
constexpr zk_uint32 kFlverMeshSize = 48;
constexpr zk_uint32 kFlverVertexBufferSize = 32;
constexpr zk_uint32 kFlverLayoutSize = 16;
constexpr zk_uint32 kFlverLayoutMemberSize = 20;
constexpr zk_uint32 kFlverTextureSize = 32;
constexpr zk_uint32 kFlverStreamParamSize = 48;
constexpr zk_uint32 kFlverBoneRangeSize = 4;
constexpr zk_uint32 kFlverVersionMin = 0x20000;
constexpr zk_uint32 kFlverVersionMax = 0x20010;

// Vertex buffer flag bits.
constexpr zk_uint32 kFlverBufferShared = 0x10000000;
constexpr zk_uint32 kFlverBufferNotCombined = 0x20000000;

struct FLVER2_HEADER_ST {
    zk_uint8 byteOrder;
    zk_uint32 version;
    zk_uint32 dataOffset;
    zk_uint32 dataSize;
    zk_uint32 dummyCount;
    zk_uint32 materialCount;
    zk_uint32 boneCount;
    zk_uint32 meshCount;
    zk_uint32 vertexBufferCount;
    zk_float32 boundsMin[3];
    zk_float32 boundsMax[3];
    zk_uint32 count40;
    zk_uint32 count44;
    zk_int8 indexBits;
    zk_uint8 wideNames;
    zk_uint8 renderState52;
    zk_uint32 renderState53;
    zk_uint32 faceSetCount;
    zk_uint32 layoutCount;
    zk_uint32 textureCount;
    zk_uint32 streamParamCount;
    zk_uint32 hasBoneRanges;
};

struct FLVER2_DUMMY_ST {
    zk_float32 position[3];
    zk_uint32 tag;
    zk_float32 forward[3];
    zk_int16 referenceId;
    zk_int16 referenceBone;
    zk_float32 upward[3];
    zk_int16 attachBone;
    zk_uint8 boneRelative;
    zk_uint8 useUpward;
};

struct FLVER2_MATERIAL_ST {
    zk_uint32 nameOffset;
    zk_uint32 definitionOffset;
    zk_uint32 textureCount;
    zk_uint32 firstTexture;
    zk_uint32 field10;
    zk_uint32 extensionOffset;
};

struct FLVER2_BONE_ST {
    zk_float32 translation[3];
    zk_uint32 nameOffset;
    zk_float32 rotation[3];
    zk_int16 parent;
    zk_int16 firstChild;
    zk_float32 scale[3];
    zk_int16 nextSibling;
    zk_int16 fourthLink;
    zk_float32 boxMin[3];
    zk_float32 boxMax[3];
};

struct FLVER2_MESH_ST {
    zk_uint8 skinningMode;
    zk_uint16 materialIndex;
    zk_uint16 defaultBone;
    zk_uint32 boneIndexCount;  // or the bone-range entry number when the header says so
    zk_uint32 boneIndexOffset;
    zk_uint16 faceSetCount;
    zk_uint32 faceSetIndexOffset;
    zk_uint16 vertexBufferCount;
    zk_uint32 vertexBufferIndexOffset;
};

struct FLVER2_FACESET_ST {
    zk_uint32 flags;
    zk_uint8 topology;
    zk_uint8 cullMode;
    zk_uint16 paletteSize;
    zk_uint32 indexCount;
    zk_uint32 indexOffset;  // relative to the data area
    zk_uint32 indexDataSize;  // resolved by version: bits x count / 8 below 0x20009
    zk_uint32 firstIndex;  // 0 below 0x20009
};

struct FLVER2_VERTEX_BUFFER_ST {
    zk_uint32 flags;
    zk_uint32 layoutIndex;
    zk_uint32 vertexSize;
    zk_uint32 vertexCount;
    zk_uint32 streamParamCount;
    zk_uint32 firstStreamParam;
    zk_uint32 field18;  // data size (from 0x20008), or first vertex of a shared buffer
    zk_uint32 field1C;  // data offset relative to the data area, or source buffer of a shared one
    // Resolved by version for an ordinary buffer; 0 for a shared one.
    zk_uint32 dataSize;
};

struct FLVER2_LAYOUT_ST {
    zk_uint32 memberCount;
    zk_uint32 memberOffset;
};

struct FLVER2_LAYOUT_MEMBER_ST {
    zk_uint32 stream;
    zk_uint32 offset;
    zk_uint32 type;
    zk_uint32 semantic;
    zk_uint32 index;
};

struct FLVER2_TEXTURE_DATA_ST {
    zk_uint32 pathOffset;
    zk_uint32 typeNameOffset;
    zk_float32 scale[2];
    zk_uint16 value;
};

struct FLVER2_STREAM_PARAM_ST {
    zk_uint32 kind;
    zk_uint32 semanticIndex;
    zk_float32 first[4];
    zk_float32 second[4];
};

struct FLVER2_BONE_RANGE_ST {
    zk_uint16 first;
    zk_uint16 count;
};

// Why Init refused an image.
enum class FlverViewError : zk_int32 {
    None = 0,
    TooSmall,
    BigEndian,
    BadVersion,
    TableOutOfRange,
    ArrayOutOfRange,
    StringOutOfRange,
    DataOutOfRange,
    IndexOutOfRange,
    NarrowNames,
    BadRecord,
};

class FlverFileView {
public:
    FlverFileView() = default;

    // Keeps image (not copied, never written) and checks it. False, leaving the view empty (the
    // reason in GetError), when the image is shorter than a header, byte 0x06 is "B", the version
    // lies outside 0x20000 to 0x20010, byte 0x49 is 0, the index size is neither 16 nor 32 bits, any
    // table, array, string or data range leaves the image, a record names a table entry, bone or
    // material that does not exist, or a face set's topology or cull code is unknown.
    bool Init(const void* image, zk_size_t size);
    void Clear();
    bool IsValid() const { return m_image != nullptr; }
    FlverViewError GetError() const { return m_error; }

    const FLVER2_HEADER_ST& Header() const { return m_header; }
    zk_uint32 Version() const { return m_header.version; }
    zk_uint32 BytesPerIndex() const { return m_bytesPerIndex; }
    // Face-set record size by version: 16 below 0x20009, 32 from it.
    zk_uint32 FaceSetRecordSize() const;
    // Texture record size: 16 bytes below 0x20003, 32 from it, for stepping through the table and
    // for locating the tables after it alike.
    zk_uint32 TextureRecordSize() const;

    // Table starts (file offsets).
    zk_uint32 DummyTable() const { return m_dummies; }
    zk_uint32 MaterialTable() const { return m_materials; }
    zk_uint32 BoneTable() const { return m_bones; }
    zk_uint32 MeshTable() const { return m_meshes; }
    zk_uint32 FaceSetTable() const { return m_faceSets; }
    zk_uint32 VertexBufferTable() const { return m_vertexBuffers; }
    zk_uint32 LayoutTable() const { return m_layouts; }
    zk_uint32 TextureTable() const { return m_textures; }
    zk_uint32 StreamParamTable() const { return m_streamParams; }
    zk_uint32 BoneRangeTable() const { return m_boneRanges; }

    // Decoded records; index below the header's count (checked: a panic otherwise, since callers
    // take indices from the counts).
    FLVER2_DUMMY_ST Dummy(zk_uint32 i) const;
    FLVER2_MATERIAL_ST Material(zk_uint32 i) const;
    FLVER2_BONE_ST Bone(zk_uint32 i) const;
    FLVER2_MESH_ST Mesh(zk_uint32 i) const;
    FLVER2_FACESET_ST FaceSet(zk_uint32 i) const;
    FLVER2_VERTEX_BUFFER_ST VertexBuffer(zk_uint32 i) const;
    FLVER2_LAYOUT_ST Layout(zk_uint32 i) const;
    FLVER2_LAYOUT_MEMBER_ST LayoutMember(zk_uint32 layout, zk_uint32 member) const;
    FLVER2_TEXTURE_DATA_ST Texture(zk_uint32 i) const;
    FLVER2_STREAM_PARAM_ST StreamParam(zk_uint32 i) const;

    // A mesh's bone index array (resolving the bone-range table), face set and vertex buffer index
    // arrays: count and the j-th uint32 entry. Entries were checked against the tables at Init.
    zk_uint32 MeshBoneCount(zk_uint32 mesh) const;
    zk_uint32 MeshBoneIndex(zk_uint32 mesh, zk_uint32 j) const;
    zk_uint32 MeshFaceSetIndex(zk_uint32 mesh, zk_uint32 j) const;
    zk_uint32 MeshVertexBufferIndex(zk_uint32 mesh, zk_uint32 j) const;

    // The bytes of a face set's index data and an ordinary buffer's vertex data (checked at Init).
    const zk_uint8* FaceSetIndexData(zk_uint32 faceSet) const;
    const zk_uint8* VertexBufferData(zk_uint32 buffer) const;

    // A 16-bit string at a file offset: its length in code units (0 for offset 0), and a copy into
    // out (length + 1 code units, terminated). Strings were checked to end inside the image.
    zk_uint32 StringLength(zk_uint32 offset) const;
    void CopyString(zk_uint32 offset, zk_wchar* out) const;
    // The bytes from offset to the end of the image (extension blocks have no stored length); null
    // for offset 0.
    const zk_uint8* BytesAt(zk_uint32 offset, zk_size_t* remaining) const;

    const zk_uint8* Image() const { return m_image; }
    zk_size_t ImageSize() const { return m_size; }

private:
    bool Fail(FlverViewError error);
    bool CheckRange(zk_uint64 offset, zk_uint64 length) const;
    void FindLastTerminators();
    bool CheckString(zk_uint32 offset) const;
    bool CheckTables();
    bool CheckRecords();
    bool CheckMeshes();
    bool CheckFaceSets();
    bool CheckVertexBuffers();
    zk_uint32 FaceSetDataSize(zk_uint32 record) const;
    const zk_uint8* At(zk_uint32 offset) const { return m_image + offset; }

    const zk_uint8* m_image = nullptr;
    zk_size_t m_size = 0;
    FlverViewError m_error = FlverViewError::None;
    FLVER2_HEADER_ST m_header{};
    zk_uint32 m_bytesPerIndex = 0;
    zk_uint32 m_dummies = 0;
    zk_uint32 m_materials = 0;
    zk_uint32 m_bones = 0;
    zk_uint32 m_meshes = 0;
    zk_uint32 m_faceSets = 0;
    zk_uint32 m_vertexBuffers = 0;
    zk_uint32 m_layouts = 0;
    zk_uint32 m_textures = 0;
    zk_uint32 m_streamParams = 0;
    zk_uint32 m_boneRanges = 0;
    zk_uint32 m_boneRangeCount = 0;
    // Per byte parity of an offset: one past the position of the last 16-bit zero, 0 when none.
    zk_uint64 m_terminatorEnd[2] = {0, 0};
};

}  // namespace Flver
