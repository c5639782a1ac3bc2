/*
 * Draws a blinking textured quad at the effect's own place and one more at each of up to four
 * attachment points. The host reads the parameters once and builds the entity; for each pass it
 * culls, evaluates the curves and writes a frame record, which the entity's Draw reads as its
 * data. Each quad has a channel with its own blink cycle and fade. DrawWith steps the cycles
 * first, because colour, alpha and atlas cell all depend on the result, then gathers the visible
 * quads into one draw call. Cycle times count thirtieths of the unit that elapsed and the fades
 * use.
 */
#include "SfxFramework/Source/DrawEntity/SfxFxBlink.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/DrawEntity/SfxFxDrawStateRoutines.h"
#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/Pass/SfxFxDrawPass.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "SfxFramework/Source/Shader/FXCGShaderContextEntity.h"

namespace SfxFxBlinkDetail {

// One corner as four groups of four floats. SetVertex writes 1 to the fourth position component,
// uses two uv components and one size component, and zeroes the rest.
struct Vertex {
    zk_float32 position[4];
    zk_float32 colour[4];
    zk_float32 uv[4];
    zk_float32 size[4];
};
static_assert(sizeof(Vertex) == SfxFxDrawEntityBlink::kVertexSize, "blink vertices are 64 bytes");

// A float in [0.5, 1.0) from the mantissa of a 32-bit draw.
zk_float32 FadeFactor(zk_uint32 number) {
    // The top 23 bits become the mantissa of a float in [1, 2), which the return line maps to the
    // final range. For example 0x80000000 gives 1.5, then 0.5, then 0.75.
    const zk_uint32 bits = 0x3F800000u | (number >> 9);
    zk_float32 x;
    std::memcpy(&x, &bits, sizeof(x));
    return (x - 1.0f) * 0.5f + 0.5f;
}

// A frame position as a whole number in [0, limit]; effect data can make any float (NaN included).
zk_int32 ToIndex(zk_float32 value, zk_int32 limit) {
    // Written as a negated comparison so that NaN, which fails every ordering test, also gives 0.
    if (!(value > 0.0f)) return 0;
    // Tested before the cast, because converting a float outside the integer's range is undefined.
    // The limit itself can be returned, so a caller using it as a frame count must still clamp or
    // wrap.
    if (value >= static_cast<zk_float32>(limit)) return limit;
    return static_cast<zk_int32>(value);
}

// A duration in ticks between shortest and longest: shortest + (number mod (longest - shortest + 1))
// from the generator, the shortest without one. Effect data can give the range the wrong way round
// (which would wrap to billions of ticks) or below 0: the range is then taken the other way, and a
// negative duration counts as 0.
zk_uint32 DrawDuration(XorShiftRandom* random, zk_int32 shortest, zk_int32 longest) {
    // A range of 20 to 10 becomes 10 to 20; a generator number of 25 then gives 10 + 25 mod 11 =
    // 13.
    if (longest < shortest) std::swap(shortest, longest);
    const zk_int32 ticks =
        random != nullptr
            ? static_cast<zk_int32>(random->NextInRange(static_cast<zk_uint32>(shortest), static_cast<zk_uint32>(longest)))
            : shortest;
    return ticks > 0 ? static_cast<zk_uint32>(ticks) : 0u;
}

void SetVertex(Vertex* v, const Vector4& p, const Vector4& colour, zk_float32 u, zk_float32 t, zk_float32 size) {
    *v = Vertex{{p.x, p.y, p.z, 1.0f}, {colour.x, colour.y, colour.z, colour.w}, {u, t, 0.0f, 0.0f},
                {size, 0.0f, 0.0f, 0.0f}};
}

}  // namespace SfxFxBlinkDetail

