/*
 * Drives two fogs from one set of tunable fields. Each update first eases the scene fog record
 * towards the fields, then turns camera rotation and movement into scroll offsets and depths for
 * the layers of the screen fog. Recording snapshots those results into a draw block, so an update
 * has to come before the recording that should show it. The replayed draw takes its fog values
 * from that block, fills one pooled target, renders the layers and, if asked, blends them onto the
 * frame through a second target. Missing resources make the draw skip work rather than fail.
 */
#include "Title/Source/Graphics/Filter/AppFogFilter.h"

#include <algorithm>
#include <cmath>

#include "ClassLibrary/Graphics/GraphicsAllocators.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKSurface.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Draw/Filter/FilterManager.h"
#include "Framework/Source/Draw/Filter/GXFilterRecord.h"
#include "Framework/Source/Draw/Filter/GXFilterServices.h"
#include "Framework/Source/Draw/Filter/GXFilterStates.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/Filter/RenderTargetPool.h"
#include "Framework/Source/Draw/GX/GXDrawCommandList.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"
#include "Framework/Source/Resource/Texture.h"
#include "Title/Source/Graphics/Camera/CurrentCamera.h"

namespace AppFogFilterDetail {

constexpr zk_float32 kPi = 3.14159265f;
constexpr zk_float32 kHalfPi = 1.57079633f;

// k counts bytes from the low end: 0 is blue, 1 green, 2 red, 3 alpha. For 0xFF000000, k = 3 gives
// 1.0 and the others 0.
zk_float32 Byte(ZKMT::ZK_COLOR_32 colour, int k) { return static_cast<zk_float32>((colour.argb >> (8 * k)) & 0xFFu) / 255.0f; }

Vector4 Normal3(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated test also catches a NaN length. A zero vector comes back instead of a division
    // by zero, so a degenerate camera axis adds no movement along itself.
    if (!(length > 0.0f) || !std::isfinite(length)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / length, v.y / length, v.z / length, 0.0f};
}

using ZKVectorHelpers::Cross;

using ZKVectorHelpers::Dot3;

// asin over pi/2, with the argument kept in [-1, 1] against rounding.
zk_float32 QuarterTurns(zk_float32 sine) { return std::asin(std::clamp(sine, -1.0f, 1.0f)) / kHalfPi; }

// One step back into [0, 1]: 1 off above 1, then 1 on below 0.
zk_float32 Wrap(zk_float32 value) {
    if (value > 1.0f) value -= 1.0f;
    if (value < 0.0f) value += 1.0f;
    return value;
}

// The triangle wave |p - 2 (t mod p)| / p; 0 for a period that is not above 0.
zk_float32 Triangle(zk_float32 period, zk_float32 time) {
    // With period 6 the wave is 1 at time 0, 0.5 at 1.5, 0 at 3 and back to 1 at 6. The fmod lets
    // callers pass times beyond one period.
    if (!(period > 0.0f)) return 0.0f;
    return std::fabs(period - 2.0f * std::fmod(time, period)) / period;
}

// Shifts each layer by a fifth of the period so that the layers do not fade in step: with period
// 3, layer 1 runs 0.6 seconds ahead of layer 0.
zk_float32 CrossFade(const AppFogDrawBlock& block, zk_int32 layer) {
    const zk_float32 p = block.crossFadePeriod;
    return Triangle(p, block.crossFadeTime + p * static_cast<zk_float32>(layer) / AppFogDrawBlock::kLayers);
}

void Advance(zk_float32& time, zk_float32 period, zk_float32 frameTime) {
    time += frameTime;
    if (time > period) time -= period;
}

// Matrices here keep the position in row 3, so after transposing, each shader register holds one
// column and a transform becomes four dot products.
Matrix44 Transposed(const Matrix44& m) {
    Matrix44 out;
    Matrix44::Transpose(&out, &m);
    return out;
}

void SetBlending(IDrawContext* draw, bool blend) {
    using namespace GXFilterStates;
    if (!blend) {
        // Only the enable switch changes here; the blend operation and factors keep their last
        // values, which is why the other branch sets them all again.
        draw->SetRenderState(static_cast<zk_int32>(kAlphaBlend), 0);
        return;
    }
    const zk_uint32 states[] = {kAlphaBlend, 1, kBlendOp, kBlendOpAdd, kSrcBlend, kFactorSrcAlpha,
                                kDestBlend, kFactorInvSrcAlpha};
    // The count is in state/value pairs, not array entries: eight entries make 4.
    draw->SetRenderStates(states, 4);
}

// The flag picks two settings together: repeat with linear filtering for the scrolling textures
// and the targets, clamp with point filtering for depth, where blending neighbouring texels would
// give a depth that belongs to no surface.
void SetStage(IDrawContext* draw, zk_int32 stage, ZKGR::ZKTexture2D* texture, bool wrapLinear) {
    using namespace GXFilterStates;
    const zk_uint32 address = wrapLinear ? kAddressWrap : kAddressClamp;
    const zk_uint32 filter = wrapLinear ? kFilterLinear : kFilterPoint;
    const zk_uint32 sampler[] = {kAddressU, address, kAddressV, address, kMinFilter, filter, kMagFilter, filter};
    draw->SetTexture(stage, texture);
    draw->SetSamplerStates(stage, sampler, 4);
}

// The four corners of a screen quad, left/bottom, right/bottom, left/top, right/top.
constexpr zk_float32 kCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};

}  // namespace AppFogFilterDetail

