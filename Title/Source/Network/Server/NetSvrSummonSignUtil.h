// What the summon-sign feature uses for one sign: what each sign kind may do (its summon class,
// with class 6 for the kinds the summon-sign manager cannot use), the covenant substitution of a
// kind, the sign-data blob, the bridge to the world's summon signs, the player notices for every
// outcome, and the steps the manager takes on a sign-list answer. What they need of the game (the
// world's sign controller, the multiplayer layer's summon and session managers, the notice service)
// comes through the installed INetSvrSummonSignGame, whose defaults answer as a game without one.
//
// Contract: main thread only. The tables are O(1); the list steps are O(signs).
#pragma once

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2SignImpl.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrJobResult.h"
#include "Title/Source/Network/Server/NetSvrSignPlacement.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"

class SessionSearchResult;

// A summon sign of the world as the feature reads it; zeroed with valid false once it is gone.
struct NetSvrSummonSignInfo {
    bool valid = false;
    zk_uint32 handle = 0;
    zk_uint32 firstValue = 0;   // the server's sign id
    zk_uint32 secondValue = 0;  // the owner's player id
    NetSvrSignPlacement placement;
    zk_uint32 kind = 0;
    NetSvrPlayerIdentity owner;
    zk_uint8 thirdValue = 0;  // the owner's matching value
    zk_uint8 floorIndex = 0;
};

// A sign the game placed for a non-player character.
struct NetSvrCharacterSignInfo {
    bool valid = false;
    zk_uint32 kind = 0;
    NetSvrSignPlacement placement;
    zk_uint8 floorIndex = 0;
    zk_uint32 generatorEntry = 0;
};

class INetSvrSummonSignGame {
public:
    virtual ~INetSvrSummonSignGame() {}

    // ---- The world's summon-sign controller (handles are sign handles, 0 none).
    virtual bool ReadSign(zk_uint32 handle, NetSvrSummonSignInfo& out) {
        (void)handle, (void)out;
        return false;
    }
    virtual bool ReadCharacterSign(zk_uint32 handle, NetSvrCharacterSignInfo& out) {
        (void)handle, (void)out;
        return false;
    }
    // The new sign's handle; 0 without a controller or when it cannot be placed.
    virtual zk_uint32 CreateOwnSign(zk_uint32 kind, const NetSvrSignPlacement& placement,
                                    const NetSvrPlayerIdentity& identity, zk_uint32 floor) {
        (void)kind, (void)placement, (void)identity, (void)floor;
        return 0;
    }
    virtual zk_uint32 CreateServerSign(zk_uint32 kind, const NetSvrSignPlacement& placement, zk_uint32 signId,
                                       zk_uint32 ownerPlayerId, const NetSvrPlayerIdentity& owner,
                                       zk_uint32 matchingValue, zk_uint32 floor, const zk_wchar* name) {
        (void)kind, (void)placement, (void)signId, (void)ownerPlayerId, (void)owner, (void)matchingValue, (void)floor,
            (void)name;
        return 0;
    }
    virtual void RemoveSign(zk_uint32 handle) { (void)handle; }
    // The handles of the server signs of a map.
    virtual void CollectServerSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) {
        (void)mapId;
        out.clear();
    }

    // ---- The player: the name of the game data's player record (false without one), and whether
    // the own player's location record is marked.
    virtual bool GetPlayerName(std::u16string& out) {
        (void)out;
        return false;
    }
    virtual bool IsOwnLocationMarked() { return false; }

    // ---- The multiplayer layer: the summon manager's hosting of a summon (place null: none) and
    // the drop of a pending one; the session manager's own session as a search result.
    virtual bool PrepareSummonHost(const NetSvrPlayerIdentity& identity, zk_uint32 kind, zk_uint32 playerId,
                                   zk_uint32 areaValue, zk_uint32 flag, const NetSvrSignPlacement* place) {
        (void)identity, (void)kind, (void)playerId, (void)areaValue, (void)flag, (void)place;
        return false;
    }
    virtual void DropPendingSummon(const NetSvrPlayerIdentity& identity) { (void)identity; }
    virtual bool FillOwnSession(SessionSearchResult& out) {
        (void)out;
        return false;
    }

    // ---- Notices: the notice of a number for a sign kind (text null: the notice's own), true when
    // it was shown; a system message row with a text; a message-bank text by id; the hand-off of a
    // kind's notice to the summon manager; a text of an online message group; the server error
    // code text of a result for a source file and line.
    virtual bool ShowNotice(zk_uint32 kind, zk_int32 number, const zk_wchar* text) {
        (void)kind, (void)number, (void)text;
        return false;
    }
    virtual void ShowSystemMessage(zk_int32 row, const zk_wchar* text) { (void)row, (void)text; }
    virtual void ShowTextById(zk_int32 id) { (void)id; }
    virtual void HandNoticeToSummonManager(zk_uint32 kind, zk_int32 number) { (void)kind, (void)number; }
    virtual std::u16string GetMessageText(zk_int32 group, zk_int32 id) {
        (void)group, (void)id;
        return std::u16string();
    }
    virtual std::u16string FormatErrorCode(NetSvrJobResult result, const char* sourceFile, zk_int32 line) {
        (void)result, (void)sourceFile, (void)line;
        return std::u16string();
    }
    // The two queries that decide whether the monitor's notice 4 is shown at once: the game
    // manager's and the player character's.
    virtual bool GameManagerQuery() { return false; }
    virtual bool PlayerCharacterQuery() { return false; }
};

