/*
 * Answers the NPC phantom manager's questions about a phantom named by its generator's entity
 * handle. The handle is resolved anew on each call, first to the generator and then to the
 * character it spawned, so nothing here holds a pointer that could outlive either. State and type
 * queries read those two objects, while notices, rumble, mark effects and results are passed on to
 * NetNotices and NetMultiplayUtil. A handle that no longer resolves gives false, null,
 * kNoCharacter or an empty name.
 */
#include "Title/Source/Game/Online/NetNpcPhantomGameLink.h"

#include <string>

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorCtrl.h"
#include "Title/Source/Game/EnemyGenerator/EnemyGeneratorState.h"
#include "Title/Source/Game/Online/NetGameLinkStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Network/Session/NetMultiplayNotices.h"
#include "Title/Source/Network/Session/NetMultiplayUtil.h"

namespace NetNpcPhantomGameLinkDetail {

// The kind is checked before the entry is read, so a handle of another kind of entity gives null
// and is not looked up as a generator.
EnemyGeneratorCtrl* GeneratorOf(zk_uint32 handle) {
    const GameEntityHandle entity(handle);
    return entity.GetKind() == kGameEntityHandleGenerator ? entity.GetGeneratorEntry() : nullptr;
}

CharacterCtrl* CharacterOf(zk_uint32 handle) {
    // Only generator handles are accepted, so a character's own handle gives null here. A
    // generator with no spawned character gives null too, which means a null result does not prove
    // that the generator is gone.
    if (GeneratorOf(handle) == nullptr) return nullptr;
    CharacterCtrlBase* base = GameEntityHandle(handle).GetGeneratedCharacter().GetCharacter();
    return base != nullptr ? CharacterCtrl::CastFrom(static_cast<GameEntity*>(base)) : nullptr;
}

// The phantom's display name as the notices write it (empty without a character or a front end).
std::u16string NameOf(zk_uint32 handle) {
    std::u16string name;
    INetNoticeFrontEnd* frontEnd = NetNotices::GetFrontEnd();
    // The character must be checked before the front end is asked: NetNoticeFrontEndLink answers a
    // null character with the local player's name, which would then be shown as the phantom's.
    if (CharacterCtrl* character = CharacterOf(handle))
        if (frontEnd != nullptr) frontEnd->GetCharacterDisplayName(character, name);
    return name;
}

}  // namespace NetNpcPhantomGameLinkDetail

NetNpcPhantomGameLink& NetNpcPhantomGameLink::Instance() {
    static NetNpcPhantomGameLink link;
    return link;
}

bool NetNpcPhantomGameLink::IsGameMultiplayFlag() {
    NetBasicManagerGame* game = NetGetBasicManagerGame();
    // Without the game's side of the basic manager the flag reads as false.
    return game != nullptr && game->GetGameMultiplayFlag();
}

// The character manager keeps no state value the announcement would wait for.
zk_int32 NetNpcPhantomGameLink::GetCharacterManagerState() { return 0; }

bool NetNpcPhantomGameLink::ResolveGenerator(zk_uint32 handle, zk_uint8* type) {
    const EnemyGeneratorCtrl* generator = NetNpcPhantomGameLinkDetail::GeneratorOf(handle);
    if (generator == nullptr) return false;
    // The generator's mode flags serve as the multiplay type. A caller that only wants to know
    // whether the handle resolves can pass null, and on a false answer the type is left as it was.
    if (type != nullptr) *type = generator->GetModeFlags();
    return true;
}

// A generator that has not reached its zone, or has left it, no longer holds its phantom.
bool NetNpcPhantomGameLink::IsGeneratorActive(zk_uint32 handle) {
    const EnemyGeneratorCtrl* generator = NetNpcPhantomGameLinkDetail::GeneratorOf(handle);
    // The test names the inactive states, so any other state counts as active, including one added
    // to the enum later.
    return generator != nullptr && generator->state != EnemyGeneratorState::Registered &&
           generator->state != EnemyGeneratorState::Dormant && generator->state != EnemyGeneratorState::Leaving;
}

