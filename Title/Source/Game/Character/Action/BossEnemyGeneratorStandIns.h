// Stand-in for: boss-add services (map manager, enemy generators, events, online services)
// Recording stand-ins for what a boss's add generator asks of modules that come later:
//   - the map manager's observer entity (the local player's entity);
//   - the enemy-generator manager: whether the game has one, the spawn of a generator's enemy,
//     the removal of a spawned character and the release of its generator entry;
//   - the event manager's notice that a character leaves;
//   - the multiplayer layer's boss-add answers: the game manager's online state, the active
//     boss-add session, the forward test (the host spawns) and the local-allowed test, the game
//     manager's network flag, and the forward of a spawn point into the summon synchronisation;
//   - the add's finished flag and the boss's generate-parameter id.
// The recording fake keeps each call and answers from its public fields; without an installed
// one the fallback fake answers as a game without an observer does (no spawn is possible).
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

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

// Records every call and answers from its fields.
class RecordingBossAddServices : public BossAddServices {
public:
    struct Spawn {
        zk_int32 generatorId = 0;
        zk_int32 mapId = 0;
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        zk_uint32 flags = 0;
        zk_int32 optionA = 0;
        zk_int32 optionB = 0;
    };
    struct Forward {
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    // What was done to an add on its release, in call order.
    struct Release {
        enum Kind { kRemove, kLeave, kReleaseEntry };
        Kind kind = kRemove;
        CharacterCtrlBase* character = nullptr;
        std::vector<zk_int32> options;
    };

    MapEntity* GetObserverEntity() override { return observer; }
    bool HasGeneratorManager() const override { return generatorManager; }
    zk_uint32 SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position,
                                  const Vector4& rotation, zk_uint32 flags, zk_int32 optionA,
                                  zk_int32 optionB) override;
    void RemoveGeneratedEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]) override;
    void ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB) override;
    void NotifyCharacterLeaves(CharacterCtrlBase* character) override;
    bool IsGameOnline() const override { return online; }
    bool IsBossAddSessionActive() const override { return sessionActive; }
    bool ShouldForwardBossAdd() const override { return forward; }
    bool IsLocalBossAddAllowed() const override { return localAllowed; }
    bool GetGameManagerNetworkFlag() const override { return networkFlag; }
    void ForwardBossAdd(const Vector4& position, const Vector4& rotation) override;
    bool IsFinished(const CharacterCtrlBase* character) const override;
    // The listed id, else the boss's parameter id.
    zk_int32 GetGenerateParamId(const CharacterCtrl* boss) const override;

    MapEntity* observer = nullptr;
    bool generatorManager = true;
    bool online = false;
    bool sessionActive = false;
    bool forward = false;
    bool localAllowed = true;
    bool networkFlag = false;
    // The handle words the spawns answer, first to last; 0 once they run out.
    std::vector<zk_uint32> spawnHandles;
    std::vector<const CharacterCtrlBase*> finished;
    bool hasGenerateParamId = false;
    zk_int32 generateParamId = 0;

    std::vector<Spawn> spawns;
    std::vector<Forward> forwards;
    std::vector<Release> releases;
};

// The services the boss's add generator calls; a recording fake until the real ones land.
BossAddServices& GetBossAddServices();
void SetBossAddServices(BossAddServices* services);
