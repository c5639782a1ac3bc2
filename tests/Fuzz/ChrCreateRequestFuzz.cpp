// Offers arbitrary network-player and net-preview requests to the character manager, as the
// online layer hands them on from peers: random character ids, character types and phantom-type
// indexes (any byte, so most lie beyond the 20-row table), over a small set of character rows
// (player-bodied and enemy, with a phantom row or two). Whatever the request, the creator answers a
// character it registered or the null handle with nothing registered; every character made is
// deleted again, so the player slots and the resource entries end as they began. A network player
// carries the local player's playthrough round (-4 to 251 here), capped at 8.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/LocalPlayerFixture.h"
#include "Fuzz/FuzzGameInPlay.h"
#include "Fuzz/FuzzWorldSettle.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace ChrCreateRequestFuzzDetail {

const zk_int32 kIds[] = {10, 11, 100, 2000, 2001};

ZKTest::ChrParamRow Row(zk_uint32 id, zk_int32 body, zk_int32 kind) {
    ZKTest::ChrParamRow row(id, ZKTest::kChrMainRowSize);
    row.I32(0, 1).I32(8, body).I32(16, kind).I32(32, 4).F32(44, 400.0f);
    return row;
}

// The game and its character rows, the same for every input: loading the manager's parameter
// files and installing the rows is the set-up, done once for the run. No input changes a table.
GameManagerImp* Game() {
    static GameManagerImp* game = [] {
        GameManagerImp* started = FuzzGameInPlay::Start();
        CharacterManager* characters = started->GetCharacterManager();
        if (characters == nullptr || characters->GetResourceList() == nullptr) std::abort();
        auto* tables = new ChrParamTableTestSupport::ChrParamTableInstaller(characters);
        tables->Install(ChrParamSlot::ChrParam,
                        ZKTest::WriteChrParamTable({Row(10, 100, 2), Row(11, 100, 4), Row(100, 100, 2)}));
        tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable({Row(2000, 0, 2), Row(2001, 0, 3)}));
        return started;
    }();
    return game;
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    zk_int32 Word() {
        zk_uint32 value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<zk_uint32>(Byte()) << (8 * i);
        return static_cast<zk_int32>(value);
    }
};

// One input's requests, each character made deleted again.
void Run(GameManagerImp* game, const std::uint8_t* data, std::size_t size) {
    CharacterManager* characters = game->GetCharacterManager();
    for (zk_int32 id : kIds) characters->GetResourceList()->AddEntry(id, 1, 1, id, nullptr, 0, 0, false);
    zk_uint8 phantom[ChrPhantomTypeTable::kRowSize] = {};
    phantom[1] = 1;
    phantom[6] = 7;
    GetChrPhantomTypeTable().SetRow(19, phantom);

    Reader in{data, size};
    ZKTest::RegisteredLocalPlayer localPlayer(characters);
    if (!localPlayer.IsRegistered()) std::abort();
    // From the last byte, which the requests read too, so the seeds keep their meaning.
    const zk_int32 saved = size > 0 ? static_cast<zk_int32>(data[size - 1]) - 4 : 0;
    PlayerStatusRecord* progress = game->GetGameDataManager() != nullptr ? game->GetGameDataManager()->GetPlayerStatus() : nullptr;
    if (progress == nullptr) std::abort();
    progress->SetRound(saved);
    const zk_int32 round = saved < 0 ? 0 : saved > 8 ? 8 : saved;
    const zk_uint8 registeredBefore = characters->GetRegisteredCount();
    for (int request = 0; request < 8 && in.at < size; ++request) {
        const std::uint8_t choice = in.Byte();
        // Mostly ids with a row and an entry; otherwise any id.
        const zk_int32 id = (choice & 2) != 0 ? kIds[in.Byte() % 5] : in.Word();
        CharacterCtrl* made = nullptr;
        if ((choice & 1) != 0) {
            NetworkPlayerCreateRequest player;
            player.characterId = id;
            player.chrType = static_cast<zk_int8>(in.Byte());
            player.phantomType = in.Byte();
            player.classValue = in.Word();
            player.paramByte4 = in.Byte();
            for (zk_uint8& byte : player.lockOnBytes) byte = in.Byte();
            player.lockOnValue = in.Word();
            GameEntityHandle out;
            const GameEntityHandle handle = characters->CreateNetworkPlayer(out, player);
            if (!(handle == out)) std::abort();
            made = static_cast<CharacterCtrl*>(handle.GetCharacter());
            if (handle.IsEmpty() != (made == nullptr)) std::abort();
            if (made != nullptr && made->GetCreationValues().fiveBytes[3] != round) std::abort();
        } else {
            NetPreviewRequest preview;
            preview.characterId = id;
            preview.phantomType = in.Byte();
            preview.value3 = in.Word();
            made = characters->CreateNetPreviewCharacter(preview);
        }
        if (made == nullptr) continue;
        if (made->GetParamId() != id) std::abort();
        characters->DeleteCharacter(made);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }
    if (characters->GetRegisteredCount() != registeredBefore) std::abort();
    for (zk_int32 id : kIds) {
        const CharacterResourceEntry* entry = characters->GetResourceList()->FindEntry(id);
        if (entry == nullptr || entry->usageCount != 0) std::abort();
        characters->GetResourceList()->ReleaseEntry(id);
    }
    GetChrPhantomTypeTable().Clear();
    characters->SetCachedHandle(CharacterManager::kLastNetPreviewHandle, GameEntityHandle());
}

}  // namespace ChrCreateRequestFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GameManagerImp* game = ChrCreateRequestFuzzDetail::Game();
    ChrCreateRequestFuzzDetail::Run(game, data, size);
    // The input's characters, the local player's too, are gone: their targets and winds go as a
    // frame's update would take them.
    FuzzWorldSettle::Settle(game);
    return 0;
}
