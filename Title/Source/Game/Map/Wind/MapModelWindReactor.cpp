/*
 * Turns the map winds that reach a model into the contents of one wind block, to which the model's
 * first instance parameters point. UpdateWind picks at most one point wind and one directional
 * wind and sets up the fade; UpdateWindSecondary then samples the picked winds at the model's
 * centre and writes the block. Both work on the same fade state and wind pointers. The pointers
 * are kept without taking a reference, so a picked wind has to live until the next UpdateWind.
 */
#include "Title/Source/Game/Map/Wind/MapModelWindReactor.h"

#include <algorithm>
#include <cmath>

#include "Title/Source/Game/Map/Model/MapFlverModelCtrl.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Model/MapModelComponent.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelInstanceParam.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"

namespace MapModelWindReactorDetail {

// Looks the system up afresh on every call and gives null as soon as one link of the chain is
// missing, so attaching and destruction also work without a game world or map manager.
MapWindManager* CurrentWindSystem() {
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetWindSystem() : nullptr;
}

using ZKVectorHelpers::Lerp;

// The base strength of a point wind: the strength it blows with now, before any falloff.
zk_float32 PointBaseStrength(const MapPointWind& wind) { return wind.strength.currentStrength; }
// The value a directional wind gives the shader besides its direction.
zk_float32 DirectionalValue(const MapTargetDirectionalWind& wind) { return wind.strength.currentStrength; }

}  // namespace MapModelWindReactorDetail

MapModelWindReactor::~MapModelWindReactor() {
    // Unhook() finds the model through m_owner, so the owner may be cleared only after it.
    if (MapWindManager* winds = MapModelWindReactorDetail::CurrentWindSystem()) winds->RemoveReactor(this);
    Unhook();
    m_owner = nullptr;
}

bool MapModelWindReactor::Attach(MapModelComponent* owner) {
    m_owner = owner;
    MapFlverModelCtrl* model = owner != nullptr ? owner->GetModel() : nullptr;
    // The parameters receive the address of a member, so the reactor must not move in memory while
    // hooked. A missing owner, model or parameter set only skips this step.
    if (AppFlverModelInstanceParam* parameters = model != nullptr ? model->GetInstanceParam(0) : nullptr)
        parameters->SetWindBlock(&m_windBlock);
    if (MapWindManager* winds = MapModelWindReactorDetail::CurrentWindSystem()) winds->AddReactor(this);
    return true;
}

void MapModelWindReactor::Unhook() {
    MapFlverModelCtrl* model = m_owner != nullptr ? m_owner->GetModel() : nullptr;
    AppFlverModelInstanceParam* parameters = model != nullptr ? model->GetInstanceParam(0) : nullptr;
    // Another block may have been set in the meantime; only this reactor's own is taken out.
    if (parameters != nullptr && parameters->GetWindBlock() == &m_windBlock) parameters->SetWindBlock(nullptr);
}

void MapModelWindReactor::SetCollision(zk_uint16 blockSlot, zk_uint16 collisionKey) {
    groupIds[0] = blockSlot;
    groupIds[1] = collisionKey;
}

void MapModelWindReactor::GetBounds(Vector4* centre) const {
    if (centre == nullptr) return;
    const MapFlverModelCtrl* model = m_owner != nullptr ? m_owner->GetModel() : nullptr;
    if (model == nullptr) {
        *centre = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        return;
    }
    const AppModelBox box = model->GetWorldBox();
    *centre = Vector4{(box.minimum.x + box.maximum.x) * 0.5f, (box.minimum.y + box.maximum.y) * 0.5f,
                      (box.minimum.z + box.maximum.z) * 0.5f, 1.0f};
}

bool MapModelWindReactor::IsEnabled() const {
    return m_owner != nullptr && m_owner->GetModel() != nullptr &&
           (m_owner->GetFlags() & MapModelComponent::kFlagPushMatrix) != 0;
}

// Takes the strength twice: with the falloff at the model's centre, and without any. A wind of
// strength 10 whose falloff at the centre is 0.75 gives 7.5 and 10.
MapModelWindReactor::PointState MapModelWindReactor::Sample(const MapPointWind& wind) const {
    Vector4 centre;
    GetBounds(&centre);
    return PointState{wind.GetPosition(), wind.GetStrengthAt(centre), MapModelWindReactorDetail::PointBaseStrength(wind)};
}

// Fading from strength 4 to 0, a quarter of a second into a one-second fade, t is 0.25 and the
// result 3.
MapModelWindReactor::PointState MapModelWindReactor::Blended() const {
    using MapModelWindReactorDetail::Lerp;
    // A fade that has no length is complete.
    const zk_float32 t = m_fadeDuration > 0.0f ? std::min(1.0f, std::max(0.0f, m_fadeElapsed / m_fadeDuration)) : 1.0f;
    PointState out;
    out.position = Vector4{Lerp(m_previous.position.x, m_current.position.x, t),
                           Lerp(m_previous.position.y, m_current.position.y, t),
                           Lerp(m_previous.position.z, m_current.position.z, t), 1.0f};
    out.strength = Lerp(m_previous.strength, m_current.strength, t);
    out.baseStrength = Lerp(m_previous.baseStrength, m_current.baseStrength, t);
    return out;
}

