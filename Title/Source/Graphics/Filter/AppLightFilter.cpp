/*
 * Turns two blocks of tunable light settings into scene light records and drives the alpha that
 * scales their diffuse and specular colours. The constructor fills the blocks, RegisterTunables
 * exposes their fields, and the change callbacks turn edits into a derived direction or a restart
 * request. Update consumes that request, steps one countdown shared by the fade-out and the ramp
 * back in, stores the result in m_alpha and ends in WriteRecords. WriteRecords also works when
 * called alone, since it uses the stored alpha and the present settings.
 */
#include "Title/Source/Graphics/Filter/AppLightFilter.h"

#include <algorithm>
#include <cstdio>

#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Framework/Source/Draw/Filter/MetaInfo.h"
#include "Framework/Source/Draw/System/SceneLightRecord.h"

namespace AppLightFilterDetail {

// In radians this is pi/4, or 45 degrees, and the next constant is pi/2, or 90 degrees. Defaults
// uses them as the starting angle pair.
constexpr zk_float32 kQuarterTurn = 0.785398163f;
constexpr zk_float32 kHalfTurn = 1.57079633f;

ZKMT::ZK_VECTOR4AL Vec(zk_float32 x, zk_float32 y, zk_float32 z, zk_float32 w) { return ZKMT::ZK_VECTOR4AL{{x, y, z, w}}; }

Vector4 ToVector(const ZKMT::ZK_VECTOR4AL& v) { return Vector4{v.v[0], v.v[1], v.v[2], v.v[3]}; }

// Scales the fourth component alone; the colour channels pass through unchanged, so the fade
// reaches a record through its alpha only.
Vector4 WithAlpha(const ZKMT::ZK_VECTOR4AL& v, zk_float32 alpha) {
    return Vector4{v.v[0], v.v[1], v.v[2], v.v[3] * alpha};
}

void Defaults(AppDirectionalLightSettings& light, bool second) {
    light.diffuse = Vec(1, 1, 1, 1);
    light.specular = Vec(1, 1, 1, 1);
    light.hemisphereUp = Vec(0.5f, 0.5f, 0.5f, 1);
    light.hemisphereDown = Vec(0.5f, 0.5f, 0.5f, 1);
    light.additionalUp = Vec(1, 1, 1, 0);
    light.additionalDown = Vec(1, 1, 1, 0);
    for (int slot = 0; slot < AppDirectionalLightSettings::kPointCloudSlots; ++slot) {
        light.pointCloudScale[slot] = Vec(1, 1, 1, 1);
        light.pointCloudOffset[slot] = slot == 0 ? Vec(0, 0, 0, 1) : Vec(0.5f, 0.5f, 0.5f, 0);
    }
    // The second block differs from the first in this one default: the fourth component of slot
    // 1's offset is 0.5 instead of 0.
    if (second) light.pointCloudOffset[1] = Vec(0.5f, 0.5f, 0.5f, 0.5f);
    light.giColourScale = Vec(1, 1, 1, 1);
    // The constructor does not run OnAngleChanged, so the starting direction is written out beside
    // the starting angle. Change the two together, or the light keeps this direction until its
    // angle is next edited.
    light.direction = Vec(0.7071f, 0.7071f, 0.0f, 0.7071f);
    light.angle = ZKMT::ZK_VECTOR2AL{{kQuarterTurn, kHalfTurn, 0.0f, 0.0f}};
    light.followCamera = false;
    light.directionFollowsLight0 = true;
    light.disableLightMap = false;
}

// "Light %d"-style label of a light id.
void Label(char* out, zk_size_t size, const char* format, zk_int32 id) { std::snprintf(out, size, format, id); }

// followsLight0 is an argument of its own because WriteRecords sends one settings block to two
// records that may need different values for it. A null record is skipped, so one absent record
// does not stop the others.
void Write(SceneLightRecord* record, const AppDirectionalLightSettings& light, zk_float32 alpha, bool followsLight0) {
    if (record == nullptr) return;
    record->mainDirection = ToVector(light.direction);
    record->mainDiffuse = WithAlpha(light.diffuse, alpha);
    record->mainSpecular = WithAlpha(light.specular, alpha);
    record->hemisphereUp = ToVector(light.hemisphereUp);
    record->hemisphereDown = ToVector(light.hemisphereDown);
    record->additionalUp = ToVector(light.additionalUp);
    record->additionalDown = ToVector(light.additionalDown);
    for (int slot = 0; slot < AppDirectionalLightSettings::kPointCloudSlots; ++slot) {
        record->pointCloudScale[slot] = ToVector(light.pointCloudScale[slot]);
        record->pointCloudOffset[slot] = ToVector(light.pointCloudOffset[slot]);
    }
    record->giColourScale = ToVector(light.giColourScale);
    record->followCamera = light.followCamera ? 1 : 0;
    record->disableLightMap = light.disableLightMap ? 1 : 0;
    record->directionFollowsLight0 = followsLight0 ? 1 : 0;
}

}  // namespace AppLightFilterDetail

