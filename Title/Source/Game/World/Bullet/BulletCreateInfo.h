// The two records by which the rest of the game asks for bullets: BulletEmitRequest, what a caller
// fills to have the bullet emitter manager make an emitter, and BulletCreateInfo, what an emitter,
// an event command or a received packet hands the bullet manager for one bullet.
//
// Plain data; main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class GameEntity;

struct BulletEmitRequest {
    zk_int32 bulletParamId = 0;
    zk_int32 damageParamId = 0;
    // The shooter's collision system group, handed to each bullet (its hit leaves it alone).
    zk_int32 systemGroup = 0;
    GameEntityHandle owner;
    // The dummy polygon of the owner or target model from which the bullets start.
    zk_int32 attachmentPointId = 0;
    // A target id of the target manager; none while its upper 16 bits are 0.
    zk_uint32 target = 0;
    // Handed to each bullet's shot motion; the second float is not read by emitters.
    zk_float32 shotFloat = -1.0f;
    zk_float32 unusedFloat = 0.0f;
    // The bullets' attribute byte, and the keep byte: the emitter survives a suspension of the
    // manager, and each bullet gets it as its suspension byte.
    zk_uint8 attribute = 0;
    zk_uint8 keep = 0;
    // Life scale, second scale (also scales the lead time), third scale.
    zk_float32 scales[3] = {1.0f, 1.0f, 1.0f};
    HitDamageModifiers modifiers;

    // Back to the defaults above.
    void Reset() { *this = BulletEmitRequest(); }
};

struct BulletCreateInfo {
    Matrix44 startTransform = Matrix44::Identity();
    zk_int32 bulletParamId = 0;
    zk_int32 damageParamId = 0;
    // The homing target of a shot motion (a target id of the target manager); 0 for none.
    zk_uint32 targetId = 0;
    zk_float32 motionFloat = -1.0f;
    zk_int32 systemGroup = 0;
    zk_uint8 attribute = 0;
    // Set: the bullet is removed when the manager is suspended.
    zk_uint8 suspension = 0;
    GameEntity* owner = nullptr;
    // Used when the bullet is attached.
    zk_int32 attachmentIndex = 0;
    zk_int32 attachmentPart = 0;
    zk_int32 attachmentPointId = 0;
    // Null: the bullet flies.
    GameEntity* attachEntity = nullptr;
    zk_uint8 launchEffect = 1;
    zk_float32 lifeScale = 1.0f;
    // Handed to the shot motion.
    zk_float32 secondScale = 1.0f;
    zk_float32 thirdScale = 1.0f;
    zk_uint32 emitterId = 0;
    HitDamageModifiers modifiers;

    // The defaults with the two ids and the target id of the target entity (0 without one or
    // without a target manager).
    void Init(zk_int32 bulletId, zk_int32 damageId, GameEntity* target);
};