void NetNpcPhantomGameLink::NotifyPhantomPresent(zk_uint32 handle, zk_int32 flag) {
    (void)handle;
    GameCallLog::AddValue("EnemyGenerators", "NotifyPhantomPresent", flag);
}

void NetNpcPhantomGameLink::NotifyPhantomGone(zk_uint32 handle) {
    (void)handle;
    GameCallLog::Add("EnemyGenerators", "NotifyPhantomGone");
}

CharacterCtrl* NetNpcPhantomGameLink::GetCharacter(zk_uint32 handle) {
    return NetNpcPhantomGameLinkDetail::CharacterOf(handle);
}

INetNpcPhantomGame::CharacterState NetNpcPhantomGameLink::GetCharacterState(zk_uint32 handle) {
    const CharacterCtrl* character = NetNpcPhantomGameLinkDetail::CharacterOf(handle);
    // A missing character is reported apart from a dead one, so a phantom that has not spawned yet
    // is not taken for one that was killed.
    if (character == nullptr) return kNoCharacter;
    return character->IsVitalAboveZero() ? kAlive : kDead;
}

bool NetNpcPhantomGameLink::IsPlayerTypeCharacter(zk_uint32 handle) {
    CharacterCtrl* character = NetNpcPhantomGameLinkDetail::CharacterOf(handle);
    // The cast is the test: it gives null for a character that is not a PlayerCtrl.
    return character != nullptr && PlayerCtrl::CastFrom(character) != nullptr;
}

void NetNpcPhantomGameLink::StartVanish(zk_uint32 handle, zk_float32 seconds) {
    (void)seconds;
    if (NetNpcPhantomGameLinkDetail::CharacterOf(handle) != nullptr) GameCallLog::Add("NpcPhantom", "StartVanish");
}

void NetNpcPhantomGameLink::CheckPhantomEffects(zk_uint32 handle) {
    // The mark effect is applied only while the phantom has a character; otherwise the call does
    // nothing.
    if (CharacterCtrl* character = NetNpcPhantomGameLinkDetail::CharacterOf(handle))
        NetMultiplayUtil::ApplyMarkEffect(character);
}

zk_float32 NetNpcPhantomGameLink::GetStayTime(zk_uint8 type) { return NetMultiplayUtil::GetTypeDuration(type, false); }

zk_float32 NetNpcPhantomGameLink::GetTypeLeaveTime(zk_uint8 type) {
    (void)type;
    return 0.0f;
}

void NetNpcPhantomGameLink::ShowMultiplayNotice(zk_int32 number, zk_uint8 type) {
    // The arguments change places here: the type builds the notice key, and the number follows it
    // as a separate value.
    NetNotices::ShowNotice(MultiplayNoticeKey::Plain(type), number);
}

void NetNpcPhantomGameLink::ShowArrivalMessage(zk_uint32 handle, bool host) {
    (void)handle;
    GameCallLog::AddValue("NpcPhantom", "ShowArrivalMessage", host ? 1 : 0);
}

void NetNpcPhantomGameLink::StartArrivalRumble() { NetMultiplayUtil::StartArrivalRumble(); }

void NetNpcPhantomGameLink::ShowNameMessage(zk_int32 messageId, zk_uint32 handle) {
    // The name is a temporary that lives until this call returns, so the pointer must not be kept
    // beyond it. Without a character the message is still requested, with an empty name.
    NetNotices::ShowMessageWithName(messageId, NetNpcPhantomGameLinkDetail::NameOf(handle).c_str());
}

// A non-player phantom has no member id.
void NetNpcPhantomGameLink::ReportMultiplayResult(zk_uint8 type, bool hostile, zk_uint32 handle) {
    // Hostility travels as a flag of 1 or 0. The name is resolved at this moment, so the report
    // has to be made while the phantom's character still exists, or the name goes out empty.
    NetMultiplayUtil::ReportMultiplayResult(type, hostile ? 1 : 0, u"", NetNpcPhantomGameLinkDetail::NameOf(handle).c_str());
}

void NetNpcPhantomGameLink::NotifySummonSignOfPhantom(zk_uint8 type, zk_int32 value) {
    (void)value;
    GameCallLog::AddValue("NpcPhantom", "NotifySummonSignOfPhantom", type);
}