SfxFxDrawEntityBlink::SfxFxDrawEntityBlink(void* instanceNode, ZKKR::ZKAllocator* owner,
                                           FX4CG::FXCGShaderContextEntity* shaderContext, ZKGR::ZKTextureBase* texture,
                                           const SfxFxBlinkSettings& settings, XorShiftRandom* random,
                                           bool worldPresent, bool releaseWhenFaded)
    : FX4CG::FXCGDrawEntity(instanceNode, owner),
      m_shaderContext(shaderContext),
      m_texture(texture),
      m_settings(settings),
      m_random(random),
      m_releaseWhenFaded(releaseWhenFaded) {
    // This reference is held for the entity's whole life and returned in the destructor.
    if (m_texture != nullptr) m_texture->AddRef();
    // Only an exact 0 is replaced; the -1 that ReadSettings uses as its default passes through.
    if (m_settings.featherDistance == 0.0f) m_settings.featherDistance = 0.001f;
    // Atlas schedule. Effect data with fewer than one column still has one.
    const zk_int32 n = m_settings.frameCount;
    const zk_int32 columns = std::max(m_settings.columns, 1);
    // Rounds up so a partly filled last row counts: 10 frames in 4 columns need (10 + 3) / 4 = 3
    // rows. The 64-bit sum cannot overflow for large counts.
    m_rows = n > 0 ? static_cast<zk_int32>((static_cast<zk_int64>(n) + columns - 1) / columns) : 0;
    const zk_int32 s = m_settings.loopStart, f = m_settings.fadeStart;
    // A negative start means that the section is absent. When both are present the loop must begin
    // before the fade, otherwise neither section is set up.
    const bool disabled = s >= 0 && f >= 0 && s >= f;
    // The fade section runs from f to the last frame: with 16 frames and f = 12 it starts at 12
    // and has 4 frames.
    if (!disabled && f >= 0 && f < n) {
        m_fadeFirst = f;
        m_fadeRangeFrames = n - f;
    }
    if (!disabled && s >= 0 && m_settings.repetitions >= 1) {
        // The loop ends just before the fade section, or at the last frame when there is none.
        // With s = 4, f = 12 and 3 repetitions, it covers frames 4 to 11 and loopFrames is 3 × 8 =
        // 24.
        const zk_int32 last = f > 0 ? f - 1 : n - 1;
        if (last >= s) {
            m_loopFirst = s;
            // Effect data can ask for any number of repetitions; the loop length stays representable.
            const zk_int64 frames = static_cast<zk_int64>(m_settings.repetitions) * (static_cast<zk_int64>(last) - s + 1);
            m_loopFrames = static_cast<zk_int32>(std::min<zk_int64>(frames, 0x3FFFFFFF));
        }
    }
    const zk_float32 fadeSeconds = static_cast<zk_float32>(m_settings.fadeFrames) / 30.0f;
    for (Channel& channel : m_channels) {
        channel.fadeLength = fadeSeconds;
        // Each channel draws its own number, so quads that start fading together finish at
        // different times, after between half and all of the set length.
        if (worldPresent && m_random != nullptr) channel.fadeLength *= SfxFxBlinkDetail::FadeFactor(m_random->Next());
        // The loop's share of the fade length, turned into thirtieths. With 24 loop frames, 4 fade
        // frames and a fade length of 1, loopLength is 24 / 28 × 30, about 25.7.
        const zk_int64 total = static_cast<zk_int64>(m_loopFrames) + m_fadeRangeFrames;
        if (total > 0)
            channel.loopLength = channel.fadeLength * static_cast<zk_float32>(m_loopFrames) /
                                 static_cast<zk_float32>(total) * 30.0f;
    }
}

SfxFxDrawEntityBlink::~SfxFxDrawEntityBlink() {
    if (m_texture != nullptr) m_texture->Unref();
}

