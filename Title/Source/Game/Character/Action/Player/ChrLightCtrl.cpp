/*
 * Lights the player with one point light whose settings come from the winning one of five light
 * sources. UpdateSources gathers the wanted rows from the request and status records, including
 * the torch state that the lantern control writes there, and passes differences to SetSource,
 * which picks the winner and starts a fade. Update then refreshes the attachment matrices, moves
 * the current settings towards the target and writes them to the light, which is created on first
 * use. Bind has to come first, as it sets the mode that decides which sources count.
 */
#include "Title/Source/Game/Character/Action/Player/ChrLightCtrl.h"

#include <cmath>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/ChrRequestRecord.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamTables.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"
#include "ClassLibrary/Core/Math/ZKVectorHelpers.h"
#include "Title/Source/Graphics/Light/GXPointLight.h"

namespace ChrLightCtrlDetail {
template <class T>
T Field(const zk_uint8* row, zk_size_t at) {
    return ReadRow(row, ParamRowField<T>{static_cast<zk_uint32>(at)});
}
using ZKVectorHelpers::Lerp;
// Bytes and 16-bit values fade as floats and are truncated back.
template <class T>
T LerpInt(T from, T to, zk_float32 m) {
    // From 10 to 20 at 0.75 the float is 17.5 and 17 is stored.
    return static_cast<T>(Lerp(static_cast<zk_float32>(from), static_cast<zk_float32>(to), m));
}
Vector4 Normalised(const Vector4& v) {
    const zk_float32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated test so that a NaN length also gives the zero vector; an offset along
    // such an axis then adds nothing.
    if (!(length > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
    return {v.x / length, v.y / length, v.z / length, 0.0f};
}
CharacterManager* Characters() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetCharacterManager() : nullptr;
}
RaveloSfxSystem* Effects() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetSfxSystem() : nullptr;
}
const void* LightRow(zk_int32 id) {
    CharacterManager* characters = Characters();
    return characters != nullptr && id >= 0 ? characters->GetPlayerLight(id) : nullptr;
}
// A colour of bytes / 255 scaled by its intensity (16-bit / 255, which may pass 1).
Vector4 Colour(const zk_uint8 (&rgb)[3], zk_uint16 intensity) {
    // Both divisions by 255 are folded into one scale: a byte of 255 gives 1.0 at intensity 255
    // and 2.0 at intensity 510.
    const zk_float32 scale = static_cast<zk_float32>(intensity) / 255.0f / 255.0f;
    return {rgb[0] * scale, rgb[1] * scale, rgb[2] * scale, 1.0f};
}
// The scene's light factor the strength is taken by each frame. The effects' own lights take
// none from the scene either, so it is 1.
constexpr zk_float32 kSceneLightFactor = 1.0f;
// Sources 0-1 and 2-4 sit on two sides; no winner counts with the low side.
bool HighSide(zk_int32 source) {
    return source >= 2;
}
}  // namespace ChrLightCtrlDetail

// Reads by fixed byte offsets, so it must match the row's layout. The row may not be null;
// SetSource checks before calling.
PlayerLightSettings PlayerLightSettings::FromRow(const void* row) {
    using ChrLightCtrlDetail::Field;
    const zk_uint8* b = static_cast<const zk_uint8*>(row);
    PlayerLightSettings s;
    for (zk_int32 i = 0; i < 3; ++i) {
        s.offset[i] = Field<zk_float32>(b, 4 * i);
        // The two colours take three bytes each, at 12 to 14 and 16 to 18; bytes 15 and 19 are not
        // read.
        s.colour[i] = b[12 + i];
        s.secondColour[i] = b[16 + i];
    }
    s.intensity = Field<zk_uint16>(b, 20);
    s.secondIntensity = Field<zk_uint16>(b, 22);
    s.positionW = Field<zk_float32>(b, 24);
    s.kept28 = Field<zk_float32>(b, 28);
    s.strength = Field<zk_float32>(b, 32);
    s.times[0] = Field<zk_uint16>(b, 36);
    s.times[1] = Field<zk_uint16>(b, 38);
    s.value40 = Field<zk_float32>(b, 40);
    s.kept44 = Field<zk_float32>(b, 44);
    s.kept48 = Field<zk_uint16>(b, 48);
    s.kept50 = Field<zk_uint16>(b, 50);
    s.kept52 = Field<zk_float32>(b, 52);
    s.on = b[56];
    s.secondFlag = b[57];
    return s;
}

