/*
 * Gathers the small look-ups and forwards that the multiplay flows share. Per-type answers come
 * from the parameter row the installed game returns, while category tests use the constant type
 * table. Calls to the online service look up the server manager each time and tolerate its
 * absence. The installed game pointer is the one piece of state kept here, so SetGame has to run
 * before answers other than the defaults can be expected.
 */
#include "Title/Source/Network/Session/NetMultiplayUtil.h"

#include <cstring>

#include "ApplicationLibrary/Tessaline2/Source/JTPlayerData.h"
#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "ClassLibrary/IO/ZKEndianInputStreamReader.h"
#include "Title/Source/Network/Server/NetSvrJob.h"
#include "Title/Source/Network/Server/NetSvrJobRunner.h"
#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetSessionGameHooks.h"

namespace NetMultiplayUtilDetail {

// An instance of the plain interface, whose methods answer defaults and do nothing. Game() falls
// back to it, so callers can use the reference without a null test.
INetMultiplayGame g_noGame;
INetMultiplayGame* g_game = nullptr;

// Byte offsets of a type's multiplay parameter row.
constexpr zk_size_t kDurationOffset = 36;
constexpr zk_size_t kKindOffset = 20;
constexpr zk_size_t kFlag53Offset = 53;
constexpr zk_size_t kFlag54Offset = 54;
// The owner number the server features' runner keeps the multiplay sequences under.
constexpr zk_int32 kSequenceOwner = 16;

// The row is fetched anew on each call, so nothing cached here goes stale when the game or its
// parameters change.
NetParamRow TypeRow(zk_int32 type) { return NetMultiplayUtil::Game().GetMultiplayTypeParamRow(type); }

// The row byte of a kind class 1-3 (first, second, third offset), or -1 outside them.
zk_int32 ClassOffset(zk_int32 kindClass, zk_int32 first, zk_int32 second, zk_int32 third) {
    // Callers pass the offsets in class order, not byte order: with 44, 46, 45, class 2 reads byte
    // 46 and class 3 reads byte 45.
    switch (kindClass) {
        case 1:
            return first;
        case 2:
            return second;
        case 3:
            return third;
        default:
            return -1;
    }
}

}  // namespace NetMultiplayUtilDetail

