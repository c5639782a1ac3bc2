// Offers arbitrary bytes as the boss battle table: byte 0 is the host's phantom count, the rest
// the table's image, held by the event manager as the game loads it. The boss battle manager runs
// a battle of every id the table names (and a few it may not) over enemy groups it gathers (every
// group id gives members, one group more than a group holds): its start, frames while fighting,
// gauge changes, a phantom count, a kill, the victory through its delay, its result and its hand-out
// (reward, bullet, flags and event value the row names), an abort, a peer's victory report. A
// battle starts only from a row that owns every byte the manager reads; nothing reads outside the
// image, which lives in its own block.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrDamageTestCharacter.h"
#include "Fixtures/EventFlagsInPlay.h"
#include "Fixtures/PlayerTestCharacter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Title/Source/Game/Camera/CameraManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Status/ChrTargetRecord.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace BossBattleRowFuzzDetail {

// Members of every enemy group: group id g gathers the characters from g % 3 on, one more than a
// group holds for group 0.
class Battle : public EventBossBattleManager {
public:
    std::vector<CharacterCtrlBase*> members;

protected:
    void CollectGroupCharacters(zk_int32 mapIndex, zk_uint8 groupId, std::vector<CharacterCtrlBase*>& out) const override {
        (void)mapIndex;
        for (zk_size_t i = groupId % 3; i < members.size(); ++i) out.push_back(members[i]);
    }
};

// The local player: a target record for its status value.
class Player : public ZKTest::PlayerTestCharacter {
public:
    Player() { m_targetRecord = &target; }
    ~Player() override { m_targetRecord = nullptr; }
    ChrTargetRecord target;
};

struct World {
    GameManagerImp* game = nullptr;
    EventManager* events = nullptr;
    AppResourceManager* resources = nullptr;
    Player* player = nullptr;
    std::vector<ZKTest::DamageTestCharacter*> members;
};

World& Shared() {
    static World world = [] {
        World w;
        w.game = FuzzGameInPlay::Start();
        w.events = ZKTest::OpenEventFlags();
        if (w.events == nullptr) std::abort();
        CameraManager* cameras = w.game->GetCameraManager();
        if (cameras == nullptr) std::abort();
        if (cameras->GetIngameCamera() == nullptr && !cameras->CreateOperator(CameraManager::kIngameSlot)) std::abort();
        RegisterFrameworkResourceModule();
        w.resources = new AppResourceManager(ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap());
        w.events->AcquireParams(w.resources);
        w.player = new Player();
        w.game->TakePlayer(w.player);
        if (EventResultManager* results = w.events->GetResultManager()) results->Start();
        CharacterManager* characters = w.game->GetCharacterManager();
        for (zk_uint32 i = 0; i < EventBossBattleManager::kGroupCapacity + 1; ++i)
            w.members.push_back(ZKTest::MakeDamageTestCharacter(characters, 10 + i, 14, false));
        return w;
    }();
    return world;
}

}  // namespace BossBattleRowFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace detail = BossBattleRowFuzzDetail;
    if (size < 1 || size > (1u << 16)) return 0;
    detail::World& world = detail::Shared();
    const zk_int32 phantoms = data[0];
    // A copy of exactly the image's size, which the table keeps pointing into.
    std::vector<std::uint8_t> image(data + 1, data + size);
    std::vector<zk_int32> ids = {0, 1, -1};
    const ParamTable view(image.empty() ? nullptr : image.data(), image.size());
    if (ParamTable::CheckImage(image.data(), image.size()))
        for (zk_int32 i = 0; i < view.GetRowCount() && ids.size() < 8; ++i)
            if (const ParamRowView row = view.GetRow(i); !row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
    ParamFileResourceObject* table = world.resources->GetParamFileResourceObject(
        EventManager::GetTablePath(EventManager::kBossBattleParam), nullptr, 0);
    if (table == nullptr) __builtin_trap();
    if (!image.empty() && table->OnFileRead(image.data(), static_cast<zk_uint32>(image.size())))
        table->SetLoadState(kResourceLoadLoaded);
    const ParamTable held = world.events->GetBossBattleTable();

    for (zk_uint32 i = 0; i < world.members.size(); ++i) {
        world.members[i]->SetVitalLimit(100 + static_cast<zk_int32>(i));
        world.members[i]->GetGaugeRecord()->hitPoints = static_cast<zk_int32>(i * 7 % 120);
    }
    EventResultManager* results = world.events->GetResultManager();
    for (zk_size_t n = 0; n < ids.size(); ++n) {
        const zk_int32 id = ids[n];
        detail::Battle battle;
        battle.members.assign(world.members.begin(), world.members.end());
        battle.Start();
        const bool began = battle.BeginBattle(3, id);
        if (began) {
            const void* row = battle.GetRow();
            if (row == nullptr || held.GetRowBytes(row) < EventBossBattleManager::kRowSize) __builtin_trap();
        }
        battle.Update(0.1f);
        battle.SetGroupGauge(static_cast<zk_int32>(n % 3), static_cast<zk_int32>(n % 4));
        battle.OnPhantomCount(phantoms);
        battle.Update(0.1f);
        battle.OnCharacterKilled(world.members[n % world.members.size()], world.player);
        (void)battle.GetResultByte();
        for (zk_int32 g = 0; g < EventBossBattleManager::kBossSlotCount; ++g)
            (void)(battle.GetBossHp(g) + battle.GetBossMaxHp(g) + battle.GetBossLiveByte(g));
        if (n % 2 == 0) {
            battle.DeclareVictory();
            battle.Update(1.0e6f);
            for (zk_int32 i = 0; i < 20 && results != nullptr &&
                                 results->IsResultQueued(EventBossBattleManager::kVictoryResultType);
                 ++i)
                results->Update(0.0f);
            battle.Update(0.1f);
        } else {
            battle.AbortBattle();
        }
        battle.OnVictoryReport(id, 3);
        battle.Stop();
    }
    // The next input's table replaces this one; nothing keeps pointing into the image.
    table->OnFileRead(nullptr, 0);
    table->SetLoadState(kResourceLoadFailed);
    return 0;
}