void MapModelWindReactor::UpdateWind(MapWind* const* winds, zk_int32 count) {
    const bool hadPoint = m_pointCount != 0;
    m_pointCount = 0;
    m_directionalCount = 0;
    for (zk_int32 i = 0; winds != nullptr && i < count; ++i) {
        MapWind* wind = winds[i];
        if (wind == nullptr) continue;
        if (wind->GetKind() == MapWind::kDirectional) {
            if (m_directionalCount != 0) continue;
            auto* directional = static_cast<MapTargetDirectionalWind*>(wind);
            // Both ids must match. A wind refused here leaves the place free for a later one in
            // the list.
            if (directional->restricted &&
                (directional->blockSlot != groupIds[0] || directional->collisionKey != groupIds[1]))
                continue;
            m_directional = directional;
            m_directionalCount = 1;
        } else if (wind->GetKind() == MapWind::kPoint) {
            if (m_pointCount != 0) continue;
            auto* point = static_cast<MapPointWind*>(wind);
            const PointState sample = Sample(*point);
            if (hadPoint) {
                // Blended() reads m_current and m_fadeElapsed, so it has to run before they are
                // overwritten; the new fade then starts without a jump.
                m_previous = Blended();
                m_current = sample;
                m_fadeElapsed = 0.0f;
            } else {
                // With no point wind before, there is nothing to fade from: the fade counts as
                // finished and the wind acts in full at once.
                m_previous = m_current = sample;
                m_fadeElapsed = kFadeSeconds;
            }
            m_fadeDuration = kFadeSeconds;
            m_pointWind = point;
            m_pointCount = 1;
        }
    }
    if (m_directionalCount == 0) m_directional = nullptr;
    if (hadPoint && m_pointCount == 0) {
        // The wind went away: fade from where the blend stands down to no strength.
        m_previous = Blended();
        m_fadeDuration = kFadeSeconds;
        // Only the strengths go to zero; the position stays, so the wind dies down where it was
        // last sampled.
        m_current.strength = 0.0f;
        m_current.baseStrength = 0.0f;
        m_fadeElapsed = 0.0f;
    }
    // Without a wind to sample, UpdateWindSecondary leaves the zeroed target alone while the fade
    // runs out.
    if (m_pointCount == 0) m_pointWind = nullptr;
}

void MapModelWindReactor::UpdateWindSecondary(zk_float32 frameTime) {
    if (m_fadeDuration != 0.0f || m_pointWind != nullptr) {
        // Sampling again each time lets the target follow a wind that moves or changes strength,
        // even in the middle of a fade.
        if (m_pointWind != nullptr) m_current = Sample(*m_pointWind);
        const PointState blended = Blended();
        m_windBlock.SetPoint(blended.position, kPointStrengthScale * blended.strength, blended.baseStrength, m_phase);
        m_phase += frameTime * kPhaseRate;
        m_fadeElapsed += frameTime;
        // With a wind, elapsed equals duration, which holds t at 1. Without one, both become 0 and
        // the next call clears the point part.
        if (m_fadeElapsed >= m_fadeDuration) m_fadeElapsed = m_fadeDuration = m_pointWind != nullptr ? 1.0f : 0.0f;
    } else {
        m_windBlock.ClearPoint();
    }

    if (m_directionalCount == 0 || m_directional == nullptr) {
        m_windBlock.ClearDirectional();
        return;
    }
    // The last strength written may sink by 20 per second at most: from 10, after 0.1 seconds, a
    // wind of 3 still gives 8. A stronger wind takes over at once.
    m_gust = std::max(0.0f, m_gust - kGustDecay * frameTime);
    Vector4 centre;
    GetBounds(&centre);
    const zk_float32 strength = std::max(m_directional->GetStrengthAt(centre), m_gust);
    m_gust = strength;
    const Vector4& d = m_directional->direction;
    const zk_float32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The direction's length is that of the wind's segment, so it is divided out: direction (0, 0,
    // 5) at strength 10 gives scale 0.04 and a z of 0.2. A zero direction gives a zero vector.
    const zk_float32 scale = length > 0.0f ? kDirectionalStrengthScale * strength / length : 0.0f;
    m_windBlock.SetDirectional(Vector4{d.x * scale, d.y * scale, d.z * scale, 0.0f},
                               kDirectionalValueScale * MapModelWindReactorDetail::DirectionalValue(*m_directional));
}
