/*
 * Answers questions about the local player from an installed FallbackPlayerAnswers object, or from
 * defaults when there is none: a stored existence flag that starts false, a life of 100 and a
 * player that is ready. Actions on the player are recorded in GameCallLog.
 */
#include "Title/Source/Game/Character/FallbackPlayer.h"

namespace FallbackPlayerDetail {
FallbackPlayerAnswers*& Answers() {
    static FallbackPlayerAnswers* answers = nullptr;
    return answers;
}
LocalPlayerServices* g_services = nullptr;
bool& Exists() {
    static bool exists = false;
    return exists;
}
}  // namespace FallbackPlayerDetail

// Only the pointer is kept, so the object must outlive its use here; null brings the defaults
// back.
void SetFallbackPlayerAnswers(FallbackPlayerAnswers* answers) { FallbackPlayerDetail::Answers() = answers; }

LocalPlayerServices* GetLocalPlayerServices() { return FallbackPlayerDetail::g_services; }
void SetLocalPlayerServices(LocalPlayerServices* services) { FallbackPlayerDetail::g_services = services; }

bool FallbackPlayerExists() {
    const FallbackPlayerAnswers* answers = FallbackPlayerDetail::Answers();
    return answers != nullptr ? answers->PlayerExists() : FallbackPlayerDetail::Exists();
}
void SetFallbackPlayerExists(bool exists) {
    if (FallbackPlayerAnswers* answers = FallbackPlayerDetail::Answers())
        answers->SetPlayerExists(exists);
    else
        FallbackPlayerDetail::Exists() = exists;
}

zk_int32 PlayerCharacter::GetLife() const {
    const FallbackPlayerAnswers* answers = FallbackPlayerDetail::Answers();
    if (answers == nullptr) return 100;
    // Being down takes precedence: the life is then 0 whatever GetPlayerLife would say.
    return answers->IsPlayerDown() ? 0 : answers->GetPlayerLife();
}
void PlayerCharacter::Control(zk_int32 command, zk_int32 argument) {
    // Packs both numbers into one: command 3 with argument 7 logs 307. Arguments outside 0 to 99
    // run into the command's digits. Widening first keeps the product from overflowing an int.
    GameCallLog::AddValue("PlayerCharacter", "Control", static_cast<zk_int64>(command) * 100 + argument);
}
bool PlayerCharacter::IsReady() const {
    const FallbackPlayerAnswers* answers = FallbackPlayerDetail::Answers();
    return answers == nullptr || answers->IsPlayerReady();
}
void PlayerCharacter::MarkLeaving() {
    control.MarkLeaving();
    GameCallLog::Add("PlayerCharacter", "MarkLeaving");
}
void PlayerCharacter::SetPhysicsPosition(const zk_float32* newPosition) {
    // Reads four floats, so a three-component array is too short.
    for (int i = 0; i < 4; ++i) position[i] = newPosition[i];
    positionChanged = true;
    GameCallLog::Add("PlayerCharacter", "SetPhysicsPosition");
}
void PlayerCharacter::ResetCycle() { GameCallLog::Add("PlayerCharacter", "ResetCycle"); }

PlayerCharacter* FallbackPlayerWorld::GetPlayer() {
    if (!FallbackPlayerExists()) return nullptr;
    return &m_player;
}
bool FallbackPlayerWorld::IsPlayerReady() const {
    const FallbackPlayerAnswers* answers = FallbackPlayerDetail::Answers();
    return answers == nullptr || answers->IsPlayerReady();
}