// One cycle waits at full, falls for half of d, holds at the minimum, and rises for the other
// half, so it is back at full when t = w + d + h. With d = 20, w = 10, h = 5 and minimum 0.2, t =
// 15 gives factor 0.5 and intensity 0.6, and so does t = 30.
zk_float32 SfxFxDrawEntityBlink::CycleIntensity(zk_uint32 d, zk_uint32 w, zk_uint32 h, zk_float32 minimum,
                                                zk_float32 t, zk_float32* factor) {
    const zk_float32 half = static_cast<zk_float32>(d) * 0.5f;
    const zk_float32 wait = static_cast<zk_float32>(w), hold = static_cast<zk_float32>(h);
    zk_float32 f = 1.0f;
    // The test for d = 0 also keeps the ramps below from dividing by a half of 0.
    if (d == 0 || t < wait) {
        *factor = 1.0f;
        return 1.0f;
    }
    if (t < wait + half) {
        f = (half - (t - wait)) / half;
    } else if (t < wait + half + hold) {
        *factor = 0.0f;
        return minimum;
    } else {
        f = (t - (wait + half + hold)) / half;
    }
    *factor = f;
    return (1.0f - minimum) * f + minimum;
}

zk_int32 SfxFxDrawEntityBlink::SelectProgram() const {
    return SfxFxDrawStateRoutines::QuadProgram(kProgramBase, m_settings);
}

// Renews a finished cycle, samples it, then moves its clock on. Sampling comes before the advance,
// so a newly drawn cycle is first shown at time 0.
void SfxFxDrawEntityBlink::StepCycle(Channel& channel, zk_float32 elapsed, zk_float32* intensity,
                                     zk_float32* factor) {
    *intensity = m_maximum;
    // A longest dim of 0 or less turns blinking off: intensity stays at the maximum, the factor is
    // left alone and the clock stands still.
    if (m_settings.dimLongest <= 0) return;
    // Summed as floats: three durations of up to 2^31 ticks each do not fit a 32-bit word.
    const zk_float32 length = channel.flash != 0 ? channel.loopLength
                                                 : static_cast<zk_float32>(channel.dim) +
                                                       static_cast<zk_float32>(channel.wait) +
                                                       static_cast<zk_float32>(channel.hold);
    if (channel.cycleTime > length) {
        using SfxFxBlinkDetail::DrawDuration;
        const SfxFxBlinkSettings& s = m_settings;
        // Without the game's generator: the shortest durations and never a flash.
        channel.dim = DrawDuration(m_random, s.dimShortest, s.dimLongest);
        channel.wait = DrawDuration(m_random, s.waitShortest, s.waitLongest);
        channel.hold = DrawDuration(m_random, s.holdShortest, s.holdLongest);
        // The remainder is 0 to 99, so a percentage of 25 accepts 25 of the 100 values, 0 accepts
        // none and 100 accepts all. Comparing in signed 64 bits keeps a negative percentage from
        // turning into a huge one.
        channel.flash =
            m_random != nullptr && static_cast<zk_int64>(m_random->Next() % 100u) < s.flashPercentage ? 1 : 0;
        channel.cycleTime = 0.0f;
    }
    zk_float32 f = 1.0f;
    *intensity = CycleIntensity(channel.dim, channel.wait, channel.hold, m_settings.minimum, channel.cycleTime, &f);
    // Use 1 applies the factor to the colour and use 2 to the atlas frame. With other values the
    // cycle shows only through intensity, which scales alpha in every case.
    if (m_settings.cycleUse == 1 || m_settings.cycleUse == 2) *factor *= f;
    channel.cycleTime += elapsed * 30.0f;
}

