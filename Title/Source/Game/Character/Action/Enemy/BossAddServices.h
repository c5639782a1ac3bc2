// What a boss's add generator asks outside itself: the map manager's observer entity, the
// enemy-generator manager's spawns and releases, the event manager's notice that a character
// leaves, the multiplayer layer's boss-add answers and the boss action control's parts. The game's
// own services forward each to its provider; tests install their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

class CharacterCtrl;
class CharacterCtrlBase;
class MapEntity;

class BossAddServices {
public:
    virtual ~BossAddServices() = default;
    // The map manager's observer entity: the local player's entity, or null.
    virtual MapEntity* GetObserverEntity() = 0;
    // The enemy-generator manager.
    virtual bool HasGeneratorManager() const = 0;
    // Spawns the enemy of the generator in the map at the position and rotation (a unit
    // quaternion); answers the spawned character's handle word (0 when nothing was spawned).
    virtual zk_uint32 SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position,
                                          const Vector4& rotation, zk_uint32 flags, zk_int32 optionA,
                                          zk_int32 optionB) = 0;
    virtual void RemoveGeneratedEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]) = 0;
    virtual void ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB) = 0;
    // The event manager.
    virtual void NotifyCharacterLeaves(CharacterCtrlBase* character) = 0;
    // The multiplayer layer.
    virtual bool IsGameOnline() const = 0;
    virtual bool IsBossAddSessionActive() const = 0;
    virtual bool ShouldForwardBossAdd() const = 0;
    virtual bool IsLocalBossAddAllowed() const = 0;
    virtual bool GetGameManagerNetworkFlag() const = 0;
    virtual void ForwardBossAdd(const Vector4& position, const Vector4& rotation) = 0;
    // The character's own parts.
    virtual bool IsFinished(const CharacterCtrlBase* character) const = 0;
    virtual zk_int32 GetGenerateParamId(const CharacterCtrl* boss) const = 0;
};

// The services the boss's add generator calls: the installed ones, else the game's own.
BossAddServices& GetBossAddServices();
// Not owned; null restores the game's own.
void SetBossAddServices(BossAddServices* services);
