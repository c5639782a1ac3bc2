// A map object's reactions to characters touching and standing on it, to hits and to other
// entities colliding with it. Each holds the object's shared reaction record; what breaks, pushes
// or only sounds is decided here, the break control carries it out.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class GameEntity;
class MapObjReactionCommon;
struct HitDamageInfo;

class MapObjChrCollideReactionCtrl : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kTouchedThisFrame = 1u << 16;
    static constexpr zk_uint32 kTouchedLastFrame = 1u << 17;

    explicit MapObjChrCollideReactionCtrl(MapObjReactionCommon* common) : m_common(common) {}

    // Bit 17 takes bit 16, bit 16 clears.
    void BeginFrame();
    // The counts of the local host player (0 or 1), players of types 1 to 5, other players,
    // non-player characters and kind-4 characters; returns their sum. out may be null.
    zk_int32 GetRiderCounts(zk_int32 out[5]) const;
    void OnCharacterEnter(CharacterCtrl* character);
    void OnCharacterLeave(CharacterCtrl* character);
    void OnCharacterCollide(CharacterCtrl* character, const Vector4& point, const Vector4& normal,
                            const Vector4& otherVelocity, const Vector4& ownVelocity);

    zk_uint32 GetRiderWord() const { return m_riders; }
    MapObjReactionCommon* GetCommon() const { return m_common; }

private:
    MapObjReactionCommon* m_common;
    zk_uint32 m_riders = 0;
};

// What a hit did to the object.
struct MapObjDamageResult {
    enum Kind : zk_int32 { kNothing = 0, kHandled = 1, kRefused = 2, kTooWeak = 3 };
    zk_int32 kind = kNothing;
    // The amount that reached the break control; 0 when the hit was not applied.
    zk_int32 amount = 0;
    // The break control reported a lethal hit.
    zk_uint8 broke = 0;
    zk_int32 reactionKind5 = 0;
};

class MapObjDmgCollideReactionCtrl : public ZKUT::ZKNonCopyable {
public:
    explicit MapObjDmgCollideReactionCtrl(MapObjReactionCommon* common) : m_common(common) {}

    void OnDamage(const HitDamageInfo* info);
    const MapObjDamageResult& GetResult() const { return m_result; }
    MapObjReactionCommon* GetCommon() const { return m_common; }

private:
    MapObjReactionCommon* m_common;
    MapObjDamageResult m_result;
};

class MapObjEntityCollideReactionCtrl : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_float32 kInitialCooldown = 3.0f;
    static constexpr zk_float32 kEffectCooldown = 5.0f;
    static constexpr zk_int32 kDefaultSplashEffect = 331;

    explicit MapObjEntityCollideReactionCtrl(MapObjReactionCommon* common) : m_common(common) {}

    // Both cooldowns fall by the frame time.
    void Tick(zk_float32 frameTime);
    void OnEntityCollide(GameEntity* other, const Vector4& point, const Vector4& normal, const Vector4& ownVelocity,
                         const Vector4& otherVelocity, zk_int32 materialValue);

    zk_float32 GetImpactCooldown() const { return m_impactCooldown; }
    zk_float32 GetSplashCooldown() const { return m_splashCooldown; }
    MapObjReactionCommon* GetCommon() const { return m_common; }

private:
    MapObjReactionCommon* m_common;
    zk_float32 m_impactCooldown = kInitialCooldown;
    zk_float32 m_splashCooldown = kInitialCooldown;
};
