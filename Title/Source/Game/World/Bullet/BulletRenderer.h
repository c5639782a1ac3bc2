// The flying effect of a bullet: started at the bullet's start, moved with it every frame, scaled
// when the bullet's hit grows, and ended when the bullet ends, either scheduled a quarter second
// later or, with the end-at-once byte, by deleting its root so that only what it already spawned
// plays out.
//
// Contract: main thread only; O(1) per call; the effect is made through the game manager's effect
// system.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"

namespace ZKKR {
class ZKAllocator;
}

class BulletRenderer {
public:
    static constexpr zk_float32 kEndFadeTime = 0.25f;

    explicit BulletRenderer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    BulletRenderer(const BulletRenderer&) = delete;
    BulletRenderer& operator=(const BulletRenderer&) = delete;
    // Ends the effect as End does, then lets the handle go.
    virtual ~BulletRenderer();
    // Creates the effect at the transform while the effect system's switch is 1; answers whether
    // it was made.
    virtual bool Start(zk_int32 effectId, const Matrix44& transform);
    virtual void End();
    virtual void Update(zk_float32 frameTime, const Matrix44& transform);
    virtual void Reserved() {}
    // The effect's scale along its local x, y and z.
    void SetScale(const Vector4& scale);

    void SetEndAtOnce(zk_uint8 endAtOnce) { m_endAtOnce = endAtOnce; }
    zk_uint8 GetEndAtOnce() const { return m_endAtOnce; }
    const FX4CG::FXCGSfxCtrl& GetEffect() const { return m_effect; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    FX4CG::FXCGSfxCtrl m_effect;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_endAtOnce = 0;
};
