/*
 * Stands in for the death services by writing calls down as text lines instead of acting on the
 * game. Line builds each entry, the recording methods append it to the shared call list, and
 * Called and Count search that list by service name. Queries answer from fields set beforehand and
 * mostly leave no entry. The installed-services pointer starts at a built-in recorder. The
 * accessor pair at global scope has the same names as the one in ChrDeathServices.cpp, so one
 * program can link only one of the two.
 */
#include "Title/Source/Game/Character/Damage/ChrDeathStandIns.h"

#include <cstdio>

namespace ChrDeathStandInsDetail {
// Count relies on this layout: the service name, one space, then the pointer and two numbers.
// Unused numbers stay 0, so SetDeathMask with bit 3 ends in "3 0".
std::string Line(const char* service, const void* p, zk_int32 a = 0, zk_int32 b = 0) {
    char text[128];
    // snprintf cuts a longer text to the 128-byte buffer and still terminates it.
    std::snprintf(text, sizeof(text), "%s %p %d %d", service, p, a, b);
    return text;
}
// Built on first use and kept until the program ends, so its recorded calls pile up across uses
// unless they are cleared.
RecordingChrDeathServices& Fallback() {
    static RecordingChrDeathServices fallback;
    return fallback;
}
// Returns the pointer by reference so that SetChrDeathServices can replace it in place.
ChrDeathServices*& Current() {
    static ChrDeathServices* current = &Fallback();
    return current;
}
}  // namespace ChrDeathStandInsDetail

ChrDeathServices& GetChrDeathServices() {
    return *ChrDeathStandInsDetail::Current();
}

void SetChrDeathServices(ChrDeathServices* services) {
    // Only the pointer is kept, so an installed object must outlive its use here. Null goes back
    // to the same fallback object, earlier calls included.
    ChrDeathStandInsDetail::Current() = services != nullptr ? services : &ChrDeathStandInsDetail::Fallback();
}

bool RecordingChrDeathServices::Called(const char* service) const {
    return Count(service) > 0;
}

