// A recording stand-in of what a dying character's death control calls outside itself: it keeps
// each call in order as one line ("Service arguments") and answers from its fields.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"

namespace ChrDeathServicesRecorderDetail {
// Builds one log line: service name, pointer, then two numbers, which are 0 where a service has
// fewer arguments. The text of a pointer depends on the platform, so lines are best matched by
// their first word.
inline std::string Line(const char* service, const void* p, zk_int32 a = 0, zk_int32 b = 0) {
    char text[128];
    // A line longer than the buffer is cut off, not written past its end.
    std::snprintf(text, sizeof(text), "%s %p %d %d", service, p, a, b);
    return text;
}
}  // namespace ChrDeathServicesRecorderDetail

// Stands between the death control and the rest of the game: services that act add a line to
// calls, while plain queries such as TeamRelation, GetLevel or GetLocalPlayer answer from a field
// and add none, so counting those gives 0. FindNearestEventPoint does both. Tests set the fields
// before stepping the control and read calls afterwards; all kinds of call share one list, so
// their order relative to each other can be checked too.
class RecordingChrDeathServices : public ChrDeathServices {
public:
    bool HasGeneratorManager() const override { return generatorManager; }
    bool GetGeneratorEntryFlags(const CharacterCtrl* character, zk_uint32* flags) const override;
    void NotifyGeneratorDeath(CharacterCtrl* character, bool dropBody, zk_int32 deathKind, bool willReward,
                              bool willEnd) override;
    void DropItemLot(CharacterCtrl* character) override;
    void NotifyDeadEnd(CharacterCtrl* character) override;
    void NotifyGeneratorReward(CharacterCtrl* character) override;
    void HandBodyToGenerator(CharacterCtrl* character, bool respawnable, bool special) override;
    void NotifyEventDeath(CharacterCtrl* character, const GameEntityHandle& killer) override;
    GameEntity* FindNearestEventPoint(const Vector4& position) override;
    void RecordDeathNotice(const ChrDeathNotice& notice) override;
    void SendDeathNotice(const ChrDeathNotice& notice) override;
    void OnlineDeathCall(CharacterCtrl* character) override;
    bool PollNetworkDeath(CharacterCtrl* character, DeathRequest* request) override;
    CharacterCtrl* GetLocalPlayer() const override { return localPlayer; }
    void SetPhantomState2(CharacterCtrl* player) override;
    // A simple rule that is easy to check: level 3 is worth 300.
    zk_int32 RewardForLevel(zk_int32 level) const override { return level * 100; }
    zk_int32 GetLevel(const CharacterCtrl* character) const override {
        (void)character;
        return level;
    }
    zk_int32 level = 1;
    zk_int32 GetModeDeadTypeId(const CharacterCtrl* character) const override {
        (void)character;
        return modeDeadTypeId;
    }
    zk_int32 modeDeadTypeId = 0;
    zk_int32 TeamRelation(const CharacterCtrl* a, const CharacterCtrl* b) const override;
    void StartPlayerDeath() override;
    void SetDeathMask(CharacterCtrl* character, zk_int32 bit) override;
    void AddSpEffect(CharacterCtrl* character, zk_int32 effectId) override;
    void StartFullBodySfx(CharacterCtrl* character, zk_int32 effectId, zk_int32 group) override;
    void StopFullBodySfx(CharacterCtrl* character, zk_int32 group) override;
    void PlaySound(CharacterCtrl* character, zk_int32 soundId, bool fromBank,
                   const Vector4& position) override;
    void FadeModel(CharacterCtrl* character, zk_float32 duration, zk_int32 direction) override;
    void ClearLightByte(CharacterCtrl* character) override;
    void RestoreKillerHp(CharacterCtrl* killer, zk_int32 amount) override;
    void PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b) override;

    // The first word of each line ("NotifyGeneratorDeath", ...) names the service.
    std::vector<std::string> calls;
    // The last notice sent to the peers.
    ChrDeathNotice sent;
    bool generatorManager = true;
    // Characters without an entry answer false.
    bool hasGeneratorEntry = false;
    zk_uint32 generatorEntryFlags = 0;
    GameEntity* nearestPoint = nullptr;
    CharacterCtrl* localPlayer = nullptr;
    // Given for any pair of characters; tests use 0 for a friendly team.
    zk_int32 teamRelation = 1;
    // Armed by a test and cleared by the first poll that takes the request.
    bool networkDeathWaiting = false;
    DeathRequest networkDeath;
    // Whether the line starts with the service name.
    bool Called(const char* service) const;
    // Number of lines whose whole first word is the service name; 0 if it was not called.
    zk_int32 Count(const char* service) const;
};

