// The AI's small reads of its character's state for its scripts: the body and state flags and
// words, the gauge, special-effect and brightness tests, the talk partner, the online sign calls,
// the group size, and the relation and special-item tests of its search target.
#include "Title/Source/Game/Character/Ai/ChrAi.h"

#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Ai/ChrAiRequestFlags.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Game/Character/Status/ChrGaugeRecord.h"
#include "Title/Source/Game/Character/Status/ChrMapLocationState.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Talk/EventTalkManager.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Server/NetSvrManager.h"

namespace ChrAiStateQueriesDetail {

// Index into the raw row bytes that comParam points at, so it moves with the row's layout.
constexpr zk_size_t kRowByte55 = 55;
// The request of input 23, which hides motion word B9 and stands for B10.
constexpr zk_uint32 kInput23Request = 0x20000000u;
// Motion words B9 and B10 (the ninth and tenth after the hand-tilt word).
constexpr zk_int32 kMotionWordB9 = 8;
constexpr zk_int32 kMotionWordB10 = 9;
// A damage node that is active, in transition and the transition's source at once is leaving.
constexpr zk_uint8 kDamageNodeLeaving = kNodeStateActive | kNodeStateInTransition | kNodeStateTransitionSource;
// The held-items test's bit in S9 for a character without equipment data.
constexpr zk_uint32 kSpecialWithoutEquipment = 0x40000u;
// Exclusive bound: a group of two members is still small, one of three is not.
constexpr zk_int32 kSmallGroup = 3;

// Null stands both for no character and for a character without the record, so callers need a
// single test.
const ChrMotionStateRecord* Motion(const CharacterCtrl* character) {
    return character != nullptr ? character->GetMotionStateRecord() : nullptr;
}

const ChrStatusRecord* Status(const CharacterCtrl* character) {
    return character != nullptr ? character->GetStatusRecord() : nullptr;
}

// A missing character or record reads as an inactive node, which lets callers chain several slots
// without checks of their own.
bool NodeActive(const CharacterCtrl* character, zk_int32 slot) {
    const ChrMotionStateRecord* motion = Motion(character);
    return motion != nullptr && ChrMotionStateRecord::IsActive(motion->GetNodeState(slot));
}

bool StatusFlag(const CharacterCtrl* character, ChrStatusFlag flag) {
    const ChrStatusRecord* status = Status(character);
    return status != nullptr && status->GetStatusFlag(flag);
}

// The result can be used without a null test: a character without an entry gets one shared,
// default-built set whose values are zero. A caller therefore cannot tell "no entry" from "entry
// holding zeros", and the queries that need more certainty test the status record first.
const ChrAiCharacterFacts& Facts(const CharacterCtrl* character) {
    static const ChrAiCharacterFacts none;
    const ChrAiCharacterFacts* facts = ChrAiCharacterFacts::Find(character);
    return facts != nullptr ? *facts : none;
}

// The online service manager while online play is set up; null offline.
NetSvrManager* OnlineServer() { return NetIsOnlineSetUp() ? NetGetSvrManager() : nullptr; }

// Classes are compared rather than types, so each character type that maps to the player-body
// class passes.
bool IsClass2(const CharacterCtrl& character) {
    return ChrType::GetClass(character.GetChrType()) == kChrTypeClassPlayerBody;
}

}  // namespace ChrAiStateQueriesDetail

// Only selector 1 reads the row. Any other selector, or an AI without a row, gives 0, which a
// caller cannot tell from a stored 0.
zk_int32 ChrAi::GetComParamByte55(zk_int32 which) const {
    return which == 1 && comParam != nullptr ? comParam[ChrAiStateQueriesDetail::kRowByte55] : 0;
}

bool ChrAi::IsBodyFlagB4() const { return ChrAiStateQueriesDetail::NodeActive(character, kNodeSlotStartUp); }

// This asks for a settled idle node, not merely an active one as the start-up and jump queries do,
// so the two kinds of test must not be swapped.
bool ChrAi::IsBodyFlagB5() const {
    const ChrMotionStateRecord* motion = ChrAiStateQueriesDetail::Motion(character);
    return motion != nullptr && ChrMotionStateRecord::IsSettled(motion->GetNodeState(kNodeSlotIdle));
}