AppFogFilter::AppFogFilter(GXFilterServices* services) : m_services(services) {}

// The targets go back to the pool through m_services, so the services object has to outlive the
// filter.
AppFogFilter::~AppFogFilter() { ReleaseResources(); }

bool AppFogFilter::CreateResources(zk_uint32 width, zk_uint32 height) {
    // Lets the method be called again for a new size: the old targets return to their pool before
    // the pointers are overwritten.
    ReleaseResources();
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device != nullptr) {
        // The offsets 0, 16 and 24 match the position and the two coordinate pairs of
        // AppFogVertex; a change to that struct has to be repeated here.
        const ZKGR::ZKVertexElement elements[3] = {{0, 0, 3, 0, 0}, {0, 16, 1, 5, 0}, {0, 24, 1, 5, 1}};
        ZKKR::ZKAllocator* allocator = ZKGR::GraphicsAllocators::GetInstance()->GetResourceAllocator();
        for (auto& holder : m_declarations) {
            auto* declaration = ZKGR::NewGfxObject<ZKGR::ZKVertexDeclaration>(allocator, device, allocator);
            if (declaration == nullptr) continue;
            // The local reference is held across Create and the hand-over to the holder, then
            // dropped on both outcomes. If Create fails the holder stays empty, and Draw skips the
            // pass that needs it.
            declaration->AddRef();
            if (declaration->Create(elements, 3)) holder.Reset(declaration);
            declaration->Unref();
        }
    }
    // Without a pool both targets stay null. The method still returns true, and Draw leaves early
    // when it finds no targets.
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    if (pool != nullptr) {
        const auto w = static_cast<zk_int32>(width), h = static_cast<zk_int32>(height);
        pool->BeginBatch();
        m_firstTarget = pool->Acquire(w, h, kTargetFormat, 1);
        m_secondTarget = pool->Acquire(w, h, kTargetFormat, 1);
        pool->EndBatch();
    }
    return true;
}

// Clears every pointer after giving it back, so a repeated call releases nothing twice.
// CreateResources and the destructor both rely on this.
void AppFogFilter::ReleaseResources() {
    RenderTargetPool* pool = m_services != nullptr ? m_services->GetRenderTargetPool() : nullptr;
    if (pool != nullptr) {
        if (m_firstTarget != nullptr) pool->Release(m_firstTarget);
        if (m_secondTarget != nullptr) pool->Release(m_secondTarget);
    }
    m_firstTarget = nullptr;
    m_secondTarget = nullptr;
    for (auto& holder : m_declarations) holder.Reset(nullptr);
}

