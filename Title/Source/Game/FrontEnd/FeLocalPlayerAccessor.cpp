#include "Title/Source/Game/FrontEnd/FeLocalPlayerAccessor.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeLocalPlayerAccessorDetail {

// The running game's local player.
class GameAccessor final : public FeLocalPlayerAccessor {
public:
    bool HasStatus() const override { return GetLocalPlayerGameData() != nullptr; }
    zk_int32 GetCurrency() const override {
        const PlayerGameData* data = GetLocalPlayerGameData();
        return data != nullptr ? static_cast<zk_int32>(data->GetCurrency()) : 0;
    }
    zk_int32 GetLevel() const override {
        const PlayerGameData* data = GetLocalPlayerGameData();
        return data != nullptr ? data->GetLevel() : 0;
    }
    bool HoldsStateQuery(zk_int32) const override { return false; }
    zk_int32 GetActiveEffectIconIds(zk_int32* ids, zk_int32 capacity) const override {
        const CharacterCtrl* player = LocalPlayerCharacter();
        const ChrSpEffectCtrl* effects = player != nullptr ? player->GetSpEffectCtrl() : nullptr;
        const SpEffectCtrl* engine = effects != nullptr ? effects->GetEngine() : nullptr;
        if (engine == nullptr || ids == nullptr) return 0;
        zk_int32 written = 0;
        for (zk_int32 id : engine->GetIcons()) {
            if (written >= capacity) break;
            ids[written++] = id;
        }
        return written;
    }
    zk_int32 GetEquipIcons(EquipIcon*, zk_int32) const override { return 0; }
    bool SlotWantsRepair(zk_int32) const override { return false; }
    zk_int32 GetStat(zk_int32 n) const override {
        const PlayerGameData* data = GetLocalPlayerGameData();
        if (data == nullptr || n < 0 || n >= PlayerGameData::kAttributeCount) return 0;
        return data->GetEffectiveAttribute(n);
    }
};

GameAccessor g_game;
FeLocalPlayerAccessor* g_installed = nullptr;

}  // namespace FeLocalPlayerAccessorDetail

FeLocalPlayerAccessor* GetFeLocalPlayerAccessor() {
    return FeLocalPlayerAccessorDetail::g_installed != nullptr ? FeLocalPlayerAccessorDetail::g_installed
                                                              : &FeLocalPlayerAccessorDetail::g_game;
}

void SetFeLocalPlayerAccessor(FeLocalPlayerAccessor* accessor) { FeLocalPlayerAccessorDetail::g_installed = accessor; }