// Picks the channel's atlas frame and gives its left, top, right and bottom texture coordinates. A
// flash takes priority over the fade section, which takes priority over following the blink
// factor; without a usable atlas the cell is the whole texture.
void SfxFxDrawEntityBlink::CellOf(const Channel& channel, zk_float32 factor, zk_float32 fade,
                                  zk_float32 cell[4]) const {
    cell[0] = 0.0f, cell[1] = 0.0f, cell[2] = 1.0f, cell[3] = 1.0f;
    const zk_int32 n = m_settings.frameCount;
    if (m_settings.cycleUse != 2 || m_settings.columns <= 0 || n <= 0 || m_rows <= 0) return;
    zk_int32 index = 0;
    if (channel.flash != 0 && m_loopFrames > 0 && channel.loopLength > 0.0f) {
        // This is cycleTime / loopLength scaled to the loop's frames, using the clock that
        // StepCycle has already advanced.
        const zk_float32 progress = (1.0f - (channel.loopLength - channel.cycleTime) / channel.loopLength) *
                                    static_cast<zk_float32>(m_loopFrames);
        const zk_int32 loopSize = m_loopFrames / std::max(m_settings.repetitions, 1);
        const zk_int32 step = SfxFxBlinkDetail::ToIndex(progress, m_loopFrames);
        // The remainder plays the section again for each repetition: with loopFirst 4 and a loop
        // size of 8, step 10 shows frame 4 + 2 = 6. A step equal to loopFrames, an exact multiple
        // here, wraps to the first frame.
        index = m_loopFirst + step % std::max(loopSize, 1);
    } else if (m_fadeRangeFrames > 0) {
        // A full fade shows the section's first frame and later ones follow as it falls: from
        // frame 12 with 4 frames, a fade of 0.5 gives 14.
        index = m_fadeFirst + SfxFxBlinkDetail::ToIndex((1.0f - fade) * static_cast<zk_float32>(m_fadeRangeFrames),
                                                        m_fadeRangeFrames);
    } else {
        // Full brightness shows frame 0 and the dimmest point the last one; of 16 frames, a factor
        // of 0.5 shows frame 8.
        index = SfxFxBlinkDetail::ToIndex((1.0f - factor) * static_cast<zk_float32>(n), n);
    }
    // Needed because ToIndex can return its limit, which would be one past the last frame.
    index = std::min(std::max(index, 0), n - 1);
    const zk_int32 columns = m_settings.columns;
    // Frames run along the rows: with 4 columns and 4 rows, frame 6 is column 2, row 1, and its
    // cell is 0.5, 0.25, 0.75, 0.5.
    const zk_int32 column = index % columns, row = (index / columns) % m_rows;
    cell[0] = static_cast<zk_float32>(column) / static_cast<zk_float32>(columns);
    cell[1] = static_cast<zk_float32>(row) / static_cast<zk_float32>(m_rows);
    cell[2] = static_cast<zk_float32>(column + 1) / static_cast<zk_float32>(columns);
    cell[3] = static_cast<zk_float32>(row + 1) / static_cast<zk_float32>(m_rows);
}

void SfxFxDrawEntityBlink::Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) {
    SfxFxDrawStateRoutines::DrawInputs inputs;
    if (data == nullptr || !SfxFxDrawStateRoutines::ReadDrawInputs(context, pair, &inputs)) return;
    const auto* node = static_cast<const FFX::FXEffectInstance*>(instance);
    DrawWith(inputs, *static_cast<const SfxFxBlinkFrameParams*>(data), SfxFxDrawStateRoutines::FindAttachmentRecord(node));
}

