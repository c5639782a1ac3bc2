// A character's physics: owns its physical proxy, its ragdoll control and, when its model carries
// cloth, its cloth control, and calls them at their points of the frame (velocity sample in the
// main update; proxy then ragdoll before the physics step and after it; cloth after the motion's
// after-physics step and at the frame's end). It also keeps the counts the gravity control hands
// on. Main thread only (PostPhysics and SimulateCloth inside the character manager's post-physics
// list, one character after another); nothing is locked.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class ChrClothCtrl;
class ChrPhysicalProxy;
class ChrRagdollCtrl;

class ChrPhysicsCtrl {
public:
    // The cloth of a character not drawn in the main view within this many frames writes nothing.
    static constexpr zk_uint32 kClothDrawnFrames = 5;

    explicit ChrPhysicsCtrl(CharacterCtrl* character = nullptr);
    virtual ~ChrPhysicsCtrl();
    ChrPhysicsCtrl(const ChrPhysicsCtrl&) = delete;
    ChrPhysicsCtrl& operator=(const ChrPhysicsCtrl&) = delete;

    // Makes and initialises the proxy, the ragdoll control and, when cloth is wanted and the
    // model names both cloth resources, the cloth control. A part that fails to initialise stays
    // and answers as a part without a body.
    void Initialise(zk_int32 clothGroupIndex, bool clothWanted);
    void ClearContact();
    void PreUpdate(zk_float32 stepTime);
    void PrePhysics(zk_float32 stepTime);
    void PostPhysics(zk_float32 stepTime);
    void SimulateCloth(zk_float32 stepTime);
    void FinishCloth(zk_float32 stepTime);
    // Destroys the cloth control, the ragdoll control and the proxy, in this order.
    void Finalise();

    ChrPhysicalProxy* GetProxy() const { return m_proxy; }
    ChrRagdollCtrl* GetRagdollCtrl() const { return m_ragdoll; }
    ChrClothCtrl* GetClothCtrl() const { return m_cloth; }
    // Uses a proxy made elsewhere (tests place one); the one this control made is destroyed.
    void PlaceProxy(ChrPhysicalProxy* proxy);

    // The ragdoll's state; -1 without a ragdoll.
    virtual zk_int32 GetPhysicsState() const;
    // The ragdoll root's forward axis; false (out untouched) without a ragdoll.
    virtual bool GetRagdollRootForward(Vector4* out) const;

    // What the character's gravity control hands on: the body's gravity factor (also given to the
    // proxy), its scale input and the gravity-off count (never below 0).
    void SetGravityFactor(zk_float32 factor);
    void SetBodyScaleInput(zk_float32 value) {
        bodyScaleInput = value;
        ++bodyScaleInputWrites;
    }
    void AddGravityOffCount() { ++gravityOffCount; }
    void RemoveGravityOffCount() {
        if (gravityOffCount > 0) --gravityOffCount;
    }
    zk_float32 gravityFactor = 1.0f;
    zk_int32 gravityFactorWrites = 0;
    zk_float32 bodyScaleInput = 0.0f;
    zk_int32 bodyScaleInputWrites = 0;
    zk_int32 gravityOffCount = 0;
    // Held by the animation's hit-off events: while above 0 the body takes no hits (never below 0).
    void AddHitOffCount() { ++hitOffCount; }
    void RemoveHitOffCount() {
        if (hitOffCount > 0) --hitOffCount;
    }
    zk_int32 hitOffCount = 0;

    CharacterCtrl* GetCharacter() const { return m_character; }

private:
    CharacterCtrl* m_character;
    ChrPhysicalProxy* m_proxy = nullptr;
    ChrRagdollCtrl* m_ragdoll = nullptr;
    ChrClothCtrl* m_cloth = nullptr;
    bool m_ownsProxy = false;
};
