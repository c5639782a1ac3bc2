/*
 * Renders fog volumes shaped as a sphere, a cylinder or a box by drawing their depths into two
 * off-screen targets and then blending fog onto the scene. CreateResources builds the three unit
 * meshes and takes the targets; AddVolume links a volume that borrows one of those meshes. Record
 * copies each listed volume with the shared textures into its own draw command, and Draw replays
 * one command as three passes. The meshes are shared by the volumes and by recorded commands, so
 * they must outlive both.
 */
#include "Title/Source/Graphics/Filter/AppVolumeFogFilter.h"

#include <cmath>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/GXRenderToTexture.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Resource/Texture.h"
#include "Platform/Win32Ui/WinTypes.h"

// A link of the singly linked volume list. The node and its volume are separate blocks from
// Allocate, and DestroyNode frees both.
struct AppVolumeFogFilter::Node {
    zk_int32 ownerId;
    zk_int32 secondId;
    AppDrawVolumeFog* volume;
    Node* next;
};

namespace AppVolumeFogFilterDetail {

constexpr zk_float32 kPi = 3.14159265358979f;
constexpr zk_uint32 kSphereRings = 20;
constexpr zk_uint32 kSphereSegments = 20;
constexpr zk_uint32 kCylinderSegments = 20;
// Equals 2 * pi / 20, one twentieth of a turn. It has to change with kCylinderSegments, or the
// side no longer closes evenly.
constexpr zk_float32 kCylinderStep = 0.31415927f;

// The states the draw pushes and the values it gives them: stencil, two engine states, depth test,
// alpha test, cull mode and depth write off; the two screen-pass engine states on.
constexpr zk_int32 kSavedStates[9] = {9, 77, 78, 6, 3, 0, 8, 65, 66};
// Paired by index with kSavedStates, so an entry added to one array needs its partner here and a
// new bound in the loops of Draw.
constexpr zk_uint32 kSavedValues[9] = {0, 0, 0, 0, 0, 0, 0, 1, 1};
constexpr zk_uint32 kCullCounterClockwise = 2;
constexpr zk_uint32 kCullClockwise = 1;

// A vertex is four floats, or 16 bytes, with w = 1. The index arithmetic of the fill functions and
// the stride given to the draw call depend on that size.
void SetVertex(zk_float32* v, zk_float32 x, zk_float32 y, zk_float32 z) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = 1.0f;
}