// Hands the registry the addresses of this object's own fields, so an edited value takes effect at
// the next Update or Record. The limits belong to the registry entries; code that assigns a field
// directly is not held to them.
void AppFogFilter::RegisterTunables(MetaInfoRegistry& registry) {
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "フォグ")) return;
    const auto number = [&](const char* label, zk_float32* target, zk_float32 low, zk_float32 high, zk_float32 step,
                            zk_int32 mask) {
        registry.AddParameter(group, label, MetaInfoFloat(target, low, high, step), mask, 1, 1);
    };
    registry.AddLabel(group, "フォグ", 3, true);
    registry.AddParameter(group, "色", MetaInfoVectorColor32(&colour, 0, 0, 0), 3, 1, 1);
    number("距離", &distance, 0.1f, 10000.0f, 1.0f, 3);
    number("高さフォグ基準", &heightBase, -200.0f, 200.0f, 0.1f, 3);
    number("高さフォグ強さ", &heightStrength, 0.1f, 100.0f, 0.1f, 3);
    registry.AddParameter(group, "上方向に減衰", MetaInfoBool(&attenuateUpward), 3, 1, 2);
    registry.AddParameter(group, "高さの計算を先に行う", MetaInfoBool(&heightFirst), 3, 1, 2);
    registry.AddParameter(group, "カーブの計算を後に行う", MetaInfoBool(&curveLast), 3, 1, 2);
    number("α", &alpha, 0.0f, 1.0f, 0.01f, 3);
    // The label marks this value as discontinued, yet UpdateRecord still writes it to the record
    // on every update that has one.
    number("コントラスト(廃止)", &contrast, 0.0f, 1.0f, 0.01f, 3);
    number("カーブ", &curve, -4.0f, 4.0f, 0.01f, 3);
    registry.AddSeparator(group, 3);

    registry.AddLabel(group, "スクリーンフォグ", 1, false);
    registry.AddParameter(group, "scn-色", MetaInfoVectorColor32(&screenColour, 0, 0, 0), 1, 1, 1);
    number("scn-距離", &screenDistance, 0.1f, 10000.0f, 1.0f, 1);
    number("scn-高さフォグ基準", &screenHeightBase, -200.0f, 200.0f, 0.1f, 1);
    number("scn-高さフォグ強さ", &screenHeightStrength, 0.1f, 100.0f, 0.1f, 1);
    number("scn-α", &screenAlpha, 0.0f, 1.0f, 0.01f, 1);
    number("scn-コントラスト", &screenContrast, 0.0f, 1.0f, 0.01f, 1);
    registry.AddParameter(group, "テクスチャ1ID", MetaInfoInt(&textureId1, 0, 999999, 1), 1, 1, 1);
    registry.AddParameter(group, "テクスチャ2ID", MetaInfoInt(&textureId2, 0, 999999, 1), 1, 1, 1);
    number("前移動倍率(前後)", &forwardFrontBack, 0.0f, 2.0f, 0.1f, 1);
    number("前移動倍率(上下)", &forwardUpDown, 0.0f, 2.0f, 0.1f, 1);
    number("前移動倍率(左右)", &forwardLeftRight, 0.0f, 2.0f, 0.1f, 1);
    number("前移動倍率(拡大最小)", &zoomMinimum, 0.0f, 100.0f, 0.1f, 1);
    number("前移動倍率(拡大最大)", &zoomMaximum, 0.0f, 100.0f, 0.1f, 1);
    number("前移動倍率(回転による)", &rotationFactor, 0.0f, 100.0f, 0.1f, 1);
    number("横スクロール倍率", &horizontalScrollFactor, 0.0f, 2.0f, 0.1f, 1);
    number("縦スクロール倍率", &verticalScrollFactor, 0.0f, 2.0f, 0.1f, 1);
    // The lower limit of 0.1 on this and the wave periods keeps Triangle away from its zero-period
    // case.
    number("クロスフェードの周期", &crossFadePeriod, 0.1f, 100.0f, 0.1f, 1);
    number("波の縦横倍率", &waveAspect, 0.0f, 10.0f, 0.1f, 1);
    number("波の強さ", &waveStrength, 0.0f, 1.0f, 0.1f, 1);
    number("波の周期1", &wavePeriod1, 0.1f, 100.0f, 0.1f, 1);
    number("波の周期2", &wavePeriod2, 0.1f, 100.0f, 0.1f, 1);
    registry.AddParameter(group, "描画を行う", MetaInfoBool(&drawScreenFog), 1, 1, 1);
    registry.AddSeparator(group, 1);
}

// Gates both UpdateScreenFog and Record. While the fog is hidden its timers and the remembered
// camera stand still, so the first visible update measures turn and movement since the last
// visible one.
bool AppFogFilter::IsScreenFogVisible() const {
    return drawScreenFog && screenAlpha > 0.0f && (screenColour.argb >> 24) != 0;
}

void AppFogFilter::Update(zk_float32 frameTime) {
    UpdateRecord(frameTime);
    UpdateScreenFog(frameTime);
}

