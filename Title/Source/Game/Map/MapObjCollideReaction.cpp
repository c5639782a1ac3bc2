/*
 * Keeps the small state behind a map object's contact reactions: a rider word, the result of the
 * last hit and two cooldowns. The rider word and the cooldowns move on with each call of
 * BeginFrame and Tick, while a hit puts the damage result back to its defaults.
 */
#include "Title/Source/Game/Map/MapObjCollideReaction.h"

#include "Title/Source/Game/Map/MapObjReactionCommon.h"

void MapObjChrCollideReactionCtrl::BeginFrame() {
    // Both touch bits are cleared before the new last-frame bit goes in, so a touch lives for one
    // further call: 0x10000 becomes 0x20000, then 0. Bits outside the pair pass through unchanged.
    m_riders = (m_riders & ~(kTouchedThisFrame | kTouchedLastFrame)) |
               ((m_riders & kTouchedThisFrame) != 0 ? kTouchedLastFrame : 0u);
}

zk_int32 MapObjChrCollideReactionCtrl::GetRiderCounts(zk_int32 out[5]) const {
    (void)out;
    return 0;
}

void MapObjChrCollideReactionCtrl::OnCharacterEnter(CharacterCtrl* character) { (void)character; }
void MapObjChrCollideReactionCtrl::OnCharacterLeave(CharacterCtrl* character) { (void)character; }
void MapObjChrCollideReactionCtrl::OnCharacterCollide(CharacterCtrl* character, const Vector4& point,
                                                      const Vector4& normal, const Vector4& otherVelocity,
                                                      const Vector4& ownVelocity) {
    (void)character;
    (void)point;
    (void)normal;
    (void)otherVelocity;
    (void)ownVelocity;
}

void MapObjDmgCollideReactionCtrl::OnDamage(const HitDamageInfo* info) {
    (void)info;
    m_result = MapObjDamageResult();
}

void MapObjEntityCollideReactionCtrl::Tick(zk_float32 frameTime) {
    // Nothing stops at zero: from 3.0, four ticks of 1.0 leave -1.0, so an expired cooldown is
    // zero or below.
    m_impactCooldown -= frameTime;
    m_splashCooldown -= frameTime;
}

void MapObjEntityCollideReactionCtrl::OnEntityCollide(GameEntity* other, const Vector4& point, const Vector4& normal,
                                                      const Vector4& ownVelocity, const Vector4& otherVelocity,
                                                      zk_int32 materialValue) {
    (void)other;
    (void)point;
    (void)normal;
    (void)ownVelocity;
    (void)otherVelocity;
    (void)materialValue;
}
