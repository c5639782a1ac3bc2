// The light disposition: a point or spot light of the scene's light tables, placed in the clip's
// frame and held in the effect system for the clip.
#include <cmath>
#include <cstring>

#include "Title/Source/Game/Demo/DemoExtraResource.h"
#include "Title/Source/Game/Demo/DemoTimeLineDispositions.h"
#include "Title/Source/Game/Demo/DemoTimeLinePlayer.h"
#include "Title/Source/Game/Demo/MqbKeyTracks.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"

namespace DemoTimeLineLightDetail {

zk_float32 F32(const zk_uint8* b) {
    zk_float32 v;
    std::memcpy(&v, b, sizeof v);
    return v;
}
zk_float32 U16Seconds(const zk_uint8* b) { return static_cast<zk_float32>(b[0] | (b[1] << 8)) / 30.0f; }

// The row's diffuse (at offset) and specular (offset + 4) colours: bytes / 255, the fourth byte's
// intensity also times 25.5.
void Colours(const zk_uint8* row, zk_float32 (&diffuse)[3], zk_float32& diffuseIntensity,
             zk_float32 (&specular)[3], zk_float32& specularIntensity) {
    for (zk_int32 i = 0; i < 3; ++i) {
        diffuse[i] = static_cast<zk_float32>(row[12 + i]) / 255.0f;
        specular[i] = static_cast<zk_float32>(row[16 + i]) / 255.0f;
    }
    diffuseIntensity = static_cast<zk_float32>(row[15]) / 255.0f * 25.5f;
    specularIntensity = static_cast<zk_float32>(row[19]) / 255.0f * 25.5f;
}

RaveloSfxSystem* Effects() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSfxSystem() : nullptr;
}

}  // namespace DemoTimeLineLightDetail

zk_float32 DemoTimeLineLight::ConeAngle(zk_float32 width, zk_float32 distance) {
    if (distance == 0.0f) return width == 0.0f ? 0.0f : std::copysign(3.14159265358979323846f, width);
    return 2.0f * std::atan(0.5f * width / distance);
}

Matrix44 DemoTimeLineLight::Placement(const MqbTransformSample& sample, const zk_uint8* row) {
    using namespace DemoTimeLineLightDetail;
    Matrix44 r;
    MatrixFromEulerAngles({-sample.rotation.z, sample.rotation.y + 1.57079632679489661923f, sample.rotation.x, 0.0f},
                          &r);
    const zk_float32 scale[3] = {sample.scale.x, sample.scale.y, sample.scale.z};
    for (zk_int32 i = 0; i < 3; ++i) {
        const Vector4 scaled{r.row[i].x * scale[i], r.row[i].y * scale[i], r.row[i].z * scale[i], 0.0f};
        r.row[i] = DummyPolyMatrixQuery::Normalize(scaled);
    }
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

void DemoTimeLineLight::SetUpPoint(SfxPointLight& light, const zk_uint8* row, const MqbTransformSample& sample) {
    using namespace DemoTimeLineLightDetail;
    const Matrix44 at = Placement(sample, row);
    light.position = {at.row[3].x, at.row[3].y, at.row[3].z, light.position.w};
    Colours(row, light.colour, light.intensity, light.secondColour, light.secondIntensity);
    light.radius = F32(row + 20);
    light.valueA = F32(row + 28);
    light.times[0] = U16Seconds(row + 32);
    light.times[1] = U16Seconds(row + 34);
    light.valueB = F32(row + 36);
    light.shadow = row[40] != 0;
}

void DemoTimeLineLight::SetUpSpot(SfxSpotLight& light, const zk_uint8* row, const MqbTransformSample& sample) {
    using namespace DemoTimeLineLightDetail;
    light.matrix = Placement(sample, row);
    Colours(row, light.colour, light.intensity, light.secondColour, light.secondIntensity);
    const zk_float32 distance = F32(row + 24);
    light.spotValue = F32(row + 20);
    light.distance = distance;
    light.coneAngles[0] = ConeAngle(F32(row + 32), distance);
    light.coneAngles[1] = ConeAngle(F32(row + 28), distance);
    light.shadow = row[52] != 0;
    light.valueA = F32(row + 40);
    light.times[0] = U16Seconds(row + 44);
    light.times[1] = U16Seconds(row + 46);
    light.valueB = F32(row + 48);
}

void DemoTimeLineLight::ReleaseLights() {
    RaveloSfxSystem* effects = DemoTimeLineLightDetail::Effects();
    if (effects != nullptr) {
        effects->ReleaseLight(m_point);
        effects->ReleaseLight(m_spot);
    }
    m_point = nullptr;
    m_spot = nullptr;
    m_row = nullptr;
}

void DemoTimeLineLight::OnClipEnter(const MqbTrack* clip, const MqbResource* resource,
                                    const MqbTransformSample& sample) {
    (void)clip;
    ReleaseLights();
    const zk_uint8* payload = DemoResourcePayload(m_context, resource, 8);
    const DemoExtraResource* extra = m_context->extraResource;
    RaveloSfxSystem* effects = DemoTimeLineLightDetail::Effects();
    if (payload == nullptr || extra == nullptr || effects == nullptr || payload[0] > 1) return;
    const zk_uint32 id = static_cast<zk_uint32>(payload[4] | (payload[5] << 8) | (payload[6] << 16)) |
                         (static_cast<zk_uint32>(payload[7]) << 24);
    const bool spot = payload[0] == 1;
    const CheckedParamTable* table = spot ? extra->GetSpotLightTable() : extra->GetPointLightTable();
    const auto* row = table != nullptr ? static_cast<const zk_uint8*>(table->FindRow(id)) : nullptr;
    if (row == nullptr) return;
    m_row = row;
    if (spot) {
        m_spot = effects->CreateSfxSpotLight();
        ++m_spot->references;
        SetUpSpot(*m_spot, row, sample);
    } else {
        m_point = effects->CreateSfxPointLight();
        ++m_point->references;
        SetUpPoint(*m_point, row, sample);
    }
}

void DemoTimeLineLight::OnClipUpdate(zk_float32 frame, const MqbTrack* clip, const MqbResource* resource,
                                     const MqbTransformSample& sample) {
    (void)frame;
    (void)clip;
    (void)resource;
    if (m_row == nullptr) return;
    const Matrix44 at = Placement(sample, m_row);
    if (m_point != nullptr) m_point->position = {at.row[3].x, at.row[3].y, at.row[3].z, m_point->position.w};
    if (m_spot != nullptr) m_spot->matrix = at;
}

void DemoTimeLineLight::OnClipLeave(const MqbTrack* clip, const MqbResource* resource) {
    (void)clip;
    (void)resource;
    ReleaseLights();
}
