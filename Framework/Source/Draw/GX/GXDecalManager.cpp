/*
 * Keeps a bounded set of box-shaped decals, ages them, records them into command lists and draws
 * them at replay. CreateDecal enters a decal into m_decals, in creation order, and into m_slots,
 * where handles find it. Record queues items that carry a pass kind and a pass texture index; at
 * replay GXDeferredDecal::Draw resolves both and calls DrawDecal, which picks shaders by pass kind
 * and variant. Recorded decals and the manager must therefore outlive the replay. Nothing is
 * visible until RequestShaders and PollShaders have brought the programs in.
 */
#include "Framework/Source/Draw/GX/GXDecalManager.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Core/Math/ZKCulling.h"
#include "ClassLibrary/Core/Math/ZKSeparatingAxis.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Framework/Source/Draw/GX/GXViewVolume.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"

// The index is the pass kind that travels in the first record word. Together with a variant file
// and an extension it forms a binder entry name such as "LightPrepass0\Decal_DifBump.fpo".
const char* const GXDecalManager::kPassFolders[kPassCount] = {"LightPrepass0", "LightPrepass1", "Singlepass"};
const char* const GXDecalManager::kVariantFiles[kVariantCount] = {"Decal_Dif", "Decal_DifBump",
                                                                  "Decal_DifBumpPrx"};

namespace GXDecalManagerImpl {

Matrix44 Multiply(const Matrix44& a, const Matrix44& b) { return a.Multiply(&b); }
Matrix44 Transposed(const Matrix44& m) {
    Matrix44 out;
    Matrix44::Transpose(&out, &m);
    return out;
}

// The unit box: corner i at (+-1, +-1, +-1) by bits 0, 1, 2 of i, drawn as one 14-index strip.
const zk_float32 kBoxVertices[24] = {-1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1,
                                     -1, -1, 1,  1, -1, 1,  -1, 1, 1,  1, 1, 1};
// A strip of 14 indices makes 12 triangles, two for each of the six faces.
const zk_uint16 kBoxIndices[14] = {0, 1, 2, 3, 7, 1, 5, 0, 4, 2, 6, 7, 4, 5};
const ZKGR::ZKVertexElement kBoxDeclaration[1] = {{0, 0, 2, 0, 0}};

// The inverse of m, or false when it has none the shaders could use: a zero or non-finite
// determinant (a box with a zero or non-finite half extent) or an inverse out of float range.
bool InvertFinite(const Matrix44& m, Matrix44* out) {
    Vector4 determinant;
    Matrix44::Inverse(out, &determinant, &m);
    // out has been written by now even when the answer is false, so callers must not use it then.
    if (!std::isfinite(determinant.x) || determinant.x == 0.0f) return false;
    for (const Vector4& row : out->row) {
        // A determinant that is tiny but not zero can still push single elements out of float
        // range, hence the check of every row.
        if (!std::isfinite(row.x) || !std::isfinite(row.y) || !std::isfinite(row.z) || !std::isfinite(row.w))
            return false;
    }
    return true;
}

}  // namespace GXDecalManagerImpl

// --- decals -----------------------------------------------------------------------------------

void GXDeferredDecal::Update(zk_float32 elapsed) {
    m_elapsed += elapsed;
    // A negative lifetime never ends. The comparison is strict: with a lifetime of 2 and steps of
    // 1 the decal survives the second step and finishes on the third. Only the flag is set here;
    // the manager's Update does the removal.
    if (m_lifetime >= 0.0f && m_elapsed > m_lifetime) m_finished = true;
}

