/*
 * Runs a fade driven by a request count and draws four moving texture layers as one full-screen
 * strip. PushRequest, SetLayer, SetTints and Update change the members, Record copies them into a
 * command, and Draw later works from that copy together with the services and the vertex
 * declaration from CreateResources. MakeVertices keeps the strip's corners fixed and expresses
 * each layer's movement, zoom and rotation through its texture coordinates.
 */
#include "Title/Source/Graphics/Filter/AppBlackOutFilter.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Title/Source/Graphics/Filter/AppScreenOverlay.h"
#include "Framework/Source/Resource/Texture.h"

namespace AppBlackOutFilterDetail {

constexpr zk_float32 kTwoPi = 6.28318530717959f;

// The empty braces zero what is not assigned here, so angle and depthRange start at 0;
// MakeVertices gives such a layer no rotation and the weight 1.
AppBlackOutLayers DefaultLayers(const Vector4& tint, zk_float32 strength) {
    AppBlackOutLayers layers{};
    for (int i = 0; i < 2; ++i) {
        layers.first[i] = Matrix44::Identity();
        layers.second[i] = Matrix44::Identity();
        layers.vector[i] = Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    }
    layers.tint = tint;
    layers.strength = strength;
    return layers;
}

}  // namespace AppBlackOutFilterDetail

AppBlackOutFilter::AppBlackOutFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : m_allocator(allocator), m_services(services), m_reference(Matrix44::Identity()) {
    using AppBlackOutFilterDetail::DefaultLayers;
    m_blocks[0] = DefaultLayers(Vector4{0.619f, 0.227f, 0.149f, 1.0f}, 2.6f);
    m_blocks[1] = DefaultLayers(Vector4{0.341f, 0.172f, 0.137f, 1.0f}, 0.9f);
}

AppBlackOutFilter::~AppBlackOutFilter() { ReleaseResources(); }

bool AppBlackOutFilter::CreateResources() {
    if (m_declaration) return true;
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device == nullptr) return false;
    // The offsets 0, 16 and 32 follow AppBlackOutVertex: four position floats, then uv[0] with
    // uv[1], then uv[2] with uv[3]. A change to that struct has to be matched here.
    const ZKGR::ZKVertexElement elements[3] = {{0, 0, 3, 0, 0}, {0, 16, 3, 5, 0}, {0, 32, 3, 5, 1}};
    ZKKR::ZKAllocator* allocator =
        m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
    auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
    if (declaration == nullptr) return false;
    // This function's own reference spans Create and Reset, and the Unref below gives it back
    // whether or not Create succeeded.
    declaration->AddRef();
    if (declaration->Create(elements, 3)) m_declaration.Reset(declaration);
    declaration->Unref();
    return static_cast<bool>(m_declaration);
}

void AppBlackOutFilter::ReleaseResources() { m_declaration.Reset(nullptr); }

void AppBlackOutFilter::PushRequest(zk_int32 slot, const Matrix44& matrix, zk_float32 depthRange) {
    if (slot >= 0 && slot < 4) {
        // The quotient picks the tint block and the remainder the layer in it: slot 3 lands in
        // m_blocks[1], index 1.
        AppBlackOutLayers& block = m_blocks[slot / 2];
        block.first[slot % 2] = matrix;
        block.depthRange[slot % 2] = depthRange;
    } else if (slot == 4) {
        m_reference = matrix;
    }
    // Every request counts, whatever its slot, so that its release balances it.
    ++m_requests;
    // Further requests during a fade-in only raise the count; the timer is not restarted.
    if (m_requests > 0 && !m_active) {
        m_active = true;
        m_fadingIn = true;
        m_fadeTimer = kFadeSeconds;
    }
}

// Touches neither the request count nor the fade, so a layer can be moved as often as needed while
// its request stands. Slots outside 0 to 5 are ignored.
void AppBlackOutFilter::SetLayer(zk_int32 slot, const Matrix44& matrix, zk_float32 angle, const Vector4& vector) {
    if (slot >= 0 && slot < 4) {
        AppBlackOutLayers& block = m_blocks[slot / 2];
        block.second[slot % 2] = matrix;
        block.vector[slot % 2] = vector;
        block.angle[slot % 2] = angle;
    } else if (slot == 4) {
        m_reference = matrix;
    } else if (slot == 5) {
        m_referenceVector = vector;
    }
}

