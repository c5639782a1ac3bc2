/*
 * Turns layout quads, masks and texts, given in design units, into state and draw calls on a draw
 * context. The nested state lives in fixed arrays with a top index: shape colours and blend modes
 * reach the context when they change, while the alpha factor is folded into each vertex or text
 * colour at draw time. SetMask stores a matrix that reaches the shader with the next
 * SetWorldMatrix, so a mask has to be set before the world matrix of the parts it covers. DrawQuad
 * then picks its shader pair from the mask depth and takes its UVs from the last SetTexture.
 * BeginFrame has to come before the first quad, as it sets the vertex layout, samplers and base
 * stack entries. WorldConstants does the viewport arithmetic both for immediate calls and for
 * recorded ones, which reach it through ReplayWorld.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeRenderContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Context/RenderUtilities.h"
#include "Title/Source/Game/FrontEnd/Layout/FeRenderSystem.h"

namespace FeRenderContextDetail {

// Engine render states and values the pipeline sets.
constexpr zk_int32 kCullState = 0;
constexpr zk_int32 kAlphaTestState = 3;
constexpr zk_int32 kZTestState = 6;
constexpr zk_int32 kBlendEnableState = 25;
constexpr zk_int32 kBlendOperationState = 27;
constexpr zk_int32 kBlendFactorState = 28;
constexpr zk_int32 kSourceBlendState = 29;
constexpr zk_int32 kDestinationBlendState = 30;
constexpr zk_uint32 kBlendAdd = 0;
constexpr zk_uint32 kBlendByFactor = 11;
constexpr zk_uint32 kBlendInverseSourceAlpha = 5;
// The draw context's blend presets of modes 0-3.
constexpr zk_int32 kBlendPresets[4] = {1, 3, 4, 0};

// Vertex and pixel constants are separate register files, so 32 and 36 can each serve twice. The
// world takes four vertex registers from 32, which is why the mask rows start at 36.
constexpr zk_uint32 kWorldRegister = 32;
constexpr zk_uint32 kMaskRegister = 36;
constexpr zk_uint32 kMultiplyRegister = 32;
constexpr zk_uint32 kAddRegister = 33;
constexpr zk_uint32 kMaskUvRegister = 34;
constexpr zk_uint32 kBlendSignalRegister = 36;

// What SetWorldMatrix computes from, copied whole into a recorded command so that the replay
// reads only its own data: the world matrix in row-vector form, the fit and the active masks.
struct WorldBlock {
    Matrix44 world;
    zk_uint32 fitFlags;
    // How many entries of masks count, 0 to 2; the others are copied but not read.
    zk_int32 maskLevels;
    // First index the mask level, second the row: what design x adds to the mask's u and v, what y
    // adds, and the translation.
    Vector4 masks[2][3];
};

// Vertex constants c32-c35 and, per active mask level, three more rows; the number of rows.
zk_uint32 WorldConstants(const WorldBlock& block, zk_float32 width, zk_float32 height, Vector4 (&out)[10]) {
    FeFitAxis x, y;
    FeRenderContext::FitAxes(width, height, block.fitFlags, &x, &y);
    // Works on a copy because the mask rows below need the world without the shift.
    Matrix44 moved = block.world;
    // The shifts are pixels of the viewport; the world works in design units scaled by the fit.
    if (x.scale != 0.0f) moved.row[3].x += x.shift / x.scale;
    // The projection multiplies by the scale again, so the shift is divided by it first. A centred
    // 1920 x 1440 viewport has scale 1.5 and shift 180 pixels: 120 units are added here and come
    // out as 180 pixels. The test keeps a zero scale from dividing.
    if (y.scale != 0.0f) moved.row[3].y += y.shift / y.scale;
    Matrix44 projection{};
    projection.row[0] = Vector4{2.0f / width * x.scale, 0.0f, 0.0f, 0.0f};
    // Negative because design y grows downwards and clip-space y upwards.
    projection.row[1] = Vector4{0.0f, -2.0f / height * y.scale, 0.0f, 0.0f};
    projection.row[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    // A pixel spans 2 / width in clip space, so the extra 1 / width and 1 / height move the
    // picture half a pixel left and up. Direct3D 9 needs this for texel centres to meet pixel
    // centres.
    projection.row[3] = Vector4{-1.0f - 1.0f / width, 1.0f + 1.0f / height, 0.0f, 1.0f};
    const Matrix44 product = moved.Multiply(&projection);
    for (int r = 0; r < 4; ++r) out[r] = product.row[r];
    zk_uint32 rows = 4;
    // Masks are looked up by design position: the world as given, before the screen fit.
    const Matrix44& m = block.world;
    // The bound of 2 keeps the result inside out: 4 + 2 * 3 = 10 rows.
    for (zk_int32 k = 0; k < block.maskLevels && k < 2; ++k) {
        const Vector4* mask = block.masks[k];
        // Sends a 2D design vector through the mask matrix. The last argument is 0 for an axis,
        // which must not pick up the translation, and 1 for a position.
        const auto combine = [&](zk_float32 a, zk_float32 b, zk_float32 t) {
            return Vector4{a * mask[0].x + b * mask[1].x + t * mask[2].x, a * mask[0].y + b * mask[1].y + t * mask[2].y,
                           a * mask[0].z + b * mask[1].z + t * mask[2].z, 0.0f};
        };
        out[rows++] = combine(m.row[0].x, m.row[0].y, 0.0f);
        out[rows++] = combine(m.row[1].x, m.row[1].y, 0.0f);
        // The world's z row has no mask row of its own: quads are drawn at z 0, so it would add
        // nothing.
        out[rows++] = combine(m.row[3].x, m.row[3].y, 1.0f);
    }
    return rows;
}

// Runs when a recorded list is played back and writes to the device directly. It repeats the
// immediate path of SetWorldMatrix with the viewport in force at that moment.
void ReplayWorld(const DrawDeviceRecord* record, void*) {
    if (record == nullptr || record->device == nullptr || record->data == nullptr) return;
    IDirect3DDevice9* device = record->device->GetD3DDevice();
    if (device == nullptr) return;
    // Starts as one pixel, so the values are defined even if the query does not fill them in.
    D3DVIEWPORT9 viewport{0, 0, 1, 1, 0.0f, 1.0f};
    device->GetViewport(&viewport);
    WorldBlock block;
    // The size must match what SetWorldMatrix hands over. Copying the bytes out avoids assuming
    // any alignment of the recorded data.
    std::memcpy(static_cast<void*>(&block), record->data, sizeof(block));
    Vector4 rows[10];
    // A side of 0 would divide by zero in the projection, so it counts as 1. The count is 4, 7 or
    // 10 rows for 0, 1 or 2 mask levels.
    const zk_uint32 count = WorldConstants(block, static_cast<zk_float32>(std::max<DWORD>(viewport.Width, 1)),
                                           static_cast<zk_float32>(std::max<DWORD>(viewport.Height, 1)), rows);
    device->SetVertexShaderConstantF(kWorldRegister, &rows[0].x, count);
}

// Reorders packed ARGB to red, green, blue, alpha, the order the pixel constants are uploaded in:
// 0xFF800000 gives {0.502, 0, 0, 1}.
void Unpack(zk_uint32 colour, zk_float32 (&out)[4]) {
    out[0] = static_cast<zk_float32>((colour >> 16) & 0xFFu) / 255.0f;
    out[1] = static_cast<zk_float32>((colour >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<zk_float32>(colour & 0xFFu) / 255.0f;
    out[3] = static_cast<zk_float32>(colour >> 24) / 255.0f;
}

// Rounding to nearest makes Pack undo Unpack exactly: 128 becomes 0.50196 and comes back as 128,
// where truncation could lose one step. Clamping first keeps the result within its byte.
zk_uint32 PackChannel(zk_float32 value) {
    return static_cast<zk_uint32>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

zk_uint32 Pack(const zk_float32 (&channels)[4]) {
    return (PackChannel(channels[3]) << 24) | (PackChannel(channels[0]) << 16) | (PackChannel(channels[1]) << 8) |
           PackChannel(channels[2]);
}

// With this matrix a mask position equals the design position.
void SetIdentityMask(Vector4 (&mask)[3]) {
    mask[0] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    mask[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    mask[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

// SetMask and SetTexture divide by the result, so it must not be 0.
zk_float32 TextureSide(zk_uint32 side) { return side == 0 ? 1.0f : static_cast<zk_float32>(side); }

struct QuadVertex {
    zk_float32 x, y, z;
    zk_uint32 colour;
    zk_float32 s, t;
};
// DrawQuad passes sizeof(QuadVertex) as the stride while the vertex declaration comes from the
// render system, so the two sizes have to agree.
static_assert(sizeof(QuadVertex) == FeRenderSystem::kStrideA);

}  // namespace FeRenderContextDetail

// Either pointer may be null. Without a context the stacks and masks still work but nothing is
// drawn; without a system no shaders are bound and nothing is counted.
FeRenderContext::FeRenderContext(ZKKR::ZKAllocator* allocator, FeRenderSystem* system, IDrawContext* context)
    : m_allocator(allocator), m_system(system), m_context(context) {
    using namespace FeRenderContextDetail;
    SetIdentityMask(m_maskMatrices[0]);
    SetIdentityMask(m_maskMatrices[1]);
    if (m_system != nullptr) m_system->CountScene();
    if (m_context == nullptr) return;
    m_context->SetRenderState(kZTestState, 0);
    m_context->SetRenderState(kCullState, 0);
    m_context->SetRenderState(kAlphaTestState, 0);
    // Two registers in one call: the first four floats are the multiply colour, the last four the
    // add colour.
    static constexpr zk_float32 kNeutral[8] = {1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    m_context->SetPixelShaderConstantF(kMultiplyRegister, 2, kNeutral);
}

// Unbinds the shaders, the declaration and the three texture stages used here (0 for the quad, 1
// and 2 for the masks). Render states, blend mode and samplers stay as they were last set.
FeRenderContext::~FeRenderContext() {
    if (m_context == nullptr) return;
    m_context->SetVertexShader(nullptr);
    m_context->SetPixelShader(nullptr);
    m_context->SetVertexDeclaration(nullptr);
    for (zk_int32 stage = 0; stage < 3; ++stage) m_context->SetTexture(stage, nullptr);
}

void FeRenderContext::BeginFrame() {
    using namespace FeRenderContextDetail;
    // The masks are cleared before SetWorldMatrix below, which uploads rows for as many levels as
    // m_maskRectCount says.
    m_maskDepth = 0;
    m_maskRectCount = 0;
    SetIdentityMask(m_maskMatrices[0]);
    SetIdentityMask(m_maskMatrices[1]);
    // Shader pairs are numbered 0 to 2, so -1 matches none and the next quad binds both shaders.
    m_boundVertexPair = -1;
    m_boundPixelPair = -1;
    if (m_context != nullptr) {
        Matrix34 identity{};
        identity.row[0] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
        identity.row[1] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        identity.row[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
        SetWorldMatrix(identity, 0);
        if (m_system != nullptr) m_context->SetVertexDeclaration(m_system->GetDeclarationA());
        const SamplerStateDesc* const* presets = RenderUtilities::GetSamplerPresets();
        m_context->SetSamplerDesc(0, &presets[1]);
        m_context->SetSamplerDesc(1, &presets[0]);
        m_context->SetSamplerDesc(2, &presets[0]);
    }
    // These entries are the base of the three stacks. The stacks are not emptied first, so another
    // call adds a further set on top.
    PushBlendMode(0);
    PushAlpha(1.0f);
    PushShapeColours(0, 0xFFFFFFFFu);
    m_begun = true;
}

// Needed after other code has bound shaders on the same context, because DrawQuad skips the
// binding when its remembered pair number matches.
void FeRenderContext::ResetShaderCache() {
    m_boundVertexPair = -1;
    m_boundPixelPair = -1;
    m_begun = false;
}

// ---- colours ----

void FeRenderContext::PushColours(zk_uint32 addColour, zk_uint32 multiplyColour) {
    // The top is an index, -1 when empty, so with 16 entries a push is refused once it stands at
    // 15.
    if (m_colourTop + 1 >= kStackDepth) return;
    // Shape and text pairs share this one stack, so their pops must come in the reverse order of
    // their pushes.
    ColourPair& pair = m_colours[++m_colourTop];
    FeRenderContextDetail::Unpack(multiplyColour, pair.multiply);
    FeRenderContextDetail::Unpack(addColour, pair.add);
}

void FeRenderContext::ApplyColours() {
    // With an empty stack nothing is uploaded and the registers keep the last pair.
    if (m_context == nullptr || m_colourTop < 0) return;
    const ColourPair& pair = m_colours[m_colourTop];
    m_context->SetPixelShaderConstantF(FeRenderContextDetail::kMultiplyRegister, 1, pair.multiply);
    m_context->SetPixelShaderConstantF(FeRenderContextDetail::kAddRegister, 1, pair.add);
}

void FeRenderContext::PushShapeColours(zk_uint32 addColour, zk_uint32 multiplyColour) {
    // PushColours makes the same test; made here too, it also skips the upload when the push is
    // refused.
    if (m_colourTop + 1 >= kStackDepth) return;
    PushColours(addColour, multiplyColour);
    ApplyColours();
}

void FeRenderContext::PopShapeColours() {
    if (m_colourTop < 0) return;
    --m_colourTop;
    // The pair that comes to the top is uploaded whichever kind of push put it there.
    ApplyColours();
}

void FeRenderContext::PushTextColours(zk_uint32 addColour, zk_uint32 multiplyColour) {
    // Without this test a refused push would still replace the current text colours below.
    if (m_colourTop + 1 >= kStackDepth) return;
    PushColours(addColour, multiplyColour);
    // Kept packed for the integer arithmetic of ComputeTextColour; text colours are not uploaded
    // as pixel constants here.
    m_textMultiply = multiplyColour;
    m_textAdd = addColour;
}

void FeRenderContext::PopTextColours() {
    if (m_colourTop < 0) return;
    --m_colourTop;
    if (m_colourTop < 0) {
        m_textMultiply = 0xFFFFFFFFu;
        m_textAdd = 0;
        return;
    }
    // The new top may be a shape pair, which then becomes the text colour. Packing gives back the
    // exact bytes that were pushed.
    m_textMultiply = FeRenderContextDetail::Pack(m_colours[m_colourTop].multiply);
    m_textAdd = FeRenderContextDetail::Pack(m_colours[m_colourTop].add);
}

void FeRenderContext::GetColours(zk_float32 multiply[4], zk_float32 add[4]) const {
    for (int i = 0; i < 4; ++i) {
        multiply[i] = m_colourTop >= 0 ? m_colours[m_colourTop].multiply[i] : 1.0f;
        add[i] = m_colourTop >= 0 ? m_colours[m_colourTop].add[i] : 0.0f;
    }
}

// ---- alpha and blending ----

void FeRenderContext::PushAlpha(zk_float32 factor) {
    if (m_alphaTop + 1 >= kStackDepth) return;
    // Each entry holds the product of the levels below it, so a pop needs no division: pushing 0.5
    // twice gives 0.5, then 0.25, and one pop returns to 0.5. The product is not clamped here; its
    // users limit it.
    const zk_float32 outer = GetAlpha();
    m_alphas[++m_alphaTop] = factor * outer;
}

void FeRenderContext::PopAlpha() {
    if (m_alphaTop >= 0) --m_alphaTop;
}

zk_float32 FeRenderContext::GetAlpha() const { return m_alphaTop >= 0 ? m_alphas[m_alphaTop] : 1.0f; }

void FeRenderContext::ApplyBlendMode(zk_int32 mode) {
    using namespace FeRenderContextDetail;
    // m_blendMode starts at -1, which no pushed mode equals, so the first push reaches the
    // context.
    if (mode == m_blendMode) return;
    m_blendMode = mode;
    if (m_context == nullptr) return;
    if (mode == 4) {
        // The factor is read at the moment mode 4 is entered, so the alpha factor has to be pushed
        // before the mode.
        const zk_float32 scaled = std::clamp(GetAlpha(), 0.0f, 1.0f) * 255.0f;
        const zk_uint32 channel = static_cast<zk_uint32>(scaled);
        m_context->SetRenderState(kBlendEnableState, 1);
        m_context->SetRenderState(kBlendOperationState, kBlendAdd);
        m_context->SetRenderState(kSourceBlendState, kBlendByFactor);
        m_context->SetRenderState(kDestinationBlendState, kBlendInverseSourceAlpha);
        // The multiplication repeats the byte in the four channels. Alpha 0.5 gives 127.5,
        // truncated to 127 or 0x7F, and so 0x7F7F7F7F.
        m_context->SetRenderState(kBlendFactorState, channel * 0x01010101u);
    } else {
        // The table has four entries; PushBlendMode's range check and the branch above leave 0 to
        // 3 here. Mode 1, for example, selects preset 3.
        m_context->SetBlendMode(kBlendPresets[mode]);
    }
    // Sent on every change of mode, so leaving mode 4 also clears the signal.
    const zk_float32 signal[4] = {mode == 4 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
    m_context->SetPixelShaderConstantF(kBlendSignalRegister, 1, signal);
}

void FeRenderContext::PushBlendMode(zk_int32 mode) {
    // The range test also protects the preset table from a bad index.
    if (mode < 0 || mode >= kBlendModeCount || m_blendTop + 1 >= kStackDepth) return;
    m_blendModes[++m_blendTop] = mode;
    ApplyBlendMode(mode);
}

void FeRenderContext::PopBlendMode() {
    if (m_blendTop < 0) return;
    --m_blendTop;
    // When the stack empties, m_blendMode and the context both keep the last mode, so they still
    // agree.
    if (m_blendTop >= 0) ApplyBlendMode(m_blendModes[m_blendTop]);
}

// ---- groups and masks ----

void FeRenderContext::PushGroup(zk_int32 groupId) {
    if (m_groupTop + 1 >= kStackDepth) return;
    m_groups[++m_groupTop] = groupId;
}

void FeRenderContext::PopGroup(zk_int32 groupId) {
    // The scope remembers the group that was on top when it opened, so the mask ends with that
    // group.
    if (m_maskDepth > 0 && groupId == m_scope.group) EndMaskScope();
    // The top entry goes whatever its id, so pushes and pops have to pair up.
    if (m_groupTop >= 0) --m_groupTop;
}

void FeRenderContext::BeginMaskScope(zk_int32 clipDepth) {
    if (m_maskDepth >= kMaxMaskDepth) return;
    ++m_maskDepth;
    // One saved slot is enough because at most two levels nest: the outer scope waits here while
    // the inner one is current.
    m_savedScope = m_scope;
    m_scope.clipDepth = clipDepth;
    m_scope.group = m_groupTop >= 0 ? m_groups[m_groupTop] : -1;
}

void FeRenderContext::EndMaskScopeIfDeeper(zk_int32 depth) {
    // A scope with clip depth 3 stays open for a part at depth 3 and ends at depth 4. Clip depth 0
    // means that depth does not end it.
    if (m_maskDepth > 0 && m_scope.clipDepth != 0 && m_scope.clipDepth < depth) EndMaskScope();
}

void FeRenderContext::EndMaskScope() {
    if (m_maskDepth == 0) return;
    m_scope = m_savedScope;
    m_savedScope = MaskScope{-1, 0};
    --m_maskDepth;
    // Closing the inner level leaves the textures and m_maskRectCount alone, as the outer mask
    // still needs its own. DrawQuad goes by m_maskDepth and so falls back to pair 1.
    if (m_maskDepth == 0) {
        if (m_context != nullptr) {
            m_context->SetTexture(1, nullptr);
            m_context->SetTexture(2, nullptr);
        }
        m_maskRectCount = 0;
    }
}

void FeRenderContext::SetMask(ZKGR::ZKTextureBase* texture, const FeRect& rect, const FeRect& uvRect,
                              const Matrix44& world) {
    using namespace FeRenderContextDetail;
    // Depth 1 writes level 0 and depth 2 level 1, so BeginMaskScope comes before this call. With
    // no scope open, level 0 is written.
    const zk_int32 level = m_maskDepth > 0 ? m_maskDepth - 1 : 0;
    const zk_float32 width = texture != nullptr ? TextureSide(texture->GetWidth()) : 1.0f;
    const zk_float32 height = texture != nullptr ? TextureSide(texture->GetHeight()) : 1.0f;

    // Design position -> the mask's own space: the inverse of its 2D world transform. A transform
    // that cannot be inverted sends every point to the mask's origin.
    const zk_float32 a = world.row[0].x, b = world.row[0].y, c = world.row[1].x, d = world.row[1].y;
    const zk_float32 tx = world.row[3].x, ty = world.row[3].y;
    const zk_float32 determinant = a * d - b * c;
    zk_float32 i00 = 0.0f, i01 = 0.0f, i10 = 0.0f, i11 = 0.0f;
    // The finite test also rejects NaN, which would otherwise spread into the whole matrix.
    if (determinant != 0.0f && std::isfinite(determinant)) {
        i00 = d / determinant;
        i01 = -b / determinant;
        i10 = -c / determinant;
        i11 = a / determinant;
    }
    // The inverse's translation. A mask scaled by 2 and placed at x 100 gives i00 = 0.5 and it0 =
    // -50, so design x 140 becomes 70 - 50 = 20 in the mask's space.
    const zk_float32 it0 = -(tx * i00 + ty * i10);
    const zk_float32 it1 = -(tx * i01 + ty * i11);
    // Own space -> texels (rectangle onto UV rectangle) -> normalised coordinates. An empty side
    // maps to the UV rectangle's edge.
    const zk_float32 su = rect.right != rect.left ? (uvRect.right - uvRect.left) / (rect.right - rect.left) : 0.0f;
    const zk_float32 sv = rect.bottom != rect.top ? (uvRect.bottom - uvRect.top) / (rect.bottom - rect.top) : 0.0f;
    Vector4* mask = m_maskMatrices[level];
    mask[0] = Vector4{i00 * su / width, i01 * sv / height, 0.0f, 0.0f};
    mask[1] = Vector4{i10 * su / width, i11 * sv / height, 0.0f, 0.0f};
    // Traced for a mask scaled by 2 at x 100, with rectangle 0 to 64, UV rectangle 0 to 32 and a
    // texture 128 wide: su is 0.5, and design x 228 becomes 64 in its own space, 32 texels and u =
    // 0.25.
    mask[2] = Vector4{((it0 - rect.left) * su + uvRect.left) / width, ((it1 - rect.top) * sv + uvRect.top) / height,
                      1.0f, 0.0f};

    if (m_context != nullptr) {
        // Stage 0 belongs to the quad's own texture, so the levels use stages 1 and 2.
        m_context->SetTexture(level + 1, texture);
        const zk_float32 uv[4] = {uvRect.left / width, uvRect.top / height, uvRect.right / width,
                                  uvRect.bottom / height};
        m_context->SetPixelShaderConstantF(kMaskUvRegister + static_cast<zk_uint32>(level), 1, uv);
    }
    // Taking the maximum means setting level 0 again does not drop level 1.
    m_maskRectCount = std::max(m_maskRectCount, level + 1);
    if (m_maskDepth == 0) return;

    // Takes a corner from the mask's space to design units, truncating towards zero.
    const auto corner = [&](zk_float32 x, zk_float32 y, zk_int32* outX, zk_int32* outY) {
        *outX = static_cast<zk_int32>(x * a + y * c + tx);
        *outY = static_cast<zk_int32>(x * b + y * d + ty);
    };
    FeIntRect placed;
    zk_int32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    corner(rect.left, rect.top, &x0, &y0);
    corner(rect.right, rect.bottom, &x1, &y1);
    // Mirroring or a quarter turn can swap the corners, so they are put in order again; otherwise
    // IntersectRect would see an empty rectangle.
    placed.left = std::min(x0, x1);
    placed.right = std::max(x0, x1);
    placed.top = std::min(y0, y1);
    placed.bottom = std::max(y0, y1);
    // The inner rectangle is cut to the outer one, so a text needs just one clip rectangle. Outer
    // 0 to 100 and inner 80 to 150 give 80 to 100. The outer mask must therefore be set first.
    if (m_maskDepth == 1)
        m_maskRects[0] = placed;
    else
        m_maskRects[1] = IntersectRect(placed, m_maskRects[0]);
}

// ---- drawing ----

void FeRenderContext::SetTexture(ZKGR::ZKTextureBase* texture) {
    if (m_context != nullptr) m_context->SetTexture(0, texture);
    if (texture == nullptr) {
        m_textureWidth = m_textureHeight = 0.0f;
        // A zero inverse makes every UV in DrawQuad 0 while no texture is set.
        m_inverseTextureWidth = m_inverseTextureHeight = 0.0f;
        return;
    }
    m_textureWidth = FeRenderContextDetail::TextureSide(texture->GetWidth());
    m_textureHeight = FeRenderContextDetail::TextureSide(texture->GetHeight());
    m_inverseTextureWidth = 1.0f / m_textureWidth;
    m_inverseTextureHeight = 1.0f / m_textureHeight;
}

void FeRenderContext::ViewportSize(zk_float32* width, zk_float32* height) const {
    zk_int32 x = 0, y = 0, right = 1, bottom = 1;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    // The call yields edges, not sizes, so the size is right - x. Without a context the defaults
    // give one pixel.
    if (m_context != nullptr) m_context->GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth);
    // A degenerate viewport counts as one pixel, so no scale divides by zero.
    *width = static_cast<zk_float32>(std::max(right - x, 1));
    *height = static_cast<zk_float32>(std::max(bottom - y, 1));
}

FeRect FeRenderContext::GetViewport() const {
    zk_int32 x = 0, y = 0, right = 1, bottom = 1;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    if (m_context != nullptr) m_context->GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth);
    return FeRect{static_cast<zk_float32>(x), static_cast<zk_float32>(y), static_cast<zk_float32>(std::max(right, x + 1)),
                  static_cast<zk_float32>(std::max(bottom, y + 1))};
}

// Uses the masks as they stand now; after SetMask it has to be called again for the new matrix to
// reach the shader.
void FeRenderContext::SetWorldMatrix(const Matrix34& world, zk_uint32 fitFlags) {
    using namespace FeRenderContextDetail;
    if (m_context == nullptr) return;
    WorldBlock block{};
    // The rows of the 3 x 4 matrix become the columns of the row-vector form.
    block.world.row[0] = Vector4{world.row[0].x, world.row[1].x, world.row[2].x, 0.0f};
    block.world.row[1] = Vector4{world.row[0].y, world.row[1].y, world.row[2].y, 0.0f};
    block.world.row[2] = Vector4{world.row[0].z, world.row[1].z, world.row[2].z, 0.0f};
    // The translation sits in the w column of the 3 x 4 matrix and moves to the last row here.
    block.world.row[3] = Vector4{world.row[0].w, world.row[1].w, world.row[2].w, 1.0f};
    block.fitFlags = fitFlags;
    block.maskLevels = std::min(m_maskRectCount, 2);
    // Both levels are copied whatever maskLevels says, so the recorded block has a fixed size and
    // no stale data.
    for (int k = 0; k < 2; ++k)
        for (int r = 0; r < 3; ++r) block.masks[k][r] = m_maskMatrices[k][r];
    // ViewportSize would report the viewport of recording time, which may differ at playback.
    if (m_context->IsRecording()) {
        // The viewport is known only when the list runs: the computation runs then, on this copy.
        m_context->CallWithDeviceContextCopy(&ReplayWorld, nullptr, &block, sizeof(block));
        return;
    }
    zk_float32 width = 1.0f, height = 1.0f;
    ViewportSize(&width, &height);
    Vector4 rows[10];
    const zk_uint32 count = WorldConstants(block, width, height, rows);
    m_context->SetVertexShaderConstantF(kWorldRegister, count, &rows[0].x);
}

void FeRenderContext::DrawQuad(const FeRect& position, zk_uint32 colour, const FeRect& uvRect, bool colourIsFinal) {
    using namespace FeRenderContextDetail;
    if (m_context == nullptr) return;
    // A mask pair needs both an open scope and a mask that was set; a scope still without one
    // draws unmasked with pair 0.
    const zk_int32 pair = m_maskRectCount > 0 && m_maskDepth == 2 ? 2 : m_maskRectCount > 0 && m_maskDepth == 1 ? 1 : 0;
    if (m_system != nullptr) {
        if (pair != m_boundPixelPair) {
            m_context->SetPixelShader(m_system->GetPixelShader(pair));
            m_boundPixelPair = pair;
        }
        if (pair != m_boundVertexPair) {
            m_context->SetVertexShader(m_system->GetVertexShader(pair));
            m_boundVertexPair = pair;
        }
    }
    if (!colourIsFinal) {
        const zk_float32 scaled = static_cast<zk_float32>(colour >> 24) * std::max(GetAlpha(), 0.0f);
        // Alpha 255 with factor 0.5 gives 127.5 and rounds to 128. The cap covers factors above 1,
        // and the maximum above keeps a negative one from reaching the unsigned conversion.
        const zk_uint32 alpha = std::min<zk_uint32>(255u, static_cast<zk_uint32>(std::floor(scaled + 0.5f)));
        colour = (colour & 0x00FFFFFFu) | (alpha << 24);
    }
    // SetTexture has to come first, as it supplies the inverse sizes that turn texels into 0 to 1
    // coordinates.
    const zk_float32 s0 = uvRect.left * m_inverseTextureWidth, s1 = uvRect.right * m_inverseTextureWidth;
    const zk_float32 t0 = uvRect.top * m_inverseTextureHeight, t1 = uvRect.bottom * m_inverseTextureHeight;
    const QuadVertex vertices[4] = {{position.left, position.top, 0.0f, colour, s0, t0},
                                    {position.right, position.top, 0.0f, colour, s1, t0},
                                    {position.left, position.bottom, 0.0f, colour, s0, t1},
                                    {position.right, position.bottom, 0.0f, colour, s1, t1}};
    m_context->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(QuadVertex));
    if (m_system != nullptr) m_system->CountQuad();
}

// ---- fitting ----

void FeRenderContext::FitAxes(zk_float32 width, zk_float32 height, zk_uint32 fitFlags, FeFitAxis* x, FeFitAxis* y) {
    const zk_float32 a = width / FeFit::kDesignWidth;
    const zk_float32 b = height / FeFit::kDesignHeight;
    // The smaller ratio keeps the whole 1280 x 720 area inside the viewport: at 2560 x 1080 the
    // ratios are 2 and 1.5, so c is 1.5.
    const zk_float32 c = std::min(a, b);
    // The vertical flags are the same four rules four bits higher, so one function serves both
    // axes after the shift by 4. The tests run in order, so the lowest set bit wins.
    const auto axis = [c](zk_uint32 flags, zk_float32 size, zk_float32 design, zk_float32 stretch) {
        if (flags & 0x1u) return FeFitAxis{c, 0.0f};
        // Puts the far design edge on the viewport's edge: at 2560 x 1080 the shift is 2560 - 1920
        // = 640, and design x 1280 lands on 1920 + 640 = 2560.
        if (flags & 0x2u) return FeFitAxis{c, size - design * c};
        // Half the spare space goes to each side: 320 pixels in the same viewport.
        if (flags & 0x4u) return FeFitAxis{c, (size - design * c) / 2.0f};
        if (flags & 0x8u) return FeFitAxis{1.0f, 0.0f};
        return FeFitAxis{stretch, 0.0f};
    };
    *x = axis(fitFlags & 0xFu, width, FeFit::kDesignWidth, a);
    *y = axis((fitFlags >> 4) & 0xFu, height, FeFit::kDesignHeight, b);
}

void FeRenderContext::GetScreenScale(zk_float32* x, zk_float32* y) const {
    zk_float32 width = 1.0f, height = 1.0f;
    ViewportSize(&width, &height);
    // Either output may be null when the caller wants one axis. The values are the plain stretch
    // ratios, whatever fit flags are in use.
    if (x != nullptr) *x = width / FeFit::kDesignWidth;
    if (y != nullptr) *y = height / FeFit::kDesignHeight;
}

void FeRenderContext::FitRect(FeRect* rect, const FeRect& viewport, zk_uint32 fitFlags) {
    if (rect == nullptr) return;
    FeFitAxis x, y;
    FitAxes(viewport.right - viewport.left, viewport.bottom - viewport.top, fitFlags, &x, &y);
    // The shift is measured from the viewport's own edge, so its corner is added. With corner 100,
    // scale 1.5 and shift 320, a left of 10 becomes 435.
    rect->left = viewport.left + rect->left * x.scale + x.shift;
    rect->right = viewport.left + rect->right * x.scale + x.shift;
    rect->top = viewport.top + rect->top * y.scale + y.shift;
    rect->bottom = viewport.top + rect->bottom * y.scale + y.shift;
}

void FeRenderContext::FitRectToScreen(FeIntRect* rect, zk_uint32 fitFlags) const {
    if (rect == nullptr) return;
    zk_int32 x = 0, y = 0, right = 1, bottom = 1;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    if (m_context != nullptr) m_context->GetViewport(&x, &y, &right, &bottom, &minDepth, &maxDepth);
    const FeRect viewport{static_cast<zk_float32>(x), static_cast<zk_float32>(y),
                          static_cast<zk_float32>(std::max(right, x + 1)), static_cast<zk_float32>(std::max(bottom, y + 1))};
    FeRect fitted{static_cast<zk_float32>(rect->left), static_cast<zk_float32>(rect->top),
                  static_cast<zk_float32>(rect->right), static_cast<zk_float32>(rect->bottom)};
    FitRect(&fitted, viewport, fitFlags);
    // The casts truncate towards zero, so a fitted edge of 10.7 becomes 10.
    rect->left = static_cast<zk_int32>(fitted.left);
    rect->top = static_cast<zk_int32>(fitted.top);
    rect->right = static_cast<zk_int32>(fitted.right);
    rect->bottom = static_cast<zk_int32>(fitted.bottom);
}

void FeRenderContext::FitMatrix(Matrix34* out, zk_uint32 fitFlags) const {
    if (out == nullptr) return;
    zk_float32 width = 1.0f, height = 1.0f;
    ViewportSize(&width, &height);
    FeFitAxis x, y;
    FitAxes(width, height, fitFlags, &x, &y);
    // The shifts go in the w column, the layout SetWorldMatrix reads. They are relative to the
    // viewport's corner, which DrawText adds itself.
    out->row[0] = Vector4{x.scale, 0.0f, 0.0f, x.shift};
    out->row[1] = Vector4{0.0f, y.scale, 0.0f, y.shift};
    out->row[2] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
}

FeIntRect FeRenderContext::IntersectRect(const FeIntRect& a, const FeIntRect& b) {
    FeIntRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch count as not overlapping: a right edge of 80 against a left
    // edge of 80 gives the zero rectangle.
    if (r.left >= r.right || r.top >= r.bottom) return FeIntRect{};
    return r;
}

zk_uint32 FeRenderContext::ComputeTextColour(zk_uint32 field) const {
    const zk_uint32 multiply = m_textMultiply;
    const zk_uint32 add = m_textAdd;
    zk_uint32 out = 0;
    for (zk_uint32 shift = 0; shift < 24; shift += 8) {
        // The division comes before the add colour and rounds down: field 128 with multiply 128
        // gives 64, and an add of 16 makes 80. Sums above 255 are capped so they cannot spill into
        // the next channel.
        const zk_uint32 channel = ((add >> shift) & 0xFF) + ((field >> shift) & 0xFF) * ((multiply >> shift) & 0xFF) / 255;
        out |= std::min<zk_uint32>(channel, 255) << shift;
    }
    const zk_uint32 alpha = (field >> 24) * (multiply >> 24) / 255;
    // The maximum comes before the cast because converting a negative float to an unsigned integer
    // is undefined. Alpha 128 with factor 0.5 gives 64.
    const zk_uint32 scaled = static_cast<zk_uint32>(std::max(0.0f, GetAlpha() * static_cast<zk_float32>(alpha)));
    out |= std::min<zk_uint32>(scaled + (add >> 24), 255) << 24;
    return out;
}

bool FeRenderContext::DrawText(const FeTextDraw& text) {
    if (m_context == nullptr || text.text == nullptr || text.text[0] == 0) return false;
    // Waits for the first text that has something to draw, so a scene without texts does not set
    // up the drawer.
    if (!m_textDrawerReady) {
        m_textDrawer.Initialize(m_context);
        m_textDrawerReady = true;
    }
    zk_float32 scaleX = 1.0f, scaleY = 1.0f;
    GetScreenScale(&scaleX, &scaleY);
    Matrix34 fit;
    FitMatrix(&fit, text.fitFlags);
    // The text projection works in pixels of the whole target, as the clip rectangle does: the
    // viewport's corner is added to the fit's shifts.
    zk_int32 originX = 0, originY = 0, right = 0, bottom = 0;
    zk_float32 minDepth = 0.0f, maxDepth = 1.0f;
    m_context->GetViewport(&originX, &originY, &right, &bottom, &minDepth, &maxDepth);
    Matrix44 transform = Matrix44::Identity();
    transform.row[0].x = fit.row[0].x;
    transform.row[1].y = fit.row[1].y;
    // The vertical offset is scaled by viewport height / 720, whatever the text's fit flags say.
    transform.row[3] = Vector4{static_cast<zk_float32>(originX) + fit.row[0].w,
                               static_cast<zk_float32>(originY) + fit.row[1].w + text.verticalOffset * scaleY, 0.0f,
                               1.0f};
    if ((text.flags & 0x10) != 0) {
        // A quarter turn clockwise on screen about the box's top-left corner: the text reads
        // downwards, and one size to the right keeps the turned glyphs inside the box.
        const zk_float32 left = text.box[0], top = text.box[1];
        Matrix44 turn = Matrix44::Identity();
        turn.row[0] = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        turn.row[1] = Vector4{-1.0f, 0.0f, 0.0f, 0.0f};
        // The box's corner (left, top) lands on (left + size, top), and a point 10 along and one
        // size down lands on (left, top + 10). The first line thus fills the strip from left to
        // left + size and runs downwards.
        turn.row[3] = Vector4{left + top + text.size, top - left, 0.0f, 1.0f};
        // The turn comes before the fit, so the box and size in it are still design units.
        transform = turn.Multiply(&transform);
    }
    // End is called just for a Begin that succeeded, so this return comes before any other drawer
    // call for the text.
    if (!m_textDrawer.Begin(text.fontId, &transform)) return false;
    m_textDrawer.SetColour(ComputeTextColour(text.colour));
    FeIntRect clip{0, 0, static_cast<zk_int32>(scaleX * FeFit::kDesignWidth),
                   static_cast<zk_int32>(scaleY * FeFit::kDesignHeight)};
    if (m_maskRectCount > 0 && m_maskDepth > 0) {
        // The stored rectangle is in design units and already cut to the outer mask; it is fitted
        // with the text's own flags.
        clip = GetMaskRect(m_maskDepth - 1);
        FitRectToScreen(&clip, text.fitFlags);
    }
    const zk_int32 clipRect[4] = {clip.left, clip.top, clip.right, clip.bottom};
    m_textDrawer.SetClipRect(clipRect);
    m_textDrawer.SetClip(true);
    m_textDrawer.SetSize(text.size);
    m_textDrawer.SetLetterSpacing(text.letterSpacing);
    m_textDrawer.SetLineHeight(text.size + text.lineSpacing);
    m_textDrawer.SetShadow((text.flags & 0x08) != 0);
    m_textDrawer.SetLayoutOption8((text.flags & 0x04) != 0);
    m_textDrawer.SetTagMode(true);
    m_textDrawer.SetDrawThroughTags(true);
    // Value 0 sets no horizontal alignment and leaves the drawer's own in place.
    switch (text.flags & 0x03) {
        case 1: m_textDrawer.SetHAlign(TextDrawer::kLeft); break;
        case 2: m_textDrawer.SetHAlign(TextDrawer::kRight); break;
        case 3: m_textDrawer.SetHAlign(TextDrawer::kCentre); break;
        default: break;
    }
    m_textDrawer.SetVAlign((text.flags & 0x20) != 0 ? TextDrawer::kMiddle : TextDrawer::kTop);
    const bool drawn = m_textDrawer.DrawTextInRect(TextDrawerRect{text.box[0], text.box[1], text.box[2], text.box[3]},
                                                   text.text);
    // Runs whether or not anything was drawn, so each successful Begin is closed before returning.
    m_textDrawer.End();
    if (drawn && m_system != nullptr) m_system->CountTexts(1);
    return drawn;
}