// Appends triangle (a, b, c) wound so that it is clockwise seen from outside the unit shape (its
// normal points away from the shape's centre at (0, 0.5, 0)), the device's front face.
void AddOutwardTriangle(const zk_float32* vertices, zk_uint16* out, zk_uint32* count, zk_uint16 a, zk_uint16 b,
                        zk_uint16 c) {
    const zk_float32* p = vertices + 4 * a;
    const zk_float32* q = vertices + 4 * b;
    const zk_float32* r = vertices + 4 * c;
    const zk_float32 u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    const zk_float32 w[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
    // The cross product of the two edges leaving a gives the triangle's normal.
    const zk_float32 n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const zk_float32 centroid[3] = {(p[0] + q[0] + r[0]) / 3.0f, (p[1] + q[1] + r[1]) / 3.0f - 0.5f,
                                    (p[2] + q[2] + r[2]) / 3.0f};
    // Compares the normal with the direction from the shape's centre to the triangle, which works
    // because the shapes are convex around that centre. For box corners 0, 2, 6 the normal is (1,
    // 0, 0) and the centroid's x is -0.5, so the product is negative and the triangle is stored as
    // 0, 6, 2.
    const bool outward = n[0] * centroid[0] + n[1] * centroid[1] + n[2] * centroid[2] >= 0.0f;
    out[(*count)++] = a;
    out[(*count)++] = outward ? b : c;
    out[(*count)++] = outward ? c : b;
}

// Builds a sphere of radius 0.5 standing on y = 0, as 20 rings of 20 vertices. Ring 0 lies at the
// top (y = 1) and ring 19 at the bottom (y = 0); on both the radius shrinks to practically
// nothing, so their vertices coincide at the poles.
void FillSphere(zk_float32* vertices, zk_uint16* indices) {
    for (zk_uint32 i = 0; i < kSphereRings; ++i) {
        const zk_float32 a = static_cast<zk_float32>(i) * kPi / static_cast<zk_float32>(kSphereRings - 1);
        for (zk_uint32 j = 0; j < kSphereSegments; ++j) {
            const zk_float32 t = static_cast<zk_float32>(j) * 2.0f * kPi / static_cast<zk_float32>(kSphereSegments);
            SetVertex(vertices + 4 * (i * kSphereSegments + j), 0.5f * std::sin(a) * std::cos(t),
                      0.5f * std::cos(a) + 0.5f, 0.5f * std::sin(a) * std::sin(t));
        }
    }
    zk_uint32 n = 0;
    // One strip covers all 19 bands. A band ends on the vertex where the next one starts, so the
    // joins are triangles without area and need no extra indices. A band has 42 indices, an even
    // number, which keeps the winding the same from band to band.
    for (zk_uint32 i = 0; i + 1 < kSphereRings; ++i) {
        for (zk_uint32 j = 0; j <= kSphereSegments; ++j) {
            const zk_uint32 k = j % kSphereSegments;  // the band closes on its first vertex
            indices[n++] = static_cast<zk_uint16>(i * kSphereSegments + k);
            indices[n++] = static_cast<zk_uint16>((i + 1) * kSphereSegments + k);
        }
    }
}

// Builds a cylinder of radius 0.5 from y = 0 to y = 1. Segment k owns vertex 2k at the bottom and
// 2k + 1 at the top, and the caps reuse these rim vertices.
void FillCylinder(zk_float32* vertices, zk_uint16* indices) {
    for (zk_uint32 k = 0; k < kCylinderSegments; ++k) {
        const zk_float32 t = static_cast<zk_float32>(k) * kCylinderStep;
        SetVertex(vertices + 8 * k, 0.5f * std::cos(t), 0.0f, 0.5f * std::sin(t));
        SetVertex(vertices + 8 * k + 4, 0.5f * std::cos(t), 1.0f, 0.5f * std::sin(t));
    }
    zk_uint32 n = 0;
    for (zk_uint32 k = 0; k < kCylinderSegments; ++k) {
        const auto b0 = static_cast<zk_uint16>(2 * k), t0 = static_cast<zk_uint16>(2 * k + 1);
        // The modulo joins the last segment to the first: for k = 19 the next bottom vertex is 0,
        // not 40, which lies past the array.
        const auto b1 = static_cast<zk_uint16>(2 * ((k + 1) % kCylinderSegments));
        const auto t1 = static_cast<zk_uint16>(b1 + 1);
        AddOutwardTriangle(vertices, indices, &n, b0, t0, b1);
        AddOutwardTriangle(vertices, indices, &n, b1, t0, t1);
    }
    // Each cap is a fan of 18 triangles around its first rim vertex, 0 for the bottom and 1 for
    // the top.
    for (zk_uint32 m = 0; m + 2 < kCylinderSegments; ++m) {
        AddOutwardTriangle(vertices, indices, &n, 0, static_cast<zk_uint16>(2 * (m + 1)),
                           static_cast<zk_uint16>(2 * (m + 2)));
        AddOutwardTriangle(vertices, indices, &n, 1, static_cast<zk_uint16>(2 * (m + 1) + 1),
                           static_cast<zk_uint16>(2 * (m + 2) + 1));
    }
}

void FillBox(zk_float32* vertices, zk_uint16* indices) {
    // Corner c: bit 0 chooses x, bit 1 y, bit 2 z.
    for (zk_uint32 c = 0; c < 8; ++c) {
        // Corner 5 is binary 101, so it lands at (0.5, 0, 0.5).
        SetVertex(vertices + 4 * c, (c & 1) != 0 ? 0.5f : -0.5f, (c & 2) != 0 ? 1.0f : 0.0f,
                  (c & 4) != 0 ? 0.5f : -0.5f);
    }
    // Each face as its four corners in order around it.
    static constexpr zk_uint16 kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                               {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    zk_uint32 n = 0;
    for (const auto& f : kFaces) {
        // Both triangles share the diagonal from f[0] to f[2]. A face may list its corners in
        // either direction, since AddOutwardTriangle settles the winding, but they must follow the
        // outline.
        AddOutwardTriangle(vertices, indices, &n, f[0], f[1], f[2]);
        AddOutwardTriangle(vertices, indices, &n, f[0], f[2], f[3]);
    }
}

// Swaps rows and columns for the shader constants. The copy takes the size of Matrix44, which must
// therefore fit in out's sixteen floats.
void Transposed(const Matrix44& m, zk_float32 out[16]) {
    Matrix44 t;
    Matrix44::Transpose(&t, &m);
    std::memcpy(out, &t, sizeof t);
}

}  // namespace AppVolumeFogFilterDetail

AppVolumeFogFilter::AppVolumeFogFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : m_allocator(allocator), m_services(services) {}

AppVolumeFogFilter::~AppVolumeFogFilter() { ReleaseResources(); }

// The result may be null, as the heap path uses the non-throwing form, so callers check it. They
// also have to ask for alignment 16, the value Free passes when it returns a heap block.
void* AppVolumeFogFilter::Allocate(zk_uint32 size, zk_uint32 alignment) {
    return m_allocator != nullptr ? m_allocator->AllocateAligned(size, alignment)
                                  : ::operator new(size, std::align_val_t(alignment), std::nothrow);
}

void AppVolumeFogFilter::Free(void* block) {
    // Accepting null lets callers hand back a pair of blocks when only one of the two allocations
    // worked.
    if (block == nullptr) return;
    if (m_allocator != nullptr) {
        m_allocator->Free(block);
    } else {
        // Every block of this filter is 16-byte aligned.
        ::operator delete(block, std::align_val_t(16));
    }
}

bool AppVolumeFogFilter::BuildMeshes() {
    using namespace AppVolumeFogFilterDetail;
    // The two counts size the blocks that fill writes into, so they must cover exactly what it
    // produces.
    struct Shape {
        zk_uint32 vertices, indices;
        zk_int32 strip, primitive;
        void (*fill)(zk_float32*, zk_uint16*);
    };
    // The position in this table is the type number that AddVolume takes: 0 sphere, 1 cylinder, 2
    // box. The counts come to 400 vertices and 798 indices, 40 and 228, and 8 and 36. The
    // cylinder's 228 are 120 for the side and 108 for the two caps.
    static constexpr Shape kShapes[kShapeCount] = {
        {kSphereRings * kSphereSegments, (kSphereRings - 1) * (kSphereSegments + 1) * 2, 1,
         DrawContextEnums::kTriangleStrip, FillSphere},
        {2 * kCylinderSegments, 6 * kCylinderSegments + 6 * (kCylinderSegments - 2), 0,
         DrawContextEnums::kTriangleList, FillCylinder},
        {8, 36, 0, DrawContextEnums::kTriangleList, FillBox},
    };
    for (zk_int32 s = 0; s < kShapeCount; ++s) {
        AppVolumeFogMesh& mesh = m_meshes[s];
        // A mesh that exists is kept, since volumes hold copies of its pointers that a rebuild
        // would leave dangling.
        if (mesh.vertices != nullptr) continue;
        const Shape& shape = kShapes[s];
        auto* vertices = static_cast<zk_float32*>(Allocate(shape.vertices * 16u, 16));
        auto* indices = static_cast<zk_uint16*>(Allocate(shape.indices * 2u, 16));
        if (vertices == nullptr || indices == nullptr) {
            Free(vertices);
            Free(indices);
            return false;
        }
        shape.fill(vertices, indices);
        mesh = AppVolumeFogMesh{vertices, shape.vertices, indices, shape.indices, shape.strip, shape.primitive};
    }
    return true;
}

// Volumes must be gone before this runs, because they point into these arrays. Resetting each
// entry lets BuildMeshes start afresh and keeps a second call from freeing a block twice.
void AppVolumeFogFilter::FreeMeshes() {
    for (AppVolumeFogMesh& mesh : m_meshes) {
        Free(mesh.vertices);
        Free(mesh.indices);
        mesh = AppVolumeFogMesh{};
    }
}

bool AppVolumeFogFilter::CreateResources(zk_uint32 screenWidth, zk_uint32 screenHeight, zk_uint32 targetWidth,
                                         zk_uint32 targetHeight) {
    // The meshes do not depend on the size and live volumes point at them: a new size keeps them
    // and takes new targets.
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    if (pool != nullptr) {
        pool->Release(m_firstDepth);
        pool->Release(m_secondDepth);
    }
    // Cleared at once because the failure path below calls ReleaseResources, which would otherwise
    // give the same targets back a second time.
    m_firstDepth = m_secondDepth = nullptr;
    if (!BuildMeshes()) {
        ReleaseResources();
        return false;
    }
    // The declaration does not depend on the size and is made once. Without a device it stays
    // empty, and a later call tries again.
    if (!m_declaration) {
        ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
        if (device != nullptr) {
            const ZKGR::ZKVertexElement element = {0, 0, 3, 0, 0};
            ZKKR::ZKAllocator* allocator =
                m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
            auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
            if (declaration != nullptr) {
                declaration->AddRef();
                if (declaration->Create(&element, 1)) m_declaration.Reset(declaration);
                declaration->Unref();
            }
        }
    }
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
    if (pool == nullptr) return false;
    pool->BeginBatch();
    m_firstDepth = pool->Acquire(static_cast<zk_int32>(targetWidth), static_cast<zk_int32>(targetHeight),
                                 kGXFormatA8R8G8B8, 1);
    m_secondDepth = pool->Acquire(static_cast<zk_int32>(targetWidth), static_cast<zk_int32>(targetHeight),
                                  kGXFormatA8R8G8B8, 1);
    pool->EndBatch();
    // If only one target was obtained it stays held, and the next CreateResources or
    // ReleaseResources call gives it back.
    return m_firstDepth != nullptr && m_secondDepth != nullptr;
}

// Also runs from the destructor, so the services object and the allocator must still be alive
// then. Volumes go before the meshes they point at, and the cleared members make a repeated call
// harmless.
void AppVolumeFogFilter::ReleaseResources() {
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    if (pool != nullptr) {
        pool->Release(m_firstDepth);
        pool->Release(m_secondDepth);
    }
    m_firstDepth = m_secondDepth = nullptr;
    while (m_volumes != nullptr) {
        // The link is read first because DestroyNode frees the node that holds it.
        Node* next = m_volumes->next;
        DestroyNode(m_volumes);
        m_volumes = next;
    }
    FreeMeshes();
    m_declaration.Reset(nullptr);
}

void AppVolumeFogFilter::RegisterTunables(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "ボリュームフォグ")) return;
    registry.AddParameter(group, "α", MetaInfoFloat(&m_alpha, 0.0f, 1.0f, 0.1f, 1.0f), 3, 1, 1);
}

