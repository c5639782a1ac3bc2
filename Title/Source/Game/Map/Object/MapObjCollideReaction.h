// A map object's reactions to characters touching and standing on it, to hits and to other
// entities colliding with it. Each holds the object's shared reaction record; what breaks, pushes
// or only sounds is decided here, the break control carries it out.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Object/MapObjBreakCtrl.h"

class CharacterCtrl;
class GameEntity;
class MapEntity;
class MapObjReactionCommon;
struct HitDamageInfo;

// The effects a collision makes and the surface readings they need. The default plays effects in
// the game's effect system; tests install a recording one.
class MapObjCollideEffects {
public:
    virtual ~MapObjCollideEffects();
    // The collision kind of a collision entity (40: water that splashes); -1 for any other entity.
    virtual zk_int32 GetHitType(const GameEntity* entity) const;
    // The material effect of the first collision entity below the point (2 units down, a 0.1 sphere);
    // -1 when none gives one.
    virtual zk_int32 ProbeSplashEffect(const Vector4& point) const;
    // The hit effect of a material value; -1 when the material table has none.
    virtual zk_int32 GetMaterialHitEffect(zk_int32 materialValue) const;
    // Creates the effect at the point with no rotation.
    virtual void CreateEffect(zk_int32 effectId, const Vector4& point);
};

// Null restores the default.
void SetMapObjCollideEffects(MapObjCollideEffects* effects);
MapObjCollideEffects& GetMapObjCollideEffects();

class MapObjChrCollideReactionCtrl : public ZKUT::ZKNonCopyable {
public:
    static constexpr zk_uint32 kTouchedThisFrame = 1u << 16;
    static constexpr zk_uint32 kTouchedLastFrame = 1u << 17;

    explicit MapObjChrCollideReactionCtrl(MapObjReactionCommon* common) : m_common(common) {}

    // The rider word's fields: first bit and width.
    enum Field : zk_int32 { kLocalHost = 0, kTypedPlayers, kOtherPlayers, kOthers, kKind4, kFieldCount };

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
    // The impact of a character: weight factor x own velocity - size speed factor x other
    // velocity, along the unit normal; 0 on an object of instance kind 37.
    zk_float32 ComputeImpact(zk_int32 sizeClass, const Vector4& unitNormal, const Vector4& ownVelocity,
                             const Vector4& otherVelocity) const;

private:
    // The field a character is counted in; -1 for one that is not counted.
    zk_int32 FieldOf(CharacterCtrl* character) const;
    // Adds step to the field (a one-bit field toggles); a count stays within its field.
    void Count(zk_int32 field, zk_int32 step);
    zk_int32 Read(zk_int32 field) const;

    MapObjReactionCommon* m_common;
    zk_uint32 m_riders = 0;
};

// What a hit's damage rows, its record and the struck object tell the damage reaction.
struct MapObjDamageHit {
    // The hit's damage parameter, and the damage type (the hit's layer: 26 and 27 are physical).
    zk_int32 damageParamId = -1;
    zk_int32 damageType = 0;
    // The damage row lets the hit affect map objects.
    zk_uint8 affectsObjects = 0;
    // The attacker is a bullet that may not damage this object.
    zk_uint8 bulletRefuses = 0;
    // The treasure object is closed against this attacker (a character in an active mode).
    zk_uint8 closedAgainstAttacker = 0;
    // The damage row: its push direction kind, yaw (degrees) and pitch (degrees), momentum id, the
    // product of its three hit factors, its break and no-object flags, and its value that keeps
    // object 102110 silent.
    zk_uint8 directionKind = 0;
    zk_float32 yawDegrees = 0.0f;
    zk_float32 pitchDegrees = 0.0f;
    zk_int32 momentumId = 0;
    zk_float32 hitFactor = 0.0f;
    zk_uint8 breakFlag = 0;
    zk_uint8 noObjectFlag = 0;
    zk_int32 damageValue = 0;
    // The control row: its damage level and break switch (0: hits never reduce the durability).
    zk_uint8 subDamageLevel = 0;
    zk_uint8 breakSwitch = 1;
    // The hit's damage level and the object's resistance level, from the hit level table.
    zk_int32 damageLevel = 0;
    zk_int32 resistanceLevel = 0;
    // Weaker hits of other types than 26 and 27 leave the object alone.
    zk_uint8 thresholdByte = 0;
    // The record asks for a hit sound; the object row's sound kind; the object's id.
    zk_uint8 asksHitSound = 0;
    zk_int32 soundKind = 0;
    zk_int32 objectId = 0;
    // Stored into the result.
    zk_int32 reactionKind5 = 0;
    // What the break control's Damage receives.
    MapObjBreakDamage damage;
};

// Where the damage reaction reads a hit and what it does outside the object. The default reads the
// game's damage tables and reaches the game's sounds, hit log and model rumble; tests install a
// recording one.
class MapObjDamageSource {
public:
    static constexpr zk_int32 kSilentObjectId = 102110;

    virtual ~MapObjDamageSource();
    // False when the damage row or its control row is missing.
    virtual bool Describe(const HitDamageInfo& info, const MapObjReactionCommon& common, MapObjDamageHit* out);
    // A bullet attacker's hit registered at the object.
    virtual void RegisterBulletHit(const HitDamageInfo& info, MapEntity* object);
    // The hit sound of a map hit (second value 0 for a handled hit, 2 for a too weak one).
    virtual void PlayHitSound(const HitDamageInfo& info, const MapObjDamageHit& hit, zk_int32 secondValue);
    // Logs a hit on an object without a break control.
    virtual void PostHitLog(const GameEntityHandle& attacker, MapEntity* object, zk_int32 damageParamId,
                            const MapObjBreakDamage& damage);
    virtual void StartRumble(MapEntity* object, zk_float32 duration, zk_float32 amplitude);
    virtual void StopRumble(MapEntity* object);
};

// Null restores the default.
void SetMapObjDamageSource(MapObjDamageSource* source);
MapObjDamageSource& GetMapObjDamageSource();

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

    static constexpr zk_float32 kHitSoundRange = 20.0f;

    // The hit as the damage source describes it.
    void OnDamage(const HitDamageInfo* info);
    // The hit already described: the break decision, the sound and the push.
    void OnDamage(const HitDamageInfo& info, const MapObjDamageHit& hit);
    const MapObjDamageResult& GetResult() const { return m_result; }
    MapObjReactionCommon* GetCommon() const { return m_common; }

    // The unit direction a hit pushes the object in, by the damage row's direction kind: 0 from
    // the attacker's owner and 1 from the attacker to the object centre (horizontal); 2 the
    // attacker's facing turned by the row's yaw plus 180 degrees and its pitch; 3 the contact's
    // displacement when it has one, else its negated normal; otherwise (and when what a kind needs
    // is missing) (0, 0, 1). attacker: the hit's owner entity; owner: the one that stands behind
    // it (a bullet's shooter, else the attacker itself); either may be null.
    Vector4 PushDirection(const HitDamageInfo& info, const MapObjDamageHit& hit, GameEntity* attacker,
                          GameEntity* owner) const;

private:
    void Decide(const HitDamageInfo& info, const MapObjDamageHit& hit);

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
