// Stand-in for: effect framework draw buffers
// The framework's side of a cluster billboard's draw, as far as the library's appearances use it:
// the buffers the vertices and indices are built into, the light set of the lit billboards, and
// the draw itself. A draw context of this interface is what the cluster draw object hands the
// appearance's Draw; the framework's real draw context replaces it.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Particle/FXDrawLightSet.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct Matrix44;

namespace ZKKR {
class ZKAllocator;
}

namespace FFX {

// Bytes per vertex of the cluster billboards' buffers.
constexpr zk_uint32 kFXClusterVertexSize = 48;

// What the framework offers a cluster draw: the allocator of its buffers, the camera's view
// matrix, the light sets, and the draw of filled buffers (which it consumes before they are freed).
class FXClusterDrawContext {
public:
    virtual ~FXClusterDrawContext();
    virtual ZKKR::ZKAllocator* GetBufferAllocator() = 0;
    virtual const Matrix44* GetViewMatrix() = 0;
    // False when the context knows no such light set.
    virtual bool GetLightSet(zk_int32 lightSet, FXDrawLightSet* out) = 0;
    // indices is null (and indexCount 0) for a draw without indices.
    virtual void Draw(zk_int32 primitiveKind, const void* vertices, zk_uint32 vertexCount, const zk_uint16* indices,
                      zk_uint32 indexCount) = 0;
};

// The appearance's builders as the draw calls them; each writes whole groups of four particles.
class FXClusterDrawSource {
public:
    virtual ~FXClusterDrawSource();
    // light is null unless the request names a light set the context has.
    virtual void BuildVertices(void* vertices, const FXDrawLightSet* light) = 0;
    virtual void BuildIndices(zk_uint16* indices) = 0;
    // Back to front for the view matrix; the appearance's allocator holds its sort keys.
    virtual void BuildSortedIndices(zk_uint16* indices, const Matrix44* view) = 0;
};

struct FXClusterDrawRequest {
    zk_uint32 count;                // particles
    zk_uint32 verticesPerParticle;  // V
    zk_uint32 indicesPerParticle;   // I
    zk_int32 primitiveKind;
    bool sorted;                    // BuildSortedIndices in place of BuildIndices
    zk_int32 lightSet;              // -1: no light
};

// Takes (count raised to a multiple of four) × V vertices of kFXClusterVertexSize bytes, 16-byte
// aligned, and count × I 16-bit indices from the context's allocator, has the source fill them,
// draws them and frees them. Nothing without a context or particles; false when a buffer cannot
// be had (nothing is drawn then).
bool FXDrawClusterBuffers(FXClusterDrawContext* context, FXClusterDrawSource* source,
                          const FXClusterDrawRequest& request);

struct FXClusterDrawData;

// After a line or quad-line draw: each particle's velocity turned into world space by the 3×3
// part of the cluster's particle-to-world matrix becomes its stored direction, so the next draw
// trails along this frame's motion.
void FXWriteBackClusterDirections(const FXClusterDrawData* data, zk_float32* const direction[3]);

// The ribbon passes of a tracer draw for its orientation: 4 draws along world X (mode 3), then
// world Y (mode 2); 0 to 3 draw once in their own mode; anything else draws nothing. Answers the
// number of passes written to modes.
zk_int32 FXTracerDrawModes(zk_int32 orientation, zk_int32 modes[2]);

}  // namespace FFX
