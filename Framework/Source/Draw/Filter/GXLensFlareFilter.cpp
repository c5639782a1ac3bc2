/*
 * Draws a three-element sun flare as one additive full-screen strip. RecordDraw copies the
 * tunables, light position, fade values and textures into a command, and Draw works from that
 * copy, taking only the services and the vertex declaration from the filter itself. Draw projects
 * the light to a screen point, measures how directly the camera faces it, and blends each
 * element's size and colours between rim and centre values. MakeVertices turns the point and sizes
 * into texture coordinates. Create has to run before anything appears, because it makes the vertex
 * declaration. A change of texture id starts a cross-fade that Update then counts down.
 */
#include "Framework/Source/Draw/Filter/GXLensFlareFilter.h"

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
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/GX/ProjectToScreen.h"
#include "Framework/Source/Resource/Texture.h"

namespace GXLensFlareFilterDetail {

// Element sizes and the light's point are measured in this fixed 1280 x 720 space, whatever the
// size of the render target.
constexpr zk_float32 kScreenWidth = 1280.0f;
constexpr zk_float32 kScreenHeight = 720.0f;

// Channel k (0 blue, 1 green, 2 red, 3 alpha) of an ARGB colour as a fraction.
zk_float32 Channel(ZKMT::ZK_COLOR_32 colour, int k) {
    // Byte k is shifted down, masked and divided by 255: for 0xFF808080, k = 3 gives 255 / 255 =
    // 1.0 and k = 0 gives 128 / 255, about 0.502.
    return static_cast<zk_float32>((colour.argb >> (8 * k)) & 0xFFu) / 255.0f;
}

// centre * c + rim * (1 - c) per channel as (r, g, b, a), with a times alpha.
void BlendColour(ZKMT::ZK_COLOR_32 centre, ZKMT::ZK_COLOR_32 rim, zk_float32 c, zk_float32 alpha,
                 zk_float32 out[4]) {
    // Maps output slots r, g, b, a to ARGB byte numbers, so slot 0 reads byte 2 (red) and slot 2
    // reads byte 0 (blue).
    const int order[4] = {2, 1, 0, 3};
    for (int i = 0; i < 4; ++i) out[i] = Channel(centre, order[i]) * c + Channel(rim, order[i]) * (1.0f - c);
    // Only the alpha slot takes the global alpha. The additive blend in Draw multiplies by source
    // alpha, so that is enough to dim the whole element.
    out[3] *= alpha;
}

// The xyz direction of v, or zero for a zero or non-finite length.
Vector4 Direction3(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated comparison also catches a NaN length, which a plain "length <= 0" would let
    // through to the divisions below.
    if (!(length > 0.0f) || !std::isfinite(length)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

ZKMT::ZK_COLOR_32 Argb(zk_uint32 value) { return ZKMT::ZK_COLOR_32{value}; }

}  // namespace GXLensFlareFilterDetail

// Only stores the pointers and takes ownership of neither. A null allocator makes Create fall back
// to the graphics resource allocator, and null services make Draw return at once.
GXLensFlareFilter::GXLensFlareFilter(ZKKR::ZKAllocator* allocator, GXFilterServices* services)
    : m_allocator(allocator), m_services(services) {}

GXLensFlareFilter::~GXLensFlareFilter() { Release(); }

LensFlareParams GXLensFlareFilter::DefaultParams() {
    using GXLensFlareFilterDetail::Argb;
    // Each row lists centre size, rim size, then centre inner, centre outer, rim inner and rim
    // outer colour. The first two elements keep one size at every angle, while the third shrinks
    // from 1280 to 0 towards the rim.
    LensFlareParams params{};
    params.textureId = 1;
    params.tolerance = 2.0f;
    params.alpha = 0.0f;
    params.elements[0] = {320, 320, Argb(0xFF808080u), Argb(0), Argb(0xFF0F0F0Fu), Argb(0)};
    params.elements[1] = {6000, 6000, Argb(0xFF404040u), Argb(0), Argb(0xFF808080u), Argb(0)};
    params.elements[2] = {1280, 0, Argb(0xFF404040u), Argb(0), Argb(0xFF000000u), Argb(0)};
    return params;
}

// Always answers true. SetFilterManager has to come first, otherwise no streak texture is looked
// up and m_loadedId keeps its old value.
bool GXLensFlareFilter::Create(const LensFlareParams& params) {
    m_params = params;
    if (m_filters != nullptr) {
        m_current = m_filters->FindFilterTexture(params.textureId);
        // A fresh setup has nothing to fade from, so the old texture is dropped instead of being
        // kept as the previous one.
        m_previous = nullptr;
        m_loadedId = params.textureId;
    }
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device != nullptr) {
        // The second number of each row is a byte offset and must follow LensFlareVertex: 16 bytes
        // of position, then three 8-byte coordinate pairs at 16, 24 and 32.
        const ZKGR::ZKVertexElement elements[4] = {
            {0, 0, 3, 0, 0}, {0, 16, 1, 5, 0}, {0, 24, 1, 5, 1}, {0, 32, 1, 5, 2}};
        ZKKR::ZKAllocator* allocator =
            m_allocator != nullptr ? m_allocator : ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
        auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
        if (declaration != nullptr) {
            // This reference holds the object through Create and the hand-over to m_declaration.
            // The Unref below gives it up whether or not Create succeeded.
            declaration->AddRef();
            if (declaration->Create(elements, 4)) m_declaration.Reset(declaration);
            declaration->Unref();
        }
    }
    // Set even when no device was there or the declaration failed, so this flag does not vouch for
    // the declaration. Draw tests m_declaration itself.
    m_created = 1;
    return true;
}

// Dropping the declaration is what stops the drawing, since Draw returns without one. Parameters,
// textures and fade state stay as they are, and a second call changes nothing.
void GXLensFlareFilter::Release() {
    m_declaration.Reset(nullptr);
    m_created = 0;
}

void GXLensFlareFilter::Update(zk_float32 frameTime) {
    if (m_fading == 0) return;
    // The timer runs from 2 seconds down and the value is half of it, so 0.5 seconds left gives
    // 0.25. The factor 0.5 is 1 / kFadeSeconds and has to change together with it.
    m_fadeTimer -= frameTime;
    m_fadeValue = std::max(m_fadeTimer * 0.5f, 0.0f);
    // The last step may overshoot below zero, which is why the value is clamped above. m_previous
    // stays set after the fade, but its weight has reached 0 by then.
    if (m_fadeTimer < 0.0f) m_fading = 0;
}

// Starts the cross-fade. An unchanged id returns early, so a repeated callback does not restart a
// running fade.
void GXLensFlareFilter::OnTextureIdChanged() {
    if (m_params.textureId == m_loadedId || m_filters == nullptr) return;
    m_previous = m_current;
    m_current = m_filters->FindFilterTexture(m_params.textureId);
    m_fadeTimer = kFadeSeconds;
    // Has to read m_fadeValue before the next line resets it. With no fade running the value is 0
    // and the weight 1; a change made when the old fade stands at 0.25 starts the outgoing texture
    // at 0.75 instead of jumping to full.
    m_previousWeight = 1.0f - m_fadeValue;
    m_fadeValue = 1.0f;
    m_loadedId = m_params.textureId;
    m_fading = 1;
}

// Derives angles and distance from the position, the reverse of OnAngleChanged. Position (0, 3, 4)
// gives pitch atan2(3, 4), about 0.644, yaw 0 and distance 5.
void GXLensFlareFilter::OnPositionChanged() {
    const zk_float32 x = m_position.v[0], y = m_position.v[1], z = m_position.v[2];
    m_angles.v[0] = std::atan2(y, std::sqrt(x * x + z * z));
    m_angles.v[1] = std::atan2(x, z);
    m_distance = std::sqrt(x * x + y * y + z * z);
}

// Rebuilds the position by turning a vector of length m_distance along +z. Pitch goes in negated,
// while OnPositionChanged counts positive y as positive pitch. At distance 0 the position
// collapses to the origin, but the angles survive because they are not written here.
void GXLensFlareFilter::OnAngleChanged() {
    Matrix44 rotation;
    MatrixFromEulerAngles(Vector4{-m_angles.v[0], m_angles.v[1], 0.0f, 0.0f}, &rotation);
    const Vector4 forward{0.0f, 0.0f, m_distance, 0.0f};
    Vector4 position;
    Vector4::Transform(&position, &forward, &rotation);
    m_position.v[0] = position.x;
    m_position.v[1] = position.y;
    m_position.v[2] = position.z;
    m_position.v[3] = position.w;
}

// Hands out addresses of members and callbacks bound to this object, so the filter must stay alive
// and in place as long as the registry uses them.
void GXLensFlareFilter::RegisterParams(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "レンズフレア")) return;
    const MetaInfoEntryRef id = registry.AddParameter(
        group, "光状テクスチャID", MetaInfoInt(&m_params.textureId, 0, 9999, 1), 1, 1, 1);
    // Editing the number alone loads nothing; the callback fetches the texture and starts the
    // fade.
    registry.SetCallback(id, this, &GXLensFlareFilter::OnTextureIdChanged);
    registry.AddParameter(group, "許容範囲", MetaInfoFloat(&m_params.tolerance, 0.0f, 10.0f, 0.1f), 1, 1, 1);
    registry.AddParameter(group, "アルファ", MetaInfoFloat(&m_params.alpha, 0.0f, 1.0f, 0.01f), 1, 1, 1);
    const MetaInfoEntryRef position =
        registry.AddParameter(group, "位置", MetaInfoVector4(&m_position, -99999.0f, 99999.0f, 100.0f), 1, 1, 1);
    // Position, angle and distance describe the same light, so each edit must refresh the others.
    // Angle and distance share one callback because both feed the same rebuild.
    registry.SetCallback(position, this, &GXLensFlareFilter::OnPositionChanged);
    const MetaInfoEntryRef angle = registry.AddParameter(
        group, "角度", MetaInfoZKVector2ALYawPitch(&m_angles, -3.14159265f, 3.14159265f, 0.01f), 1, 1, 1);
    registry.SetCallback(angle, this, &GXLensFlareFilter::OnAngleChanged);
    const MetaInfoEntryRef distance =
        registry.AddParameter(group, "距離", MetaInfoFloat(&m_distance, 0.0f, 9999.0f, 100.0f), 1, 1, 1);
    registry.SetCallback(distance, this, &GXLensFlareFilter::OnAngleChanged);

    // The prefixes run in the order of m_params.elements: two flares, then the streak.
    static const char* const kPrefixes[3] = {"フレア1-", "フレア2-", "光状-"};
    for (int e = 0; e < 3; ++e) {
        LensFlareElement& element = m_params.elements[e];
        const std::string prefix = kPrefixes[e];
        registry.AddParameter(group, (prefix + "中心時のスクリーンサイズ").c_str(),
                              MetaInfoUInt(&element.centreSize, 0u, 9999u, 1u), 1, 1, 1);
        registry.AddParameter(group, (prefix + "外周時のスクリーンサイズ").c_str(),
                              MetaInfoUInt(&element.rimSize, 0u, 9999u, 1u), 1, 1, 1);
        registry.AddParameter(group, (prefix + "中心時の内部色").c_str(),
                              MetaInfoVectorColor32(&element.centreInner, 0, 255, 1), 1, 1, 1);
        registry.AddParameter(group, (prefix + "中心時の外部色").c_str(),
                              MetaInfoVectorColor32(&element.centreOuter, 0, 255, 1), 1, 1, 1);
        registry.AddParameter(group, (prefix + "外周時の内部色").c_str(),
                              MetaInfoVectorColor32(&element.rimInner, 0, 255, 1), 1, 1, 1);
        registry.AddParameter(group, (prefix + "外周時の外部色").c_str(),
                              MetaInfoVectorColor32(&element.rimOuter, 0, 255, 1), 1, 1, 1);
    }
}

