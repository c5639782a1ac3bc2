/*
 * Answers the menus' questions about the local player from the running game. The built-in source
 * holds no state: the player is looked up again on each call that needs it, so the answers follow
 * a player who comes or goes. A second pointer lets a caller put another source in front, and the
 * getter falls back to the built-in one while that pointer is null.
 */
#include "Title/Source/Game/FrontEnd/FeLocalPlayerMenuSource.h"

#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeLocalPlayerMenuSourceDetail {

// The running game's local player.
class GameAccessor final : public FeLocalPlayerMenuSource {
public:
    bool HasStatus() const override { return FeLocalPlayerAccessor().GetPlayerGameData() != nullptr; }
    zk_int32 GetCurrency() const override { return static_cast<zk_int32>(FeLocalPlayerAccessor().GetCurrency()); }
    zk_int32 GetLevel() const override {
        const FeLocalPlayerAccessor player;
        // Without a player the status block is a default one whose level need not be 0, so the
        // game data is tested first.
        return player.GetPlayerGameData() != nullptr ? player.GetLevel() : 0;
    }
    bool HoldsStateQuery(zk_int32 query) const override {
        const FeLocalPlayerAccessor player;
        if (query == 0) return player.QueryControlState1();
        if (query == 1) return player.QueryControlState2();
        return query == 2 && player.QueryControlState3();
    }
    zk_int32 GetActiveEffectIconIds(zk_int32* ids, zk_int32 capacity) const override {
        const CharacterCtrl* player = LocalPlayerCharacter();
        const ChrSpEffectCtrl* effects = player != nullptr ? player->GetSpEffectCtrl() : nullptr;
        const SpEffectCtrl* engine = effects != nullptr ? effects->GetEngine() : nullptr;
        if (engine == nullptr || ids == nullptr) return 0;
        zk_int32 written = 0;
        for (zk_int32 id : engine->GetIcons()) {
            // Icons past the capacity are dropped: with five icons and room for three, the first
            // three are written and 3 is answered. A capacity of 0 or less writes nothing.
            if (written >= capacity) break;
            ids[written++] = id;
        }
        return written;
    }
    zk_int32 GetEquipIcons(EquipIcon*, zk_int32) const override { return 0; }
    bool SlotWantsRepair(zk_int32) const override { return false; }
    zk_int32 GetStat(zk_int32 n) const override {
        const FeLocalPlayerAccessor player;
        return player.GetPlayerGameData() != nullptr ? FeShortArrayRef(player.GetStatusBlock()).Get(n) : 0;
    }
    bool CanChangeEquipment() const override { return FeLocalPlayerAccessor().CanChangeEquipment(); }
};

GameAccessor g_game;
FeLocalPlayerMenuSource* g_installed = nullptr;

}  // namespace FeLocalPlayerMenuSourceDetail

FeLocalPlayerMenuSource* GetFeLocalPlayerMenuSource() {
    return FeLocalPlayerMenuSourceDetail::g_installed != nullptr ? FeLocalPlayerMenuSourceDetail::g_installed
                                                              : &FeLocalPlayerMenuSourceDetail::g_game;
}

// An installed source must stay alive until null or another source replaces it, since the getter
// hands out this bare pointer.
void SetFeLocalPlayerMenuSource(FeLocalPlayerMenuSource* accessor) { FeLocalPlayerMenuSourceDetail::g_installed = accessor; }
