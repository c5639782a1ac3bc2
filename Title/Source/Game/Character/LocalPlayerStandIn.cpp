/*
 * Answers questions about the local player from an installed answers object or, while none is set,
 * from fixed defaults and a local flag. The installed pointers are kept as given and never deleted
 * here, so their owner must keep them alive while they are set. Player commands are written to the
 * game call log.
 */
#include "Title/Source/Game/Character/LocalPlayerStandIn.h"

#include <cstring>

namespace LocalPlayerStandIn {
LocalPlayerStandInAnswers*& Answers() {
    static LocalPlayerStandInAnswers* answers = nullptr;
    return answers;
}
LocalPlayerServices* g_services = nullptr;
bool& Exists() {
    static bool exists = false;
    return exists;
}
}  // namespace LocalPlayerStandIn

void SetLocalPlayerStandInAnswers(LocalPlayerStandInAnswers* answers) { LocalPlayerStandIn::Answers() = answers; }

LocalPlayerServices* GetLocalPlayerServices() { return LocalPlayerStandIn::g_services; }
void SetLocalPlayerServices(LocalPlayerServices* services) { LocalPlayerStandIn::g_services = services; }

bool LocalPlayerStandInExists() {
    const LocalPlayerStandInAnswers* answers = LocalPlayerStandIn::Answers();
    return answers != nullptr ? answers->PlayerExists() : LocalPlayerStandIn::Exists();
}
// While answers are installed the local flag keeps its old value, which counts again once they are
// removed.
void SetLocalPlayerStandInExists(bool exists) {
    if (LocalPlayerStandInAnswers* answers = LocalPlayerStandIn::Answers())
        answers->SetPlayerExists(exists);
    else
        LocalPlayerStandIn::Exists() = exists;
}

zk_int32 PlayerCharacter::GetLife() const {
    const LocalPlayerStandInAnswers* answers = LocalPlayerStandIn::Answers();
    if (answers == nullptr) return 100;
    // A player who is down reports 0, whatever life the answers hold.
    return answers->IsPlayerDown() ? 0 : answers->GetPlayerLife();
}
void PlayerCharacter::Control(zk_int32 command, zk_int32 argument) {
    // Command 3 with argument 7 is logged as 307; the two stay separable only for arguments from 0
    // to 99. Widening first keeps the product out of 32-bit overflow.
    GameCallLog::AddValue("PlayerCharacter", "Control", static_cast<zk_int64>(command) * 100 + argument);
}
bool PlayerCharacter::IsReady() const {
    const LocalPlayerStandInAnswers* answers = LocalPlayerStandIn::Answers();
    return answers == nullptr || answers->IsPlayerReady();
}
void PlayerCharacter::MarkLeaving() {
    control.MarkLeaving();
    GameCallLog::Add("PlayerCharacter", "MarkLeaving");
}
void PlayerCharacter::SetPhysicsPosition(const zk_float32* newPosition) {
    // Four floats are read, so a three-component vector is too short.
    for (int i = 0; i < 4; ++i) position[i] = newPosition[i];
    positionChanged = true;
    GameCallLog::Add("PlayerCharacter", "SetPhysicsPosition");
}
void PlayerCharacter::ResetCycle() { GameCallLog::Add("PlayerCharacter", "ResetCycle"); }

ChrSettingsBlock::ChrSettingsBlock() : entries{}, flags(0), word(0) {
    std::memset(bytes, 0xFF, sizeof(bytes));
}

void ChrWorldStandIn::SetSettings(const ChrSettingsBlock& block) {
    m_settings = block;
    GameCallLog::Add("ChrWorldStandIn", "SetSettings");
}

PlayerCharacter* ChrWorldStandIn::GetPlayer() {
    if (!LocalPlayerStandInExists()) return nullptr;
    // The pointer refers to a member and is valid only as long as this object.
    return &m_player;
}
bool ChrWorldStandIn::IsPlayerReady() const {
    const LocalPlayerStandInAnswers* answers = LocalPlayerStandIn::Answers();
    return answers == nullptr || answers->IsPlayerReady();
}
