// Stand-in for: player character
// The player character as the special-effect engine and the calculator see it, until the player's
// controllers land: a character whose runtime class the special effects test for, with its player
// record (the rate flag, the soul rates, the mode soul rate and a phantom's vitals rate), its
// network record and its game data. Tests set the public fields.
//
// Delete when the real one lands. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/World/GameDataStandIns.h"

class CharacterCtrl;
class GameEntity;

// ---- The player character (delete when the player controllers land) ----

// The player's record of the character: the rate flag enables the Basic rate slots; the soul
// rates (each taken only while its flag is set), the character's mode soul rate and the vitals
// rate of a network phantom.
struct ChrPlayerRecord {
    zk_uint8 rateFlag = 0;
    zk_float32 soulRates[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    zk_uint8 soulRateFlags[5] = {0, 0, 0, 0, 0};
    zk_float32 modeSoulRate = 1.0f;
    zk_float32 vitalsRate = 1.0f;
};

// A player character's network record: whether it is controlled on this machine.
struct PlayerNetRecord {
    zk_uint8 controlledHere = 1;
};

// The player character: a character whose runtime class the special effects test for.
class PlayerCtrl : public CharacterCtrl {
public:
    // The player state in which the calculator's GetPlayerStateAdjust applies.
    static constexpr zk_uint8 kPlayerStateAdjusted = 8;

    using CharacterCtrl::CharacterCtrl;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static PlayerCtrl* CastFrom(GameEntity* entity) { return CastGameEntity<PlayerCtrl>(entity); }

    ChrPlayerRecord* GetPlayerRecord() { return &playerRecord; }
    PlayerNetRecord* GetNetRecord() { return &netRecord; }
    // The character's own game data (stats of the damage bonuses); null when none.
    PlayerGameData* GetGameData() const { return gameData; }

    ChrPlayerRecord playerRecord;
    PlayerNetRecord netRecord;
    PlayerGameData* gameData = nullptr;
    // The player record's state byte (what the calculator reads).
    zk_uint8 playerRecordState = 0;
};

// ---- What a dying character's death control asks of the player character, until it lands: the
// killer player's phantom state 2 and the player-death step (neither changes anything yet).
void PlayerSetPhantomState2(CharacterCtrl* player);
void PlayerStartDeath();