void GXDeferredDecal::Record(GXDrawCommandList* list, zk_uint32 passA, zk_uint32 passB, zk_uintptr value,
                             zk_uint32 subKey) {
    // Culling happens at record time against the list's view volume, so a decal outside it costs
    // nothing at replay.
    if (list->GetViewVolume().TestOrientedBox(m_placement) == 0) return;
    // value is the manager's index of the pass texture: a record word cannot hold a pointer.
    const zk_uint32 texture = zk_uint32(value);
    // A decal with a normal texture is drawn twice, as pass kind 0 under passA and as kind 1 under
    // passB. Without one a single item of kind 2 under passB is enough. Each item gets its own key
    // and is closed before the next begins.
    if (m_normalTexture != nullptr) {
        const zk_uint32 first[2] = {0u, texture};
        list->SetCommandKey(passA, subKey);
        list->DrawItem(this, first);
        list->CloseCommand();
        const zk_uint32 second[2] = {1u, texture};
        list->SetCommandKey(passB, subKey);
        list->DrawItem(this, second);
        list->CloseCommand();
    } else {
        const zk_uint32 single[2] = {2u, texture};
        list->SetCommandKey(passB, subKey);
        list->DrawItem(this, single);
        list->CloseCommand();
    }
}

void GXDeferredDecal::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    // The renderer is looked up at replay, so the one installed at that moment draws the decal,
    // not the one present at recording.
    if (m_manager == nullptr || m_manager->GetRenderer() == nullptr) return;
    m_manager->GetRenderer()->DrawDecal(m_manager, context, passRecord[0], this,
                                        m_manager->GetPassTexture(passRecord[1]));
}

