// The player's hand torch: whether it burns, its state in the status record (flags 81 lit, 82
// effect alive, 83 out of fuel, and the torch id), the burning effect at the model's torch dummy
// polygon and the "off" effect when it goes out.
//
// Owned by the player's action controller: UpdateState runs in its update, UpdateEffects in its
// second update stage. O(1) per frame. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

class CharacterCtrl;

class ChrLanternCtrl {
public:
    static constexpr zk_int32 kTorchDummyPoly = 200;

    ChrLanternCtrl() = default;
    ChrLanternCtrl(const ChrLanternCtrl&) = delete;
    ChrLanternCtrl& operator=(const ChrLanternCtrl&) = delete;
    // Both effects stop at once.
    ~ChrLanternCtrl();

    void Bind(CharacterCtrl* character);
    // Stops both effects at once and forgets the character.
    void Unbind();
    bool CanLight() const;
    // The local player's full rule; any other player's torch is 1 while it can light.
    void UpdateState();
    void UpdateEffects();
    // The TorchOffCtrlParam row's off effect after the previous torch (1 to 3), -1 without; its
    // fade time, 0 without.
    static zk_int32 GetOffEffectId(zk_int32 reason, zk_int32 previousTorchId);
    static zk_float32 GetOffFadeTime(zk_int32 reason);

    zk_uint8 GetTorchId() const { return m_torchId; }
    zk_uint8 GetPreviousTorchId() const { return m_previousTorchId; }
    zk_int32 GetOffReason() const { return m_offReason; }
    bool IsChanged() const { return m_changed; }
    bool IsStarted() const { return m_started; }
    const FX4CG::FXCGSfxCtrl& GetTorchEffect() const { return m_torchEffect; }
    const FX4CG::FXCGSfxCtrl& GetOffEffect() const { return m_offEffect; }

private:
    void UpdateLocalState();
    void Change(zk_uint8 torchId, zk_int32 reason);
    bool IsLocalPlayer() const;
    void StopAll();

    CharacterCtrl* m_character = nullptr;
    FX4CG::FXCGSfxCtrl m_torchEffect;
    FX4CG::FXCGSfxCtrl m_offEffect;
    zk_int32 m_torchEffectId = 0;
    zk_int32 m_offReason = 0;
    zk_uint8 m_torchId = 0;
    zk_uint8 m_previousTorchId = 0;
    bool m_changed = false;
    bool m_started = false;
};