void AppVolumeFogFilter::DestroyNode(Node* node) {
    if (node->volume != nullptr) {
        // The volume was constructed in place in a raw block, so its destructor is called by hand
        // before the block is freed. Node holds just integers and pointers and needs no such call.
        node->volume->~AppDrawVolumeFog();
        Free(node->volume);
    }
    Free(node);
}

// Returns secondId whether or not a volume was added, so the result says nothing about success;
// GetVolumeCount shows whether the list grew.
zk_int32 AppVolumeFogFilter::AddVolume(zk_int32 ownerId, zk_int32 secondId, zk_int32 type, const Matrix44& world,
                                       ZKMT::ZK_COLOR_32 colour, zk_float32 distance, zk_float32 heightStrength,
                                       const Vector4& vector) {
    if (type < 0 || type >= kShapeCount) return secondId;
    // Both blocks are obtained before anything is built or linked, so a failed allocation leaves
    // the list as it was.
    void* nodeBlock = Allocate(sizeof(Node), 16);
    void* volumeBlock = Allocate(sizeof(AppDrawVolumeFog), 16);
    if (nodeBlock == nullptr || volumeBlock == nullptr) {
        Free(nodeBlock);
        Free(volumeBlock);
        return secondId;
    }
    auto* volume = new (volumeBlock) AppDrawVolumeFog();
    // Copies the mesh's pointers, not its arrays. A volume added before the meshes exist gets null
    // pointers, and Draw skips it.
    volume->mesh = m_meshes[type];
    volume->world = world;
    volume->vector = vector;
    volume->colour = colour;
    volume->distance = distance;
    volume->heightStrength = heightStrength;
    volume->screenWidth = m_screenWidth;
    volume->screenHeight = m_screenHeight;
    // New nodes go to the front, so Record walks the volumes from newest to oldest.
    m_volumes = new (nodeBlock) Node{ownerId, secondId, volume, m_volumes};
    return secondId;
}