void AppFogFilter::UpdateRecord(zk_float32 frameTime) {
    using AppFogFilterDetail::Byte;
    // Leaving here also skips the previous-flag bookkeeping, so a flag changed while there is no
    // record is still noticed once one exists.
    SceneFogRecord* record = m_records != nullptr ? m_records->Get(0) : nullptr;
    if (record == nullptr) return;

    // The snapshot is taken from the record, not from the tunable, so a change in the middle of a
    // transition starts from the alpha now in use. With the default fields the first update that
    // has a record starts a transition, because attenuateUpward is true and its remembered value
    // false.
    if (attenuateUpward != m_previousAttenuateUpward || heightFirst != m_previousHeightFirst) {
        m_snapshotAlpha = record->alpha;
        m_modeTransition = kTransitionSeconds;
    }
    m_previousAttenuateUpward = attenuateUpward;
    m_previousHeightFirst = heightFirst;
    if (curveLast != m_previousCurveLast) {
        m_snapshotCurve = record->curve;
        m_snapshotDistance = record->distance;
        m_curveTransition = kTransitionSeconds;
    }
    m_previousCurveLast = curveLast;

    // The old mode fades out over the first second, the new one in over the second.
    const zk_float32 t = m_modeTransition;
    // Not called during the fade-out: the record has to keep the old colour, heights and direction
    // flag until its alpha has reached 0, or the switch would show.
    const auto takeCurrent = [&] {
        record->colour = Vector4{Byte(colour, 2), Byte(colour, 1), Byte(colour, 0), Byte(colour, 3)};
        record->distance = distance;
        record->heightBase = heightBase;
        record->heightStrength = heightStrength;
        record->attenuateUpward = attenuateUpward ? 1 : 0;
    };
    // The timer runs from 2 down to 0. At 1.5 the old alpha is at half, at 1.0 it is 0, and at 0.5
    // the new alpha is at 0.5 * 0.5 = a quarter of its value.
    if (t >= 1.0f) {
        record->alpha = m_snapshotAlpha * std::clamp(t - 1.0f, 0.0f, 1.0f);
    } else if (t > 0.0f) {
        takeCurrent();
        const zk_float32 in = 1.0f - std::clamp(t, 0.0f, 1.0f);
        record->alpha = alpha * in * in;
    } else {
        takeCurrent();
        record->alpha = alpha;
    }

    const zk_float32 c = m_curveTransition;
    // The first second holds the old curve and distance; only the second one blends. This block
    // runs after the mode block because it overrides the distance written there.
    if (c >= 1.0f) {
        record->curve = m_snapshotCurve;
        record->distance = m_snapshotDistance;
    } else if (c > 0.0f) {
        const zk_float32 x = std::clamp(c, 0.0f, 1.0f);
        // Returns the snapshot's share, 1 at the start of the blend and 0 at its end. Falling
        // values move early and rising ones late: halfway, going from 4 to 0 gives 0.25 * 4 = 1,
        // while going from 0 to 4 gives 0.125 * 4 = 0.5.
        const auto weight = [x](zk_float32 snapshot, zk_float32 current) {
            return snapshot > current ? x * x : 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
        };
        const zk_float32 ec = weight(m_snapshotCurve, curve);
        record->curve = (1.0f - ec) * curve + ec * m_snapshotCurve;
        const zk_float32 ed = weight(m_snapshotDistance, distance);
        record->distance = (1.0f - ed) * distance + ed * m_snapshotDistance;
    } else {
        // Distance needs no write here: takeCurrent has set it, or the mode fade-out is still
        // holding the old one.
        record->curve = curve;
    }

    record->contrast = contrast;
    // Counted down after use, so the frame that starts a transition is evaluated at the full 2
    // seconds. The floor of 0 ends it exactly.
    m_modeTransition = std::max(m_modeTransition - frameTime, 0.0f);
    m_curveTransition = std::max(m_curveTransition - frameTime, 0.0f);
}

const Matrix44* AppFogFilter::GetFollowedCamera() { return GetCurrentCamera(); }