namespace NetMultiplayUtil {

void SetGame(INetMultiplayGame* game) { NetMultiplayUtilDetail::g_game = game; }

INetMultiplayGame& Game() {
    return NetMultiplayUtilDetail::g_game != nullptr ? *NetMultiplayUtilDetail::g_game
                                                     : NetMultiplayUtilDetail::g_noGame;
}

zk_float32 GetHostJoinTimeout() { return NetParamContainer::ReadHostJoinTimeout(NetGetParamContainer()); }
zk_int32 GetHostSetupWait() { return NetParamContainer::ReadHostSetupWait(NetGetParamContainer()); }
zk_int32 GetGuestMessageTime() { return NetParamContainer::ReadGuestMessageTime(NetGetParamContainer()); }
zk_int32 GetMemberWait() { return NetParamContainer::ReadMemberWait(NetGetParamContainer()); }

zk_float32 GetTypeDuration(zk_int32 type, bool scaled) {
    const NetParamRow row = NetMultiplayUtilDetail::TypeRow(type);
    // Testing the row first keeps a missing duration (-1) apart from a stored 0. A stored 600 with
    // a multiplier of 1.5 gives 900; unscaled it stays 600 and the network row is not consulted.
    if (!row.Holds(NetMultiplayUtilDetail::kDurationOffset, 4)) return -1.0f;
    zk_float32 multiplier = 1.0f;
    if (scaled && !NetParamContainer::ReadTimeMultiplier(NetGetParamContainer(), type, &multiplier)) return -1.0f;
    return row.F32(NetMultiplayUtilDetail::kDurationOffset, 0.0f) * multiplier;
}

zk_int32 GetTypeKindClass(zk_int32 type) {
    const NetParamRow row = NetMultiplayUtilDetail::TypeRow(type);
    // Without this test the read below would fall back to 0 and a missing row would answer class 1
    // instead of 3.
    if (!row.Holds(NetMultiplayUtilDetail::kKindOffset, 1)) return 3;
    switch (row.U8(NetMultiplayUtilDetail::kKindOffset, 0)) {
        case 0:
            return 1;
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 5;
        default:
            return 3;
    }
}

zk_int32 GetTypeReturnAnswer(zk_int32 type, zk_int32 kindClass) {
    // Class 4 has no row byte, so it is answered before ClassOffset, which would return -1 for it
    // and lead to 1.
    if (kindClass == 4) return 2;
    const zk_int32 offset = NetMultiplayUtilDetail::ClassOffset(kindClass, 44, 46, 45);
    if (offset < 0) return 1;
    return NetMultiplayUtilDetail::TypeRow(type).U8(static_cast<zk_size_t>(offset), 1);
}

zk_int32 GetTypeSecondAnswer(zk_int32 type, zk_int32 kindClass) {
    const zk_int32 offset = NetMultiplayUtilDetail::ClassOffset(kindClass, 48, 50, 49);
    if (offset < 0) return 0;
    return NetMultiplayUtilDetail::TypeRow(type).U8(static_cast<zk_size_t>(offset), 0);
}

bool GetTypeFlag54(zk_int32 type) {
    return NetMultiplayUtilDetail::TypeRow(type).U8(NetMultiplayUtilDetail::kFlag54Offset, 0) != 0;
}

bool GetTypeFlag53(zk_int32 type) {
    return NetMultiplayUtilDetail::TypeRow(type).U8(NetMultiplayUtilDetail::kFlag53Offset, 0) != 0;
}

void MarkPlayerStatusChanged(zk_int32 item) {
    if (NetSvrManager* server = NetGetSvrManager()) server->MarkPlayerStatusChanged(item);
}

void RequestStatusUpload() {
    if (NetSvrManager* server = NetGetSvrManager()) server->RequestPlayerStatusUpload();
}

// The caller gives the sequence up in either case: it goes to the runner, or is destroyed here
// when there is no server manager or no runner. The pointer must not be used after the call.
void QueueServerSequence(zk_int32 number, INetSvrJob* sequence) {
    NetSvrManager* server = NetGetSvrManager();
    NetSvrJobRunner* runner = server != nullptr ? server->GetJobRunner() : nullptr;
    if (runner == nullptr) {
        DestroyJob(sequence);
        return;
    }
    runner->AddJob(NetMultiplayUtilDetail::kSequenceOwner, number, 0, sequence);
}

void RegisterPlayedWithPlaceholder(const ZKJT::JTPlayerDataHandle& member) {
    // The platform's played-with list takes no comment here; the placeholder comment stays with
    // the call for the day it does.
    if (member.IsValid()) ZKJT::RegisterPlayedWith(member);
}

void ReportMultiplayResult(zk_int32 type, zk_int32 flag, const zk_wchar* idText, const zk_wchar* name) {
    Game().ReportPhantom(type, flag, idText, name);
}

void StartArrivalRumble() { Game().StartRumble(kArrivalRumbleId, 1.0f); }

// The order of the two types does not matter. Type 5 has category 7 and type 8 category 4, so (5,
// 8) and (8, 5) are hostile, while (7, 9), categories 4 and 5, is not. A type outside the table
// has category -1 and matches nothing.
bool IsHostilePair(zk_int32 type, zk_int32 otherType) {
    const zk_int32 a = NetMultiplayTypeTable::Category(type);
    const zk_int32 b = NetMultiplayTypeTable::Category(otherType);
    return (a == 7 && (b == 4 || b == 5)) || (b == 7 && (a == 4 || a == 5));
}

void NotifyHostileArrival(zk_int32 ownType, zk_int32 otherType) {
    if (!IsHostilePair(ownType, otherType)) return;
    INetMultiplayGame& game = Game();
    CharacterCtrl* local = game.GetLocalCharacter();
    CharacterCtrl* other = game.GetContextOtherCharacter();
    if (local == nullptr || other == nullptr || local == other) return;
    // The pair test has passed, so exactly one side has category 7 and this check tells which. The
    // local character is the sender either way: own type 5 against 8 sends 290001020, own type 8
    // against 5 sends 290001010.
    const zk_int32 eventId =
        NetMultiplayTypeTable::Category(ownType) == 7 ? kHostileArrivalOwnEvent : kHostileArrivalOtherEvent;
    game.SendCharacterEvent(local, other, eventId);
}

// A character that already has the effect is skipped, so repeated calls do not apply it again. The
// source is looked up by its fixed network id on each call and must itself carry the source effect
// at that time.
void ApplyMarkEffect(CharacterCtrl* character) {
    INetMultiplayGame& game = Game();
    if (character == nullptr || game.HasEffect(character, kMarkEffectId)) return;
    CharacterCtrl* source = game.GetCharacterOfNetworkId(kMarkSourceNetworkId);
    if (source == nullptr || !game.HasEffect(source, kMarkSourceEffectId)) return;
    const zk_int32 kind = game.GetCharacterKind(character);
    // Kind 12 is left out between the accepted 11 and 13, and the unknown kind -1 fails too.
    if ((kind >= 5 && kind <= 11) || kind == 13) game.ApplyEffect(character, kMarkEffectId);
}

// These two ids are the non-zero item ids of the multiplay type table. Other items pass without
// asking the summon manager, and a missing manager blocks nothing.
bool MayUseItem(zk_int32 itemId) {
    if (itemId != 62060000 && itemId != 62050000) return true;
    NetSummonManager* summons = NetGetSummonManager();
    return summons == nullptr || summons->GetJoinPhaseGroup() != 1;
}

bool IsBasicMultiplayType(zk_int32 type) { return type >= 0 && type <= 5; }

// The bounds test precedes the index, so a negative reason or one of 9 and above answers 0, the
// same as reason 3.
zk_int32 LeaveWithErrorForReason(zk_int32 reason) {
    static constexpr zk_int32 kTable[9] = {1, 1, 1, 0, 1, 1, 1, 1, 2};
    return reason >= 0 && reason < 9 ? kTable[reason] : 0;
}

// The text starts zeroed and at most 16 characters are written, so the terminator is already in
// place. The low byte alone is kept: unit 0x0141 becomes 0x41, 'A', so different wide ids can give
// equal texts.
MemberIdText MakeMemberIdText(const zk_wchar* id) {
    MemberIdText out;
    if (id == nullptr) return out;
    for (zk_size_t i = 0; i < MemberIdText::kLength && id[i] != 0; ++i) out.text[i] = static_cast<char>(id[i] & 0xFF);
    return out;
}

// The result is a yes or no, the reverse of strncmp's zero for equal, and gives no order for
// sorting.
zk_int32 CompareMemberIdText(const MemberIdText& a, const MemberIdText& b) {
    return std::strncmp(a.text, b.text, sizeof a.text) == 0 ? 1 : 0;
}

bool ReadMemberIdText(ZKIO::ZKEndianInputStreamReader& stream, MemberIdText& out) {
    const zk_int32 read = stream.Read(out.text, MemberIdText::kLength);
    out.text[MemberIdText::kLength] = 0;
    if (read != static_cast<zk_int32>(MemberIdText::kLength)) {
        ClearMemberIdText(out);
        return false;
    }
    return true;
}

// The source must have 16 readable bytes, since the copy does not stop at a zero. A zero among
// them still ends the text for comparisons.
void CopyMemberIdText(MemberIdText& out, const zk_uint8* source16) {
    if (source16 == nullptr) {
        ClearMemberIdText(out);
        return;
    }
    std::memcpy(out.text, source16, MemberIdText::kLength);
    out.text[MemberIdText::kLength] = 0;
}

// Emptying the first byte is enough because comparison stops at the terminator; the old characters
// behind it remain in the buffer.
void ClearMemberIdText(MemberIdText& out) { out.text[0] = 0; }

// Takes exactly 16 outputs, so equal generator states give equal letters. An output of 27 leaves
// remainder 1 and becomes 'B'.
void RandomLetters16(XorShiftRandom& random, char (&out)[17]) {
    for (zk_size_t i = 0; i < 16; ++i) out[i] = static_cast<char>('A' + random.Next() % 26u);
    out[16] = 0;
}

void RandomLetters16(char (&out)[17]) {
    for (zk_size_t i = 0; i < 16; ++i) {
        // Reset on each pass, so a hook that leaves the value untouched yields 'A' and not a
        // repeat of the previous draw.
        zk_uint32 value = 0;
        NetSessionGameRandom(value);
        out[i] = static_cast<char>('A' + value % 26u);
    }
    out[16] = 0;
}

}  // namespace NetMultiplayUtil
