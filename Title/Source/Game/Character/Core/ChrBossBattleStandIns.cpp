// Stand-in for: events — the character core's boss-battle services
#include "Title/Source/Game/Character/Core/ChrBossBattleStandIns.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/SpEffect/ChrGameRules.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"

namespace ChrBossBattleStandIns {
bool g_mark = false;
zk_int32 g_phantomCount = 0;
const ChrBossBattleStandInAnswers* g_answers = nullptr;
}  // namespace ChrBossBattleStandIns

// The boss battle sets the mark and the count every frame of a battle: only changes are logged.
void SetChrBossBattleMark(bool on) {
    if (ChrBossBattleStandIns::g_mark == on) return;
    ChrBossBattleStandIns::g_mark = on;
    GameCallLog::AddValue("ChrBossBattle", "SetMark", on ? 1 : 0);
}

bool GetChrBossBattleMark() { return ChrBossBattleStandIns::g_mark; }

void SetChrBossBattlePhantomCount(zk_int32 count) {
    if (ChrBossBattleStandIns::g_phantomCount == count) return;
    ChrBossBattleStandIns::g_phantomCount = count;
    GameCallLog::AddValue("ChrBossBattle", "SetPhantomCount", count);
}

zk_int32 GetChrBossBattlePhantomCount() { return ChrBossBattleStandIns::g_phantomCount; }

bool GiveBossReward(CharacterCtrl* player, const void* row) {
    const ChrBossBattleStandInAnswers* answers = ChrBossBattleStandIns::g_answers;
    if (player == nullptr || row == nullptr || answers == nullptr) return false;
    const zk_uint32 amount = answers->GetBossRewardAmount(row);
    return amount != 0 && AddSouls(player, amount);
}

void ScaleHealthToPhantomCount(CharacterCtrlBase* character, zk_int32 oldCount, zk_int32 newCount) {
    (void)oldCount;
    if (character != nullptr) GameCallLog::AddValue("ChrBossBattle", "ScaleHealth", newCount);
}

zk_int32 GetChrModeClass(zk_uint8 mode) {
    const ChrBossBattleStandInAnswers* answers = ChrBossBattleStandIns::g_answers;
    return answers != nullptr ? answers->GetModeClass(mode) : 0;
}

void SetChrBossBattleStandInAnswers(const ChrBossBattleStandInAnswers* answers) {
    ChrBossBattleStandIns::g_answers = answers;
}