inline bool RecordingChrDeathServices::Called(const char* service) const {
    return Count(service) > 0;
}

inline zk_int32 RecordingChrDeathServices::Count(const char* service) const {
    // The trailing space makes the whole word match: "NotifyGenerator" does not count lines of
    // "NotifyGeneratorDeath".
    const std::string prefix = std::string(service) + " ";
    zk_int32 n = 0;
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

inline bool RecordingChrDeathServices::GetGeneratorEntryFlags(const CharacterCtrl* character,
                                                              zk_uint32* flags) const {
    (void)character;
    // The flags are left untouched in this case, so a caller may read them only after a true
    // answer.
    if (!hasGeneratorEntry) return false;
    *flags = generatorEntryFlags;
    return true;
}

inline void RecordingChrDeathServices::NotifyGeneratorDeath(CharacterCtrl* character, bool dropBody,
                                                            zk_int32 deathKind, bool willReward,
                                                            bool willEnd) {
    // A line has room for two numbers, so the three booleans are packed into the second: dropBody
    // adds 4, willReward 2 and willEnd 1. A death that drops the body and will end, without a
    // reward, is written as 5.
    calls.push_back(
        ChrDeathServicesRecorderDetail::Line("NotifyGeneratorDeath", character, deathKind,
                                             (dropBody ? 4 : 0) | (willReward ? 2 : 0) | (willEnd ? 1 : 0)));
}
inline void RecordingChrDeathServices::DropItemLot(CharacterCtrl* character) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("DropItemLot", character));
}
inline void RecordingChrDeathServices::NotifyDeadEnd(CharacterCtrl* character) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("NotifyDeadEnd", character));
}
inline void RecordingChrDeathServices::NotifyGeneratorReward(CharacterCtrl* character) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("NotifyGeneratorReward", character));
}
inline void RecordingChrDeathServices::HandBodyToGenerator(CharacterCtrl* character, bool respawnable,
                                                           bool special) {
    // The two booleans appear as 0 or 1, respawnable first.
    calls.push_back(
        ChrDeathServicesRecorderDetail::Line("HandBodyToGenerator", character, respawnable, special));
}
inline void RecordingChrDeathServices::NotifyEventDeath(CharacterCtrl* character,
                                                        const GameEntityHandle& killer) {
    // The killer is kept as its handle word; the cast to a signed number means a word with the top
    // bit set prints as negative.
    calls.push_back(ChrDeathServicesRecorderDetail::Line("NotifyEventDeath", character,
                                                         static_cast<zk_int32>(killer.GetWord())));
}
inline GameEntity* RecordingChrDeathServices::FindNearestEventPoint(const Vector4& position) {
    (void)position;
    // The pointer in this line is the answer given, not an argument; the position is not kept.
    calls.push_back(ChrDeathServicesRecorderDetail::Line("FindNearestEventPoint", nearestPoint));
    return nearestPoint;
}
inline void RecordingChrDeathServices::RecordDeathNotice(const ChrDeathNotice& notice) {
    // Only the character and the row id are logged, and unlike SendDeathNotice no copy of the
    // notice is kept.
    calls.push_back(
        ChrDeathServicesRecorderDetail::Line("RecordDeathNotice", notice.character, notice.rowId));
}
inline void RecordingChrDeathServices::SendDeathNotice(const ChrDeathNotice& notice) {
    // The line holds just the row id and the source, so the whole notice is copied for tests that
    // need other fields, such as the suppression flags. A later notice overwrites it.
    sent = notice;
    calls.push_back(ChrDeathServicesRecorderDetail::Line("SendDeathNotice", notice.character, notice.rowId,
                                                         notice.source));
}
inline void RecordingChrDeathServices::OnlineDeathCall(CharacterCtrl* character) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("OnlineDeathCall", character));
}
inline bool RecordingChrDeathServices::PollNetworkDeath(CharacterCtrl* character, DeathRequest* request) {
    (void)character;
    // The request is not written when nothing waits.
    if (!networkDeathWaiting) return false;
    // Hands the request out once; otherwise each later poll would report the same death again.
    networkDeathWaiting = false;
    *request = networkDeath;
    return true;
}
inline void RecordingChrDeathServices::SetPhantomState2(CharacterCtrl* player) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("SetPhantomState2", player));
}
inline zk_int32 RecordingChrDeathServices::TeamRelation(const CharacterCtrl* a,
                                                        const CharacterCtrl* b) const {
    (void)a;
    (void)b;
    return teamRelation;
}
inline void RecordingChrDeathServices::StartPlayerDeath() {
    // This service takes no character, so the line carries a null pointer to keep the common
    // layout.
    calls.push_back(ChrDeathServicesRecorderDetail::Line("StartPlayerDeath", nullptr));
}
inline void RecordingChrDeathServices::SetDeathMask(CharacterCtrl* character, zk_int32 bit) {
    // The first number is the mask bit taken from the row.
    calls.push_back(ChrDeathServicesRecorderDetail::Line("SetDeathMask", character, bit));
}
inline void RecordingChrDeathServices::AddSpEffect(CharacterCtrl* character, zk_int32 effectId) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("AddSpEffect", character, effectId));
}
inline void RecordingChrDeathServices::StartFullBodySfx(CharacterCtrl* character, zk_int32 effectId,
                                                        zk_int32 group) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("StartFullBodySfx", character, effectId, group));
}
inline void RecordingChrDeathServices::StopFullBodySfx(CharacterCtrl* character, zk_int32 group) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("StopFullBodySfx", character, group));
}
inline void RecordingChrDeathServices::PlaySound(CharacterCtrl* character, zk_int32 soundId, bool fromBank,
                                                 const Vector4& position) {
    (void)position;
    // The first number is the sound id, the second is 1 for a sound from the bank and 0 otherwise;
    // the position is dropped.
    calls.push_back(ChrDeathServicesRecorderDetail::Line("PlaySound", character, soundId, fromBank));
}
inline void RecordingChrDeathServices::FadeModel(CharacterCtrl* character, zk_float32 duration,
                                                 zk_int32 direction) {
    // Lines hold whole numbers only, so seconds are written as milliseconds: 0.5 s becomes 500.
    // Any fraction of a millisecond is cut off.
    calls.push_back(ChrDeathServicesRecorderDetail::Line(
        "FadeModel", character, static_cast<zk_int32>(duration * 1000.0f), direction));
}
inline void RecordingChrDeathServices::ClearLightByte(CharacterCtrl* character) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("ClearLightByte", character));
}
inline void RecordingChrDeathServices::RestoreKillerHp(CharacterCtrl* killer, zk_int32 amount) {
    // The amount is logged as passed; the killer's hit points do not change.
    calls.push_back(ChrDeathServicesRecorderDetail::Line("RestoreKillerHp", killer, amount));
}
inline void RecordingChrDeathServices::PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b) {
    calls.push_back(ChrDeathServicesRecorderDetail::Line("PlayKillerEffects", killer, a, b));
}