void AppVolumeFogFilter::RemoveVolumes(zk_int32 ownerId) {
    // Walks by the address of the pointer that leads to the current node, so removing the head
    // needs no special case. After a removal that pointer already leads to the next node and must
    // not advance, which also catches neighbours with the same owner.
    Node** link = &m_volumes;
    while (*link != nullptr) {
        Node* node = *link;
        if (node->ownerId == ownerId) {
            *link = node->next;
            DestroyNode(node);
        } else {
            link = &node->next;
        }
    }
}

zk_uint32 AppVolumeFogFilter::GetVolumeCount() const {
    zk_uint32 count = 0;
    for (const Node* node = m_volumes; node != nullptr; node = node->next) ++count;
    return count;
}

// Index 0 is the volume added last; an index past the end gives null.
const AppDrawVolumeFog* AppVolumeFogFilter::GetVolume(zk_uint32 index) const {
    const Node* node = m_volumes;
    for (; node != nullptr && index > 0; --index) node = node->next;
    return node != nullptr ? node->volume : nullptr;
}

zk_uint32 AppVolumeFogFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                     ZKGR::ZKTexture2D* depth, ZKGR::ZKSurface* target) {
    // The negated comparison also turns away a NaN alpha.
    if (list == nullptr || !(m_alpha > 0.0f)) return 0;
    AppVolumeFogCommand command{};
    command.target = target;
    command.depth = depth;
    command.firstDepth = m_firstDepth != nullptr ? m_firstDepth->GetTexture2D() : nullptr;
    command.secondDepth = m_secondDepth != nullptr ? m_secondDepth->GetTexture2D() : nullptr;
    command.declaration = m_declaration.Get();
    command.alpha = m_alpha;
    zk_uint32 recorded = 0;
    for (const Node* node = m_volumes; node != nullptr; node = node->next) {
        // The volume is copied by value, so it may be removed from the list before the replay. Its
        // mesh pointers still lead to the filter's arrays, which must last until then.
        command.volume = *node->volume;
        if (GXFilterRecord::RecordDraw(list, this, key, subKey, command)) ++recorded;
    }
    return recorded;
}