void AppFogFilter::UpdateScreenFog(zk_float32 frameTime) {
    using namespace AppFogFilterDetail;
    if (!IsScreenFogVisible()) return;
    Advance(m_crossFadeTime, crossFadePeriod, frameTime);
    Advance(m_waveTime1, wavePeriod1, frameTime);
    Advance(m_waveTime2, wavePeriod2, frameTime);

    if (const Matrix44* followed = GetFollowedCamera()) {
        const Matrix44 camera = *followed;
        const Vector4 side = Normal3(camera.row[0]);
        const Vector4 up = Normal3(camera.row[1]);
        const Vector4 forward = Normal3(camera.row[2]);
        const Vector4& position = camera.row[3];
        const Vector4 yAxis{0.0f, 1.0f, 0.0f, 0.0f};

        // The double cross product drops the vertical part and leaves (-side.x, 0, -side.z). It is
        // not normalised again, so camera roll makes it shorter than 1.
        const Vector4 heading = Cross(Cross(side, yAxis), yAxis);
        // Folds the heading into a measure q in [-1, 1] where 1 is a quarter turn. A side axis of
        // (1, 0, 0) gives 0, and (0.707, 0, 0.707) gives about -0.5. A full turn runs through the
        // range twice, jumping between -1 and 1 where heading.x changes sign.
        const zk_float32 sigma = heading.x > 0.0f ? -1.0f : 1.0f;
        const zk_float32 q = QuarterTurns(sigma * heading.z);
        const zk_float32 q0 = m_lastHeading;
        zk_float32 d;
        // Opposite signs mean the camera passed either 0 or the jump between -1 and 1. From -0.9
        // to 0.9 the candidates are 1.8 and 0.2, so 0.2 is used; a plain difference would scroll
        // by almost a half turn.
        if ((q > 0.0f && q0 < 0.0f) || (q < 0.0f && q0 > 0.0f)) {
            // Across the seam of the quarter-turn measure: the shorter way round.
            d = std::min(std::fabs(q) + std::fabs(q0), 2.0f - std::fabs(q) - std::fabs(q0));
            // The minimum has lost its direction. The vertical part of the cross product of new
            // and old heading restores it, in the same sense as q - q0 in the other branch.
            if (Cross(heading, m_lastHeadingAxis).y > 0.0f) d = -d;
        } else {
            d = q - q0;
        }
        const zk_float32 turn = horizontalScrollFactor * d;
        m_horizontalScroll += turn;
        // Gives parallax around the middle depth, using the depths of the previous update. For a
        // turn of 0.1 a layer at depth 0.9 shifts by 0.04, one at 0.1 by -0.04, and one at 0.5 not
        // at all.
        for (zk_int32 i = 0; i < kLayers; ++i) m_layerOffsets[i] += turn * (m_layerDepths[i] - 0.5f);
        // The absolute value makes a turn to either side push the layers the same way in depth.
        m_layerDepthOffset -= std::fabs(turn);
        m_lastHeadingAxis = heading;
        m_lastHeading = q;

        // Assigned from the current pitch rather than accumulated, so it cannot drift. A forward.y
        // of 0.5 is 30 degrees, a third of a quarter turn.
        m_verticalScroll = QuarterTurns(forward.y) * verticalScrollFactor;

        const Vector4 move{position.x - m_lastCameraPosition.x, position.y - m_lastCameraPosition.y,
                           position.z - m_lastCameraPosition.z, 0.0f};
        // Splits the movement along the camera's own axes. One unit forward at the default factor
        // 0.1 lowers every layer's depth by 0.1 before wrapping.
        m_layerDepthOffset -= Dot3(move, forward) * forwardFrontBack;
        m_upScroll += Dot3(move, up) * forwardUpDown;
        m_sideScroll += Dot3(move, side) * forwardLeftRight;
        m_lastCameraPosition = position;

        // m_layerDepthOffset is left out on purpose: the loop at the end takes the fraction of it,
        // whatever its size.
        m_horizontalScroll = Wrap(m_horizontalScroll);
        m_verticalScroll = Wrap(m_verticalScroll);
        for (zk_float32& offset : m_layerOffsets) offset = Wrap(offset);
        m_upScroll = Wrap(m_upScroll);
        m_sideScroll = Wrap(m_sideScroll);
    }

    // Runs without a camera too, so the depths stay valid. They remain 0.2 apart on a ring: with
    // an offset of -0.1 layer 0 gets -0.1 - (-1) = 0.9 and layers 1 to 4 get 0.1, 0.3, 0.5 and
    // 0.7.
    for (zk_int32 i = 0; i < kLayers; ++i) {
        const zk_float32 x = 0.2f * static_cast<zk_float32>(i) + m_layerDepthOffset;
        m_layerDepths[i] = x - std::floor(x);
    }
}