// One active slot of the four is enough. Without a motion record each test fails and the answer is
// false.
bool ChrAi::IsAnyBodyFlagB6() const {
    using ChrAiStateQueriesDetail::NodeActive;
    return NodeActive(character, kNodeSlotJump) || NodeActive(character, kNodeSlotJumpTakeOff) ||
           NodeActive(character, kNodeSlotJumpLoop) || NodeActive(character, kNodeSlotJumpLoopFirstUpdate);
}

bool ChrAi::HasStateFlag2000() const {
    return ChrAiStateQueriesDetail::StatusFlag(character, ChrStatusFlag::AiSelfQuery77);
}

// Three things must hold at once: the damage latch, the guard-break flag and a damage node that is
// not leaving. The mask is compared with the whole of kDamageNodeLeaving because one or two of its
// bits are not enough: a node that is active and in transition, but is not the transition's
// source, still counts as open.
bool ChrAi::IsStateFlag100Open() const {
    using namespace ChrAiStateQueriesDetail;
    const ChrStatusRecord* status = Status(character);
    const ChrMotionStateRecord* motion = Motion(character);
    return status != nullptr && status->damageLatchByte != 0 && status->GetStatusFlag(ChrStatusFlag::GuardBreak) &&
           motion != nullptr && (motion->GetNodeState(kNodeSlotDamage) & kDamageNodeLeaving) != kDamageNodeLeaving;
}

// The status test is what keeps a null character from answering true, since Facts would hand back
// a zero word for it.
bool ChrAi::IsStateWordS20Clear() const {
    using namespace ChrAiStateQueriesDetail;
    return Status(character) != nullptr && Facts(character).stateWordS20 == 0;
}

// The request bit only hides the word and does not change it, so the word shows again as soon as
// the bit is cleared.
bool ChrAi::IsBodyWordB8Unmasked() const {
    using namespace ChrAiStateQueriesDetail;
    const ChrMotionStateRecord* motion = Motion(character);
    return motion != nullptr && motion->wordsB[kMotionWordB9] != 0 && (requestFlags & kInput23Request) == 0;
}

// The request is tested before the record, so with the bit set this is true even without a motion
// record. The same bit forces the B8 query to false, so one request flips both answers.
bool ChrAi::IsBodyWordB9OrMasked() const {
    using namespace ChrAiStateQueriesDetail;
    const ChrMotionStateRecord* motion = Motion(character);
    return (requestFlags & kInput23Request) != 0 || (motion != nullptr && motion->wordsB[kMotionWordB10] != 0);
}

bool ChrAi::IsBodyWordB10Set() const { return ChrAiStateQueriesDetail::Facts(character).bodyWordB10 != 0; }

// A stored 4 comes back as 5 and a stored 0 as 1, which keeps a stored 0 apart from the 0 returned
// without a status record.
zk_int32 ChrAi::GetStateWordS21PlusOne() const {
    const ChrStatusRecord* status = ChrAiStateQueriesDetail::Status(character);
    return status != nullptr ? status->word16MinusOne + 1 : 0;
}

// Facts set for a character are ignored while it has no status record. The word is returned as
// signed, so one with its top bit set reads as negative.
zk_int32 ChrAi::GetStateWordS22() const {
    using namespace ChrAiStateQueriesDetail;
    return Status(character) != nullptr ? static_cast<zk_int32>(Facts(character).stateWordS22) : 0;
}

bool ChrAi::GetBrightnessFlag() const {
    return character != nullptr && character->GetBrightnessState()->GetBright() != 0;
}

// The index is one-based: 1 asks slot 0, 2 asks slot 1, and zero or less is always false. Without
// a slot table the answer depends on the index alone: false up to kSlotCount, true above it. With
// a table the upper end is not checked here but left to IsSlotIdle.
bool ChrAi::TestGauge(zk_int32 index) const {
    if (index <= 0) return false;
    const FourSlotTable* slots = character != nullptr ? character->GetGaugeSlots() : nullptr;
    if (slots == nullptr) return index > static_cast<zk_int32>(FourSlotTable::kSlotCount);
    return slots->IsSlotIdle(static_cast<zk_uint32>(index - 1));
}

