/*
 * Turns the map's winds into one wind vector for an effect. Start joins a wind manager as a
 * reactor; UpdateWind then sorts and stores the winds it is handed, and UpdateWindSecondary sums
 * them at the control's position, applies the sum and forgets them. The stored pointers are meant
 * to live only between those two calls, in that order. A gust among the winds takes a separate
 * path and sends an end request to the effect itself.
 */
#include "Title/Source/Game/Sfx/RaveloSfxWindControl.h"

#include <cmath>

#include "SfxFramework/Source/Handle/SfxParamTableList.h"
#include "SfxFramework/Source/Handle/SfxUserDataRecord.h"
#include "SfxFramework/Source/System/SfxSystem.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/Wind/MapPointWind.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace RaveloSfxWindControlDetail {

constexpr zk_float32 kFramesPerSecond = 30.0f;

// Scales x, y, z to length 1 and sets w to 0: (0, 3, 4) gives (0, 0.6, 0.8).
Vector4 UnitOf(const Vector4& v) {
    const zk_float32 m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // The negated test also catches a NaN length, which a plain comparison with 0 would let
    // through.
    if (!(m > 0.0f)) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{v.x / m, v.y / m, v.z / m, 0.0f};
}

}  // namespace RaveloSfxWindControlDetail

RaveloSfxWindControl::RaveloSfxWindControl(SfxSystem* system, const FFX::FXSfxCtrl* handle,
                                           SfxWindControlList* list, zk_int32 effectId,
                                           zk_float32 lingerSeconds, zk_uint8 windMode, MapWindManager* winds)
    : SfxWindControl(system, handle, list, effectId, lingerSeconds),
      m_context(winds),
      m_kind((windMode & 0x80) != 0 ? 3 : windMode) {}

RaveloSfxWindControl::~RaveloSfxWindControl() {
    Leave();
}

// May run twice, from Stop and then from the destructor: the first run nulls m_joined, so the
// second removes nothing.
void RaveloSfxWindControl::Leave() {
    // The manager it joined may have gone with its map: only the current one is told, as the winds
    // it hands out come from it.
    MapWindManager* winds = FindWinds();
    if (winds != nullptr && winds == m_joined) winds->RemoveReactor(this);
    m_joined = nullptr;
    m_pointCount = 0;
    m_directionalCount = 0;
    m_directional = nullptr;
}

// A manager given at construction wins; otherwise each call looks afresh through the game world
// and its map, and gives null when a link is absent.
MapWindManager* RaveloSfxWindControl::FindWinds() const {
    if (m_context != nullptr) return m_context;
    GameWorld* game = GetGameWorld();
    MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetWindSystem() : nullptr;
}

bool RaveloSfxWindControl::Start() {
    if (MapWindManager* winds = FindWinds()) {
        winds->AddReactor(this);
        m_joined = winds;
    }
    // Having no wind manager is not a failure: the control still starts, with m_joined null.
    return true;
}

void RaveloSfxWindControl::Stop() {
    Leave();
    SfxWindControl::Stop();
}

void RaveloSfxWindControl::GetBounds(Vector4* centre) const {
    if (centre == nullptr) return;
    auto* self = const_cast<RaveloSfxWindControl*>(this);
    if (self->IsActive()) {
        const Vector4 p = self->GetPosition();
        *centre = Vector4{p.x, p.y, p.z, 0.0f};
    } else {
        *centre = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    }
}

void RaveloSfxWindControl::UpdateWind(MapWind* const* winds, zk_int32 count) {
    m_pointCount = 0;
    m_directionalCount = 0;
    m_directional = nullptr;
    bool gust = false;
    for (zk_int32 i = 0; winds != nullptr && i < count; ++i) {
        MapWind* wind = winds[i];
        if (wind == nullptr) continue;
        if (wind->GetKind() == MapWind::kPoint) {
            // A fourth point wind is not stored, though its gust flag still counts below.
            if (m_pointCount < kMaxPointWinds) m_points[m_pointCount++] = static_cast<MapPointWind*>(wind);
        } else if (wind->GetKind() == MapWind::kDirectional) {
            if (m_directionalCount == 0 && !wind->restricted) {
                m_directional = static_cast<MapTargetDirectionalWind*>(wind);
                m_directionalCount = 1;
            }
        }
        // Tested for each non-null wind, stored or not, so a restricted directional wind can still
        // end the effect.
        if ((wind->flags & kGustFlag) != 0) gust = true;
    }
    if (gust) ReactToGust();
}

void RaveloSfxWindControl::UpdateWindSecondary(zk_float32 frameTime) {
    using namespace RaveloSfxWindControlDetail;
    (void)frameTime;
    if (!IsActive()) return;
    const Vector4 p = GetPosition();
    const Vector4 at{p.x, p.y, p.z, 1.0f};
    Vector4 sum{0.0f, 0.0f, 0.0f, 0.0f};
    for (zk_int32 i = 0; i < m_pointCount; ++i) {
        const MapPointWind& wind = *m_points[i];
        const Vector4 d = wind.GetDirectionTo(at);
        const zk_float32 force = wind.GetStrengthAt(at);
        sum = Vector4{sum.x + d.x * force, sum.y + d.y * force, sum.z + d.z * force, 0.0f};
    }
    if (m_directionalCount != 0 && m_directional != nullptr) {
        // Normalised so that the strength alone sets the size of the push.
        const Vector4 d = UnitOf(m_directional->direction);
        const zk_float32 force = m_directional->GetStrengthAt(at);
        sum = Vector4{sum.x + d.x * force, sum.y + d.y * force, sum.z + d.z * force, 0.0f};
    }
    // The winds handed out are good only until the manager's next update.
    m_pointCount = 0;
    m_directionalCount = 0;
    m_directional = nullptr;
    ApplyWind(sum);
}

// The record picks the outcome. Fade flag set: end request plus a fade over the frames (45 frames
// give 1.5 s). Flag clear with frames above 0: end request alone. Flag clear with 0 frames:
// nothing.
void RaveloSfxWindControl::ReactToGust() {
    using namespace RaveloSfxWindControlDetail;
    SfxSystem* system = GetSystem();
    const SfxParamRecord* record = system != nullptr ? system->FindSfxParam(GetEffectId()) : nullptr;
    if (record == nullptr) return;
    const zk_uint32 frames = record->GetWindFrameCount();
    const bool fade = record->GetWindFadeFlag() != 0;
    // Gusts can arrive on successive updates; a fade already pending for this control is not
    // scheduled again.
    if (fade && system->HasPendingFade(this)) return;
    if (!fade && frames == 0) return;
    SfxUserDataRecord data;
    data.referencePosition = &system->GetReferencePosition();
    data.owner = GetWindAttachment();
    data.endRequest = 1;
    GetHandle().SetUserData(&data, sizeof(data));
    if (fade)
        system->ScheduleFade(GetHandle(), 0.0f, static_cast<zk_float32>(frames) / kFramesPerSecond, this,
                             true);
}
