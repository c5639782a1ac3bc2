// The wind control of an effect that the wind blows: it writes a decaying wind vector into a wind
// slot of the effect wind field, which the effect's particles read, and stays active while its
// effect runs and for a linger time after it ended. The wind-control list creates, updates and
// destroys it. Main thread only; O(1) per call.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

namespace FFX {
class FXSfxCtrl;
}
class SfxSystem;
class SfxWindControlList;
struct SfxWindSlot;

class alignas(16) SfxWindControl {
public:
    // Per second.
    static constexpr zk_float32 kDecay = 100.0f;

    // The handle is linked to the same effect; lingerSeconds is how long the control stays active
    // after the effect ended.
    SfxWindControl(SfxSystem* system, const FFX::FXSfxCtrl* handle, SfxWindControlList* list,
                   zk_int32 effectId, zk_float32 lingerSeconds);
    SfxWindControl(const SfxWindControl&) = delete;
    SfxWindControl& operator=(const SfxWindControl&) = delete;
    virtual ~SfxWindControl();

    virtual bool Start() { return true; }
    // Returns a held wind slot to the list.
    virtual void Stop();
    // The strength decays; the last position follows the running effect, or the time since its
    // end grows.
    virtual void Update(zk_float32 dt);

    // The effect runs, or it ended less than the linger time ago.
    bool IsActive();
    // The running effect's translation, else the last position (w 0).
    Vector4 GetPosition();
    // Turns towards a vector at least as strong as the current strength (taking its strength),
    // keeps the direction for a weaker one, and writes strength x direction into the control's
    // slot, acquiring one first; without a slot nothing happens.
    void ApplyWind(const Vector4& wind);

    // What the effect reads through its user data record.
    zk_float32* GetWindAttachment() { return &m_strength; }
    zk_float32 GetStrength() const { return m_strength; }
    zk_float32 GetLingerTime() const { return m_linger; }
    zk_float32 GetTimeSinceEnd() const { return m_sinceEnd; }
    const Vector4& GetLastPosition() const { return m_lastPosition; }
    const Vector4& GetLastDirection() const { return m_lastDirection; }
    SfxWindSlot* GetSlot() const { return m_slot; }
    zk_int32 GetEffectId() const { return m_effectId; }
    FX4CG::FXCGSfxCtrl& GetHandle() { return m_handle; }
    SfxSystem* GetSystem() const { return m_system; }
    SfxWindControlList* GetList() const { return m_list; }

private:
    bool EffectRuns();
    Vector4 EffectTranslation();

    SfxSystem* m_system;
    FX4CG::FXCGSfxCtrl m_handle;
    SfxWindControlList* m_list;
    SfxWindSlot* m_slot = nullptr;
    zk_int32 m_effectId;
    zk_float32 m_strength = 0.0f;
    zk_float32 m_linger;
    zk_float32 m_sinceEnd = 0.0f;
    Vector4 m_lastPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_lastDirection{0.0f, 0.0f, 0.0f, 0.0f};
};
