#include "Title/Source/Game/Online/NetSvrGameDuel.h"

#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Network/Session/NetServerCode.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"

NetSvrGameDuel& NetSvrGameDuel::Instance() {
    static NetSvrGameDuel instance;
    return instance;
}

bool NetSvrGameDuel::RemoveInventoryItem(zk_int32 itemId) {
    GameWorld* game = GetGameWorld();
    GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    ItemInventory2* inventory = data != nullptr ? data->GetItemInventory() : nullptr;
    if (inventory == nullptr) return false;
    inventory->RemoveItem(itemId, 1);
    return true;
}

std::u16string NetSvrGameDuel::ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
    zk_wchar code[64];
    const zk_size_t length = FormatServerCodeFromResult(code, 64, result.word, sourceFile, line);
    return std::u16string(code, length);
}
