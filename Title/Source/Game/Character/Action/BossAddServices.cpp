/*
 * Connects the boss's add generator to the running game by passing each service call straight on
 * to the provider that has the answer; no state of its own is kept between calls. Callers reach
 * the services through GetBossAddServices, which follows one replaceable pointer that starts out
 * at the forwarding object. SetBossAddServices swaps that pointer, and null puts the forwarding
 * object back, so the pointer is not null when the getter follows it.
 */
#include "Title/Source/Game/Character/Action/BossAddServices.h"

#include "Title/Source/Game/Character/Action/ChrKindActionStandIns.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorStandIn.h"
#include "Title/Source/Game/Event/EventStandIn.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"

namespace BossAddServicesDetail {
// Each service from its provider.
class GameBossAddServices final : public BossAddServices {
public:
    MapEntity* GetObserverEntity() override { return MapGetObserverEntity(); }
    bool HasGeneratorManager() const override { return EnemyGeneratorHasManager(); }
    zk_uint32 SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position,
                                  const Vector4& rotation, zk_uint32 flags, zk_int32 optionA,
                                  zk_int32 optionB) override {
        return EnemyGeneratorBossAdds::SpawnEnemy(generatorId, mapId, position, rotation, flags, optionA,
                                                  optionB);
    }
    void RemoveGeneratedEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]) override {
        EnemyGeneratorBossAdds::RemoveEnemy(character, options);
    }
    void ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB) override {
        EnemyGeneratorBossAdds::ReleaseEntry(character, optionA, optionB);
    }
    void NotifyCharacterLeaves(CharacterCtrlBase* character) override {
        EventNotifyCharacterLeaves(character);
    }
    bool IsGameOnline() const override { return NetBossAdds::IsGameOnline(); }
    bool IsBossAddSessionActive() const override { return NetBossAdds::IsSessionActive(); }
    bool ShouldForwardBossAdd() const override { return NetBossAdds::ShouldForward(); }
    bool IsLocalBossAddAllowed() const override { return NetBossAdds::IsLocalAllowed(); }
    bool GetGameManagerNetworkFlag() const override { return NetBossAdds::GetGameManagerNetworkFlag(); }
    void ForwardBossAdd(const Vector4& position, const Vector4& rotation) override {
        NetBossAdds::Forward(position, rotation);
    }
    bool IsFinished(const CharacterCtrlBase* character) const override {
        return BossAddIsFinished(character);
    }
    zk_int32 GetGenerateParamId(const CharacterCtrl* boss) const override {
        return BossGenerateParamId(boss);
    }
};

// A function-local static is built on first use, so Current can take its address whatever order
// the translation units start up in.
GameBossAddServices& Game() {
    static GameBossAddServices services;
    return services;
}
// Hands out a reference to the pointer itself, so the getter reads and the setter writes the same
// slot.
BossAddServices*& Current() {
    static BossAddServices* current = &Game();
    return current;
}
}  // namespace BossAddServicesDetail

BossAddServices& GetBossAddServices() {
    return *BossAddServicesDetail::Current();
}

// Only the address is stored: the caller keeps the object alive until another one, or null, is
// installed.
void SetBossAddServices(BossAddServices* services) {
    BossAddServicesDetail::Current() = services != nullptr ? services : &BossAddServicesDetail::Game();
}