void AppBlackOutFilter::ReleaseRequest() {
    --m_requests;
    if (m_requests <= 0 && m_active) {
        // m_active stays set so that Record goes on drawing through the fade-out; Update clears it
        // when the timer runs out.
        m_fadingIn = false;
        m_fadeTimer = kFadeSeconds;
    }
}

// Layers, tints and scales keep their values; the next first request sets the fade direction and
// timer again.
void AppBlackOutFilter::Reset() {
    m_requests = 0;
    m_active = false;
}

void AppBlackOutFilter::SetTints(zk_uint8 redA, zk_uint8 greenA, zk_uint8 blueA, zk_float32 strengthA, zk_uint8 redB,
                                 zk_uint8 greenB, zk_uint8 blueB, zk_float32 strengthB, zk_float32 movementScale,
                                 zk_float32 zoomScale, zk_float32 layerSize) {
    // Colour bytes become fractions of one, so 255 gives 1.0 and 51 gives 0.2; alpha is fixed at
    // 1.
    m_blocks[0].tint = Vector4{redA / 255.0f, greenA / 255.0f, blueA / 255.0f, 1.0f};
    m_blocks[0].strength = strengthA;
    m_blocks[1].tint = Vector4{redB / 255.0f, greenB / 255.0f, blueB / 255.0f, 1.0f};
    m_blocks[1].strength = strengthB;
    m_movementScale = movementScale;
    m_zoomScale = zoomScale;
    m_layerSize = layerSize;
}

void AppBlackOutFilter::Update(zk_float32 frameTime) {
    // With no fade running, the last fade value is kept.
    if (!(m_fadeTimer > 0.0f)) return;
    // The factor 2 is the reciprocal of kFadeSeconds, so the two must change together. With 0.125
    // seconds left x is 0.25, giving 0.75 when fading in and 0.25 when fading out. The timer is
    // read before this frame is subtracted, so the first Update of a fade-in yields 0.
    const zk_float32 x = std::clamp(2.0f * m_fadeTimer, 0.0f, 1.0f);
    m_fadeValue = m_fadingIn ? 1.0f - x : x;
    m_fadeTimer -= frameTime;
    if (m_fadeTimer <= 0.0f) {
        m_fadeTimer = 0.0f;
        // Only the end of a fade-out deactivates the filter; after a fade-in it stays active and
        // keeps drawing until the requests are released.
        if (!m_fadingIn) m_active = false;
    }
}