ChrLightCtrl::~ChrLightCtrl() {
    Release();
}

void ChrLightCtrl::Bind(CharacterCtrl* character) {
    m_character = character;
    for (zk_int32 i = 0; i < kSourceCount; ++i) {
        m_sources[i] = -1;
        m_attachMatrices[i] = Matrix44::Identity();
    }
    m_active = -1;
    m_current = m_from = m_target = PlayerLightSettings();
    m_attach = m_fromAttach = Matrix44::Identity();
    m_fade = 0.0f;
    m_blendMatrix = false;
    const zk_int32 type = character != nullptr ? character->GetChrType() : -1;
    // Character type 1 may use every source, type 2 only the torch source, and any other type gets
    // mode 2, which keeps the control disabled.
    m_mode = type == 1 ? 0 : type == 2 ? 1 : 2;
    SetEnabled(m_mode != 2);
}

void ChrLightCtrl::SetEnabled(bool on) {
    // Mode 2 cannot be enabled from outside, so the mode has to be set before this is called, as
    // Bind does.
    m_enabled = on && m_mode != 2;
    // Update does nothing while disabled, so the light has to be switched off here; after
    // enabling, the next update works out its state again.
    if (m_light != nullptr && !m_enabled) m_light->enabled = 0;
}

void ChrLightCtrl::UpdateSources() {
    if (m_character == nullptr) return;
    // Every source starts as not wanted, so one whose flag or value has gone is cleared by the
    // comparison below.
    zk_int32 wanted[kSourceCount] = {-1, -1, -1, -1, -1};
    if (const ChrRequestRecord* request = m_character->GetRequestRecord(0)) {
        for (zk_int32 i = 0; i < 3; ++i)
            if ((request->flags & ChrRequestRecord::kFlagLightSource[i]) != 0) wanted[i] = request->lightRowIds[i];
    }
    if (const ChrStatusRecord* status = m_character->GetStatusRecord()) {
        // Here 0 means no row, whereas a request row id of 0 counts when its flag is set.
        if (status->lightRowId != 0) wanted[3] = status->lightRowId;
        if (status->GetStatusFlag(ChrStatusFlag::TorchEffectAlive)) {
            CharacterManager* characters = ChrLightCtrlDetail::Characters();
            const void* torch =
                characters != nullptr ? characters->GetTorchCtrlParam(status->torchId) : nullptr;
            // The torch's light row id is the second word of its parameter row; the first is the
            // burning effect's id.
            if (torch != nullptr) wanted[4] = ChrLightCtrlDetail::Field<zk_int32>(static_cast<const zk_uint8*>(torch), 4);
        }
    }
    for (zk_int32 i = 0; i < kSourceCount; ++i) {
        // A row id that no longer has its row reads as cleared, so compare what SetSource keeps.
        const zk_int32 kept = wanted[i] >= 0 && ChrLightCtrlDetail::LightRow(wanted[i]) != nullptr ? wanted[i] : -1;
        // SetSource restarts the fade on each call, so calling it without a difference would keep
        // the fade from ever finishing.
        if (kept != m_sources[i]) SetSource(i, wanted[i]);
    }
}

void ChrLightCtrl::SetSource(zk_int32 index, zk_int32 rowId) {
    if (index < 0 || index >= kSourceCount) return;
    m_sources[index] = rowId >= 0 && ChrLightCtrlDetail::LightRow(rowId) != nullptr ? rowId : -1;
    zk_int32 winner = -1;
    // The highest index wins. With rows in sources 0 and 3, mode 0 picks 3; mode 1 skips both and
    // has no winner unless the torch source is set.
    for (zk_int32 i = kSourceCount - 1; i >= 0 && winner < 0; --i) {
        const bool allowed = m_mode == 0 || (m_mode == 1 && i == kTorchSource);
        if (allowed && m_sources[i] >= 0) winner = i;
    }
    const zk_int32 previous = m_active;
    m_active = winner;
    // Starting from the current values rather than the old target lets a source change in the
    // middle of a fade go on without a jump.
    m_from = m_current;
    const void* row = winner >= 0 ? ChrLightCtrlDetail::LightRow(m_sources[winner]) : nullptr;
    m_target = row != nullptr ? PlayerLightSettings::FromRow(row) : PlayerLightSettings();
    m_fade = kFadeTime;
    m_fromAttach = m_attach;
    // Only a change between the two sides moves the matrix gradually: 1 to 2 blends, 2 to 4 takes
    // the new matrix at once, and going from no winner to 0 does not blend.
    m_blendMatrix = ChrLightCtrlDetail::HighSide(previous) != ChrLightCtrlDetail::HighSide(winner);
    if (m_character != nullptr)
        if (ChrStatusRecord* status = m_character->GetStatusRecord())
            status->SetStatusFlag(ChrStatusFlag::HighLightSource, winner > 2);
}

