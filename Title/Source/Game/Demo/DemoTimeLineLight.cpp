// The light disposition: a point or spot light of the scene's light tables, placed in the clip's
// frame and held in the effect system for the clip.
#include <cmath>
#include <cstring>

#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoTimeLineDispositions.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/MqbKeyTracks.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"
#include "Title/Source/Graphics/Light/GXSpotLight.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace DemoTimeLineLightDetail {

// Copies the four bytes out instead of casting the pointer, because a row is addressed by byte
// offset and nothing here guarantees float alignment. The bytes are taken in the machine's own
// order.
zk_float32 F32(const zk_uint8* b) {
    zk_float32 v;
    std::memcpy(&v, b, sizeof v);
    return v;
}
zk_float32 U16Seconds(const zk_uint8* b) { return static_cast<zk_float32>(b[0] | (b[1] << 8)) / 30.0f; }

// The row's diffuse (bytes 12-14) and specular (16-18) colours, bytes / 255, each times its
// intensity (bytes 15 and 19: / 255 × 25.5).
void Colours(const zk_uint8* row, GXLightBase& light) {
    // The intensity byte counts tenths: 10 / 255 × 25.5 is 1.0, and the last / 255 brings the
    // colour byte to 0..1. Colour 255 at intensity 10 gives 1.0, and at intensity 255 it gives
    // 25.5, so results can lie well above 1.
    const zk_float32 diffuse = static_cast<zk_float32>(row[15]) / 255.0f * 25.5f / 255.0f;
    const zk_float32 specular = static_cast<zk_float32>(row[19]) / 255.0f * 25.5f / 255.0f;
    light.color1 = {row[12] * diffuse, row[13] * diffuse, row[14] * diffuse, 1.0f};
    light.color2 = {row[16] * specular, row[17] * specular, row[18] * specular, 1.0f};
}

// The flicker: the value before the two periods at the ends, the one after them at the middle.
void Flicker(const zk_uint8* row, zk_size_t first, GXLightFlicker& flicker) {
    // The block is 12 bytes long: a float, two 16-bit periods and a float. It fills bytes 28-39 of
    // a point row and 40-51 of a spot row, right before the shadow byte of each.
    flicker.factorEnds = F32(row + first);
    flicker.periodMin = U16Seconds(row + first + 4);
    flicker.periodMax = U16Seconds(row + first + 6);
    flicker.factorMid = F32(row + first + 8);
}

// Whether the light has a shape that lights anything; like the effects' own lights, one without
// stays off the scene's lights.
bool Lit(const GXPointLight& light) { return light.GetPositionAndRadius().w > 0.0f; }
// Both angles and a far distance beyond the near one are needed; a row with distance 0 fails here
// whatever its widths are.
bool Lit(const GXSpotLight& light) {
    return light.GetFar() > light.GetNear() && light.GetFar() > 0.0f && light.GetAngleA() > 0.0f &&
           light.GetAngleB() > 0.0f;
}

// Null while there is no game world, so callers must test the result before using it.
RaveloSfxSystem* Effects() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSfxSystem() : nullptr;
}

}  // namespace DemoTimeLineLightDetail

// Full opening angle, in radians, of a cone that is width across at the given distance. Width 2 at
// distance 1 gives 2 × atan(1), a right angle. Distance 0 is answered separately: width 0 gives 0
// rather than the NaN of 0 / 0, and other widths give a half turn with the sign of the width.
zk_float32 DemoTimeLineLight::ConeAngle(zk_float32 width, zk_float32 distance) {
    if (distance == 0.0f) return width == 0.0f ? 0.0f : std::copysign(3.14159265358979323846f, width);
    return 2.0f * std::atan(0.5f * width / distance);
}

Matrix44 DemoTimeLineLight::Placement(const MqbTransformSample& sample, const zk_uint8* row) {
    using namespace DemoTimeLineLightDetail;
    Matrix44 r;
    // The sample's z angle goes in negated as the first angle and its x angle as the third, and y
    // gains a quarter turn. An unrotated sample therefore still yields a turned frame.
    MatrixFromEulerAngles({-sample.rotation.z, sample.rotation.y + 1.57079632679489661923f, sample.rotation.x, 0.0f},
                          &r);
    const zk_float32 scale[3] = {sample.scale.x, sample.scale.y, sample.scale.z};
    // A whole axis is multiplied by one factor and then normalized, so the size of a positive
    // scale drops out: 2 and 0.5 give the same axis. A negative scale flips it.
    for (zk_int32 i = 0; i < 3; ++i) {
        const Vector4 scaled{r.row[i].x * scale[i], r.row[i].y * scale[i], r.row[i].z * scale[i], 0.0f};
        r.row[i] = DummyPolyMatrixQuery::Normalize(scaled);
    }
    // The row's offset is in the light's own frame. It is applied along the axes after they are
    // normalized, so the clip's scale does not stretch it: an offset of (0, 0, 2) moves the light
    // two units along the third axis.
    const zk_float32 offset[3] = {F32(row), F32(row + 4), F32(row + 8)};
    Vector4 position{sample.position.x, sample.position.y, sample.position.z, 1.0f};
    for (zk_int32 i = 0; i < 3; ++i) {
        position.x += offset[i] * r.row[i].x;
        position.y += offset[i] * r.row[i].y;
        position.z += offset[i] * r.row[i].z;
    }
    r.row[3] = position;
    return r;
}

