// Small services the multiplay flows, the summon manager and the server features share: the
// network parameter reads, the per-type parameter reads, forwards to the online service manager
// and to the game, member id texts and the login's random letters.
//
// The session layer does not see the game's characters, effects, rumble or event results: the
// game installs an INetMultiplayGame; without one every query answers its default and every
// forward does nothing. Main thread only; every call is O(1) unless it says otherwise.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

class CharacterCtrl;
class INetSvrJob;
class XorShiftRandom;
namespace ZKJT {
class JTPlayerDataHandle;
}
namespace ZKIO {
class ZKEndianInputStreamReader;
}

// What the multiplay services ask of the game.
class INetMultiplayGame {
public:
    virtual ~INetMultiplayGame() = default;
    // The multiplay parameter row of the type id the character manager holds (empty: none).
    virtual NetParamRow GetMultiplayTypeParamRow(zk_int32 type) {
        (void)type;
        return NetParamRow();
    }
    virtual void StartRumble(zk_int32 rumbleId, zk_float32 strength) { (void)rumbleId, (void)strength; }
    // The event result manager's report of a multiplay result (kept in its list of recent ones).
    virtual void ReportPhantom(zk_int32 type, zk_int32 flag, const zk_wchar* idText, const zk_wchar* name) {
        (void)type, (void)flag, (void)idText, (void)name;
    }
    // The local character and the other member's character of the network context (null: none).
    virtual CharacterCtrl* GetLocalCharacter() { return nullptr; }
    virtual CharacterCtrl* GetContextOtherCharacter() { return nullptr; }
    // The character of the player table's entry of a network id (null: none).
    virtual CharacterCtrl* GetCharacterOfNetworkId(zk_int32 networkId) {
        (void)networkId;
        return nullptr;
    }
    virtual void SendCharacterEvent(CharacterCtrl* from, CharacterCtrl* to, zk_int32 eventId) {
        (void)from, (void)to, (void)eventId;
    }
    virtual bool HasEffect(CharacterCtrl* character, zk_int32 effectId) {
        (void)character, (void)effectId;
        return false;
    }
    virtual void ApplyEffect(CharacterCtrl* character, zk_int32 effectId) { (void)character, (void)effectId; }
    // The character's kind (-1: unknown).
    virtual zk_int32 GetCharacterKind(CharacterCtrl* character) {
        (void)character;
        return -1;
    }
};

// A member's id text: 16 narrow characters and a terminator.
struct MemberIdText {
    static constexpr zk_size_t kLength = 16;
    char text[kLength + 1] = {};
};

namespace NetMultiplayUtil {

// Not owned; null: the defaults.
void SetGame(INetMultiplayGame* game);
INetMultiplayGame& Game();

// ---- The current network row (defaults without the registry or the parameters).
zk_float32 GetHostJoinTimeout();   // 0
zk_int32 GetHostSetupWait();       // 5
zk_int32 GetGuestMessageTime();    // 5
zk_int32 GetMemberWait();          // 30
// The type's duration (float at 36 of its multiplay parameter row) times 1, or, scaled, the
// network row's multiplier of the type; -1 without the row (or the multiplier).
zk_float32 GetTypeDuration(zk_int32 type, bool scaled);

// ---- The type's multiplay parameter row.
// Row byte 20: 0 → 1, 1 → 2, 2 → 4, 3 → 5, else 3; 3 without a row.
zk_int32 GetTypeKindClass(zk_int32 type);
// Bytes 44, 46, 45 for classes 1, 2, 3; class 4 → 2; default 1.
zk_int32 GetTypeReturnAnswer(zk_int32 type, zk_int32 kindClass);
// Bytes 48, 50, 49 for classes 1, 2, 3; default 0.
zk_int32 GetTypeSecondAnswer(zk_int32 type, zk_int32 kindClass);
bool GetTypeFlag54(zk_int32 type);
bool GetTypeFlag53(zk_int32 type);

// ---- Forwards to the online service manager (nothing without it).
void MarkPlayerStatusChanged(zk_int32 item);
void RequestStatusUpload();
// The runner takes the sequence as job (16, number); without a runner it is destroyed.
void QueueServerSequence(zk_int32 number, INetSvrJob* sequence);
void RegisterPlayedWithPlaceholder(const ZKJT::JTPlayerDataHandle& member);
inline constexpr const char16_t* kPlayedWithComment = u"コメント文は未実装です";

// ---- Forwards to the game.
void ReportMultiplayResult(zk_int32 type, zk_int32 flag, const zk_wchar* idText, const zk_wchar* name);
inline constexpr zk_int32 kArrivalRumbleId = 22010000;
void StartArrivalRumble();
// One type has category 7 and the other category 4 or 5.
bool IsHostilePair(zk_int32 type, zk_int32 otherType);
inline constexpr zk_int32 kHostileArrivalOwnEvent = 290001020;
inline constexpr zk_int32 kHostileArrivalOtherEvent = 290001010;
void NotifyHostileArrival(zk_int32 ownType, zk_int32 otherType);
inline constexpr zk_int32 kMarkEffectId = 62170010;
inline constexpr zk_int32 kMarkSourceEffectId = 62170000;
inline constexpr zk_int32 kMarkSourceNetworkId = 0x7F00;
void ApplyMarkEffect(CharacterCtrl* character);
// False for items 62060000 and 62050000 while the join flow's phase group is 1.
bool MayUseItem(zk_int32 itemId);
bool IsBasicMultiplayType(zk_int32 type);
// Table by reason 0-8: 1, 1, 1, 0, 1, 1, 1, 1, 2; 0 outside.
zk_int32 LeaveWithErrorForReason(zk_int32 reason);

// ---- Member id texts.
// The id cut to 16 narrow characters (each unit's low byte) and terminated; null: empty.
MemberIdText MakeMemberIdText(const zk_wchar* id);
// 1 when equal up to the terminator (within the 17 bytes), else 0.
zk_int32 CompareMemberIdText(const MemberIdText& a, const MemberIdText& b);
// 16 bytes from the stream (false when it has fewer; the text is then empty) or from a buffer;
// the 17th byte becomes 0.
bool ReadMemberIdText(ZKIO::ZKEndianInputStreamReader& stream, MemberIdText& out);
void CopyMemberIdText(MemberIdText& out, const zk_uint8* source16);
void ClearMemberIdText(MemberIdText& out);

// ---- The login's random letters: 16 letters 'A' + (x mod 26) over the generator's next
// outputs, then a terminator. The first form draws from the running game's generator (through
// the session hooks; 'A' for each draw without one).
void RandomLetters16(char (&out)[17]);
void RandomLetters16(XorShiftRandom& random, char (&out)[17]);

}  // namespace NetMultiplayUtil