// Takes a snapshot by value, so later edits to the filter do not reach a draw already recorded.
// The textures and the target are copied as bare pointers and no reference is taken here.
bool GXLensFlareFilter::RecordDraw(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey,
                                   ZKGR::ZKSurface* target, const Vector4& direction) {
    if (list == nullptr) return false;
    LensFlareDrawCommand command{};
    command.currentTexture = m_current != nullptr ? m_current->GetTexture2D() : nullptr;
    command.previousTexture = m_previous != nullptr ? m_previous->GetTexture2D() : nullptr;
    command.target = target;
    command.direction = direction;
    command.position = Vector4{m_position.v[0], m_position.v[1], m_position.v[2], m_position.v[3]};
    command.params = m_params;
    command.lightMode = m_lightMode;
    command.fadeValue = m_fadeValue;
    command.previousWeight = m_previousWeight;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, command);
}

void GXLensFlareFilter::MakeVertices(zk_float32 sx, zk_float32 sy, const zk_float32 sizes[3],
                                     LensFlareVertex out[4]) {
    using namespace GXLensFlareFilterDetail;
    // Left/bottom, right/bottom, left/top, right/top.
    const zk_float32 positions[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};
    // The strip covers the whole target at every light position; only the texture coordinates
    // below move the elements.
    for (int i = 0; i < 4; ++i) {
        out[i].x = positions[i][0];
        out[i].y = positions[i][1];
        out[i].z = 0.0f;
        out[i].w = 1.0f;
    }
    for (int e = 0; e < 3; ++e) {
        const zk_float32 size = sizes[e];
        // Catches NaN as well as zero and keeps the divisions below from running on it. The streak
        // of DefaultParams gets here when its size reaches 0 at the rim.
        if (!(size > 0.0f)) {
            // No extent: every corner lies far off the sprite.
            for (int i = 0; i < 4; ++i) {
                out[i].uv[e][0] = -kOffScreen;
                out[i].uv[e][1] = kOffScreen;
            }
            continue;
        }
        // Coordinates are 0 at the light and reach -1 and 1 half an element away. With sx = 640
        // and size 1280, left is -1 and right is 1; with sy = 360 at that size, top is -0.5625 and
        // bottom 0.5625.
        const zk_float32 left = -sx / size * 2.0f, right = (kScreenWidth - sx) / size * 2.0f;
        const zk_float32 bottom = (kScreenHeight - sy) / size * 2.0f, top = -sy / size * 2.0f;
        // The corners must keep the order of the positions table above, or the image would be
        // mirrored or twisted across the strip.
        const zk_float32 corners[4][2] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
        for (int i = 0; i < 4; ++i) {
            out[i].uv[e][0] = corners[i][0];
            out[i].uv[e][1] = corners[i][1];
        }
    }
}

void GXLensFlareFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    using namespace GXLensFlareFilterDetail;
    const auto* command = GXFilterRecord::Unpack<LensFlareDrawCommand>(passRecord);
    if (context == nullptr || context->drawContext == nullptr || command == nullptr || m_services == nullptr) return;
    const LensFlareParams& params = command->params;
    // Leaves before any state is touched, so an invisible flare costs only its record.
    if (params.alpha == 0.0f) return;
    IDrawContext* draw = context->drawContext;

    const Matrix44& camera = draw->GetCameraMatrix();
    const Vector4& cameraPosition = camera.row[3];
    Vector4 light{0.0f, 0.0f, 0.0f, 0.0f};
    // Mode 0 uses the recorded point. Mode 1 places the light 4000 units from the camera along the
    // recorded direction, so it moves with the camera: direction (0, 1, 0) from (10, 2, 5) gives
    // (10, 4002, 5). In other modes the light stays at the origin.
    if (command->lightMode == 0) {
        light = command->position;
    } else if (command->lightMode == 1) {
        const Vector4& d = command->direction;
        light = Vector4{d.x * 4000.0f + cameraPosition.x, d.y * 4000.0f + cameraPosition.y,
                        d.z * 4000.0f + cameraPosition.z, d.w * 4000.0f + cameraPosition.w};
    }

    Vector4 screen{kOffScreen, kOffScreen, 0.0f, 1.0f};
    // If the projection fails, the point is set again to the far-off position, because the call
    // was given the variable to write to. From there an element of size 320 gets horizontal
    // coordinates of about -62 to -54, far outside -1 to 1.
    if (!ProjectToScreen(&screen, static_cast<zk_float32>(draw->GetViewportWidth()),
                         static_cast<zk_float32>(draw->GetViewportHeight()), draw->GetViewProjectionMatrix(), light)) {
        screen = Vector4{kOffScreen, kOffScreen, 0.0f, 1.0f};
    }

    const Vector4 toLight = Direction3(Vector4{light.x - cameraPosition.x, light.y - cameraPosition.y,
                                               light.z - cameraPosition.z, 0.0f});
    const Vector4 forward = Direction3(camera.row[2]);
    // The cosine between view direction and light, held at 0 for a light behind the camera. A
    // light exactly at the camera has direction zero and also gives 0, which selects the rim
    // values.
    const zk_float32 c = std::max(0.0f, toLight.x * forward.x + toLight.y * forward.y + toLight.z * forward.z);
    // Sizes follow this eased curve while colours follow c directly. At c = 0.5, k is 0.75, so a
    // streak going from 0 to 1280 is already 960 wide.
    const zk_float32 k = 1.0f - (1.0f - c) * (1.0f - c);

    zk_float32 sizes[3];
    zk_float32 colours[6][4];
    for (int e = 0; e < 3; ++e) {
        const LensFlareElement& element = params.elements[e];
        sizes[e] = static_cast<zk_float32>(element.rimSize) * (1.0f - k) + static_cast<zk_float32>(element.centreSize) * k;
        BlendColour(element.centreInner, element.rimInner, c, params.alpha, colours[2 * e]);
        BlendColour(element.centreOuter, element.rimOuter, c, params.alpha, colours[2 * e + 1]);
    }
    // Six rows fill registers 33 to 38: inner then outer colour for each element, in element
    // order.
    draw->SetPixelShaderConstantF(33, 6, &colours[0][0]);

    LensFlareVertex vertices[4];
    MakeVertices(screen.x, screen.y, sizes, vertices);

    // Source times its alpha is added to the target, so the flare can brighten the image but not
    // darken it.
    const zk_uint32 states[] = {GXFilterStates::kDepthTest,  0,
                                GXFilterStates::kAlphaTest,  0,
                                GXFilterStates::kCull,       GXFilterStates::kCullNone,
                                GXFilterStates::kAlphaBlend, 1,
                                GXFilterStates::kBlendOp,    GXFilterStates::kBlendOpAdd,
                                GXFilterStates::kSrcBlend,   GXFilterStates::kFactorSrcAlpha,
                                GXFilterStates::kDestBlend,  GXFilterStates::kFactorOne};
    draw->SetRenderStates(states, 7);

    // The second number falls to 0 over the fade as the previous texture's weight. The last two
    // tell the pixel program which textures are present, since either may be null below.
    const zk_float32 fade[4] = {0.0f, command->previousWeight * command->fadeValue,
                                command->currentTexture != nullptr ? 1.0f : 0.0f,
                                command->previousTexture != nullptr ? 1.0f : 0.0f};
    draw->SetPixelShaderConstantF(32, 1, fade);

    const zk_uint32 sampler[] = {GXFilterStates::kAddressU,  GXFilterStates::kAddressClamp,
                                 GXFilterStates::kAddressV,  GXFilterStates::kAddressClamp,
                                 GXFilterStates::kMinFilter, GXFilterStates::kFilterLinear,
                                 GXFilterStates::kMagFilter, GXFilterStates::kFilterLinear,
                                 GXFilterStates::kMipFilter, GXFilterStates::kFilterLinear};
    draw->SetTexture(0, command->currentTexture);
    draw->SetSamplerStates(0, sampler, 5);
    draw->SetTexture(1, command->previousTexture);
    draw->SetSamplerStates(1, sampler, 5);

    ZKGR::ZKVertexShader* vertex = m_services->FindVertexShader(kVertexProgram);
    ZKGR::ZKPixelShader* pixel = m_services->FindPixelShader(kPixelProgram);
    // Without both programs, or once released (no declaration), nothing more is drawn.
    if (vertex == nullptr || pixel == nullptr || !m_declaration) return;
    // The pushes begin only after the last early return, so each one meets its pop below, in
    // reverse order.
    draw->SetVertexShader(vertex);
    draw->SetPixelShader(pixel);
    draw->SetVertexDeclaration(m_declaration.Get());
    draw->PushRenderTarget(0, command->target);
    draw->PushDepthStencil(nullptr);
    draw->PushRenderState(kScreenQuadState);
    draw->PushRenderState(static_cast<zk_int32>(GXFilterStates::kDepthTest));
    draw->SetRenderState(kScreenQuadState, 1);
    draw->SetRenderState(static_cast<zk_int32>(GXFilterStates::kDepthTest), 0);
    draw->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(LensFlareVertex));
    draw->PopRenderState(static_cast<zk_int32>(GXFilterStates::kDepthTest));
    draw->PopRenderState(kScreenQuadState);
    draw->PopDepthStencil();
    draw->PopRenderTarget(0);
}
