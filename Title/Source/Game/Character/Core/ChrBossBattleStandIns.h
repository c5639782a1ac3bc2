// Stand-in for: events — the character core's boss-battle services (the character manager's boss-battle mark
// and phantom count, the boss reward, health scaling to a phantom count, the class column of the
// character-mode table)
// What the boss battles ask of the characters that no part of the character code provides yet:
// the mark and the count are kept and their changes logged ("ChrBossBattle.SetMark 0|1",
// "ChrBossBattle.SetPhantomCount n"); the reward pays the amount the answers give (none by default) through
// AddSouls, as no rule for the amount exists yet; health scaling is logged ("ChrBossBattle.
// ScaleHealth <new count>") and leaves the health as it is; the mode class is the answers' (0 by
// default). Delete each when its owner lands.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;
class CharacterCtrlBase;

void SetChrBossBattleMark(bool on);
bool GetChrBossBattleMark();
void SetChrBossBattlePhantomCount(zk_int32 count);
zk_int32 GetChrBossBattlePhantomCount();

// The local player's reward for a boss battle row: false, nothing given, without a player, for an
// amount of 0 or when the player cannot receive it.
bool GiveBossReward(CharacterCtrl* player, const void* row);

// Converts the character's current health from one phantom count to another.
void ScaleHealthToPhantomCount(CharacterCtrlBase* character, zk_int32 oldCount, zk_int32 newCount);

// Column 0 of the character-mode table for the mode byte.
zk_int32 GetChrModeClass(zk_uint8 mode);

// What a test answers in the stand-ins' place.
class ChrBossBattleStandInAnswers {
public:
    virtual ~ChrBossBattleStandInAnswers() = default;
    virtual zk_uint32 GetBossRewardAmount(const void* row) const = 0;
    virtual zk_int32 GetModeClass(zk_uint8 mode) const = 0;
};
// Not owned; null: the defaults.
void SetChrBossBattleStandInAnswers(const ChrBossBattleStandInAnswers* answers);
