/*
 * Answers the online player manager's questions from the running game, walking from the game world
 * down to the local player on each call and keeping nothing in between. Where a link of that walk
 * is missing (no world, no player, no assembly components), the answer is false or the output
 * stays as it was, so the result must be looked at before a buffer is used. Equipment and look
 * come from the character's assembly, level and attributes from the player's game data, and the
 * flag from the options.
 */
#include "Title/Source/Game/Online/NetSvrGamePlayerStatusSource.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/AppPlayerCharacterInfo.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace NetSvrGamePlayerStatusSourceDetail {

CharacterCtrl* LocalPlayer() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetLocalPlayerCharacter() : nullptr;
}

}  // namespace NetSvrGamePlayerStatusSourceDetail

NetSvrGamePlayerStatusSource& NetSvrGamePlayerStatusSource::Instance() {
    static NetSvrGamePlayerStatusSource source;
    return source;
}

bool NetSvrGamePlayerStatusSource::IsOnlinePlayReady() {
    const NetSvrManager* server = NetGetSvrManager();
    return GetGameWorld() != nullptr && server != nullptr && server->IsOnline();
}

bool NetSvrGamePlayerStatusSource::GetGameFlag() {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const GameOptionsRecord* options = data != nullptr ? data->GetOptions() : nullptr;
    // Any non-zero byte counts as set, so 2 answers true just as 1 does; missing options answer
    // false.
    return options != nullptr && options->GetGameBlock()[kGameFlagByte] != 0;
}

bool NetSvrGamePlayerStatusSource::SerializeEquipment(zk_uint8* out208) {
    CharacterCtrl* player = NetSvrGamePlayerStatusSourceDetail::LocalPlayer();
    const ChrAsmCtrl* appearance = player != nullptr ? player->GetAppearance() : nullptr;
    if (appearance == nullptr || !appearance->HasComponents()) return false;
    // The stream is given kIdBlockSize as its length, so the caller's buffer must hold at least
    // that many bytes.
    ZKIO::ZKMemoryOutputStream stream(out208, EquipSet::kIdBlockSize);
    return appearance->GetEquipSet().Write(stream, EquipSet::kFlagIdBlock);
}

bool NetSvrGamePlayerStatusSource::FillAppearance(zk_uint8* out160, zk_uint16& count) {
    CharacterCtrl* player = NetSvrGamePlayerStatusSourceDetail::LocalPlayer();
    ChrAsmCtrl* appearance = player != nullptr ? player->GetAppearance() : nullptr;
    if (appearance == nullptr || !appearance->HasComponents()) return false;
    // The assembly's 162-byte block: the look, then its 16-bit tail.
    zk_uint8 block[ChrAsmAppearanceBlock::kSize] = {};
    // The block goes into a local first, since out160 has no room for the two tail bytes.
    appearance->GetAppearance(block);
    std::memcpy(out160, block, App_PlayerCharacterInfo::kAppearanceBytes);
    // The tail is read low byte first whatever the machine's own order: bytes 0x34, 0x12 give
    // 0x1234.
    count = ZKUT::LoadLittleEndian16(block + App_PlayerCharacterInfo::kAppearanceBytes);
    return true;
}

void NetSvrGamePlayerStatusSource::FillCharacterValues(App_PlayerCharacterInfo& info) {
    // The cast gives null for a character that is not a PlayerCtrl as well as for no character,
    // and both leave info unchanged.
    const PlayerCtrl* player = dynamic_cast<const PlayerCtrl*>(NetSvrGamePlayerStatusSourceDetail::LocalPlayer());
    const PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
    if (data == nullptr) return;
    // A level of 0 or less keeps the soulLevel the record already has, whereas an attribute of 0
    // or less is written as 0 below.
    if (data->GetLevel() > 0) info.soulLevel = zk_uint16(data->GetLevel());
    // The attribute levels as the status block holds them (the bought ones, 1-99).
    for (zk_int32 n = 0; n < PlayerGameData::kAttributeCount; ++n) {
        const zk_int16 level = data->GetBaseAttribute(n);
        // Without the test a negative level would wrap in the cast: -1 would become 65535.
        info.attributes[n] = level > 0 ? zk_uint16(level) : 0;
    }
}
