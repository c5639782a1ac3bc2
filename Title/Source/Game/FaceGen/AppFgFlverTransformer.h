// The morph transfer of one generated face part: it starts the part's geometry job (and, for the
// head, its texture job) at the face generation manager, and once they are finished writes the
// morphed positions (and the head's normals) into the part's vertex buffers through the F2TR
// vertex map of the part's face binder, fills the part's second vertex copy and copies the
// finished face texture into the part's generated texture.
//
// The FaceGen mesh and the FLVER meshes order and split their vertices differently, so every
// FLVER vertex takes the FaceGen vertex its map entry names; a vertex without one (0xFFFF), and
// one whose entry names no vertex of the job, keeps what it had.
//
// Contract: main thread only. Update is called once per frame; applying spreads over frames (per
// mesh the positions in one call, the second copy in the next), so a call locks each mesh's
// buffers at most once and costs O(vertices of the meshes still to do). The jobs are read only
// after the thread handed them over (geometry state 2, texture state 6).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Flver {
class FlverModelData;
}
struct FlverLayoutMember;
class AppFgFlver;
class AppFgResource;
class FaceGenFlv2Tri;
class FaceGenGeometry;
class FaceGenParameter;
class FaceGenTexture;
class Texture2D;

class AppFgFlverTransformer {
public:
    // Member types and semantics of the layouts the morph writes.
    static constexpr zk_uint32 kTypeShortPosition = 22;
    static constexpr zk_uint32 kSemanticPosition = 0;
    static constexpr zk_uint32 kSemanticNormal = 3;
    static constexpr zk_uint32 kSemanticTexCoord = 5;
    static constexpr zk_uint32 kSemanticColour = 10;
    // A short position holds the coordinate times 8192.
    static constexpr double kShortPositionScale = 8192.0;

    // Where one mesh's vertices take the morph (worked out per mesh, never kept).
    struct MeshLayout {
        bool head = false;
        // The model has a second texture coordinate set: vertices whose colour alpha is 0xFF
        // belong to it and are not morphed.
        bool secondUv = false;
        zk_uint32 mesh = 0;
        zk_uint32 buffer = 0;  // the model's vertex buffer index of the mesh's first buffer
        zk_uint32 vertexSize = 0;
        zk_uint32 vertexCount = 0;
        // Vertices of the mesh before its own in the model's shared buffer.
        zk_uint32 firstVertex = 0;
        zk_uint32 positionOffset = 0;
        zk_uint32 positionType = 0;
        zk_uint32 normalOffset = 0;
        zk_uint32 normalType = 0;
        zk_uint32 colourOffset = 0;
        zk_uint32 colourType = 0;
    };
    // What a texture copy did.
    enum class CopyResult { kNothingToCopy, kCopied, kLockFailed };

    explicit AppFgFlverTransformer(ZKKR::ZKAllocator* allocator);
    // Releases the jobs and frees the mesh bits.
    virtual ~AppFgFlverTransformer();
    AppFgFlverTransformer(const AppFgFlverTransformer&) = delete;
    AppFgFlverTransformer& operator=(const AppFgFlverTransformer&) = delete;

    // False when the FaceGen resource, the face parameters or the part model is missing;
    // otherwise keeps all (none counted: the controller holds them) and true. The face model set
    // and tattoo resources are the head's face-wide ones, null for other parts.
    bool Bind(AppFgResource* faceGen, AppFgResource* faceModelSet, AppFgResource* tattoo,
              FaceGenParameter* parameters, AppFgFlver* part, bool head);
    // Once per frame: starts the jobs once everything has loaded, applies a computed geometry
    // job mesh by mesh and, in a later frame, takes a finished texture.
    void Update(zk_float32 frameTime);
    bool IsStarted() const { return m_started; }
    // Started, and every job it has is neither requested nor in a state other than 0.
    bool IsDone() const;
    // Releases the jobs at the manager and forgets them; not started, nothing being applied.
    void ReleaseJobs();

    FaceGenGeometry* GetGeometryJob() const { return m_geometryJob; }
    FaceGenTexture* GetTextureJob() const { return m_textureJob; }
    bool IsApplying() const { return m_applying; }
    bool IsTextureCopyPending() const { return m_textureCopyPending; }
    // Whether a mesh had its positions written, and its second copy filled, in this application.
    bool IsPositionWritten(zk_uint32 mesh) const;
    bool IsCopyDone(zk_uint32 mesh) const;

    // ---- The morph over explicit data (the transformer's steps and their tests) -----------
    // The layout of mesh i of the model for the vertex map: false when the mesh or its first
    // buffer is missing, the map has no entry of the buffer's vertex count for it, or the buffer's
    // layout lacks a position, normal or colour member inside the vertex.
    static bool FindMeshLayout(const Flver::FlverModelData& model, const FaceGenFlv2Tri* map, zk_uint32 mesh,
                               bool head, MeshLayout& layout);
    // The members of one layout: position, normal and colour of semantic index 0 (the first of
    // each), each inside a vertex of vertexSize bytes, and whether a second texture coordinate
    // set is there. False when any of the three is missing or reaches past the vertex.
    static bool ReadLayoutMembers(const FlverLayoutMember* members, zk_uint32 count, zk_uint32 vertexSize,
                                  MeshLayout& layout);
    // Writes the morph into the mesh's vertices at bytes (size bytes, the mesh's vertex 0 first;
    // vertices past size are not written): each vertex takes position t of positions and, for
    // the head, packed normal t, t being its map entry. Vertices whose entry is 0xFFFF or not
    // below sourceCount keep their bytes, and so do those of the second set (alpha 0xFF) when the
    // model has one.
    static void WriteMeshVertices(zk_uint8* bytes, zk_size_t size, const MeshLayout& layout, const FaceGenFlv2Tri& map,
                                  const float* positions, const zk_uint8* normals, zk_uint32 sourceCount);
    // Sets the colour alpha of every vertex inside size bytes to 0xFF.
    static void SetSecondCopyAlpha(zk_uint8* bytes, zk_size_t size, const MeshLayout& layout);
    // trunc(value x 8192) held to [-32768, 32767]; a value that is not a number gives 0.
    static zk_int16 ToShortPosition(float value);
    // Copies level 0 of the compressed texture into level 0 of the generated one (as many rows as
    // both hold).
    static CopyResult CopyTextureLevel(const Texture2D* compressed, Texture2D* generated);

private:
    void StartJobs();
    // True when every mesh is done.
    bool ApplyGeometry();
    bool WritePositions(const MeshLayout& layout);
    bool FillSecondCopy(const MeshLayout& layout);
    bool CopyTexture();
    const Flver::FlverModelData* GetModel() const;
    const FaceGenFlv2Tri* GetVertexMap() const;
    // Both bit vectors for n meshes, all clear; false without memory.
    bool ResetMeshBits(zk_uint32 meshes);
    void FreeMeshBits();

    ZKKR::ZKAllocator* m_allocator;
    AppFgResource* m_faceGen = nullptr;
    AppFgResource* m_faceModelSet = nullptr;
    AppFgResource* m_tattoo = nullptr;
    AppFgFlver* m_part = nullptr;
    FaceGenParameter* m_parameters = nullptr;
    FaceGenGeometry* m_geometryJob = nullptr;
    FaceGenTexture* m_textureJob = nullptr;
    bool m_started = false;
    bool m_head = false;
    bool m_applying = false;
    // One bit per mesh each; one block on the allocator.
    zk_uint32* m_positionBits = nullptr;
    zk_uint32* m_copyBits = nullptr;
    zk_uint32 m_meshCount = 0;
    bool m_textureCopyPending = false;
};
