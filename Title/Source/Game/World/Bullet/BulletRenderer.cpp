/*
 * Drives one effect handle: Start has the effect system fill it, and the other methods act on
 * whatever it holds.
 */
#include "Title/Source/Game/World/Bullet/BulletRenderer.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

#include "Title/Source/Game/World/GameWorld.h"

BulletRenderer::~BulletRenderer() {
    // During destruction this reaches this class's End, even for a derived object, whose own part
    // is already gone.
    End();
    m_effect = FX4CG::FXCGSfxCtrl();
}

bool BulletRenderer::Start(zk_int32 effectId, const Matrix44& transform) {
    GameWorld* game = GetGameWorld();
    RaveloSfxSystem* effects = game ? game->GetSfxSystem() : nullptr;
    // A missing world or effect system also answers false, leaving the handle untouched.
    if (!effects || effects->GetSwitchByte() != 1) return false;
    PosQuat placement;
    placement.FromMatrix(&placement, &transform);
    return effects->CreateSfx(&m_effect, effectId, placement, 0, 255, false);
}

void BulletRenderer::End() {
    if (m_effect.IsEmpty()) return;
    if (m_endAtOnce == 0) {
        m_effect.ScheduleEnd(0.0f, kEndFadeTime);
        return;
    }
    m_effect.StopEffect();
}

void BulletRenderer::Update(zk_float32, const Matrix44& transform) {
    Matrix34 m;
    Matrix34::FromMatrix44(&m, &transform);
    m_effect.SetMatrix(m);
}

void BulletRenderer::SetScale(const Vector4& scale) {
    m_effect.SetScaleVector(scale);
}