// The attachment supplies both the points and the attenuation centre, so nothing is drawn and no
// clock moves without it.
void SfxFxDrawEntityBlink::DrawWith(const SfxFxDrawStateRoutines::DrawInputs& inputs,
                                    const SfxFxBlinkFrameParams& frame, const SfxUserDataRecord* attachment) {
    namespace R = SfxFxDrawStateRoutines;
    using SfxFxBlinkDetail::Vertex;
    if (attachment == nullptr || inputs.context == nullptr) return;
    IDrawContext* dc = inputs.context;
    // The points and channels; an ending effect keeps the points it had.
    const bool frozen = attachment->endRequest != 0;
    if (!frozen) {
        // The cap of 4 leaves room for channel 0, the quad at the effect's own place, among the
        // five channels.
        m_pointCount = std::min<zk_uint8>(attachment->pointCount, 4);
        for (zk_int32 i = 0; i < m_pointCount; ++i) {
            const SfxUserDataPoint& p = const_cast<SfxUserDataRecord*>(attachment)->Point(i);
            m_points[i] = Vector4{p.x, p.y, p.z, 0.0f};
        }
    }
    const zk_int32 n = m_pointCount;
    const zk_int32 k = n + 1;
    if (frozen)
        for (Channel& channel : m_channels) channel.active = 1;
    // The cycles.
    zk_float32 factor[kChannels] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Only channels with a quad in this draw are stepped, and culling comes later, so a quad out
    // of view keeps its cycle running.
    for (zk_int32 i = 0; i < k; ++i) StepCycle(m_channels[i], frame.elapsed, &m_intensity[i], &factor[i]);
    // States and the shared routines.
    R::SetQuadStates(dc, true);
    R::SetLinearSampler(dc, 0, false);
    dc->SetTexture(0, m_texture);
    R::SetSceneDepthAndBlend(inputs, m_settings.blendMode);
    R::SetColourConstant(dc, frame.colourB);
    R::SetDistanceAttenuation(dc, R::AttachmentCentre(*attachment), frame.placement.position, m_settings.nearEnd,
                              m_settings.farStart, -1.0f, -1.0f);
    // Frame, program and constants.
    const Matrix34 quadFrame = R::SetupQuadProgram(inputs, m_shaderContext, m_settings, SelectProgram(),
                                                   m_settings.featherDistance, frame.world);
    // Geometry. At most five quads of six vertices: a fixed array is enough.
    Vector4 corners[4];
    // The corners are built once around the effect's own place; each further quad is the same
    // shape moved by its point.
    R::BuildCorners(quadFrame, frame.width, frame.height, m_settings.anchoredLeft, corners);
    const zk_float32 size = (frame.width + frame.height) * 0.5f;
    Vertex vertices[kChannels * 6];
    zk_int32 count = 0;
    for (zk_int32 i = 0; i < k; ++i) {
        Channel& channel = m_channels[i];
        // The channel's fade; without fading alpha any fade left counts as full.
        zk_float32 fade = 1.0f;
        // A length of 0 means no fade and also skips the division. With length 2 and 0.5 already
        // shown, the fade is 0.75.
        if (channel.fadeLength > 0.0f)
            fade = std::min(std::max((channel.fadeLength - channel.shown) / channel.fadeLength, 0.0f), 1.0f);
        if (!m_settings.fadeAlpha && fade > 0.0f) fade = 1.0f;
        if (fade <= 0.0f && m_releaseWhenFaded) {
            channel.active = 0;
            channel.shown = 0.0f;
        }
        // Channel 0 has no offset, so channel i belongs to point i - 1.
        const Vector4 offset = i == 0 ? Vector4{0.0f, 0.0f, 0.0f, 0.0f} : m_points[i - 1];
        Vector4 at[4];
        for (zk_int32 c = 0; c < 4; ++c)
            at[c] = Vector4{corners[c].x + offset.x, corners[c].y + offset.y, corners[c].z + offset.z, 1.0f};
        Vector4 box[2];
        R::BoundingBox(at, 4, box);
        // Skipping a quad here leaves no gap, since count moves only when vertices are written.
        if (!R::IsBoxInView(dc, box)) continue;
        // The cell.
        zk_float32 cell[4];
        CellOf(channel, factor[i], fade, cell);
        Vector4 colour = frame.colourA;
        // Only the colour components are scaled here; alpha gets the intensity on the next step.
        // Scaling alpha by the factor as well would dim it twice.
        if (m_settings.cycleUse == 1) colour = Vector4{colour.x * factor[i], colour.y * factor[i], colour.z * factor[i], colour.w};
        // For example, a frame alpha of 0.8 with intensity 0.6 and fade 0.5 gives 0.24.
        colour.w = frame.colourA.w * m_intensity[i] * fade;
        const zk_float32 u[4] = {cell[0], cell[2], cell[0], cell[2]};
        const zk_float32 v[4] = {cell[1], cell[1], cell[3], cell[3]};
        static constexpr zk_int32 kStrip[4] = {0, 1, 2, 3};
        // The same two triangles as the strip, 0-1-2 and 2-1-3, with the winding kept. Separate
        // quads need a list, because one strip would join them with extra triangles.
        static constexpr zk_int32 kList[6] = {0, 1, 2, 2, 1, 3};
        // Chosen by the point count, not by how many quads are visible, and the draw call below
        // tests the same value; the two must agree.
        const zk_int32* order = n == 0 ? kStrip : kList;
        const zk_int32 cornerCount = n == 0 ? 4 : 6;
        for (zk_int32 c = 0; c < cornerCount; ++c)
            SfxFxBlinkDetail::SetVertex(&vertices[count++], at[order[c]], colour, u[order[c]], v[order[c]], size);
    }
    // With every quad culled there is nothing to submit, but the fades below still advance.
    if (count > 0)
        dc->DrawPrimitiveUP(n == 0 ? DrawContextEnums::kTriangleStrip : DrawContextEnums::kTriangleList,
                            static_cast<zk_uint32>(count), vertices, sizeof(Vertex));
    // The fades of active channels advance.
    for (Channel& channel : m_channels)
        if (channel.active != 0 && channel.shown < channel.fadeLength)
            channel.shown = std::min(channel.shown + frame.elapsed, channel.fadeLength);
}