namespace NetSvrSummonSignUtil {

// Installs the game (not owned; null: the empty default).
void SetGame(INetSvrSummonSignGame* game);
INetSvrSummonSignGame& Game();

inline constexpr zk_int32 kUnusableClass = 6;
inline constexpr zk_int32 kMessageGroup = 3334;
// The variant notices: 0 summoning, 1 refused, 2 being summoned.
inline constexpr zk_int32 kSummoningText = 1899;
inline constexpr zk_int32 kSummoningMirrorKnightText = 2105;
inline constexpr zk_int32 kRefusedText = 215;
inline constexpr zk_int32 kBeingSummonedText = 848;
inline constexpr zk_int32 kTimeOutNotice = 54;
inline constexpr zk_int32 kCreateFailureLine = 449;
inline constexpr zk_int32 kUpdateFailureLine = 470;
// The file name the error-code text carries (its CRC-32 identifies these utilities).
inline constexpr const char* kSourceFile = "Title/Source/Network/Server/NetSvrSummonSignUtil.cpp";

// Kinds 0-19; any other kind is of class 6.
zk_int32 SummonClass(zk_int32 kind);
bool IsUsableKind(zk_int32 kind);
// Placing the own sign depends on the grade of status item 9.
bool KindFlag(zk_int32 kind);
// Clear: the summon job hands the sign's placement to the summon manager.
bool HostingFlag(zk_int32 kind);
// Group one: kinds 1-4; group two: kinds 7, 9, 13, 14, 15.
bool IsGroupOneKind(zk_int32 kind);
bool IsGroupTwoKind(zk_int32 kind);
// The notice text row of a class for a variant 0-2 (0 for none).
zk_int32 NoticeRow(zk_int32 summonClass, zk_int32 variant);

// Table one, then, when the game's random draw r (1-100) is at most percent, table two; the draw
// is taken every time.
zk_int32 SubstituteKind(zk_int32 kind, zk_int32 covenant, zk_int32 locationValue, zk_int32 percent);
// Table one alone.
zk_int32 SubstituteKindByTableOne(zk_int32 kind, zk_int32 covenant, zk_int32 locationValue);

bool WriteSignData(const NetSvrSummonSignAppData& record, std::vector<zk_uint8>& blob);
bool ReadSignData(const zk_uint8* blob, zk_size_t size, NetSvrSummonSignAppData& record);
// The own sign's record: the placement's position local to its loaded area and its yaw, the three
// bytes and the player's name. False while the placement's area is not loaded.
bool BuildSignData(const NetSvrSignPlacement& placement, zk_uint8 kind, zk_uint8 matchingValue, zk_uint8 floorByte,
                   NetSvrSummonSignAppData& out);

NetSvrSummonSignInfo GetSignInfo(zk_uint32 handle);
NetSvrCharacterSignInfo GetCharacterSignInfo(zk_uint32 handle);
zk_uint32 CreateOwnWorldSign(zk_uint32 kind, const NetSvrSignPlacement& placement, const NetSvrPlayerIdentity& identity,
                             zk_uint32 floor);
// Nothing for handle 0.
void RemoveWorldSign(zk_uint32 handle);
// A listed sign whose blob was read: placed at the area origin plus the blob's position, with the
// blob's yaw and the listed cell; 0 while the sign's area is not loaded.
zk_uint32 CreateServerWorldSign(const Marn2ClientLib::SignData& sign, const NetSvrSummonSignAppData& record);
// (owner player id, sign id) of every handle that is still a sign of the world.
void HeldSignInfos(const std::vector<zk_uint32>& handles, std::vector<Marn2Sv::SignInfo>& out);

// The steps of a list answer: drops the signs of the rejected ids from both lists (each walked from
// its end); removes every server sign of the map whose id the valid list lacks (all of them for an
// empty list); places the new signs whose blob reads and whose owner is not the player (the
// number placed).
void DropRejectedSigns(const std::vector<zk_uint32>& rejectedIds, Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>& validSigns,
                       Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>& newSigns);
void RemoveUnlistedServerSigns(zk_uint32 mapId, const Marn2ClientLib::Marn2Vector<Marn2Sv::SignInfo>& validSigns);
zk_int32 CreateListedSigns(const Marn2ClientLib::Marn2Vector<Marn2ClientLib::SignData>& newSigns, zk_uint32 ownPlayerId);

// Notices for a sign kind.
// The online text of the id as notice 33, 5 or 34 (variant 0, 1, 2) for the first kind of the
// kind's class, else as the class's text row; nothing for kinds of class 6 or other variants.
void ShowKindNotice(zk_int32 kind, zk_int32 variant, zk_int32 textId);
void ShowSummonFailure(zk_int32 kind, NetSvrJobResult result);
void ShowRejection(zk_int32 kind, zk_uint32 code);
void ShowMonitorFailure(zk_int32 kind, zk_uint32 detail);
void ShowCreateFailure(zk_int32 kind, NetSvrJobResult result);
void ShowUpdateFailure(zk_int32 kind, NetSvrJobResult result);

}  // namespace NetSvrSummonSignUtil