void GXDeferredDecalRenderer::DrawDecal(GXDecalManager* manager, GXDrawExecContext* context, zk_uint32 passKind,
                                        GXDeferredDecal* decal, zk_uintptr passTexture) {
    using GXDecalManagerImpl::Multiply;
    using GXDecalManagerImpl::Transposed;
    if (passKind >= GXDecalManager::kPassCount || context == nullptr || context->drawContext == nullptr) return;
    // The variant follows the decal's state at replay, while the pass kind was fixed at recording.
    const zk_uint32 variant = GXDecalManager::SelectVariant(*decal);
    ZKGR::ZKPixelShader* pixelShader = manager->GetPixelShader(passKind, variant);
    ZKGR::ZKVertexShader* vertexShader = manager->GetVertexShader(passKind, variant);
    // Missing shaders leave the decal invisible.
    if (pixelShader == nullptr || vertexShader == nullptr) return;
    IDrawContext* dc = context->drawContext;

    const GXOrientedBox& box = decal->GetPlacement();
    // When the near plane cuts the box, the box's front faces may be clipped away. The flag
    // therefore selects different values for render states 6 and 0 below.
    const bool inside = GXDecalManager::IsCameraInside(*context, box);

    // The unit box scaled by the half extents, along the placement's axes.
    const Matrix44& E = box.matrix;
    Matrix44 W = E;
    const zk_float32 extents[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    // Only the three axis rows are scaled; row 3, the centre, stays. With a half extent of 2 on x,
    // the unit corner x = 1 lands 2 units from the centre along that axis.
    for (int r = 0; r < 3; ++r) {
        W.row[r].x *= extents[r];
        W.row[r].y *= extents[r];
        W.row[r].z *= extents[r];
        W.row[r].w *= extents[r];
    }
    const Matrix44 WV = Multiply(W, context->viewMatrix);
    const Matrix44 WVP = Multiply(WV, context->projectionMatrix);
    // A flat or broken box covers no pixels, and its texture-space transforms do not exist: the
    // decal stays in its slot and ages, but draws nothing.
    Matrix44 inverseWVP, inverseWV;
    if (!GXDecalManagerImpl::InvertFinite(WVP, &inverseWVP) || !GXDecalManagerImpl::InvertFinite(WV, &inverseWV))
        return;
    // Matrices here work on row vectors; transposing before the upload puts one column into each
    // constant register.
    const Matrix44 WVPt = Transposed(WVP);
    const Matrix44 Wt = Transposed(W);
    dc->SetVertexShaderConstantF(32, 4, &WVPt.row[0].x);
    dc->SetVertexShaderConstantF(36, 4, &Wt.row[0].x);
    dc->SetVertexShaderConstantF(4, 4, &context->view.world.row[0].x);

    Matrix44 F{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // F flips axes of the unit box before anything else is applied: x for a mirrored decal, z for
    // all of them.
    if (decal->IsMirrored()) F.row[0].x = -1.0f;
    F.row[2].z = -F.row[2].z;  // the texture flip is always on
    // Maps the box range -1 to 1 onto the texture range 0 to 1: -1 becomes 0 and 1 becomes 0.5 +
    // 0.5 = 1. With F in front z runs the other way, so z = 1 lands at 0.
    const Matrix44 S{{{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}}};
    const Matrix44 FS = Multiply(F, S);
    // Takes a clip-space position back into the unit box and on into texture space, which is how a
    // pixel shader can find the decal coordinate of a pixel it covers.
    const Matrix44 clipToDecal = Transposed(Multiply(inverseWVP, FS));
    dc->SetPixelShaderConstantF(180, 4, &clipToDecal.row[0].x);
    // The bound target's size takes precedence, as it may differ from the view's; the view only
    // serves when no target is bound.
    zk_float32 width = zk_float32(context->view.width), height = zk_float32(context->view.height);
    if (ZKGR::ZKSurface* target = dc->GetRenderTarget(0)) {
        width = zk_float32(target->GetWidth());
        height = zk_float32(target->GetHeight());
    }
    // The reciprocals are guarded, so a zero size gives 0 and not infinity.
    const zk_float32 size[4] = {width, height, width > 0 ? 1.0f / width : 0.0f, height > 0 ? 1.0f / height : 0.0f};
    dc->SetPixelShaderConstantF(185, 1, size);
    // Uses E and not W, so the rows are the placement's axes without the half extents, flipped
    // like the texture. They go up untransposed, one axis to a register.
    const Matrix44 FE = Multiply(F, E);
    dc->SetPixelShaderConstantF(186, 3, &FE.row[0].x);
    const Matrix44 cameraInDecal = Multiply(inverseWV, FS);
    // Row 3 is where the origin lands, and the origin of view space is the camera, so this
    // register holds the camera position in the decal's texture space.
    dc->SetPixelShaderConstantF(189, 1, &cameraInDecal.row[3].x);
    const zk_float32 parallax[4] = {decal->GetParallaxScale(), 0, 0, 0};
    dc->SetPixelShaderConstantF(190, 1, parallax);
    const zk_uint32 c = decal->GetColour();
    const zk_float32 r = zk_float32((c >> 16) & 0xFF) / 255.0f, g = zk_float32((c >> 8) & 0xFF) / 255.0f,
                     b = zk_float32(c & 0xFF) / 255.0f;
    // The colour channels are squared while alpha stays linear and is scaled by the manager's
    // intensity. A channel of 128 gives 128 / 255 = 0.502, squared 0.252.
    const zk_float32 colour[4] = {r * r, g * g, b * b, zk_float32(c >> 24) / 255.0f * manager->GetIntensity()};
    dc->SetPixelShaderConstantF(191, 1, colour);
    dc->SetPixelShaderConstantF(192, 1, decal->GetTextureParams());

    dc->SetPixelShader(pixelShader);
    dc->SetVertexShader(vertexShader);
    // Five index and value pairs, which is why the count passed below is 5 and not 10.
    const zk_uint32 states[10] = {6, inside ? 0u : 1u, 7, 3, 8, 0, 25, 0, 3, 0};
    dc->SetRenderStates(states, 5);
    dc->SetBlendMode(1);
    // The state changed here depends on the pass kind and is set again after the draw, so both
    // branches must stay in step with the pair at the end. The other states keep what this
    // function gives them.
    if (passKind == 0)
        dc->SetRenderState(57, 7);
    else
        dc->SetRenderState(66, 1);

    const SamplerStateDesc* const* presets = RenderUtilities::GetSamplerPresets();
    dc->SetTexture(0, decal->GetDecalTexture());
    if (presets != nullptr) dc->SetSamplerDesc(0, &presets[0]);
    if (decal->GetNormalTexture() != nullptr) {
        dc->SetTexture(2, decal->GetNormalTexture());
        if (presets != nullptr) dc->SetSamplerDesc(2, &presets[0]);
    }
    // The pass texture travels as an integer from Record to here and becomes a pointer again only
    // at this point; an index outside the table arrives as 0.
    dc->SetTexture(3, reinterpret_cast<ZKGR::ZKTextureBase*>(passTexture));
    if (presets != nullptr) dc->SetSamplerDesc(3, &presets[6]);

    dc->SetRenderState(0, inside ? 1u : 2u);
    // The stride of 12 is three 4-byte floats, matching kBoxVertices.
    dc->SetStreamSource(0, manager->GetBoxVertexBuffer(), 0, 12);
    dc->SetIndices(manager->GetBoxIndexBuffer());
    dc->SetVertexDeclaration(manager->GetBoxDeclaration());
    // Vertices 0 to 7 and all 14 strip indices; both numbers must follow the box tables above.
    dc->DrawIndexedPrimitive(4, 0, 0, 7, 0, 14);

    if (passKind == 0)
        dc->SetRenderState(57, 15);
    else
        dc->SetRenderState(66, 0);
}

zk_uintptr GXDecalManager::GetPassTexture(zk_uint32 index) const {
    return index < kMaxPassTextures ? m_passTextures[index] : 0;
}

// Tests whether the near plane's rectangle touches the box, which is stricter than asking for the
// eye point alone. A cheap sphere test comes first: a sphere around the camera that reaches the
// near corners contains the whole rectangle, so when it misses the box the exact test can be
// skipped.
bool GXDecalManager::IsCameraInside(const GXDrawExecContext& context, const GXOrientedBox& box) {
    GXViewVolume volume;
    volume.SetFromViewParam(context.view);
    const Matrix44& camera = context.cameraMatrix;
    Obb obb;
    obb.halfExtents = box.halfExtents;
    obb.axis0 = box.matrix.row[0];
    obb.axis1 = box.matrix.row[1];
    obb.axis2 = box.matrix.row[2];
    obb.center = box.matrix.row[3];
    Sphere sphere;
    sphere.centerRadius = Vector4{camera.row[3].x, camera.row[3].y, camera.row[3].z, volume.NearCornerDistance()};
    if (!SphereObbTest(&sphere, &obb)) return false;
    Vector4 corners[8];
    volume.GetCorners(corners);
    Vector4 points[3];
    // Three corners are enough: the first is the rectangle's origin, and the other two give its
    // edges as differences from it.
    const int picked[3] = {4, 5, 6};
    for (int i = 0; i < 3; ++i) {
        const Vector4& p = corners[picked[i]];
        // Carries the corner from view space into world space, where the box lives, as a row
        // vector times the camera matrix.
        Vector4 q{p.x * camera.row[0].x + p.y * camera.row[1].x + p.z * camera.row[2].x + camera.row[3].x,
                  p.x * camera.row[0].y + p.y * camera.row[1].y + p.z * camera.row[2].y + camera.row[3].y,
                  p.x * camera.row[0].z + p.y * camera.row[1].z + p.z * camera.row[2].z + camera.row[3].z,
                  p.x * camera.row[0].w + p.y * camera.row[1].w + p.z * camera.row[2].w + camera.row[3].w};
        if (q.w != 0.0f) q = Vector4{q.x / q.w, q.y / q.w, q.z / q.w, 1.0f};
        points[i] = q;
    }
    Rectangle3 nearRectangle;
    nearRectangle.origin = points[0];
    nearRectangle.edge0 = Vector4{points[1].x - points[0].x, points[1].y - points[0].y, points[1].z - points[0].z, 0};
    nearRectangle.edge1 = Vector4{points[2].x - points[0].x, points[2].y - points[0].y, points[2].z - points[0].z, 0};
    return RectangleObbTest(&nearRectangle, &obb);
}

// --- manager ----------------------------------------------------------------------------------

GXDecalManager::GXDecalManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

GXDecalManager::~GXDecalManager() {
    // Decals go first, while the manager they point to is still whole; the renderer is owned here
    // and deleted last.
    Clear();
    UnloadShaders();
    delete m_renderer;
}

void GXDecalManager::Initialize(GXDeferredDecalRenderer* renderer, ZKGR::ZKDrawDevice* device) {
    // The manager takes ownership of the renderer. Passing the current one again keeps it, and
    // passing null replaces it with a new default renderer.
    if (m_renderer != nullptr && m_renderer != renderer) delete m_renderer;
    m_renderer = renderer != nullptr ? renderer : new GXDeferredDecalRenderer();
    m_device = device;
    // Without a device the renderer still exists and decals can be created and aged, but the box
    // buffers are not made.
    if (device == nullptr) return;
    ZKKR::ZKAllocator* resources = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    ZKGR::CreateStaticVertexBuffer(m_boxVertices, GXDecalManagerImpl::kBoxVertices,
                                   sizeof(GXDecalManagerImpl::kBoxVertices));
    ZKGR::CreateStaticIndexBuffer(m_boxIndices, GXDecalManagerImpl::kBoxIndices, sizeof(GXDecalManagerImpl::kBoxIndices));
    if (resources != nullptr) {
        auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(resources, device, resources);
        if (declaration != nullptr) {
            m_boxDeclaration.Reset(declaration);
            declaration->Create(GXDecalManagerImpl::kBoxDeclaration, 1);
        }
    }
}

zk_uint32 GXDecalManager::SelectVariant(const GXDeferredDecal& decal) {
    // The parallax scale counts by magnitude and only together with a normal texture: -0.05 gives
    // variant 2, 0.00005 gives 1, and no normal texture gives 0 whatever the scale.
    if (decal.GetNormalTexture() == nullptr) return 0;
    return std::fabs(decal.GetParallaxScale()) > 0.0001f ? 2u : 1u;
}

zk_int32 GXDecalManager::AllocateHandle() {
    const zk_int32 start = m_cursor;
    for (;;) {
        // The search starts one past the slot given out last and wraps, trying the start slot
        // itself last. A freed slot is thus not reused at once while others are open, and -1 means
        // that every slot was tried.
        m_cursor = (m_cursor + 1) % kSlotCount;
        if (m_slots[m_cursor] == nullptr) break;
        if (m_cursor == start) return -1;
    }
    // Each use of a slot gets a new serial, so a handle to its previous decal no longer matches.
    // Serial 3 in slot 5 gives 0x00030005.
    m_serials[m_cursor] = zk_uint16(m_serials[m_cursor] + 1);
    return zk_int32(zk_uint32(m_serials[m_cursor]) << 16 | zk_uint32(m_cursor));
}

zk_int32 GXDecalManager::CreateDecal(const GXOrientedBox& placement, const GXDecalParams* params,
                                     const bool* randomRotation) {
    zk_int32 handle = AllocateHandle();
    // With all slots taken, the oldest decal, at the front of the list, makes room and the search
    // runs again.
    if (handle == -1 && !m_decals.empty()) {
        RemoveDecal(m_decals.front()->m_handle);
        handle = AllocateHandle();
    }
    if (handle == -1) return -1;

    void* block = m_allocator != nullptr ? m_allocator->AllocateAligned(sizeof(GXDeferredDecal), 16)
                                         : ::operator new(sizeof(GXDeferredDecal), std::align_val_t(16));
    if (block == nullptr) {
        // The slot's serial has moved on already; the handle was never given out.
        return -1;
    }
    GXDeferredDecal* decal = new (block) GXDeferredDecal();
    // The decal remembers its allocator so that DestroyDecal can return the block the way it was
    // obtained.
    decal->m_allocator = m_allocator;
    decal->m_manager = this;
    decal->m_placement = placement;
    if (randomRotation != nullptr && *randomRotation) {
        Matrix44 rotation;
        MatrixRotationY(&rotation, m_random.GetFloatRange(0.0f, 6.2831855f));
        // The rotation stands on the left and so applies first, in the box's own space: the decal
        // spins about its own y axis by up to a full turn, and its centre stays put.
        decal->m_placement.matrix = rotation.Multiply(&placement.matrix);
    }
    // Without params the decal keeps the values its constructor gave it.
    if (params != nullptr) {
        decal->m_decalTexture = params->decalTexture;
        decal->m_normalTexture = params->normalTexture;
        for (int i = 0; i < 4; ++i) decal->m_textureParams[i] = params->textureParams[i];
        decal->m_colour = params->colour;
        decal->m_lifetime = params->lifetime;
        decal->m_parallaxScale = params->parallaxScale;
        decal->m_values[0] = params->values[0];
        decal->m_values[1] = params->values[1];
        decal->m_mirror = params->mirror;
    }
    decal->m_handle = handle;
    // List and slot table must always change together: the list sets age and draw order, and the
    // slot table answers handles.
    m_decals.push_back(decal);
    m_slots[handle & 0xFFFF] = decal;
    return handle;
}

void GXDecalManager::DestroyDecal(GXDeferredDecal* decal) {
    // Read before the destructor runs, because the member is gone afterwards.
    ZKKR::ZKAllocator* allocator = decal->m_allocator;
    decal->~GXDeferredDecal();
    if (allocator != nullptr)
        allocator->Free(decal);
    else
        ::operator delete(static_cast<void*>(decal), std::align_val_t(16));
}

GXDeferredDecal* GXDecalManager::FindDecal(zk_int32 handle) const {
    if (handle < 0) return nullptr;
    const zk_uint32 slot = zk_uint32(handle) & 0xFFFFu;
    if (slot >= zk_uint32(kSlotCount)) return nullptr;
    GXDeferredDecal* decal = m_slots[slot];
    // The slot may hold a newer decal. If slot 5 has moved on to serial 4, the old handle
    // 0x00030005 finds nothing.
    if (decal == nullptr || m_serials[slot] != zk_uint16(zk_uint32(handle) >> 16)) return nullptr;
    return decal;
}

bool GXDecalManager::RemoveDecal(zk_int32 handle) {
    GXDeferredDecal* decal = FindDecal(handle);
    if (decal == nullptr) return false;
    for (auto it = m_decals.begin(); it != m_decals.end(); ++it) {
        if (*it != decal) continue;
        // Erasing keeps the rest in creation order, which CreateDecal relies on to find the oldest
        // at the front. The list and the slot let go of the decal before it is destroyed.
        m_decals.erase(it);
        m_slots[zk_uint32(handle) & 0xFFFFu] = nullptr;
        DestroyDecal(decal);
        return true;
    }
    return false;
}

void GXDecalManager::Clear() {
    for (GXDeferredDecal* decal : m_decals) DestroyDecal(decal);
    m_decals.clear();
    // Serials and the cursor are left alone, so a handle from before the clear does not match the
    // next decal in its slot.
    for (auto& slot : m_slots) slot = nullptr;
}

void GXDecalManager::Update(zk_float32 elapsed) {
    for (zk_uint32 i = 0; i < m_decals.size();) {
        GXDeferredDecal* decal = m_decals[i];
        decal->Update(elapsed);
        if (!decal->IsFinished()) {
            ++i;
            continue;
        }
        const zk_uint32 slot = zk_uint32(decal->m_handle) & 0xFFFFu;
        if (slot < zk_uint32(kSlotCount) && m_slots[slot] == decal) m_slots[slot] = nullptr;
        // The following decal moves into position i, so i does not advance here; stepping on would
        // leave that decal without its update this time.
        m_decals.erase(m_decals.begin() + i);
        DestroyDecal(decal);
    }
}

void GXDecalManager::Record(GXDrawCommandList* list, zk_uintptr passTexture) {
    if (!m_enabled || list == nullptr) return;
    // Equal pass textures share one index, so recording with the same texture every frame does not
    // fill the table.
    zk_uint32 index = 0;
    while (index < m_passTextureCount && m_passTextures[index] != passTexture) ++index;
    if (index == m_passTextureCount) {
        if (m_passTextureCount < kMaxPassTextures) {
            ++m_passTextureCount;
        } else {
            // A full table is overwritten in the order it was filled, so an index keeps its
            // texture until kMaxPassTextures newer ones have come in. Lists must be replayed
            // before that happens.
            index = m_passTextureOldest;
            m_passTextureOldest = (m_passTextureOldest + 1) % kMaxPassTextures;
        }
        m_passTextures[index] = passTexture;
    }
    zk_uint32 subKey = 1;
    // Sub-keys rise from 1 in creation order. A culled decal still uses up its number, so the
    // others' keys do not depend on visibility.
    for (GXDeferredDecal* decal : m_decals) decal->Record(list, m_passA, m_passB, index, subKey++);
}

// --- shaders ----------------------------------------------------------------------------------

void GXDecalManager::RequestShaders() {
    MemoryResourceObject* binder = RequestShaderBinder(kShaderBinderPath);
    // The old binder is let go only after the new request is made. Programs already loaded stay,
    // and PollShaders does not look at a new binder while m_shadersLoaded is set, so a reload
    // needs UnloadShaders first.
    if (m_shaderBinder != nullptr) m_shaderBinder->Release();
    m_shaderBinder = binder;
}

// Meant to be called repeatedly until it answers true, which means there is nothing left to wait
// for. A failed load also answers true, so CountShaderPrograms or HasShaderProgram must tell what
// arrived.
bool GXDecalManager::PollShaders() {
    if (m_shadersLoaded) return true;
    if (m_shaderBinder == nullptr) return false;
    const ResourceLoadState state = m_shaderBinder->GetLoadState();
    if (state == kResourceLoadLoaded) {
        const Memory& bytes = m_shaderBinder->GetMemory();
        LoadShaders(bytes.GetData(), zk_uint32(bytes.GetSize()));
        m_shadersLoaded = true;
        // The programs have been read out of the binder's memory by now, so its reference can go.
        m_shaderBinder->Release();
        m_shaderBinder = nullptr;
        return true;
    }
    return state == kResourceLoadFailed;
}

bool GXDecalManager::LoadShaders(const void* data, zk_uint32 size) {
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    BinderMemoryReader reader(temporary);
    // Data that cannot be opened returns before the old programs are released, so they stay in
    // use.
    if (data == nullptr || !reader.Open(data, size)) return false;
    InstalledDrawSystemLock lock;
    // A second binder replaces the programs of the first rather than leaking them.
    ReleaseShaderPrograms();
    static const char* const kExtensions[2] = {".fpo", ".vpo"};
    for (zk_uint32 kind = 0; kind < 2; ++kind) {
        for (zk_uint32 pass = 0; pass < kPassCount; ++pass) {
            for (zk_uint32 variant = 0; variant < kVariantCount; ++variant) {
                char narrow[64];
                // The longest name, "LightPrepass0\Decal_DifBumpPrx.fpo", has 34 characters and
                // fits both 64-element buffers. New folder or file names must keep to that limit,
                // and to plain ASCII, since each char is widened on its own.
                std::snprintf(narrow, sizeof narrow, "%s\\%s%s", kPassFolders[pass], kVariantFiles[variant],
                              kExtensions[kind]);
                zk_wchar name[64];
                zk_uint32 n = 0;
                for (; narrow[n] != '\0'; ++n) name[n] = zk_wchar(narrow[n]);
                name[n] = 0;
                // A missing or unsuitable program leaves only its own cell empty; the remaining
                // ones are still loaded.
                if (!reader.SeekEntryByName(name)) continue;
                Memory program(temporary);
                const zk_uint32 read = reader.ReadEntryAligned(program, 4);
                const zk_int32 type = kind == 0 ? ZKGR::kResourcePixelShader : ZKGR::kResourceVertexShader;
                if (read == 0 || !ZKGR::IsWholeShaderByteCode(program.GetData(), read, type)) continue;
                (kind == 0 ? m_pixelFound : m_vertexFound)[pass][variant] = true;
                // The found flag is set before this check, so without a device the programs are
                // counted although no shader objects exist.
                if (m_device == nullptr) continue;
                ZKKR::ZKAllocator* resources = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
                if (kind == 0) {
                    m_pixelShaders[pass][variant] =
                        ZKGR::NewShaderFromByteCode<ZKGR::ZKPixelShader>(m_device, resources, program.GetData(), read);
                } else {
                    m_vertexShaders[pass][variant] =
                        ZKGR::NewShaderFromByteCode<ZKGR::ZKVertexShader>(m_device, resources, program.GetData(), read);
                }
            }
        }
    }
    return true;
}

void GXDecalManager::UnloadShaders() {
    ReleaseShaderPrograms();
    if (m_shaderBinder != nullptr) m_shaderBinder->Release();
    m_shaderBinder = nullptr;
    // Clearing the flag lets PollShaders load again after the next RequestShaders.
    m_shadersLoaded = false;
}

void GXDecalManager::ReleaseShaderPrograms() {
    for (zk_uint32 pass = 0; pass < kPassCount; ++pass) {
        for (zk_uint32 variant = 0; variant < kVariantCount; ++variant) {
            if (m_pixelShaders[pass][variant] != nullptr) m_pixelShaders[pass][variant]->Unref();
            if (m_vertexShaders[pass][variant] != nullptr) m_vertexShaders[pass][variant]->Unref();
            // Cleared pointers make a second call harmless and let DrawDecal skip its work until
            // new programs are loaded.
            m_pixelShaders[pass][variant] = nullptr;
            m_vertexShaders[pass][variant] = nullptr;
            m_pixelFound[pass][variant] = false;
            m_vertexFound[pass][variant] = false;
        }
    }
}

zk_uint32 GXDecalManager::CountShaderPrograms() const {
    zk_uint32 count = 0;
    for (zk_uint32 pass = 0; pass < kPassCount; ++pass)
        for (zk_uint32 variant = 0; variant < kVariantCount; ++variant)
            count += zk_uint32(m_pixelFound[pass][variant]) + zk_uint32(m_vertexFound[pass][variant]);
    return count;
}

bool GXDecalManager::HasShaderProgram(zk_uint32 passKind, zk_uint32 variant) const {
    // Both halves must have been found. This reads the flags and not the shader objects, so it can
    // be true while the getters below return null.
    return passKind < kPassCount && variant < kVariantCount && m_pixelFound[passKind][variant] &&
           m_vertexFound[passKind][variant];
}

ZKGR::ZKPixelShader* GXDecalManager::GetPixelShader(zk_uint32 passKind, zk_uint32 variant) const {
    // Null for an index out of range as well as for an empty cell; DrawDecal treats both as
    // nothing to draw.
    return passKind < kPassCount && variant < kVariantCount ? m_pixelShaders[passKind][variant] : nullptr;
}

ZKGR::ZKVertexShader* GXDecalManager::GetVertexShader(zk_uint32 passKind, zk_uint32 variant) const {
    return passKind < kPassCount && variant < kVariantCount ? m_vertexShaders[passKind][variant] : nullptr;
}