// Reads the blink's own parameters, 12 to 30, on top of the quad values already read. The texture
// id goes out separately because the host must turn it into a texture before it can build the
// entity.
SfxFxBlinkSettings SfxFxDrawEntityHostBlink::ReadSettings(const FFX::FXParamList* params,
                                                          const FFX::FXEffectInstance* node,
                                                          const SfxFxDrawStateRoutines::QuadParams& quad,
                                                          zk_int32* textureId) {
    namespace R = SfxFxDrawStateRoutines;
    SfxFxBlinkSettings s;
    static_cast<SfxFxDrawStateRoutines::QuadSettings&>(s) = quad;
    *textureId = R::ReadResourceId(params, 12, node);
    s.dimShortest = R::ReadInt(params, 13, node);
    s.dimLongest = R::ReadInt(params, 14, node);
    s.waitShortest = R::ReadInt(params, 15, node);
    s.waitLongest = R::ReadInt(params, 16, node);
    s.holdShortest = R::ReadInt(params, 17, node);
    s.holdLongest = R::ReadInt(params, 18, node);
    s.minimum = R::ReadFloat(params, 19, node);
    s.cycleUse = R::ReadInt(params, 20, node);
    s.columns = R::ReadInt(params, 21, node);
    s.frameCount = R::ReadInt(params, 22, node);
    s.featherDistance = R::ReadFloat(params, 23, node, -1.0f);
    // The default is -1 because 0 is a real frame number; the constructor takes any negative start
    // as absent.
    s.loopStart = R::ReadInt(params, 24, node, -1);
    s.fadeStart = R::ReadInt(params, 25, node, -1);
    // Anything below 1 gives no loop section.
    s.repetitions = R::ReadInt(params, 26, node);
    s.fadeFrames = R::ReadInt(params, 27, node);
    s.fadeAlpha = R::ReadInt(params, 28, node) != 0;
    s.anchoredLeft = R::ReadInt(params, 29, node) != 0;
    s.flashPercentage = R::ReadInt(params, 30, node);
    return s;
}