bool ChrAi::HasSpEffect(zk_int32 id) const {
    const ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    return effects != nullptr && effects->HasSpEffect(id);
}

// The 5 is a state number, not an effect id as in HasSpEffect, so it is first turned into the
// index that HasStateAt takes.
bool ChrAi::HasSpEffectState5() const {
    const ChrSpEffectCtrl* effects = character != nullptr ? character->GetSpEffectCtrl() : nullptr;
    return effects != nullptr && effects->HasStateAt(ChrSpEffectCtrl::FindStateIndex(5));
}

bool ChrAi::IsBonfireWordSet() const {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventBonfireManager* bonfires = events != nullptr ? events->GetBonfireManager() : nullptr;
    return bonfires != nullptr && bonfires->GetWord() != 0;
}

// The empty handle is ruled out before the comparison, so having no talk partner can never match
// the character's own handle.
bool ChrAi::IsTalkPartner() const {
    GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    const EventTalkManager* talk = events != nullptr ? events->GetTalkManager() : nullptr;
    if (talk == nullptr || character == nullptr) return false;
    const GameEntityHandle partner = talk->GetPartner();
    return !partner.IsEmpty() && partner == GameEntityHandle::FromCharacter(character);
}

// False means either that online play is not set up or that the server manager refused. Offline
// the wish is not stored, so it does not take effect later by itself.
bool ChrAi::SetSummonSignEnabled(bool on) {
    NetSvrManager* server = ChrAiStateQueriesDetail::OnlineServer();
    return server != nullptr && server->SwitchSummonSign(character, on);
}

bool ChrAi::CanUseOnlineSign() const {
    const NetSvrManager* server = ChrAiStateQueriesDetail::OnlineServer();
    return server != nullptr && server->signAvailable;
}

// The session test counts only when there is a server manager. With one, a false sessionSecondTest
// makes the answer false whatever the size; offline the member count decides alone.
bool ChrAi::IsGroupSmall() const {
    const NetSvrManager* server = ChrAiStateQueriesDetail::OnlineServer();
    if (server != nullptr && !server->sessionSecondTest) return false;
    return groupMember->GetMemberCount() < ChrAiStateQueriesDetail::kSmallGroup;
}

// A player-body character on either side settles the question before any facts are read. Otherwise
// only the target's hostile-to-all byte counts, not that of the AI's own character, and a target
// without facts is unrelated.
bool ChrAi::IsTargetRelated() const {
    using namespace ChrAiStateQueriesDetail;
    const CharacterCtrl* target = CharacterCtrl::CastFrom(GetSearchTargetEntity());
    if (target == nullptr || character == nullptr) return false;
    if (IsClass2(*character) || IsClass2(*target)) return true;
    return Facts(target).hostileToAll != 0;
}

bool ChrAi::IsTargetSpecial(zk_int32 type) const {
    return IsCharacterSpecial(CharacterCtrl::CastFrom(GetSearchTargetEntity()), type);
}

// Without equipment data the S9 bit answers for every type, even one outside 0 to 3. With it, type
// 0 means either item, 1 the first, 2 the second and 3 both: a held value of 2 is true for types 0
// and 2 and false for 1 and 3.
bool ChrAi::IsCharacterSpecial(const CharacterCtrl* target, zk_int32 type) {
    using namespace ChrAiStateQueriesDetail;
    if (target == nullptr) return false;
    if (target->GetEquipData() == nullptr) return (Facts(target).stateFlagsS9 & kSpecialWithoutEquipment) != 0;
    // Dropping the higher bits matters to types 0 and 3, which look at the whole value: a stray
    // bit would make 0 true with no special item and 3 false with both.
    const zk_uint8 held = Facts(target).heldSpecialItems & 0x3u;
    switch (type) {
        case 0:
            return held != 0;
        case 1:
            return (held & 0x1u) != 0;
        case 2:
            return (held & 0x2u) != 0;
        case 3:
            return held == 0x3u;
        default:
            return false;
    }
}
