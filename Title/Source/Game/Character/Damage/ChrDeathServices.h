// What a dying character's death control calls outside itself: the enemy-generator manager and its
// entries, the event manager's death notice and nearest event point, the death notice to the
// network and the online death call, the special-effect, full-body effect, sound, model fade and
// light calls, the player-death step, the reward of a level, the local player and the relation of
// teams, the action control's death mask, and the network death records. The game's own services
// forward each to its provider; tests install their own. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

class CharacterCtrl;
class GameEntity;

// What the death notice carries.
struct ChrDeathNotice {
    CharacterCtrl* character = nullptr;
    GameEntityHandle killer;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 motion = 0;
    zk_uint8 kind = 0;
    zk_int32 rowId = 0;
    zk_uint8 deathKind = 0;
    zk_uint8 source = 0;
    // The death events (bits 0-2 of the dead control's suppression flags) the copies must not fire
    // either.
    zk_uint8 suppressionFlags = 0;
};

class ChrDeathServices {
public:
    virtual ~ChrDeathServices() = default;
    // The enemy-generator manager.
    virtual bool HasGeneratorManager() const = 0;
    // False when the character has no generator entry; else its flags.
    virtual bool GetGeneratorEntryFlags(const CharacterCtrl* character, zk_uint32* flags) const = 0;
    virtual void NotifyGeneratorDeath(CharacterCtrl* character, bool dropBody, zk_int32 deathKind,
                                      bool willReward, bool willEnd) = 0;
    virtual void DropItemLot(CharacterCtrl* character) = 0;
    virtual void NotifyDeadEnd(CharacterCtrl* character) = 0;
    virtual void NotifyGeneratorReward(CharacterCtrl* character) = 0;
    virtual void HandBodyToGenerator(CharacterCtrl* character, bool respawnable, bool special) = 0;
    // The event manager.
    virtual void NotifyEventDeath(CharacterCtrl* character, const GameEntityHandle& killer) = 0;
    virtual GameEntity* FindNearestEventPoint(const Vector4& position) = 0;
    // The network: the event record, the other players, the online death call.
    virtual void RecordDeathNotice(const ChrDeathNotice& notice) = 0;
    virtual void SendDeathNotice(const ChrDeathNotice& notice) = 0;
    virtual void OnlineDeathCall(CharacterCtrl* character) = 0;
    // A network death record that the peer driving the character sent: false when none is waiting.
    virtual bool PollNetworkDeath(CharacterCtrl* character, DeathRequest* request) = 0;
    // The player and the game.
    virtual CharacterCtrl* GetLocalPlayer() const = 0;
    virtual void SetPhantomState2(CharacterCtrl* player) = 0;
    virtual zk_int32 RewardForLevel(zk_int32 level) const = 0;
    // The dead-type row id of an active mode's record (0 without record).
    virtual zk_int32 GetModeDeadTypeId(const CharacterCtrl* character) const = 0;
    // A player character's level.
    virtual zk_int32 GetLevel(const CharacterCtrl* character) const = 0;
    // The relation of the two characters' teams (0 friendly).
    virtual zk_int32 TeamRelation(const CharacterCtrl* a, const CharacterCtrl* b) const = 0;
    virtual void StartPlayerDeath() = 0;
    // The character's own parts.
    virtual void SetDeathMask(CharacterCtrl* character, zk_int32 bit) = 0;
    virtual void AddSpEffect(CharacterCtrl* character, zk_int32 effectId) = 0;
    virtual void StartFullBodySfx(CharacterCtrl* character, zk_int32 effectId, zk_int32 group) = 0;
    virtual void StopFullBodySfx(CharacterCtrl* character, zk_int32 group) = 0;
    virtual void PlaySound(CharacterCtrl* character, zk_int32 soundId, bool fromBank,
                           const Vector4& position) = 0;
    virtual void FadeModel(CharacterCtrl* character, zk_float32 duration, zk_int32 direction) = 0;
    virtual void ClearLightByte(CharacterCtrl* character) = 0;
    virtual void RestoreKillerHp(CharacterCtrl* killer, zk_int32 amount) = 0;
    virtual void PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b) = 0;
};

// The services the death controls call: the installed ones, else the game's own.
ChrDeathServices& GetChrDeathServices();
// Not owned; null restores the game's own.
void SetChrDeathServices(ChrDeathServices* services);
