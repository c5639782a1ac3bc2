/*
 * Neutral defaults for a motion member, so that a derived class overrides only the steps it needs.
 */
#include "Title/Source/Game/Character/Motion/ChrMotionSubComponent.h"

ChrMotionSubComponent::~ChrMotionSubComponent() = default;

bool ChrMotionSubComponent::Bind(CharacterCtrl* character, MorphemeMotionCtrl* network) {
    (void)character;
    (void)network;
    return true;
}

void ChrMotionSubComponent::Unbind() {}

void ChrMotionSubComponent::Update(zk_float32 stepTime) {
    (void)stepTime;
}
