// The point light that follows the player character. Up to five PlayerLight rows compete for it
// (three from the request record, one from the status record and the torch's); the highest
// allowed source wins and the light fades to its settings over one second.
//
// Owned by the player's action controller: UpdateSources runs in its update, Update in its second
// update stage, Release when it goes. The light is made by the effect system on first use, which
// lists it in the scene's lights (it stays there while its radius is above 0); the controller
// holds a reference of its own. Release hands it back to fade out over the controller's fade time. O(1) per frame. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"

class CharacterCtrl;
class GXPointLight;

// A PlayerLight row's 60 bytes as the light reads and fades them.
struct PlayerLightSettings {
    zk_float32 offset[3] = {0.0f, 0.0f, 0.0f};
    zk_uint8 colour[3] = {0, 0, 0};
    zk_uint8 secondColour[3] = {0, 0, 0};
    zk_uint16 intensity = 0;
    zk_uint16 secondIntensity = 0;
    zk_float32 positionW = 0.0f;
    zk_float32 kept28 = 0.0f;
    zk_float32 strength = 0.0f;
    zk_uint16 times[2] = {0, 0};
    zk_float32 value40 = 0.0f;
    zk_float32 kept44 = 0.0f;
    zk_uint16 kept48 = 0;
    zk_uint16 kept50 = 0;
    zk_float32 kept52 = 0.0f;
    zk_uint8 on = 0;
    zk_uint8 secondFlag = 0;

    static constexpr zk_size_t kRowSize = 60;
    // From a row of at least kRowSize bytes.
    static PlayerLightSettings FromRow(const void* row);
};

class ChrLightCtrl {
public:
    static constexpr zk_int32 kSourceCount = 5;
    static constexpr zk_int32 kTorchSource = 4;
    static constexpr zk_int32 kLowDummyPoly = 132;
    static constexpr zk_int32 kTorchDummyPoly = 200;
    static constexpr zk_float32 kFadeTime = 1.0f;

    ChrLightCtrl() = default;
    ChrLightCtrl(const ChrLightCtrl&) = delete;
    ChrLightCtrl& operator=(const ChrLightCtrl&) = delete;
    ~ChrLightCtrl();

    // Resets every setting; the mode comes from the character type (1: all sources, 2: the torch
    // only, else none), and the light is enabled unless the mode allows none.
    void Bind(CharacterCtrl* character);
    void SetEnabled(bool on);
    // Takes the five sources from the request record, the status record and the torch.
    void UpdateSources();
    // A negative id or one without a PlayerLight row clears the source; then the winner is
    // chosen again and the fade restarts from the values applied so far.
    void SetSource(zk_int32 index, zk_int32 rowId);
    // Refreshes the attach matrices and applies the settings (while enabled).
    void Update(zk_float32 dt);
    // Hands the light back to the effect system, which dims it out over kFadeTime and then takes
    // it off the scene, and drops the controller's reference.
    void Release();

    zk_int32 GetMode() const { return m_mode; }
    bool IsEnabled() const { return m_enabled; }
    zk_int32 GetActiveSource() const { return m_active; }
    zk_int32 GetSource(zk_int32 index) const { return index >= 0 && index < kSourceCount ? m_sources[index] : -1; }
    const PlayerLightSettings& GetCurrent() const { return m_current; }
    zk_float32 GetFadeLeft() const { return m_fade; }
    bool IsBlendingMatrix() const { return m_blendMatrix; }
    const Matrix44& GetAttachMatrix() const { return m_attach; }
    GXPointLight* GetLight() const { return m_light; }

private:
    void RefreshAttachMatrices();
    void ApplySettings(zk_float32 dt);
    const Matrix44& TargetMatrix() const;

    CharacterCtrl* m_character = nullptr;
    GXPointLight* m_light = nullptr;
    // The light is in the scene's lights (it is while its radius is above 0).
    bool m_attached = false;
    zk_int32 m_sources[kSourceCount] = {-1, -1, -1, -1, -1};
    Matrix44 m_attachMatrices[kSourceCount];
    zk_int32 m_active = -1;
    PlayerLightSettings m_current;
    PlayerLightSettings m_from;
    PlayerLightSettings m_target;
    Matrix44 m_attach = Matrix44::Identity();
    Matrix44 m_fromAttach = Matrix44::Identity();
    zk_float32 m_fade = 0.0f;
    bool m_blendMatrix = false;
    zk_int32 m_mode = 2;
    bool m_enabled = false;
};