bool AppFogFilter::Record(GXDrawCommandList* list, zk_uint32 key, zk_uint32 subKey, zk_float32 aspect,
                          ZKGR::ZKTexture2D* depthTexture, ZKGR::ZKSurface* target) {
    if (list == nullptr || !IsScreenFogVisible()) return false;
    const FilterManager* filters = m_services != nullptr ? m_services->GetFilterManager() : nullptr;
    // Texture ids are resolved while recording, so the draw only handles pointers. An unknown id
    // gives null, which does not stop the draw: that stage is bound to null.
    const auto find = [filters](zk_int32 id) -> ZKGR::ZKTexture2D* {
        Texture2D* texture = filters != nullptr ? filters->FindFilterTexture(id) : nullptr;
        return texture != nullptr ? texture->GetTexture2D() : nullptr;
    };
    AppFogDrawBlock block{};
    block.target = target;
    block.depthTexture = depthTexture;
    block.filterTexture1 = find(textureId1);
    block.filterTexture2 = find(textureId2);
    block.aspect = aspect;
    // A missing target is recorded as null and Record can still return true; it is Draw that then
    // gives up.
    block.firstTarget = m_firstTarget != nullptr ? m_firstTarget->GetTexture2D() : nullptr;
    block.secondTarget = m_secondTarget != nullptr ? m_secondTarget->GetTexture2D() : nullptr;
    block.colour = screenColour;
    block.distance = screenDistance;
    block.heightBase = screenHeightBase;
    block.heightStrength = screenHeightStrength;
    block.alpha = screenAlpha;
    block.contrast = screenContrast;
    block.horizontalScroll = m_horizontalScroll;
    block.verticalScroll = m_verticalScroll;
    block.upScroll = m_upScroll;
    block.sideScroll = m_sideScroll;
    block.crossFadePeriod = crossFadePeriod;
    block.crossFadeTime = m_crossFadeTime;
    block.wavePeriod1 = wavePeriod1;
    block.waveTime1 = m_waveTime1;
    block.wavePeriod2 = wavePeriod2;
    block.waveTime2 = m_waveTime2;
    block.waveAspect = waveAspect;
    block.waveStrength = waveStrength;
    block.zoomMinimum = zoomMinimum;
    block.zoomMaximum = zoomMaximum;
    std::copy(std::begin(m_layerDepths), std::end(m_layerDepths), block.layerDepths);
    std::copy(std::begin(m_layerOffsets), std::end(m_layerOffsets), block.layerOffsets);
    block.compositePass = compositePass ? 1 : 0;
    return GXFilterRecord::RecordDraw(list, this, key, subKey, block);
}