void ChrLightCtrl::Update(zk_float32 dt) {
    if (!m_enabled || m_character == nullptr) return;
    // The matrices come first because ApplySettings places the light by them; otherwise it would
    // trail the character by a frame.
    RefreshAttachMatrices();
    ApplySettings(dt);
}

void ChrLightCtrl::Release() {
    if (m_light == nullptr) return;
    // The effect system is told while the control still holds its own reference, which is dropped
    // only afterwards.
    if (RaveloSfxSystem* effects = ChrLightCtrlDetail::Effects()) effects->ReleaseLight(m_light, kFadeTime);
    ZKUT::DropRef(m_light);
}

void ChrLightCtrl::RefreshAttachMatrices() {
    for (zk_int32 i = 0; i < kSourceCount; ++i) {
        // The character's own matrix where its model lacks the dummy polygon.
        Matrix44 at = m_character->GetWorldMatrix();
        m_character->GetDummyPolyMatrix(i == kTorchSource ? kTorchDummyPoly : kLowDummyPoly, &at, true);
        m_attachMatrices[i] = at;
    }
}

// Without a winner entry 0 is used, so a light that is fading out still follows the character.
const Matrix44& ChrLightCtrl::TargetMatrix() const {
    return m_attachMatrices[m_active >= 0 ? m_active : 0];
}