AppLightFilter::AppLightFilter() {
    for (zk_int32 i = 0; i < kLightCount; ++i) AppLightFilterDetail::Defaults(lights[i], i == 1);
}

AppLightFilter::~AppLightFilter() = default;

void AppLightFilter::RegisterTunables(MetaInfoRegistry& registry) {
    using AppLightFilterDetail::Label;
    zk_int32 group = -1;
    if (!registry.AddGroup(&group, "平行ライト")) return;
    // The entries receive the addresses of this object's fields, so the filter has to stay in
    // place for as long as they are used.
    registry.AddParameter(group, "有効", MetaInfoBool(&enabled), 3, 1, 1);
    char text[96];
    for (zk_int32 i = 0; i < kLightCount; ++i) {
        AppDirectionalLightSettings& light = lights[i];
        const zk_int32 id = kLightIds[i];
        Label(text, sizeof text, "Light %d", id);
        registry.AddLabel(group, text, 3, false);
        Label(text, sizeof text, "Angle %d", id);
        const MetaInfoEntryRef angle =
            registry.AddParameter(group, text, MetaInfoZKVector2ALYawPitch(&light.angle, 0.0f, 0.0f, 0.0f), 3, 1, 1);
        // The callback argument is the array index, not the light id: OnAngleChanged indexes
        // lights with it and would reject 10.
        registry.SetCallbackWithArgument(angle, this, &AppLightFilter::OnAngleChanged, static_cast<zk_uint32>(i));
        const auto colourA8 = [&](const char* format, ZKMT::ZK_VECTOR4AL* target) {
            Label(text, sizeof text, format, id);
            registry.AddParameter(group, text, MetaInfoZKVector4ALColor_A8(target, 0.0f, 0.0f, 0.0f), 3, 1, 1);
        };
        const auto colourA2 = [&](const char* format, ZKMT::ZK_VECTOR4AL* target) {
            Label(text, sizeof text, format, id);
            registry.AddParameter(group, text, MetaInfoZKVector4ALColor_A2(target, 0.0f, 0.0f, 0.0f), 3, 1, 1);
        };
        const auto flag = [&](const char* format, bool* target) {
            Label(text, sizeof text, format, id);
            registry.AddParameter(group, text, MetaInfoBool(target), 3, 1, 1);
        };
        colourA8("DiffColor %d", &light.diffuse);
        colourA8("SpecColor %d", &light.specular);
        colourA2("HemiColorUp %d", &light.hemisphereUp);
        colourA2("HemiColorDown %d", &light.hemisphereDown);
        colourA8("AddHemiColorUp %d", &light.additionalUp);
        colourA8("AddHemiColorDown %d", &light.additionalDown);
        colourA8("PointCloud Scale %d", &light.pointCloudScale[0]);
        colourA8("PointCloud Offset %d", &light.pointCloudOffset[0]);
        for (int slot = 1; slot < AppDirectionalLightSettings::kPointCloudSlots; ++slot) {
            char format[48];
            // The doubled percent sign survives this call as "%d", which Label fills in later.
            // Slot 2 first gives "PointCloud Scale %d Slot2" and then, for id 10, "PointCloud
            // Scale 10 Slot2".
            std::snprintf(format, sizeof format, "PointCloud Scale %%d Slot%d", slot);
            colourA8(format, &light.pointCloudScale[slot]);
            std::snprintf(format, sizeof format, "PointCloud Offset %%d Slot%d", slot);
            colourA8(format, &light.pointCloudOffset[slot]);
        }
        colourA8("GI Color Scale %d", &light.giColourScale);
        flag("ライトをカメラに追従 %d", &light.followCamera);
        // Light 0 gets no such switch: WriteRecords passes false for it whatever its field holds.
        if (i == 1) flag("ライト向きを、ライト0に追従 %d", &light.directionFollowsLight0);
        flag("ライトマップを無効にする %d", &light.disableLightMap);
        registry.AddSeparator(group, 3);
    }
    const MetaInfoEntryRef fade = registry.AddParameter(group, "αをフェードで薄くする", MetaInfoBool(&fadeAlpha), 3, 0, 1);
    registry.SetCallback(fade, this, &AppLightFilter::OnFadeChanged);
    registry.AddParameter(group, "αをフェードで薄くするまで待つ時間", MetaInfoFloat(&waitTime, 0.0f, 100.0f, 0.1f), 3, 0,
                          1);
    registry.AddParameter(group, "αをフェードで薄くする時間", MetaInfoFloat(&fadeTime, 0.0f, 100.0f, 0.1f), 3, 0, 1);
}

