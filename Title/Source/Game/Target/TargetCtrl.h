// Targets: everything the AI, lock-on, homing bullets and sensors can aim at is one small counted
// object, owned jointly by the thing it stands for and by the world's TargetManager. Users keep a
// TargetHandle and resolve it through the manager on every use, so a target whose owner has gone
// simply stops resolving.
//
// Threads: main thread, except the position operations, which the lock-on's worker tasks read
// while nothing registers or releases.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

// The kind of a target (GetKind); 5 is the end key of range queries, never a target's kind.
using TargetKind = zk_uint16;
// Low 16 bits the kind, high 16 bits a serial; serial 0 never names a target, 0 is no target.
using TargetHandle = zk_uint32;

enum TargetKindValue : TargetKind {
    kTargetKindCharacter = 0,
    kTargetKindMap = 1,
    kTargetKindGeneralLocation = 2,
    kTargetKindGenerator = 3,
    kTargetKindBullet = 4,
    kTargetKindEnd = 5,
};

class TargetCtrl : public GameObject {
public:
    // Bit 0 of the flag byte: the owner has let go; the manager drops its row at the next Update.
    static constexpr zk_uint8 kFlagReleased = 0x01;

    TargetCtrl() = default;
    ~TargetCtrl() override;
    // Called on the last release, before destruction: the kinds drop what they point at.
    void Finalize() override { OnDestroy(); }
    virtual void OnDestroy() {}

    virtual bool IsValid() const { return true; }
    virtual void Tick(zk_float32 seconds) = 0;
    virtual TargetKind GetKind() const = 0;
    virtual GameEntity* GetEntity() const = 0;
    // Not released.
    virtual bool IsActive() const { return (m_flags & kFlagReleased) == 0; }
    virtual void GetPosition(Vector4* out) const = 0;
    virtual void GetTargetPoint(Vector4* out) const { GetPosition(out); }
    virtual void GetAimPoint(Vector4* out) const { GetPosition(out); }
    virtual void GetPredictedPoint(Vector4* out, zk_float32 seconds) const;
    virtual void GetDirection(Vector4* out) const = 0;
    // 3D and XZ distances from the point to GetPosition.
    virtual zk_float32 GetDistance(const Vector4& point) const;
    virtual zk_float32 GetHorizontalDistance(const Vector4& point) const;
    virtual zk_uint32 GetTeamMask() const { return 0xFFFFFFFFu; }
    virtual zk_uint8 GetTeamType() const { return 255; }
    virtual bool IsAlive() const { return true; }
    virtual zk_int32 GetHp() const { return 0; }
    virtual bool IsTypeClass2() const { return false; }
    virtual bool IsModeColumn1Set() const { return false; }
    virtual zk_int32 GetLocationComponentId() const { return -1; }
    virtual bool IsFlagClear() const { return false; }
    // Three words naming the target for the network; all zero but for characters.
    virtual void GetTargetInfo(zk_uint32 (&out)[3]) const;

    bool IsReleased() const { return (m_flags & kFlagReleased) != 0; }
    void MarkReleased() { m_flags |= kFlagReleased; }
    zk_uint8 GetFlags() const { return m_flags; }
    // Scales distances and hit points in the sensors' sorts and the AI's target choice.
    zk_float32 GetWeight() const { return m_weight; }
    void SetWeight(zk_float32 weight) { m_weight = weight; }

private:
    zk_uint8 m_flags = 0;
    zk_float32 m_weight = 1.0f;
};

class CharacterCtrl;
class EnemyGeneratorCtrl;
class MapEntity;
class MapGeneralLocation;
class BulletObject;

// A character, or one of its lock points (lock point n aims at its dummy polygon 220 + n).
class TargetCharacterCtrl : public TargetCtrl {
public:
    static constexpr zk_int32 kLockPointDummyBase = 220;
    static constexpr zk_int32 kAimDummyPoly = 7;

    TargetCharacterCtrl() = default;
    // Binds the character (null clears) and its lock point.
    explicit TargetCharacterCtrl(const GameEntity* character, zk_int32 lockPointIndex = 0) {
        SetEntity(character, lockPointIndex);
    }
    bool SetEntity(const GameEntity* character, zk_int32 lockPointIndex);
    void OnDestroy() override { m_characterWord = 0; }
    void Tick(zk_float32) override {}
    TargetKind GetKind() const override { return kTargetKindCharacter; }
    // The character while the handle resolves, else null; GetCharacter only for a CharacterCtrl.
    GameEntity* GetEntity() const override;
    CharacterCtrl* GetCharacter() const;
    void GetPosition(Vector4* out) const override;
    void GetTargetPoint(Vector4* out) const override;
    void GetAimPoint(Vector4* out) const override;
    void GetPredictedPoint(Vector4* out, zk_float32 seconds) const override;
    void GetDirection(Vector4* out) const override;
    zk_float32 GetDistance(const Vector4& point) const override;
    zk_float32 GetHorizontalDistance(const Vector4& point) const override;
    zk_uint32 GetTeamMask() const override;
    zk_uint8 GetTeamType() const override;
    bool IsAlive() const override;
    zk_int32 GetHp() const override;
    bool IsTypeClass2() const override;
    // The id word of the character's navigation-location component, -1 without one.
    zk_int32 GetLocationComponentId() const override;
    // Bit 0 of the character's flag word is clear.
    bool IsFlagClear() const override;
    void GetTargetInfo(zk_uint32 (&out)[3]) const override;