void ChrLightCtrl::ApplySettings(zk_float32 dt) {
    namespace D = ChrLightCtrlDetail;
    RaveloSfxSystem* effects = D::Effects();
    // Leaving here, or below when no light could be made, does not count the fade down, so it
    // starts only once there is a light to show it.
    if (effects == nullptr) return;
    if (m_light == nullptr) {
        GXLightBase* made = effects->CreatePointLight();
        // Listed in the scene's lights as made; the controller keeps a reference of its own.
        ZKUT::HoldRef(m_light, made != nullptr && made->GetLightType() == GXLightBase::kTypePoint
                                   ? static_cast<GXPointLight*>(made)
                                   : nullptr);
        // The next update tries again.
        if (m_light == nullptr) return;
        m_attached = true;
    }
    // Taken before the countdown, so the frame in which the time runs out still writes the final
    // values to the light.
    const bool fading = m_fade > 0.0f;
    if (fading) {
        // A NaN frame time ends the fade rather than spreading into every setting.
        const zk_float32 left = m_fade - dt;
        m_fade = left > 0.0f ? left : 0.0f;
        // The weight is 1 minus the time left: with 0.25 left the settings are three quarters of
        // the way to the target, and at 0 they reach it.
        const zk_float32 m = 1.0f - m_fade;
        const PlayerLightSettings& a = m_from;
        const PlayerLightSettings& b = m_target;
        PlayerLightSettings& c = m_current;
        for (zk_int32 i = 0; i < 3; ++i) {
            c.offset[i] = D::Lerp(a.offset[i], b.offset[i], m);
            c.colour[i] = D::LerpInt(a.colour[i], b.colour[i], m);
            c.secondColour[i] = D::LerpInt(a.secondColour[i], b.secondColour[i], m);
        }
        c.intensity = D::LerpInt(a.intensity, b.intensity, m);
        c.secondIntensity = D::LerpInt(a.secondIntensity, b.secondIntensity, m);
        c.positionW = D::Lerp(a.positionW, b.positionW, m);
        c.kept28 = D::Lerp(a.kept28, b.kept28, m);
        // A side that is off counts as strength 0, so lights fade in and out instead of switching.
        // From strength 2 to an off target, a weight of 0.25 gives 1.5.
        c.strength = D::Lerp(a.on != 0 ? a.strength : 0.0f, b.on != 0 ? b.strength : 0.0f, m);
        for (zk_int32 i = 0; i < 2; ++i) c.times[i] = D::LerpInt(a.times[i], b.times[i], m);
        c.value40 = D::Lerp(a.value40, b.value40, m);
        c.kept44 = D::Lerp(a.kept44, b.kept44, m);
        c.kept48 = D::LerpInt(a.kept48, b.kept48, m);
        c.kept50 = D::LerpInt(a.kept50, b.kept50, m);
        c.kept52 = D::Lerp(a.kept52, b.kept52, m);
        const bool ended = !(m_fade > 0.0f);
        // During the fade the light counts as on if either end is on; taking the target's value at
        // once would cut a light that is going off before its strength reached 0.
        c.on = ended ? b.on : static_cast<zk_uint8>((a.on | b.on) != 0 ? 1 : 0);
        c.secondFlag = ended ? b.secondFlag : static_cast<zk_uint8>((a.secondFlag | b.secondFlag) != 0 ? 1 : 0);
        if (m_blendMatrix) {
            // The starting matrix is fixed but the target is this frame's, so the blend ends on
            // the moving character.
            const Matrix44& to = TargetMatrix();
            for (zk_int32 r = 0; r < 4; ++r) {
                m_attach.row[r].x = D::Lerp(m_fromAttach.row[r].x, to.row[r].x, m);
                m_attach.row[r].y = D::Lerp(m_fromAttach.row[r].y, to.row[r].y, m);
                m_attach.row[r].z = D::Lerp(m_fromAttach.row[r].z, to.row[r].z, m);
                m_attach.row[r].w = D::Lerp(m_fromAttach.row[r].w, to.row[r].w, m);
            }
        } else {
            m_attach = TargetMatrix();
        }
    } else {
        // After a fade the light follows the attachment directly.
        m_attach = TargetMatrix();
    }

    GXPointLight& light = *m_light;
    const PlayerLightSettings& c = m_current;
    // Starts from the light's own values so that the radius in w stays as last written when no
    // fade is running.
    Vector4 placed = light.GetPositionAndRadius();
    // The current settings change only during a fade, so these fields need no writing at other
    // times; strength, on state and position below are set every frame.
    if (fading) {
        light.color1 = D::Colour(c.colour, c.intensity);
        light.color2 = D::Colour(c.secondColour, c.secondIntensity);
        placed.w = c.positionW;
        // The stored times are divided by 30: 45 becomes 1.5.
        light.flicker.periodMin = c.times[0] / 30.0f;
        light.flicker.periodMax = c.times[1] / 30.0f;
        light.flicker.factorMid = c.value40;
    }
    // The scene gives its light factor every frame: the strength times it, and on only while that
    // is above 0, byte 56 is set and the mode is not the torch-only one.
    light.colorWeight = c.strength * D::kSceneLightFactor;
    light.enabled = light.colorWeight > 0.0f && m_mode != 1 && c.on != 0 ? 1 : 0;
    // Blended or scaled rows need not have length 1; normalising them keeps the offset's distances
    // true.
    const Vector4 x = D::Normalised(m_attach.row[0]);
    const Vector4 y = D::Normalised(m_attach.row[1]);
    const Vector4 z = D::Normalised(m_attach.row[2]);
    const Vector4& p = m_attach.row[3];
    // The offset is measured along the attachment's axes. With the position at (10, 5, 0) and
    // upright axes, an offset of (0, 2, 0) puts the light at (10, 7, 0).
    placed.x = p.x + x.x * c.offset[0] + y.x * c.offset[1] + z.x * c.offset[2];
    placed.y = p.y + x.y * c.offset[0] + y.y * c.offset[1] + z.y * c.offset[2];
    placed.z = p.z + x.z * c.offset[0] + y.z * c.offset[1] + z.z * c.offset[2];
    light.SetPositionAndRadius(placed);
    // Like the effects' own lights, one without a radius stays off the scene's lights.
    const bool wanted = placed.w > 0.0f;
    // The scene list is touched only when the answer changes. A new light is already listed, which
    // is why m_attached starts as true when it is made.
    if (wanted != m_attached) {
        effects->AttachLight(m_light, wanted);
        m_attached = wanted;
    }
}
