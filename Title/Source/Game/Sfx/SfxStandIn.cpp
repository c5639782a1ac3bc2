#include "Title/Source/Game/Sfx/SfxStandIn.h"

namespace SfxStandIn {
const SfxStandInAnswers*& Answers() {
    static const SfxStandInAnswers* answers = nullptr;
    return answers;
}
}  // namespace SfxStandIn

void SetSfxStandInAnswers(const SfxStandInAnswers* answers) { SfxStandIn::Answers() = answers; }

bool RaveloSfxSystem::IsReady() const {
    const SfxStandInAnswers* answers = SfxStandIn::Answers();
    return answers == nullptr || answers->IsReady();
}

FFX::FXSfxInstance* RaveloSfxSystem::MakeEffect(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                                const Matrix44& transform, zk_int32 creation, zk_int32 a,
                                                zk_int32 b, zk_int32 c) {
    if (switchByte != 1) return nullptr;
    // A long run keeps only the latest effects: the oldest log entries go, and the oldest
    // instances once no handle holds them.
    if (createdSfx.size() >= kKeptEffects)
        createdSfx.erase(createdSfx.begin(), createdSfx.begin() + kKeptEffects / 2);
    while (createdEffects.size() >= kKeptEffects && createdEffects.front().linkCount == 0)
        createdEffects.pop_front();
    createdSfx.push_back(CreatedSfx{effectId, transform, {a, b, c}});
    createdEffects.emplace_back();
    FFX::FXSfxInstance& effect = createdEffects.back();
    effect.effectId = effectId;
    effect.creation = creation;
    effect.creationValues[0] = a;
    effect.creationValues[1] = b;
    effect.creationValues[2] = c;
    effect.transform = transform;
    if (handle) handle->Link(&effect);
    return &effect;
}

FFX::FXSfxInstance* RaveloSfxSystem::CreateSfx(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                               const Matrix44& transform, zk_int32 a, zk_int32 b,
                                               zk_int32 c) {
    return MakeEffect(handle, effectId, transform, 0, a, b, c);
}

FFX::FXSfxInstance* RaveloSfxSystem::CreateSfxAtMatrix(FX4CG::FXCGSfxCtrl* handle, zk_int32 effectId,
                                                       const Matrix44& matrix, zk_int32 a, zk_int32 b,
                                                       zk_int32 c) {
    return MakeEffect(handle, effectId, matrix, 1, a, b, c);
}