    zk_int32 GetLockPointIndex() const { return m_lockPointIndex; }
    zk_uint32 GetCharacterWord() const { return m_characterWord; }
    // The character's request record hands its target value to every target each frame.
    void SetTargetValue(zk_int32 value) { m_targetValue = value; }
    zk_int32 GetTargetValue() const { return m_targetValue; }

private:
    zk_uint32 m_characterWord = 0;
    zk_int32 m_lockPointIndex = 0;
    mutable zk_int16 m_cachedDummyPolyIndex = -1;
    zk_int32 m_targetValue = 0;
};

// An interactive map object, through its map entity.
class TargetMapCtrl : public TargetCtrl {
public:
    static constexpr zk_int32 kAimDummyPoly = 190;
    static constexpr zk_int32 kApproachDummyPoly = 191;

    TargetMapCtrl() = default;
    explicit TargetMapCtrl(GameEntity* mapEntity) { SetEntity(mapEntity); }
    bool SetEntity(GameEntity* mapEntity) {
        m_entity = mapEntity;
        return true;
    }
    void OnDestroy() override { m_entity = nullptr; }
    void Tick(zk_float32) override {}
    TargetKind GetKind() const override { return kTargetKindMap; }
    GameEntity* GetEntity() const override { return m_entity; }
    bool IsAlive() const override { return true; }
    void GetPosition(Vector4* out) const override;
    void GetDirection(Vector4* out) const override;
    // The word the map entity's part record names; 0 without one.
    virtual zk_int32 GetPartWord() const;
    // The map entity's level test for index -1; true for anything else.
    virtual bool IsLevelAvailable() const;
    // The character that owns the object, or null.
    virtual CharacterCtrl* GetOwnerCharacter() const;
    // A map entity in state 1 or 5.
    virtual bool IsOpenState() const;
    virtual bool IsGimmickState1() const;
    // Where a character stands to use the object: dummy polygon 191's world matrix (the identity
    // without one).
    virtual bool HasDummyPoly191() const;
    virtual void GetDummyPoly191Matrix(Matrix44* out) const;

private:
    GameEntity* m_entity = nullptr;
};

// A general map location: a point, sphere, cylinder or box the sensors and scripts aim at.
class TargetMapGeneralLocationCtrl : public TargetCtrl {
public:
    TargetMapGeneralLocationCtrl() = default;
    explicit TargetMapGeneralLocationCtrl(const MapGeneralLocation* location) { SetEntity(location); }
    bool SetEntity(const MapGeneralLocation* location) {
        m_location = location;
        return true;
    }
    void OnDestroy() override { m_location = nullptr; }
    void Tick(zk_float32) override {}
    TargetKind GetKind() const override { return kTargetKindGeneralLocation; }
    // One shared empty entity: locations are not entities.
    GameEntity* GetEntity() const override;
    bool IsAlive() const override { return true; }
    void GetPosition(Vector4* out) const override;
    void GetDirection(Vector4* out) const override;
    zk_float32 GetDistance(const Vector4& point) const override;
    zk_float32 GetHorizontalDistance(const Vector4& point) const override;
    virtual const MapGeneralLocation* GetLocation() const { return m_location; }
    // The location's event id, kind byte and kind parameter.
    virtual zk_int32 GetLocationId() const;
    virtual zk_uint8 GetLocationCategory() const;
    virtual zk_int32 GetLocationWord() const;

private:
    const MapGeneralLocation* m_location = nullptr;
};

// An enemy generator. The pointer is not counted: the generator's teardown unbinds and releases
// its target, and a counted one would keep the generator alive through its own target.
class TargetGeneratorCtrl : public TargetCtrl {
public:
    TargetGeneratorCtrl() = default;
    explicit TargetGeneratorCtrl(EnemyGeneratorCtrl* generator) { SetEntity(generator); }
    bool SetEntity(EnemyGeneratorCtrl* generator) {
        m_generator = generator;
        return true;
    }
    void OnDestroy() override { m_generator = nullptr; }
    void Tick(zk_float32) override {}
    TargetKind GetKind() const override { return kTargetKindGenerator; }
    GameEntity* GetEntity() const override;
    void GetPosition(Vector4* out) const override;
    void GetPredictedPoint(Vector4* out, zk_float32) const override { GetPosition(out); }
    void GetDirection(Vector4* out) const override { GetPosition(out); }

private:
    EnemyGeneratorCtrl* m_generator = nullptr;
};

// A bullet that can be aimed at; the construction word tells the two bullet kinds apart.
class TargetBulletCtrl : public TargetCtrl {
public:
    explicit TargetBulletCtrl(zk_uint32 word, BulletObject* bullet = nullptr) : m_word(word) { SetEntity(bullet); }
    bool SetEntity(BulletObject* bullet) {
        m_bullet = bullet;
        return true;
    }
    void OnDestroy() override { m_bullet = nullptr; }
    void Tick(zk_float32) override {}
    TargetKind GetKind() const override { return kTargetKindBullet; }
    GameEntity* GetEntity() const override;
    BulletObject* GetBullet() const { return m_bullet; }
    // The entity that fired the bullet, while it lives.
    GameEntity* GetOwnerEntity() const;
    bool IsAlive() const override;
    void GetPosition(Vector4* out) const override;
    void GetDirection(Vector4* out) const override;
    zk_uint32 GetWord() const { return m_word; }

private:
    BulletObject* m_bullet = nullptr;
    zk_uint32 m_word;
};
