// Stand-in for: target manager
// The target manager as the game manager, the sensors and the characters reach it: the
// registered targets with their ids. Hooks log to the game call log. Delete when the target
// manager lands.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/GameStandIn.h"

class GameEntity;
class TargetCtrl;

class TargetManager : public GameStandIn {
public:
    TargetManager() : GameStandIn("TargetManager") {}
    void Unload() { Log("Unload"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    // The registered targets (not owned), in registration order.
    void AddTarget(TargetCtrl* target);
    void RemoveTarget(TargetCtrl* target);
    const std::vector<TargetCtrl*>& GetTargets() const { return m_targets; }
    // Target ids (delete with the stand-in): each registration gets the id (serial << 16) |
    // serial, serials counting from 1 and skipping 0. The registered target of the id, or null (an
    // id with a zero serial, or one no registered target has); the id of the first registered
    // target whose entity is the entity, or 0 (null, or no such target).
    TargetCtrl* GetTarget(zk_uint32 targetId) const;
    zk_uint32 MakeHandle(const GameEntity* entity) const;
    zk_uint32 GetTargetId(const TargetCtrl* target) const;
    // The entries of the range an entity stands in (delete with the stand-in): the stand-in has one
    // range, which holds every registered target.
    const std::vector<TargetCtrl*>& GetRangeEntries(const GameEntity* entity) const {
        (void)entity;
        return m_targets;
    }

private:
    std::vector<TargetCtrl*> m_targets;
    std::vector<zk_uint32> m_targetIds;
    zk_uint32 m_nextSerial = 1;
};

// Target controls: what the lock-on and the sensors see of a target. Delete when the real target
// controls land.
class TargetCtrl {
public:
    enum Category : zk_int32 {
        kCharacter = 0,
        kMapObject = 1,
        kMapLocation = 2,
        kGenerator = 3,
        kBullet = 4,
    };
    TargetCtrl() = default;
    TargetCtrl(const TargetCtrl&) = delete;
    TargetCtrl& operator=(const TargetCtrl&) = delete;
    virtual ~TargetCtrl();
    virtual zk_int32 GetCategory() const = 0;
    virtual GameEntity* GetEntity() const { return nullptr; }
    // What the sensors read; the stand-in answers the fields below, which start at the base's
    // answers (targetable, priority 0, flags false, group word -1, no team type).
    virtual void GetPosition(Vector4* out) const { *out = position; }
    virtual void GetAimPosition(Vector4* out) const { *out = aimPosition; }
    // Where a lock-on points at the target.
    virtual void GetLockOnPosition(Vector4* out) const { *out = lockOnPosition; }
    // Where the lock-on point will be after the seconds: it moves on at the target's velocity.
    virtual void GetPredictedLockOnPosition(Vector4* out, zk_float32 seconds) const {
        *out = {lockOnPosition.x + velocity.x * seconds, lockOnPosition.y + velocity.y * seconds,
                lockOnPosition.z + velocity.z * seconds, lockOnPosition.w};
    }
    // Where a head turned towards the target looks: the stand-in's targets have no model points,
    // so the lock-on position.
    virtual void GetLookAtPosition(Vector4* out) const { GetLockOnPosition(out); }
    virtual zk_int8 GetTeamType() const { return teamType; }
    virtual bool IsTargetable() const { return targetable; }
    virtual zk_int32 GetPriority() const { return priority; }
    virtual bool GetKindFlag() const { return kindFlag; }
    virtual zk_int32 GetTypeFlag() const { return typeFlag; }
    virtual zk_int32 GetGroupWord() const { return groupWord; }
    virtual bool GetStateFlag() const { return stateFlag; }
    // Whether bullets may home on and re-aim at the target.
    virtual bool IsActive() const { return active; }

    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 aimPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 lockOnPosition{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    zk_int8 teamType = -1;
    bool targetable = true;
    zk_int32 priority = 0;
    bool kindFlag = false;
    zk_int32 typeFlag = 0;
    zk_int32 groupWord = -1;
    bool stateFlag = false;
    bool active = true;
    // Scales the target's distance and priority in the sensor's sorts.
    zk_float32 distanceWeight = 1.0f;
};

class TargetCharacterCtrl : public TargetCtrl {
public:
    explicit TargetCharacterCtrl(GameEntity* character = nullptr, zk_int32 lockPointIndex = 0)
        : m_character(character), m_lockPointIndex(lockPointIndex) {}
    zk_int32 GetCategory() const override { return kCharacter; }
    GameEntity* GetEntity() const override { return m_character; }
    zk_int32 GetLockPointIndex() const { return m_lockPointIndex; }
    // The request record's target value, handed over every frame.
    void SetTargetValue(zk_int32 value) { m_targetValue = value; }
    zk_int32 GetTargetValue() const { return m_targetValue; }

private:
    GameEntity* m_character;
    zk_int32 m_lockPointIndex;
    zk_int32 m_targetValue = 0;
};

class TargetMapCtrl : public TargetCtrl {
public:
    explicit TargetMapCtrl(GameEntity* mapEntity = nullptr) : m_mapEntity(mapEntity) {}
    zk_int32 GetCategory() const override { return kMapObject; }
    GameEntity* GetEntity() const override { return m_mapEntity; }
    // The map entity's value, an entity linked to it, and whether its object kind makes it a
    // target (stand-in answers).
    zk_int32 GetMapValue() const { return mapValue; }
    GameEntity* GetLinkedEntity() const { return linkedEntity; }
    bool IsObjectKindTarget() const { return objectKindTarget; }
    // The level test of its map entity for index -1; true without one.
    bool IsLevelAvailable() const;

    zk_int32 mapValue = 0;
    GameEntity* linkedEntity = nullptr;
    bool objectKindTarget = true;

    // Where a character stands to use the object (its map entity's dummy polygon 191): whether
    // there is one, and its world matrix (translation row the spot, Z row the facing); the identity
    // without one (stand-in answers).
    bool HasApproachPoint() const { return hasApproachPoint; }
    void GetApproachMatrix(Matrix44* out) const {
        *out = hasApproachPoint ? approachMatrix : Matrix44::Identity();
    }

    bool hasApproachPoint = false;
    Matrix44 approachMatrix = Matrix44::Identity();

private:
    GameEntity* m_mapEntity;
};

// A map location as a target: its value and two ids (stand-in answers).
class TargetMapGeneralLocationCtrl : public TargetCtrl {
public:
    zk_int32 GetCategory() const override { return kMapLocation; }
    zk_int32 GetLocationValue() const { return locationValue; }
    zk_uint8 GetFirstId() const { return firstId; }
    zk_int32 GetSecondId() const { return secondId; }

    zk_int32 locationValue = 0;
    zk_uint8 firstId = 0;
    zk_int32 secondId = 0;
    // The direction a character standing at the point faces.
    Vector4 facing{0.0f, 0.0f, 1.0f, 0.0f};
};

class TargetGeneratorCtrl : public TargetCtrl {
public:
    explicit TargetGeneratorCtrl(GameEntity* generator = nullptr) : m_generator(generator) {}
    zk_int32 GetCategory() const override { return kGenerator; }
    GameEntity* GetEntity() const override { return m_generator; }

private:
    GameEntity* m_generator;
};

class TargetBulletCtrl : public TargetCtrl {
public:
    explicit TargetBulletCtrl(zk_uint8 switchByte, GameEntity* bullet = nullptr)
        : m_switch(switchByte), m_bullet(bullet) {}
    zk_int32 GetCategory() const override { return kBullet; }
    GameEntity* GetEntity() const override { return m_bullet; }
    zk_uint8 GetSwitch() const { return m_switch; }

private:
    zk_uint8 m_switch;
    GameEntity* m_bullet;
};