zk_int32 RecordingChrDeathServices::Count(const char* service) const {
    // The trailing space makes the whole name match: after a NotifyGeneratorDeath call, counting
    // "NotifyGenerator" still gives 0.
    const std::string prefix = std::string(service) + " ";
    zk_int32 n = 0;
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

bool RecordingChrDeathServices::GetGeneratorEntryFlags(const CharacterCtrl* character,
                                                       zk_uint32* flags) const {
    (void)character;
    // Without an entry the caller's flags stay untouched; with one, the pointer is written
    // unchecked and must not be null.
    if (!hasGeneratorEntry) return false;
    *flags = generatorEntryFlags;
    return true;
}

void RecordingChrDeathServices::NotifyGeneratorDeath(CharacterCtrl* character, bool dropBody,
                                                     zk_int32 deathKind, bool willReward, bool willEnd) {
    // The three bools share the last number: 4 for dropBody, 2 for willReward, 1 for willEnd. A
    // death that will reward and end but keeps the body records 3.
    calls.push_back(
        ChrDeathStandInsDetail::Line("NotifyGeneratorDeath", character, deathKind,
                                     (dropBody ? 4 : 0) | (willReward ? 2 : 0) | (willEnd ? 1 : 0)));
}
void RecordingChrDeathServices::DropItemLot(CharacterCtrl* character) {
    calls.push_back(ChrDeathStandInsDetail::Line("DropItemLot", character));
}
void RecordingChrDeathServices::NotifyDeadEnd(CharacterCtrl* character) {
    calls.push_back(ChrDeathStandInsDetail::Line("NotifyDeadEnd", character));
}
void RecordingChrDeathServices::NotifyGeneratorReward(CharacterCtrl* character) {
    calls.push_back(ChrDeathStandInsDetail::Line("NotifyGeneratorReward", character));
}
void RecordingChrDeathServices::HandBodyToGenerator(CharacterCtrl* character, bool respawnable,
                                                    bool special) {
    calls.push_back(ChrDeathStandInsDetail::Line("HandBodyToGenerator", character, respawnable, special));
}
void RecordingChrDeathServices::NotifyEventDeath(CharacterCtrl* character, const GameEntityHandle& killer) {
    // The killer is recorded as its handle word in signed form, not as a pointer.
    calls.push_back(
        ChrDeathStandInsDetail::Line("NotifyEventDeath", character, static_cast<zk_int32>(killer.GetWord())));
}
GameEntity* RecordingChrDeathServices::FindNearestEventPoint(const Vector4& position) {
    (void)position;
    // The pointer in this entry is the point about to be returned, which may be null, not a
    // character.
    calls.push_back(ChrDeathStandInsDetail::Line("FindNearestEventPoint", nearestPoint));
    return nearestPoint;
}
void RecordingChrDeathServices::RecordDeathNotice(const ChrDeathNotice& notice) {
    calls.push_back(ChrDeathStandInsDetail::Line("RecordDeathNotice", notice.character, notice.rowId));
}
void RecordingChrDeathServices::SendDeathNotice(const ChrDeathNotice& notice) {
    // Unlike the RecordDeathNotice entry, this one also carries the source as its second number.
    calls.push_back(
        ChrDeathStandInsDetail::Line("SendDeathNotice", notice.character, notice.rowId, notice.source));
}
void RecordingChrDeathServices::OnlineDeathCall(CharacterCtrl* character) {
    calls.push_back(ChrDeathStandInsDetail::Line("OnlineDeathCall", character));
}
bool RecordingChrDeathServices::PollNetworkDeath(CharacterCtrl* character, DeathRequest* request) {
    (void)character;
    // Hands the prepared request out once: the flag drops on delivery, so a second poll returns
    // false and leaves the request alone until the flag is raised again. Polls add no entry.
    if (!networkDeathWaiting) return false;
    networkDeathWaiting = false;
    *request = networkDeath;
    return true;
}
void RecordingChrDeathServices::SetPhantomState2(CharacterCtrl* player) {
    calls.push_back(ChrDeathStandInsDetail::Line("SetPhantomState2", player));
}
zk_int32 RecordingChrDeathServices::TeamRelation(const CharacterCtrl* a, const CharacterCtrl* b) const {
    (void)a;
    (void)b;
    // One preset answer serves every pair of characters, whichever order they come in.
    return teamRelation;
}
void RecordingChrDeathServices::StartPlayerDeath() {
    calls.push_back(ChrDeathStandInsDetail::Line("StartPlayerDeath", nullptr));
}
void RecordingChrDeathServices::SetDeathMask(CharacterCtrl* character, zk_int32 bit) {
    calls.push_back(ChrDeathStandInsDetail::Line("SetDeathMask", character, bit));
}
void RecordingChrDeathServices::AddSpEffect(CharacterCtrl* character, zk_int32 effectId) {
    calls.push_back(ChrDeathStandInsDetail::Line("AddSpEffect", character, effectId));
}
void RecordingChrDeathServices::StartFullBodySfx(CharacterCtrl* character, zk_int32 effectId,
                                                 zk_int32 group) {
    calls.push_back(ChrDeathStandInsDetail::Line("StartFullBodySfx", character, effectId, group));
}
void RecordingChrDeathServices::StopFullBodySfx(CharacterCtrl* character, zk_int32 group) {
    calls.push_back(ChrDeathStandInsDetail::Line("StopFullBodySfx", character, group));
}
void RecordingChrDeathServices::PlaySound(CharacterCtrl* character, zk_int32 soundId, bool fromBank,
                                          const Vector4& position) {
    (void)position;
    calls.push_back(ChrDeathStandInsDetail::Line("PlaySound", character, soundId, fromBank));
}
void RecordingChrDeathServices::FadeModel(CharacterCtrl* character, zk_float32 duration, zk_int32 direction) {
    // Entries hold whole numbers, so the duration is stored in thousandths with the rest cut off:
    // 1.5 becomes 1500.
    calls.push_back(ChrDeathStandInsDetail::Line("FadeModel", character,
                                                 static_cast<zk_int32>(duration * 1000.0f), direction));
}
void RecordingChrDeathServices::ClearLightByte(CharacterCtrl* character) {
    calls.push_back(ChrDeathStandInsDetail::Line("ClearLightByte", character));
}
void RecordingChrDeathServices::RestoreKillerHp(CharacterCtrl* killer, zk_int32 amount) {
    calls.push_back(ChrDeathStandInsDetail::Line("RestoreKillerHp", killer, amount));
}
void RecordingChrDeathServices::PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b) {
    calls.push_back(ChrDeathStandInsDetail::Line("PlayKillerEffects", killer, a, b));
}
