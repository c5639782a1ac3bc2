// Fog bodies placed in the world: spheres, cylinders and boxes with their own colour and density.
// World code adds volumes under an owner id and removes them by that id; the draw state records
// every live volume in the filter pass while the global alpha is above 0. Each volume draws in three
// passes: its front and back depths into two shared targets, then the fog onto the scene.
//
// Contract: AddVolume, RemoveVolumes, CreateResources and ReleaseResources run on the main thread;
// Record runs in the frame's filter pass. A volume's recorded block carries everything its replay
// reads (transform, colour, terms, mesh, targets, alpha), and the filter itself is the recorded draw
// item, so a volume removed or an alpha tuned while the draw command thread still replays the
// previous frame changes nothing there. The meshes live until ReleaseResources. Add is O(1), Remove
// and Record are O(volumes).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMTValueTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "Framework/Source/Draw/Filter/GXFilterBase.h"

class GXDrawCommandList;
class GXFilterServices;
class MetaInfoRegistry;
class Texture2D;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKSurface;
class ZKTexture2D;
class ZKVertexDeclaration;
}  // namespace ZKGR

// One unit shape: x and z span -0.5 to 0.5 and y 0 to 1, so a volume stands on its local origin.
struct AppVolumeFogMesh {
    zk_float32* vertices = nullptr;  // four floats per vertex: x, y, z, 1
    zk_uint32 vertexCount = 0;
    zk_uint16* indices = nullptr;
    zk_uint32 indexCount = 0;
    zk_int32 strip = 0;      // 1 for the sphere; reaches the programs as an integer bit pattern
    zk_int32 primitive = 0;  // the draw context's codes: 3 triangle list, 4 triangle strip
};

// One live volume.
class AppDrawVolumeFog {
public:
    AppVolumeFogMesh mesh;  // the filter's mesh of the volume's shape (not owned)
    Matrix44 world{};
    Vector4 vector{};  // y: the fog's height base
    ZKMT::ZK_COLOR_32 colour{};
    zk_float32 distance = 0.0f;
    zk_float32 heightStrength = 0.0f;
    zk_uint32 screenWidth = 0;
    zk_uint32 screenHeight = 0;
};

// What one recorded volume's replay reads.
struct AppVolumeFogCommand {
    ZKGR::ZKSurface* target;
    ZKGR::ZKTexture2D* depth;
    ZKGR::ZKTexture2D* firstDepth;
    ZKGR::ZKTexture2D* secondDepth;
    ZKGR::ZKVertexDeclaration* declaration;
    zk_float32 alpha;
    AppDrawVolumeFog volume;
};

class AppVolumeFogFilter : public GXFilterBase {
public:
    enum Shape : zk_int32 { kSphere, kCylinder, kBox, kShapeCount };

    static constexpr const zk_wchar* kDepthVertexProgram = u"VolumeFog_Vs.vpo";
    static constexpr const zk_wchar* kDepthPixelProgram = u"VolumeFog_Ps.fpo";
    static constexpr const zk_wchar* kPostVertexProgram = u"VolumeFog_post_Vs.vpo";
    static constexpr const zk_wchar* kPostPixelProgram = u"VolumeFog_post_Ps.fpo";

    // services: programs and the render-target pool (null: no targets, nothing drawn).
    AppVolumeFogFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services);
    ~AppVolumeFogFilter() override;
    AppVolumeFogFilter(const AppVolumeFogFilter&) = delete;
    AppVolumeFogFilter& operator=(const AppVolumeFogFilter&) = delete;

    // Builds the three meshes, takes the two depth targets of the target size from the pool in one
    // batch and keeps the screen size; false (everything built released) when memory runs out.
    bool CreateResources(zk_uint32 screenWidth, zk_uint32 screenHeight, zk_uint32 targetWidth,
                         zk_uint32 targetHeight);
    // Returns the targets, frees the meshes and destroys every volume.
    void ReleaseResources();
    // Group "ボリュームフォグ": "α".
    void RegisterTunables(MetaInfoRegistry& registry);

    // A volume of shape type at the head of the list; returns secondId. A type outside 0 to 2, or
    // a failed allocation, adds nothing.
    zk_int32 AddVolume(zk_int32 ownerId, zk_int32 secondId, zk_int32 type, const Matrix44& world,
                       ZKMT::ZK_COLOR_32 colour, zk_float32 distance, zk_float32 heightStrength,
                       const Vector4& vector);
    // Destroys every volume of ownerId.
    void RemoveVolumes(zk_int32 ownerId);
    // Records every volume in list order under (key, subKey); nothing when alpha is 0 or less.
    // Returns the number of volumes recorded.
    zk_uint32 Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKTexture2D* depth,
                     ZKGR::ZKSurface* target);
    // Draws one recorded volume from its block.
    void Draw(GXDrawExecContext* context, const zk_uint32* passRecord) override;

    zk_float32& Alpha() { return m_alpha; }
    zk_uint32 GetVolumeCount() const;
    // The volume at position index of the list (head first), or null.
    const AppDrawVolumeFog* GetVolume(zk_uint32 index) const;
    const AppVolumeFogMesh& GetMesh(Shape shape) const { return m_meshes[shape]; }
    Texture2D* GetFirstDepthTarget() const { return m_firstDepth; }
    Texture2D* GetSecondDepthTarget() const { return m_secondDepth; }
    zk_uint32 GetScreenWidth() const { return m_screenWidth; }
    zk_uint32 GetScreenHeight() const { return m_screenHeight; }

    // The fourth pixel constant of a pass: (1, 1 / distance or 0, 2^((base - camera y) / strength) /
    // distance or 0, 1 / strength); a zero strength has the inverse 0.
    static void DistanceTerms(zk_float32 distance, zk_float32 heightBase, zk_float32 heightStrength,
                              zk_float32 cameraHeight, zk_float32 out[4]);

private:
    struct Node;
    bool BuildMeshes();
    void FreeMeshes();
    void* Allocate(zk_uint32 size, zk_uint32 alignment);
    void Free(void* block);
    void DestroyNode(Node* node);

    ZKKR::ZKAllocator* m_allocator;
    GXFilterServices* m_services;
    Node* m_volumes = nullptr;
    AppVolumeFogMesh m_meshes[kShapeCount];
    Texture2D* m_firstDepth = nullptr;
    Texture2D* m_secondDepth = nullptr;
    zk_uint32 m_screenWidth = 0;
    zk_uint32 m_screenHeight = 0;
    zk_float32 m_alpha = 0.0f;
    ZKGR::ZKGfxRefPtr<ZKGR::ZKVertexDeclaration> m_declaration;
};