SfxFxDrawEntityHostBlink::SfxFxDrawEntityHostBlink(SfxSystem* sfx, const FFX::FXParamList* params,
                                                   const zk_float32* start, FFX::FXEffectInstance* node,
                                                   ZKKR::ZKAllocator* allocator, DrawEntityReleaseList* releaseList,
                                                   FX4CG::FXCGShaderContextEntity* shaderContext,
                                                   XorShiftRandom* random, bool worldPresent)
    : SfxFxCustomDrawEntityHost(sfx, start, node, 2) {
    // Kept in the host because Draw evaluates these values again for each pass; ReadSettings also
    // copies them into the entity's settings.
    m_quad = SfxFxDrawStateRoutines::ReadQuadParams(params, node);
    zk_int32 textureId = 0;
    const SfxFxBlinkSettings settings = ReadSettings(params, node, m_quad, &textureId);
    // The host needs its own copy so that its visibility box uses the same anchoring as the
    // entity's corners.
    m_anchoredLeft = settings.anchoredLeft;
    bool releaseWhenFaded = false;
    ZKGR::ZKTextureBase* texture = nullptr;
    if (sfx != nullptr) {
        const SfxParamRecord* record =
            node != nullptr && node->root != nullptr ? sfx->FindSfxParam(node->root->definitionKey) : nullptr;
        // Without a parameter record the flag stays false, and a faded channel is then not reset.
        releaseWhenFaded = record != nullptr && record->GetWindFadeFlag() == 0;
        texture = FindTexture(sfx, textureId);
    }
    MakeEntity<SfxFxDrawEntityBlink>(allocator, releaseList, params, node, allocator, shaderContext, texture, settings,
                                     random, worldPresent, releaseWhenFaded);
}

// Returns true only when a frame record was written; the cheap distance test runs before the
// curves are evaluated and the box is built.
bool SfxFxDrawEntityHostBlink::Draw(FX4CG::FXCGDrawPass* pass) {
    namespace R = SfxFxDrawStateRoutines;
    SfxFxDrawPass* drawPass = R::DrawablePass(*this, pass);
    if (drawPass == nullptr) return false;
    const Vector4 position = R::InstancePosition(instance);
    Matrix44 camera = Matrix44::Identity();
    if (system != nullptr) {
        camera = system->GetCameraMatrix();
        const SfxParamRecord* record =
            instance->root != nullptr ? system->FindSfxParam(instance->root->definitionKey) : nullptr;
        // A limit of 0, also used when no record is found, means no distance test.
        const zk_float32 limit = record != nullptr ? record->GetDrawDistance() : 0.0f;
        const Vector4& eye = camera.row[3];
        const zk_float32 dx = eye.x - position.x, dy = eye.y - position.y, dz = eye.z - position.z;
        // Squared values avoid a square root: an offset of 60, 80, 10 gives 10100, which is beyond
        // a limit of 100 (10000).
        if (limit > 0.0f && dx * dx + dy * dy + dz * dz > limit * limit) return false;
    }
    const zk_float32 now = instance->totalTick;
    // An action without its curves draws nothing rather than reading curves it was not given.
    R::QuadValues quad;
    if (!R::EvaluateQuad(m_quad, instance, now, &quad)) return false;
    Vector4 corners[4];
    R::BuildCorners(R::BuildFrame(m_quad.frameMode, instance->world, camera), quad.width, quad.height, m_anchoredLeft, corners);
    Vector4 box[2];
    R::BoundingBox(corners, 4, box);
    if (!drawPass->IsVisible(box)) return false;
    void* block = R::RequestFrameRecord(*this, drawPass, m_quad.blendMode == 1 ? 0 : 1, 0.0f,
                                        sizeof(SfxFxBlinkFrameParams));
    if (block == nullptr) return false;
    // The braces initialise the whole record in the pass's memory, so members that are not filled
    // afterwards do not hold leftover bytes.
    auto* frame = new (block) SfxFxBlinkFrameParams{};
    R::FillQuadHead(frame, instance, now - m_previousTime, quad);
    // Updated only once a record is written. If the last one was at 2 and the next is at 5, the
    // interval passed on is 3, so time spent culled is not lost.
    m_previousTime = now;
    return true;
}
