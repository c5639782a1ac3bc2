#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/PlayerDeathStandIns.h"
#include "Title/Source/Game/Character/FallbackPlayer.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Game/Character/Network/ChrDeadPacketReceiver.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorChrRecord.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/Event/Point/EventDeathSpotList.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/Online/NetLocalPlayerDeath.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Title/Source/Game/Sound/SoundObject.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace ChrDeathServicesDetail {
EnemyGeneratorManager* Generators() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEnemyGeneratorManager() : nullptr;
}
// Each service from its provider.
class GameDeathServices final : public ChrDeathServices {
public:
    bool HasGeneratorManager() const override { return Generators() != nullptr; }
    // The flags of the generator table row of the character's generator (bit 2: its death
    // rewards the player, bit 3: it drops its item lot).
    bool GetGeneratorEntryFlags(const CharacterCtrl* character, zk_uint32* flags) const override {
        const EnemyGeneratorChrRecord* record =
            character != nullptr ? GameEntityHandle::GetGeneratorRecordFromPacked(character->generatorOrigin) : nullptr;
        const EnemyGeneratorCtrl* generator = record != nullptr ? record->GetGenerator() : nullptr;
        const void* param = generator != nullptr ? generator->GetParam() : nullptr;
        if (param == nullptr) return false;
        if (flags != nullptr) *flags = ReadRow(param, EnemyGeneratorParamRow::kParamFlags);
        return true;
    }
    // The record is marked dead; its death action runs until the reward (bit 2) and the dead end
    // (bit 3) it waits for are told.
    void NotifyGeneratorDeath(CharacterCtrl* character, bool dropBody, zk_int32 deathKind, bool willReward,
                              bool willEnd) override {
        (void)dropBody;
        if (EnemyGeneratorManager* generators = Generators())
            generators->MarkCharacterDead(character, false, static_cast<zk_uint8>(deathKind), false, willReward,
                                          willEnd);
    }
    void DropItemLot(CharacterCtrl* character) override { MapDropItemLot(character); }
    void NotifyDeadEnd(CharacterCtrl* character) override {
        if (EnemyGeneratorManager* generators = Generators()) generators->ClearDeathBit3(character);
    }
    void NotifyGeneratorReward(CharacterCtrl* character) override {
        if (EnemyGeneratorManager* generators = Generators()) generators->ClearDeathBit2(character);
    }
    // The body goes with the generator's record (removed through it); a death with no reward is
    // reported as the record's remote death, so it does not come back.
    void HandBodyToGenerator(CharacterCtrl* character, bool respawnable, bool special) override {
        (void)respawnable;
        if (EnemyGeneratorManager* generators = Generators())
            generators->OnDeathActionFinished(character, special, false);
        else if (character != nullptr)
            character->RequestDelete();
    }
    void NotifyEventDeath(CharacterCtrl* character, const GameEntityHandle& killer) override {
        GameWorld* game = GetGameWorld();
        if (EventManager* events = game != nullptr ? game->GetEventManager() : nullptr)
            events->OnCharacterKilled(character, killer.GetCharacter());
    }
    // The event manager's death spot the death lies in, which the spot then waits on.
    GameEntity* FindNearestEventPoint(const Vector4& position) override {
        GameWorld* game = GetGameWorld();
        EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
        EventDeathSpotList* spots = events != nullptr ? events->GetDeathSpotList() : nullptr;
        return spots != nullptr ? spots->FindDeathSpot(position).GetEntity() : nullptr;
    }
    void RecordDeathNotice(const ChrDeathNotice& notice) override { NetDeaths::RecordNotice(notice); }
    void SendDeathNotice(const ChrDeathNotice& notice) override { SendDeadPacket(notice); }
    // The online features take the local player's death: its bloodstain and the death report.
    void OnlineDeathCall(CharacterCtrl* character) override {
        GameWorld* game = GetGameWorld();
        if (character != nullptr && game != nullptr && character == game->GetLocalPlayerCharacter())
            NetRecordLocalPlayerDeath();
    }
    bool PollNetworkDeath(CharacterCtrl* character, DeathRequest* request) override {
        return NetDeaths::PollNetworkDeath(character, request);
    }
    CharacterCtrl* GetLocalPlayer() const override { return LocalPlayerCharacter(); }
    void SetPhantomState2(CharacterCtrl* player) override { PlayerSetPhantomState2(player); }
    zk_int32 RewardForLevel(zk_int32 level) const override { return PlayerRewardForLevel(level); }
    zk_int32 GetModeDeadTypeId(const CharacterCtrl* character) const override {
        return ChrModeDeadTypeId(character);
    }
    // The level of the player's status; 1 for a character without player game data.
    zk_int32 GetLevel(const CharacterCtrl* character) const override {
        const PlayerCtrl* player = PlayerCtrl::CastFrom(const_cast<CharacterCtrl*>(character));
        const PlayerGameData* data = player != nullptr ? player->GetGameData() : nullptr;
        return data != nullptr ? data->GetLevel() : 1;
    }
    zk_int32 TeamRelation(const CharacterCtrl* a, const CharacterCtrl* b) const override {
        return ChrTeamRelation(a, b);
    }
    void StartPlayerDeath() override {
        if (GameWorld* game = GetGameWorld()) game->StartPlayerDeath();
    }
    void SetDeathMask(CharacterCtrl* character, zk_int32 bit) override {
        if (CharacterActionCtrl* action = character != nullptr ? character->GetActionCtrl() : nullptr)
            action->SetDeathMask(bit);
    }
    void AddSpEffect(CharacterCtrl* character, zk_int32 effectId) override {
        if (ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr)
            effects->AddSpEffectBundle(effectId);
    }
    void StartFullBodySfx(CharacterCtrl* character, zk_int32 effectId, zk_int32 group) override {
        if (ChrFullBodySfxCtrl* fullBody = character ? character->GetFullBodySfxCtrl() : nullptr)
            fullBody->ApplyParamRow(static_cast<zk_uint8>(group), effectId);
    }
    void StopFullBodySfx(CharacterCtrl* character, zk_int32 group) override {
        if (ChrFullBodySfxCtrl* fullBody = character ? character->GetFullBodySfxCtrl() : nullptr)
            fullBody->Stop(static_cast<zk_uint8>(group));
    }
    void PlaySound(CharacterCtrl* character, zk_int32 soundId, bool fromBank,
                   const Vector4& position) override {
        Sound::SoundPlayback* sounds = Sound::GetSoundPlayback();
        if (sounds == nullptr || character == nullptr) return;
        // The character's sound group: its type value to the ten. A bank sound is the group's
        // "s" sound of the id; another is composed as the character's own sounds are.
        const zk_int32 group = character->GetParamId() / 10 * 10;
        AppSoundID id;
        zk_uint8 valid = 1;
        if (fromBank) {
            id.SetSId(group, soundId);
        } else {
            zk_uint8 extra = 0;
            id.SetMotionId(valid, extra, group, soundId, 0, false, 0);
        }
        if (valid != 0) (void)sounds->PlaySoundAt(id, position, Sound::kGroupGame);
    }
    // The model controller's opacity fade, the model staying drawn once faded.
    void FadeModel(CharacterCtrl* character, zk_float32 duration, zk_int32 direction) override {
        CharacterModelCtrl* model = character != nullptr ? character->GetCharacterModelCtrl() : nullptr;
        if (model != nullptr) model->StartFade(duration, direction, 0);
    }
    // The light a dying character carries goes out (its reach byte; the map's lit-point test
    // reads nothing of a character at level 0).
    void ClearLightByte(CharacterCtrl* character) override {
        ChrStatusRecord* status = character != nullptr ? character->GetStatusRecord() : nullptr;
        if (status != nullptr) status->lightLevel = 0;
    }
    void RestoreKillerHp(CharacterCtrl* killer, zk_int32 amount) override {
        if (killer != nullptr) killer->GetHpCtrl()->Heal(amount);
    }
    void PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b) override {
        SfxDeaths::PlayKillerEffects(killer, a, b);
    }
};

GameDeathServices& Game() {
    static GameDeathServices services;
    return services;
}
ChrDeathServices*& Current() {
    static ChrDeathServices* current = &Game();
    return current;
}
}  // namespace ChrDeathServicesDetail

ChrDeathServices& GetChrDeathServices() {
    return *ChrDeathServicesDetail::Current();
}

void SetChrDeathServices(ChrDeathServices* services) {
    ChrDeathServicesDetail::Current() = services != nullptr ? services : &ChrDeathServicesDetail::Game();
}