// Rotates the forward axis (0, 0, 1) by the light's two angles, the first one negated. The axis
// has w = 0, which keeps a translation out of the result.
void AppLightFilter::OnAngleChanged(zk_uint32 position) {
    if (position >= static_cast<zk_uint32>(kLightCount)) return;
    AppDirectionalLightSettings& light = lights[position];
    Matrix44 rotation;
    MatrixFromEulerAngles(Vector4{-light.angle.v[0], light.angle.v[1], 0.0f, 0.0f}, &rotation);
    const Vector4 forward{0.0f, 0.0f, 1.0f, 0.0f};
    Vector4 direction;
    Vector4::Transform(&direction, &forward, &rotation);
    light.direction = ZKMT::ZK_VECTOR4AL{{direction.x, direction.y, direction.z, direction.w}};
}

void AppLightFilter::OnFadeChanged() {
    // Switching the fade off needs no request, because Update finds m_restartWithoutFade still set
    // from the last fade and ramps the alpha back up.
    if (fadeAlpha) m_restartRequest = true;
}

void AppLightFilter::Update(zk_float32 frameTime) {
    // While disabled the countdown stands still, m_alpha keeps its value and a restart request
    // stays pending.
    if (!enabled) return;
    zk_float32 a;
    if (fadeAlpha) {
        // The times are latched here, so editing them during a fade has no effect until the next
        // restart. A request made while fadeAlpha is off waits until it is switched on.
        if (m_restartRequest) {
            m_remaining = fadeTime + waitTime;
            m_currentFadeTime = fadeTime;
            m_currentWaitTime = waitTime;
            m_restartRequest = false;
            m_restartWithoutFade = true;
        }
        if (m_remaining > 0.0f && m_currentFadeTime > 0.0f) {
            m_remaining -= frameTime;
            // The countdown covers the wait first and the fade last. With a wait of 2 and a fade
            // of 4 it starts at 6 and alpha stays 1 down to 4; at 2 the ratio is 0.5 and alpha is
            // 0.25.
            if (m_currentFadeTime > m_remaining) {
                const zk_float32 x = std::clamp(m_remaining / m_currentFadeTime, 0.0f, 1.0f);
                a = x * x;
            } else {
                a = 1.0f;  // still waiting
            }
        } else {
            a = 0.0f;
        }
    } else {
        // After a fade has run, switching it off ramps alpha linearly from 0 to 1 over one time
        // unit: a first step of 0.25 leaves 0.75 and gives alpha 0.25. If no fade has started,
        // alpha is 1 at once.
        if (m_restartWithoutFade) {
            m_remaining = 1.0f;
            m_restartWithoutFade = false;
        }
        if (m_remaining > 0.0f) {
            m_remaining -= frameTime;
            a = 1.0f - std::clamp(m_remaining, 0.0f, 1.0f);
        } else {
            a = 1.0f;
        }
    }
    m_previousFade = fadeAlpha;
    // Must be stored before WriteRecords, which reads m_alpha.
    m_alpha = a;
    WriteRecords();
}

void AppLightFilter::WriteRecords() {
    if (!enabled || m_records == nullptr) return;
    using AppLightFilterDetail::Write;
    Write(m_records->Get(kLightIds[0]), lights[0], m_alpha, false);
    Write(m_records->Get(kLightIds[1]), lights[1], m_alpha, lights[1].directionFollowsLight0);
    // This record repeats the second block with the follow flag forced on, while record 10 above
    // obeys the tunable.
    Write(m_records->Get(kSecondCopyRecord), lights[1], m_alpha, true);
}

void AppLightFilter::Draw(GXDrawExecContext*, const zk_uint32*) {}
