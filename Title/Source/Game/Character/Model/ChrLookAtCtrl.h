// The point a character's head and eyes turn to: the position of the target it is locked on to in
// the character's own space, or a default point while nothing is locked. The player and enemy
// controls derive from it and turn the head from that point (ApplyLookPoint); they keep their own
// state in the variant words and read the weight. Update is O(1). Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;

class alignas(16) ChrLookAtCtrl {
public:
    static constexpr zk_int32 kVariantWordCount = 10;

    ChrLookAtCtrl() = default;
    ChrLookAtCtrl(const ChrLookAtCtrl&) = delete;
    ChrLookAtCtrl& operator=(const ChrLookAtCtrl&) = delete;
    virtual ~ChrLookAtCtrl();

    // Attaches once: false when already attached or for null; else whether it is now attached.
    virtual bool Attach(CharacterCtrl* owner);
    virtual void Detach();
    virtual bool IsAttached() const;
    // UpdateLookPoint, then ApplyLookPoint, with the frame time.
    virtual void Update(zk_float32 frameTime);
    // The locked target's position in the owner's space, or the default point without a lock (or
    // without an owner).
    virtual void UpdateLookPoint(zk_float32 frameTime);
    // Turns the head; nothing in the base.
    virtual void ApplyLookPoint(zk_float32 frameTime);

    // The world position, or the aim point, of the owner's locked target into out; false (out
    // untouched) without a locked target.
    bool GetLockedTargetPosition(Vector4* out) const;
    bool GetLockedTargetAimPoint(Vector4* out) const;
    // The world-space look-at position, or lock-on position, of the owner's locked target into
    // out; false (out untouched) without a locked target.
    bool GetTargetLookAtPosition(Vector4* out) const;
    bool GetTargetLockOnPosition(Vector4* out) const;

    CharacterCtrl* GetOwner() const { return m_owner; }
    const Vector4& GetDefaultPoint() const { return m_defaultPoint; }
    void SetDefaultPoint(const Vector4& point) { m_defaultPoint = point; }
    const Vector4& GetLookPoint() const { return m_lookPoint; }
    // The point the derived controls turn the head towards, in the owner's space.
    const Vector4& GetTargetPoint() const { return m_targetPoint; }
    // The direction the derived controls aim along, in the owner's space (x, y, z used): aimed
    // shots of the character follow it.
    const Vector4& GetAimDirection() const { return m_aimDirection; }
    zk_float32 GetWeight() const { return m_weight; }

protected:
    CharacterCtrl* m_owner = nullptr;
    Vector4 m_defaultPoint{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_lookPoint{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 m_targetPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 m_aimDirection{0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint32 m_variantWords[kVariantWordCount] = {};
    zk_float32 m_weight = 1.0f;
};