void AppVolumeFogFilter::DistanceTerms(zk_float32 distance, zk_float32 heightBase, zk_float32 heightStrength,
                                       zk_float32 cameraHeight, zk_float32 out[4]) {
    // A distance of 0 or less gives 0 here, which zeroes the second and third terms instead of
    // dividing by zero.
    const zk_float32 inverseDistance = distance > 0.0f ? 1.0f / distance : 0.0f;
    // A zero height strength would put an infinity (or NaN) in the constants; like the fog
    // filter, its inverse counts as 0, which leaves the height out.
    const zk_float32 inverseStrength = heightStrength != 0.0f ? 1.0f / heightStrength : 0.0f;
    // With distance 100, base 10, strength 5 and camera height 20 the inverses are 0.01 and 0.2.
    // The power is 2 to the -2, or 0.25, so the terms are 1, 0.01, 0.0025 and 0.2.
    out[0] = 1.0f;
    out[1] = inverseDistance;
    out[2] = std::exp2((heightBase - cameraHeight) * inverseStrength) * inverseDistance;
    out[3] = inverseStrength;
}

void AppVolumeFogFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    using namespace AppVolumeFogFilterDetail;
    namespace S = GXFilterStates;
    const auto* command = GXFilterRecord::Unpack<AppVolumeFogCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    // Record stores null when a target could not be had. Both are needed, because the last pass
    // samples them.
    if (command->firstDepth == nullptr || command->secondDepth == nullptr) return;
    const AppDrawVolumeFog& volume = command->volume;
    const AppVolumeFogMesh& mesh = volume.mesh;
    // Besides skipping volumes without a mesh, this protects the vertexCount - 1 passed to the
    // draw call, which needs at least one vertex.
    if (mesh.vertices == nullptr || mesh.vertexCount == 0) return;
    IDrawContext* draw = context->drawContext;

    // 1. What the three passes share.
    const Matrix44& projection = draw->GetProjectionMatrix();
    const Matrix44& viewProjection = draw->GetViewProjectionMatrix();
    // Row 3 holds the translation of the camera matrix, its world position. The constant calls
    // below read four floats from &camera.x, so they rely on x, y, z and w being adjacent.
    const Vector4 camera = draw->GetCameraMatrix().row[3];
    const zk_float32 depthTerms[4] = {projection.row[2].z, projection.row[3].z, 0.0f, 0.0f};
    draw->SetPixelShaderConstantF(32, 1, depthTerms);
    draw->SetPixelShaderConstantF(194, 1, &camera.x);
    zk_float32 matrix[16];
    Transposed(volume.world, matrix);
    draw->SetVertexShaderConstantF(8, 4, matrix);
    Transposed(volume.world.Multiply(&viewProjection), matrix);
    draw->SetVertexShaderConstantF(96, 4, matrix);
    draw->SetPixelShaderConstantF(192, 1, &camera.x);
    Transposed(Matrix44::Inverse(&viewProjection), matrix);
    draw->SetPixelShaderConstantF(180, 4, matrix);
    draw->SetTexture(0, command->depth);
    draw->SetTexture(1, command->firstDepth);
    draw->SetTexture(2, command->secondDepth);
    const zk_uint32 blend[] = {S::kAlphaBlend, 1, S::kSrcBlend, S::kFactorSrcAlpha, S::kDestBlend,
                               S::kFactorInvSrcAlpha, S::kBlendOp, S::kBlendOpAdd};
    // Sets up the blending that the fog pass uses; the two depth passes switch it off for
    // themselves.
    draw->SetRenderStates(blend, 4);

    // 2. The states the whole draw changes.
    for (const zk_int32 state : kSavedStates) draw->PushRenderState(state);
    // All nine states were pushed before the first one is set, so the pops at the end bring back
    // the caller's values.
    for (int i = 0; i < 9; ++i) draw->SetRenderState(kSavedStates[i], kSavedValues[i]);

    // 3. Front depths, back depths, then the fog onto the scene.
    const zk_float32 colour[4] = {static_cast<zk_float32>((volume.colour.argb >> 16) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>((volume.colour.argb >> 8) & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>(volume.colour.argb & 0xFFu) / 255.0f,
                                  static_cast<zk_float32>(volume.colour.argb >> 24) / 255.0f * command->alpha};
    zk_float32 screen[4] = {1.0f, 0.0f, volume.screenWidth != 0 ? 1.0f / static_cast<zk_float32>(volume.screenWidth) : 0.0f,
                            volume.screenHeight != 0 ? 1.0f / static_cast<zk_float32>(volume.screenHeight) : 0.0f};
    const zk_int32 strip = mesh.strip;
    // Copies the bits of the integer rather than converting it: a strip flag of 1 arrives as the
    // bit pattern of integer 1, not as 1.0f. It has to follow the initialisation, which fills this
    // slot with a placeholder.
    std::memcpy(&screen[1], &strip, sizeof strip);
    zk_float32 terms[4];
    DistanceTerms(volume.distance, volume.vector.y, volume.heightStrength, camera.y, terms);

    struct Pass {
        const zk_wchar* vertexProgram;
        const zk_wchar* pixelProgram;
        ZKGR::ZKTexture2D* depthTarget;  // null: the block's target, not cleared
        zk_uint32 cull;
        zk_uint32 blending;
    };
    // Order matters: the fog pass reads the two depth targets, so both must be drawn first. The
    // depth passes use the same programs and differ in target and in cull mode, so each keeps the
    // faces the other drops.
    const Pass passes[3] = {
        {kDepthVertexProgram, kDepthPixelProgram, command->firstDepth, kCullCounterClockwise, 0},
        {kDepthVertexProgram, kDepthPixelProgram, command->secondDepth, kCullClockwise, 0},
        {kPostVertexProgram, kPostPixelProgram, nullptr, kCullCounterClockwise, 1},
    };
    for (const Pass& pass : passes) {
        ZKGR::ZKVertexShader* vertexShader = m_services->FindVertexShader(pass.vertexProgram);
        ZKGR::ZKPixelShader* pixelShader = m_services->FindPixelShader(pass.pixelProgram);
        // A missing program skips just this pass. The test comes before the first push, so the
        // state and target stacks stay balanced.
        if (vertexShader == nullptr || pixelShader == nullptr) continue;
        draw->SetVertexShader(vertexShader);
        draw->SetPixelShader(pixelShader);
        draw->SetVertexDeclaration(command->declaration);
        draw->SetPixelShaderConstantF(184, 1, &volume.vector.x);
        draw->SetPixelShaderConstantF(185, 1, colour);
        draw->SetPixelShaderConstantF(186, 1, screen);
        draw->SetPixelShaderConstantF(193, 1, terms);

        draw->PushRenderTarget(0, pass.depthTarget != nullptr ? pass.depthTarget->GetSurface(0) : command->target);
        draw->PushDepthStencil(nullptr);
        draw->PushRenderState(static_cast<zk_int32>(S::kCull));
        draw->PushRenderState(static_cast<zk_int32>(S::kAlphaBlend));
        draw->PushRenderState(static_cast<zk_int32>(S::kDepthTest));
        draw->SetRenderState(static_cast<zk_int32>(S::kDepthTest), 1);
        draw->SetRenderState(static_cast<zk_int32>(S::kCull), pass.cull);
        if (pass.blending == 0) draw->SetRenderState(static_cast<zk_int32>(S::kAlphaBlend), 0);
        // Just the off-screen targets are cleared, over their full size, to remove what the
        // previous volume left there. Clearing in the fog pass would wipe the scene.
        if (pass.depthTarget != nullptr) {
            const RECT rect{0, 0, static_cast<LONG>(pass.depthTarget->GetWidth()),
                            static_cast<LONG>(pass.depthTarget->GetHeight())};
            draw->Clear(DrawContextEnums::kClearTarget, 0, 1.0f, 0, &rect);
        }
        draw->DrawIndexedPrimitiveUP(mesh.primitive, 0, mesh.vertexCount - 1, mesh.indexCount, mesh.indices, 0,
                                     mesh.vertices, 16);
        // The pops mirror the pushes in reverse order, so the next pass starts from the same
        // states and targets as this one.
        draw->PopRenderState(static_cast<zk_int32>(S::kDepthTest));
        draw->PopRenderState(static_cast<zk_int32>(S::kAlphaBlend));
        draw->PopRenderState(static_cast<zk_int32>(S::kCull));
        draw->PopDepthStencil();
        draw->PopRenderTarget(0);
    }

    // 4.
    for (int i = 8; i >= 0; --i) draw->PopRenderState(kSavedStates[i]);
}
