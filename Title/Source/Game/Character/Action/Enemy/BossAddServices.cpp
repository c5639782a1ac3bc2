/*
 * Connects a boss's add generator to the game's managers through one replaceable interface. The
 * default implementation keeps no state: its calls look up the manager they need or pass straight
 * to the network layer, and a missing world, manager or character turns into a harmless answer
 * such as 0, false or no action. Callers reach it through GetBossAddServices, which follows a
 * single shared pointer that SetBossAddServices can point at another implementation. That pointer
 * has no lock, so it belongs to one thread.
 */
#include "Title/Source/Game/Character/Action/Enemy/BossAddServices.h"

#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Map/MapQueries.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetBossAdds.h"

namespace BossAddServicesDetail {
// Looked up afresh on each call and not cached, so a world or manager that comes or goes is
// noticed. Callers must test for null.
EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}
// Each service from its provider.
class GameBossAddServices final : public BossAddServices {
public:
    MapEntity* GetObserverEntity() override { return MapGetObserverEntity(); }
    bool HasGeneratorManager() const override { return Generators() != nullptr; }
    // optionA asks for the record's reset, optionB for the peers to be told.
    zk_uint32 SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position,
                                  const Vector4& rotation, zk_uint32 flags, zk_int32 optionA,
                                  zk_int32 optionB) override {
        EnemyGeneratorManager* generators = Generators();
        if (generators == nullptr) return 0;
        // The manager takes the map id before the generator id, the reverse of this method's
        // order; both are plain integers, so the compiler would not catch a swap.
        const zk_int32 origin =
            generators->RequestSpawnById(mapId, generatorId, flags, position, rotation, optionA != 0, optionB != 0);
        // The request answers an origin and not a character, so the character is looked up by it.
        // If none is found, the caller gets the handle word 0.
        CharacterCtrl* character = generators->FindCharacterByOrigin(origin);
        return character != nullptr ? GameEntityHandle::FromCharacter(character).GetWord() : 0u;
    }
    // A finished add is removed through its generator: options 0 and 1 mark its record dead by
    // report (so it does not come back) and tell the peers.
    void RemoveGeneratedEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]) override {
        EnemyGeneratorManager* generators = Generators();
        // The cast is made only for a non-null character, and its result is tested as well before
        // use. Options 2 to 4 are not read here.
        CharacterCtrl* add = character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
        if (generators != nullptr && add != nullptr)
            generators->OnDeathActionFinished(add, options[0] != 0, options[1] != 0);
    }
    // The add's record goes back to its generator's spawn point, free for the next add.
    void ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB) override {
        (void)optionA;
        (void)optionB;
        EnemyGeneratorManager* generators = Generators();
        CharacterCtrl* add = character != nullptr ? CharacterCtrl::CastFrom(character) : nullptr;
        // The add carries its origin in packed form, and the generator record is unpacked from
        // that, so the caller need not keep track of which record an add came from.
        if (generators != nullptr && add != nullptr)
            generators->ResetRecordToSpawn(GameEntityHandle::GetGeneratorRecordFromPacked(add->generatorOrigin));
    }
    void NotifyCharacterLeaves(CharacterCtrlBase* character) override {
        GameWorld* game = GetGameWorld();
        // The event manager is declared in the condition, so a missing world and a missing manager
        // both end in no notice.
        if (EventManager* events = game != nullptr ? game->GetEventManager() : nullptr)
            events->OnCharacterRemoved(character);
    }
    bool IsGameOnline() const override { return NetBossAdds::IsGameOnline(); }
    bool IsBossAddSessionActive() const override { return NetBossAdds::IsSessionActive(); }
    bool ShouldForwardBossAdd() const override { return NetBossAdds::ShouldForward(); }
    bool IsLocalBossAddAllowed() const override { return NetBossAdds::IsLocalAllowed(); }
    bool GetGameManagerNetworkFlag() const override { return NetBossAdds::GetGameManagerNetworkFlag(); }
    void ForwardBossAdd(const Vector4& position, const Vector4& rotation) override {
        NetBossAdds::Forward(position, rotation);
    }
    // An add is finished once its death control has run its course.
    bool IsFinished(const CharacterCtrlBase* character) const override {
        // The const_cast is there only because the cast helper takes a non-const pointer; the
        // character is just read afterwards.
        const CharacterCtrl* add =
            character != nullptr ? CharacterCtrl::CastFrom(const_cast<CharacterCtrlBase*>(character)) : nullptr;
        const CharacterActionCtrl* action = add != nullptr ? add->GetActionCtrl() : nullptr;
        // A character without an action control counts as not finished, so code that waits for
        // this answer keeps waiting.
        return action != nullptr && action->IsDeathFinished();
    }
    // The boss's generate-parameter row carries the boss's own parameter id.
    zk_int32 GetGenerateParamId(const CharacterCtrl* boss) const override {
        // Without a boss the answer is -1, not 0.
        return boss != nullptr ? boss->GetParamId() : -1;
    }
};

// A function-local static is built on first use, so it is ready even if another file's static
// set-up asks for it early.
GameBossAddServices& Game() {
    static GameBossAddServices services;
    return services;
}
// Returns a reference to the pointer itself, which lets SetBossAddServices assign through it. It
// starts at the game's services and null is replaced on assignment, so it can be dereferenced
// without a test.
BossAddServices*& Current() {
    static BossAddServices* current = &Game();
    return current;
}
}  // namespace BossAddServicesDetail

BossAddServices& GetBossAddServices() {
    return *BossAddServicesDetail::Current();
}

// The installed object must stay alive until another call replaces it, because only its address is
// kept. A test that installs a local object should pass null before that object goes out of scope.
void SetBossAddServices(BossAddServices* services) {
    BossAddServicesDetail::Current() = services != nullptr ? services : &BossAddServicesDetail::Game();
}