bool AppBlackOutFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, ZKGR::ZKSurface* target,
                               zk_float32 aspect) {
    if (list == nullptr || !m_active) return false;
    AppBlackOutCommand command{};
    command.target = target;
    command.aspect = aspect;
    command.blocks[0] = m_blocks[0];
    command.blocks[1] = m_blocks[1];
    command.reference = m_reference;
    command.referenceVector = m_referenceVector;
    command.fadeValue = m_fadeValue;
    command.movementScale = m_movementScale;
    command.zoomScale = m_zoomScale;
    command.layerSize = m_layerSize;
    const FilterManager* filters = m_services != nullptr ? m_services->GetFilterManager() : nullptr;
    for (int i = 0; i < 3; ++i) {
        // A texture that is not found is recorded as null, and Draw then skips the whole strip.
        Texture2D* texture = filters != nullptr ? filters->FindFilterTexture(kTextureIds[i]) : nullptr;
        command.textures[i] = texture != nullptr ? texture->GetTexture2D() : nullptr;
    }
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

void AppBlackOutFilter::MakeVertices(const AppBlackOutCommand& command, AppBlackOutVertex out[4],
                                     zk_float32 weights[4]) {
    using AppBlackOutFilterDetail::kTwoPi;
    // Strip order: the two corners at y -1, then the two at y 1, left before right. The corners
    // array below uses the same order, so index i means the same corner in both.
    const zk_float32 positions[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        out[i].x = positions[i][0];
        out[i].y = positions[i][1];
        out[i].z = 0.0f;
        out[i].w = 1.0f;
    }
    const Vector4& referenceVector = command.referenceVector;
    // Widens the sampled area to the screen's shape: for aspect 2, d is 0.5 and the half width d +
    // 0.5 is 1.0 against a half height of 0.5, so the texture is not stretched.
    const zk_float32 d = (command.aspect - 1.0f) * 0.5f;
    for (int layer = 0; layer < 4; ++layer) {
        const AppBlackOutLayers& block = command.blocks[layer / 2];
        const int k = layer % 2;
        const Matrix44& m1 = block.first[k];
        const Matrix44& m2 = block.second[k];
        const Vector4& v = block.vector[k];
        // Row 3 holds the translation. The offset is the layer's travel since its request, negated
        // because shifting the coordinates one way moves the picture the other way; a travel of 1
        // at movement scale 1 gives -0.1.
        const zk_float32 tx = -(m2.row[3].x - m1.row[3].x) * command.movementScale * 0.1f;
        const zk_float32 ty = -(m2.row[3].y - m1.row[3].y) * command.movementScale * 0.1f;
        // Averages the zoom terms of y and x. With zoom scale 1, a difference of 1 from the
        // reference on both axes gives 0.1, and a difference of 1.5 gives 0.05, which samples a
        // smaller area and so enlarges the picture.
        const zk_float32 s = ((1.0f - command.zoomScale * ((v.y - referenceVector.y) - 1.0f)) +
                              (1.0f - command.zoomScale * ((v.x - referenceVector.x) - 1.0f))) *
                             0.5f * 0.1f;
        const zk_float32 left = (-d - 0.5f) * s, right = (d + 0.5f) * s, top = 0.5f * s, bottom = -0.5f * s;
        // remainder keeps the angle in [-pi, pi] in one step, whatever its size.
        const zk_float32 theta = std::remainder(block.angle[k], kTwoPi);
        const zk_float32 c = std::cos(theta), sn = std::sin(theta);
        const zk_float32 corners[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        const zk_float32 scale = command.layerSize * 4.0f;
        for (int i = 0; i < 4; ++i) {
            const zk_float32 x = corners[i][0], y = corners[i][1];
            // The corner is rotated about the origin before the offsets are added, so the layer
            // turns about the strip's centre and its travel is not rotated. The 0.5 puts that
            // centre at the middle of the texture.
            out[i].uv[layer][0] = (x * c + y * sn) * scale + tx + 0.5f;
            out[i].uv[layer][1] = (-x * sn + y * c) * scale + ty + 0.5f;
        }
        // A layer no request has placed keeps the depth range 0; dividing by it would hand the
        // shader a NaN or an infinity, so the layer is not weighed by depth (weight 1).
        const zk_float32 range = block.depthRange[k];
        // With reference z 10, layer z 6 and range 8 the weight is 0.5. It is not clamped here:
        // layer z 12 gives 1.25.
        weights[layer] = range != 0.0f ? 1.0f - (command.reference.row[3].z - m2.row[3].z) / range : 1.0f;
    }
}

void AppBlackOutFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    using namespace AppBlackOutFilterDetail;
    const auto* command = GXFilterRecord::Unpack<AppBlackOutCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    ZKGR::ZKVertexShader* vertexShader = m_services->FindVertexShader(kVertexProgram);
    ZKGR::ZKPixelShader* pixelShader = m_services->FindPixelShader(kPixelProgram);
    if (vertexShader == nullptr || pixelShader == nullptr) return;
    // All three textures are required, and this is tested before the first state is set, so a
    // skipped draw leaves the context as it was.
    for (ZKGR::ZKTexture2D* texture : command->textures) {
        if (texture == nullptr) return;
    }
    IDrawContext* draw = context->drawContext;

    draw->SetVertexShader(vertexShader);
    draw->SetPixelShader(pixelShader);
    draw->SetVertexDeclaration(m_declaration.Get());
    AppBlackOutVertex vertices[4];
    zk_float32 weights[4];
    MakeVertices(*command, vertices, weights);
    // The first two textures are bound in swapped order: 800002 goes to stage 0, 800001 to stage 1
    // and 800003 to stage 2.
    draw->SetTexture(0, command->textures[1]);
    draw->SetTexture(1, command->textures[0]);
    draw->SetTexture(2, command->textures[2]);
    const zk_float32 fade[4] = {command->fadeValue, 0.0f, 0.0f, 0.0f};
    // Each constant register takes four floats, so the single fade value is padded with zeros.
    draw->SetPixelShaderConstantF(201, 1, fade);
    draw->SetPixelShaderConstantF(202, 1, weights);
    draw->SetPixelShaderConstantF(203, 1, &command->blocks[0].tint.x);
    // Passing the address of x relies on Vector4 holding its four floats in a row.
    draw->SetPixelShaderConstantF(204, 1, &command->blocks[1].tint.x);
    const zk_float32 strengths[4] = {command->blocks[0].strength, command->blocks[1].strength, 0.0f, 0.0f};
    draw->SetPixelShaderConstantF(205, 1, strengths);

    AppScreenOverlay::DrawBlendedStrip(draw, vertices, sizeof(AppBlackOutVertex));
}