// A point light has no direction, so only the position row of the placement is used. The radius
// comes from the row at byte 20.
void DemoTimeLineLight::SetUpPoint(GXPointLight& light, const zk_uint8* row, const MqbTransformSample& sample) {
    using namespace DemoTimeLineLightDetail;
    const Matrix44 at = Placement(sample, row);
    Colours(row, light);
    light.SetPositionAndRadius({at.row[3].x, at.row[3].y, at.row[3].z, F32(row + 20)});
    Flicker(row, 28, light.flicker);
    light.castsShadow = row[40] != 0 ? 1 : 0;
}

void DemoTimeLineLight::SetUpSpot(GXSpotLight& light, const zk_uint8* row, const MqbTransformSample& sample) {
    using namespace DemoTimeLineLightDetail;
    light.SetMatrix(Placement(sample, row));
    Colours(row, light);
    // This is both the far distance and the distance at which the widths at bytes 28 and 32 are
    // measured. Width 10 at distance 10 gives 2 × atan(0.5), about 0.93 radians.
    const zk_float32 distance = F32(row + 24);
    // No near distance in the row: the light's own (a thousandth of the far one).
    light.SetShape(0.0f, distance, ConeAngle(F32(row + 32), distance), ConeAngle(F32(row + 28), distance));
    Flicker(row, 40, light.GetFlicker());
    light.castsShadow = row[52] != 0 ? 1 : 0;
}

// Runs on entering and on leaving a clip. The effect system gives up the light first, while this
// object's reference still keeps it alive; the reference is dropped after that. Clearing m_row
// turns OnClipUpdate into a no-op.
void DemoTimeLineLight::ReleaseLights() {
    RaveloSfxSystem* effects = DemoTimeLineLightDetail::Effects();
    if (effects != nullptr) {
        effects->ReleaseLight(m_point, 0.0f);
        effects->ReleaseSpotLight(m_spot, 0.0f);
    }
    ZKUT::DropRef(m_point);
    ZKUT::DropRef(m_spot);
    m_row = nullptr;
}

void DemoTimeLineLight::OnClipEnter(const MqbTrack* clip, const MqbResource* resource,
                                    const MqbTransformSample& sample) {
    (void)clip;
    // Comes before the checks, so each early return below leaves no light and no row from an
    // earlier clip.
    ReleaseLights();
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 8);
    const DemoExtraResource* extra = m_context->extraResource;
    RaveloSfxSystem* effects = DemoTimeLineLightDetail::Effects();
    // Byte 0 of the payload picks the kind, 0 for point and 1 for spot; larger values make no
    // light.
    if (payload == nullptr || extra == nullptr || effects == nullptr || payload[0] > 1) return;
    // Row id, little-endian in bytes 4-7. The top byte is widened to unsigned before its shift so
    // that it cannot run into the sign bit.
    const zk_uint32 id = static_cast<zk_uint32>(payload[4] | (payload[5] << 8) | (payload[6] << 16)) |
                         (static_cast<zk_uint32>(payload[7]) << 24);
    const bool spot = payload[0] == 1;
    const CheckedParamTable* table = spot ? extra->GetSpotLightTable() : extra->GetPointLightTable();
    const auto* row = table != nullptr ? static_cast<const zk_uint8*>(table->FindRow(id)) : nullptr;
    if (row == nullptr) return;
    // The pointer itself is kept, and OnClipUpdate reads the offset through it, so the table has
    // to stay loaded while the clip is active.
    m_row = row;
    // Listed in the scene's lights as made; the disposition keeps a reference of its own.
    if (spot) {
        GXLightBase* made = effects->CreateSpotLight();
        // The type is checked before the downcast; a light of another type leaves m_spot null and
        // the set-up is skipped.
        ZKUT::HoldRef(m_spot, made != nullptr && made->GetLightType() == GXLightBase::kTypeSpot
                                  ? static_cast<GXSpotLight*>(made)
                                  : nullptr);
        if (m_spot != nullptr) {
            SetUpSpot(*m_spot, row, sample);
            // Tested after SetUpSpot, since the answer depends on the shape just written.
            if (!DemoTimeLineLightDetail::Lit(*m_spot)) effects->AttachSpotLight(m_spot, false);
        }
    } else {
        GXLightBase* made = effects->CreatePointLight();
        ZKUT::HoldRef(m_point, made != nullptr && made->GetLightType() == GXLightBase::kTypePoint
                                   ? static_cast<GXPointLight*>(made)
                                   : nullptr);
        if (m_point != nullptr) {
            SetUpPoint(*m_point, row, sample);
            if (!DemoTimeLineLightDetail::Lit(*m_point)) effects->AttachLight(m_point, false);
        }
    }
}

// Only the placement follows the clip. Colours, flicker and shadow flag stay as set on entry, and
// a point light's radius is read back from the light and written again unchanged.
void DemoTimeLineLight::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                     const MqbTransformSample& sample) {
    (void)frame;
    (void)clip;
    (void)resource;
    if (m_row == nullptr) return;
    const Matrix44 at = Placement(sample, m_row);
    if (m_point != nullptr)
        m_point->SetPositionAndRadius({at.row[3].x, at.row[3].y, at.row[3].z, m_point->GetPositionAndRadius().w});
    if (m_spot != nullptr) m_spot->SetMatrix(at);
}

void DemoTimeLineLight::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    ReleaseLights();
}