void AppFogFilter::Draw(GXDrawExecContext* context, const zk_uint32* passRecord) {
    using namespace AppFogFilterDetail;
    using namespace GXFilterStates;
    const auto* block = GXFilterRecord::Unpack<AppFogDrawBlock>(passRecord);
    // All early returns come before the first push, so leaving here cannot unbalance the state
    // stacks.
    if (context == nullptr || context->drawContext == nullptr || block == nullptr || m_services == nullptr) return;
    if (block->firstTarget == nullptr || block->secondTarget == nullptr || block->target == nullptr) return;
    IDrawContext* draw = context->drawContext;
    ZKGR::ZKSurface* first = block->firstTarget->GetSurface(0);
    ZKGR::ZKSurface* second = block->secondTarget->GetSurface(0);
    if (first == nullptr || second == nullptr) return;

    draw->PushRenderState(kFogPassState);
    draw->SetRenderState(kFogPassState, 1);

    // Common set-up.
    const Matrix44& camera = draw->GetCameraMatrix();
    const Vector4& eye = camera.row[3];
    const ZKMT::ZK_COLOR_32 colourBytes = block->colour;
    // Three registers: summed scrolls, aspect and the eye's height above the fog base; then red,
    // green, blue and the combined alpha; then the wave values. The product of the two waves stays
    // in [0, 1], and with the default periods 6 and 7 it repeats only every 42 seconds.
    const zk_float32 common[3][4] = {
        {block->horizontalScroll + block->sideScroll, block->verticalScroll + block->upScroll, block->aspect,
         eye.y - block->heightBase},
        {Byte(colourBytes, 2), Byte(colourBytes, 1), Byte(colourBytes, 0), Byte(colourBytes, 3) * block->alpha},
        {block->waveAspect, Triangle(block->wavePeriod1, block->waveTime1) * Triangle(block->wavePeriod2, block->waveTime2),
         0.0f, 0.0f}};
    draw->SetPixelShaderConstantF(184, 3, &common[0][0]);
    const Matrix44& viewProjection = draw->GetViewProjectionMatrix();
    const Matrix44 vp = Transposed(viewProjection);
    draw->SetVertexShaderConstantF(8, 4, &vp.row[0].x);
    const Matrix44 inverse = Matrix44::Inverse(&viewProjection);
    const Matrix44 inverseT = Transposed(inverse);
    // The pixel constants are packed without gaps: 180 to 183 this matrix, 184 to 186 the common
    // block, 187 to 191 the layers, 192 the eye, 193 to 195 the fog. Raising kLayers above 5 would
    // overwrite the eye's register.
    draw->SetPixelShaderConstantF(180, 4, &inverseT.row[0].x);
    draw->SetPixelShaderConstantF(192, 1, &eye.x);
    // Both reciprocals fall back to 0, so a zero distance or height strength sends no infinity to
    // the shader.
    const zk_float32 d = block->distance > 0.0f ? 1.0f / block->distance : 0.0f;
    const zk_float32 s = block->heightStrength != 0.0f ? 1.0f / block->heightStrength : 0.0f;
    // The third value is the fog density at the eye, which halves for each heightStrength above
    // the base. With base 0, strength 10, distance 100 and the eye at 20 it is 2^-2 * 0.01 =
    // 0.0025. The second row repeats this with the base lowered by waveStrength.
    const zk_float32 fog[3][4] = {
        {1.0f, d, std::exp2((block->heightBase - eye.y) * s) * d, s},
        {1.0f, d, std::exp2((block->heightBase - block->waveStrength - eye.y) * s) * d, s},
        {1.0f, 1.0f, 1.0f, block->contrast}};
    draw->SetPixelShaderConstantF(193, 3, &fog[0][0]);
    SetStage(draw, 0, block->depthTexture, false);
    SetStage(draw, 1, block->filterTexture1, true);
    SetStage(draw, 2, block->filterTexture2, true);
    SetStage(draw, 3, block->firstTarget, true);
    SetStage(draw, 4, block->secondTarget, true);
    const zk_uint32 states[] = {kDepthTest, 0, kAlphaTest, 0, kCull, kCullNone, kDepthWrite, 0};
    draw->SetRenderStates(states, 4);

    // One screen pass: programs, declaration and target, the strip, then target and depth back.
    const auto pass = [&](const zk_wchar* vsName, const zk_wchar* psName, zk_int32 declaration,
                          ZKGR::ZKSurface* target, bool blend, bool clear, const zk_float32* layers,
                          const AppFogVertex* vertices) {
        ZKGR::ZKVertexShader* vs = m_services->FindVertexShader(vsName);
        ZKGR::ZKPixelShader* ps = m_services->FindPixelShader(psName);
        // Checked before anything is pushed, so a missing program or declaration drops this one
        // pass and leaves the stacks balanced. Programs and declarations come from the filter and
        // its services, not from the block.
        if (vs == nullptr || ps == nullptr || !m_declarations[declaration]) return;
        draw->SetVertexShader(vs);
        draw->SetPixelShader(ps);
        draw->SetVertexDeclaration(m_declarations[declaration].Get());
        draw->PushRenderTarget(0, target);
        // No depth buffer is bound during the pass; scene depth is available as the texture on
        // stage 0.
        draw->PushDepthStencil(nullptr);
        // Has to follow the target push, or it would clear the previous target.
        if (clear) draw->Clear(DrawContextEnums::kClearTarget, 0, 1.0f, 0, nullptr);
        if (layers != nullptr) draw->SetPixelShaderConstantF(187, kLayers, layers);
        SetBlending(draw, blend);
        draw->PushRenderState(kScreenQuadState);
        // The marker and the depth test are saved before being set, and everything is popped in
        // reverse order so that the caller's target and depth buffer return.
        draw->PushRenderState(static_cast<zk_int32>(kDepthTest));
        draw->SetRenderState(kScreenQuadState, 1);
        draw->SetRenderState(static_cast<zk_int32>(kDepthTest), 0);
        draw->DrawPrimitiveUP(DrawContextEnums::kTriangleStrip, 4, vertices, sizeof(AppFogVertex));
        draw->PopRenderState(static_cast<zk_int32>(kDepthTest));
        draw->PopRenderState(kScreenQuadState);
        draw->PopDepthStencil();
        draw->PopRenderTarget(0);
    };

    // The world pass: the fog plane above the camera, into the first target.
    zk_float32 layers[kLayers][4];
    for (zk_int32 i = 0; i < kLayers; ++i) {
        layers[i][0] = 0.0f;
        layers[i][1] = 0.0f;
        layers[i][2] = CrossFade(*block, i);
        layers[i][3] = 0.2f * static_cast<zk_float32>(i);
    }
    // Five strengths above the base the density is down to 2^-5, a thirty-second of its value
    // there. Base 0 and strength 10 put the plane at 50.
    const zk_float32 planeY = block->heightBase + 5.0f * block->heightStrength;
    AppFogVertex plane[4];
    // The quad follows the eye, but its texture stays fixed to the world: 2000 units span 100
    // repeats, so u works out as x / 20 + 50 wherever the eye is.
    for (int k = 0; k < 4; ++k) {
        const zk_float32 x = eye.x + 1000.0f * kCorners[k][0], z = eye.z + 1000.0f * kCorners[k][1];
        plane[k] = AppFogVertex{x, planeY, z, 1.0f, eye.x / 20.0f + (kCorners[k][0] > 0.0f ? 100.0f : 0.0f),
                                eye.z / 20.0f + (kCorners[k][1] > 0.0f ? 100.0f : 0.0f), 0.0f, 0.0f};
    }
    // Comes first because the later passes have this target bound on stage 3.
    pass(kWorldVertexProgram, kWorldPixelProgram, 0, first, true, true, &layers[0][0], plane);

    // The layer pass over the screen.
    const zk_float32 w = static_cast<zk_float32>(block->target->GetWidth());
    const zk_float32 h = static_cast<zk_float32>(block->target->GetHeight());
    const zk_float32 halfTexelU = w > 0.0f ? 0.5f / w : 0.0f, halfTexelV = h > 0.0f ? 0.5f / h : 0.0f;
    for (zk_int32 i = 0; i < kLayers; ++i) {
        const zk_float32 depth = block->layerDepths[i];
        // Zoom is linear in depth and the second value is a half sine. With zooms 0.1 to 1.0,
        // depth 0.25 gives 0.325 and 0.707. The sine is 0 at depths 0 and 1, exactly where a layer
        // wraps from one end to the other.
        layers[i][0] = block->zoomMinimum + (block->zoomMaximum - block->zoomMinimum) * depth;
        layers[i][1] = std::sin(kPi * depth);
        layers[i][2] = CrossFade(*block, i);
        layers[i][3] = 0.2f * static_cast<zk_float32>(i) - block->layerOffsets[i];
    }
    AppFogVertex screen[4];
    for (int k = 0; k < 4; ++k) {
        const zk_float32 x = kCorners[k][0], y = kCorners[k][1];
        screen[k] = AppFogVertex{x, y, 0.0f, 1.0f, (x + 1.0f) / 2.0f + halfTexelU, (y + 1.0f) / 2.0f + halfTexelV,
                                 block->aspect * (x + 1.0f) / 2.0f, (y + 1.0f) / 2.0f};
    }
    const bool composite = block->compositePass != 0;
    // With compositing, the layers are written unblended into the second target and blended once
    // by the last pass; otherwise they blend straight onto the frame.
    pass(kLayerVertexProgram, kLayerPixelProgram, 1, composite ? second : block->target, !composite, false,
         &layers[0][0], screen);

    // The composite onto the frame.
    if (composite) {
        for (int k = 0; k < 4; ++k) {
            const zk_float32 x = kCorners[k][0], y = kCorners[k][1];
            // Here v runs from 0 at the top to 1 at the bottom, the reverse of the layer pass. The
            // second coordinate pair is left at 0.
            screen[k] = AppFogVertex{x, y, 0.0f, 1.0f, (x + 1.0f) / 2.0f + halfTexelU, (1.0f - y) / 2.0f + halfTexelV,
                                     0.0f, 0.0f};
        }
        pass(kLastVertexProgram, kLastPixelProgram, 2, block->target, true, false, nullptr, screen);
    }
    // Matches the push made right after the early returns; a return added in between would leave
    // the marker on the stack.
    draw->PopRenderState(kFogPassState);
}
