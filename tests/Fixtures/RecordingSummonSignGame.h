// The game as the summon-sign feature reaches it, for tests: a world of summon signs kept by
// handle (server signs by map), the player's name and location mark, the summon manager's answers
// and the notices shown, each recorded as a line ("notice <kind> <number> [text]", "message <row>
// <text>", "text <id>", "handoff <kind> <number>").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Server/NetSvrSummonSignUtil.h"

namespace ZKTest {

// Plays the game's side of summon signs with plain containers that the test fills and reads.
// Lookups by handle answer from signs and characterSigns, while creations, removals, prepared
// hosts and dropped summons are appended to their own lists. Everything shown to the player goes
// as text into shown, in call order, so a test can compare the whole sequence. Creating a sign
// only records the request and returns a fresh handle; the sign becomes readable once the test
// puts it into the world, for example with AddServerSign.
class RecordingSummonSignGame : public INetSvrSummonSignGame {
public:
    // One creation request of either sort. For the player's own sign, signId, ownerPlayerId and
    // matchingValue are 0 and the name is empty, as CreateOwnSign has none of these to record.
    struct Created {
        zk_uint32 kind;
        NetSvrSignPlacement placement;
        zk_uint32 signId;
        zk_uint32 ownerPlayerId;
        NetSvrPlayerIdentity owner;
        zk_uint32 matchingValue;
        zk_uint32 floor;
        std::u16string name;
    };
    struct Prepared {
        NetSvrPlayerIdentity identity;
        zk_uint32 kind, playerId, areaValue, flag;
        // Tells a missing place from a default one: when the caller passed null, place is a
        // default-constructed placement and this is false.
        bool withPlace;
        NetSvrSignPlacement place;
    };

    // The world's signs by handle; server signs also listed by map id.
    std::map<zk_uint32, NetSvrSummonSignInfo> signs;
    // Handles are not taken out when a sign is removed; CollectServerSigns filters them against
    // signs.
    std::map<zk_uint32, std::vector<zk_uint32>> serverSignsOfMap;
    std::vector<Created> created;
    std::vector<zk_uint32> removed;
    // Shared by both create calls, so handles are unique across them: the first is 0x80000010, the
    // next 0x80000011. Handles a test adds by hand should stay clear of this range.
    zk_uint32 nextHandle = 0x80000010u;
    std::u16string playerName = u"Oscar";
    bool hasPlayerName = true;
    bool locationMarked = true;
    bool prepareAnswer = true;
    std::vector<Prepared> prepared;
    std::vector<NetSvrPlayerIdentity> dropped;
    // The raw bytes FillOwnSession parses. Changing them changes whether the parse succeeds as
    // well as what it yields.
    std::vector<zk_uint8> ownSession = {0x51, 0x52};
    // Notice numbers the notice service does not take.
    std::vector<zk_int32> refusedNotices;
    std::vector<std::string> shown;
    bool gameManagerQuery = false;
    bool playerCharacterQuery = true;

    // Registers the sign in both places that need it: signs, for lookup by handle, and the map's
    // list, for collection. Use each handle once, since the list does not check for duplicates.
    void AddServerSign(zk_uint32 handle, zk_uint32 mapId, zk_uint32 signId, zk_uint32 owner) {
        NetSvrSummonSignInfo info;
        info.handle = handle;
        // The sign id travels in firstValue and the owner's player id in secondValue; code reading
        // the sign back relies on this order.
        info.firstValue = signId;
        info.secondValue = owner;
        info.placement.mapId = zk_int32(mapId);
        signs[handle] = info;
        serverSignsOfMap[mapId].push_back(handle);
    }

    // Signs the game placed for non-player characters, by handle.
    std::map<zk_uint32, NetSvrCharacterSignInfo> characterSigns;
    bool ReadCharacterSign(zk_uint32 handle, NetSvrCharacterSignInfo& out) override {
        const auto found = characterSigns.find(handle);
        if (found == characterSigns.end()) return false;
        out = found->second;
        return true;
    }

    // Returns a copy, so changes to out do not reach the world's sign. An unknown handle gives
    // false and leaves out unchanged.
    bool ReadSign(zk_uint32 handle, NetSvrSummonSignInfo& out) override {
        const auto found = signs.find(handle);
        if (found == signs.end()) return false;
        out = found->second;
        return true;
    }
    zk_uint32 CreateOwnSign(zk_uint32 kind, const NetSvrSignPlacement& placement, const NetSvrPlayerIdentity& identity,
                            zk_uint32 floor) override {
        created.push_back({kind, placement, 0, 0, identity, 0, floor, u""});
        return nextHandle++;
    }
    zk_uint32 CreateServerSign(zk_uint32 kind, const NetSvrSignPlacement& placement, zk_uint32 signId,
                               zk_uint32 ownerPlayerId, const NetSvrPlayerIdentity& owner, zk_uint32 matchingValue,
                               zk_uint32 floor, const zk_wchar* name) override {
        // The name is copied into a string, so it must not be null; an empty name is fine.
        created.push_back({kind, placement, signId, ownerPlayerId, owner, matchingValue, floor, name});
        return nextHandle++;
    }
    // Recorded even for a handle that is unknown, because erasing a missing key does nothing. Both
    // containers are tried since the handle alone does not say which sort of sign it is.
    void RemoveSign(zk_uint32 handle) override {
        removed.push_back(handle);
        signs.erase(handle);
        characterSigns.erase(handle);
    }
    void CollectServerSigns(zk_uint32 mapId, std::vector<zk_uint32>& out) override {
        // The result replaces what the caller had in the vector and is not appended to it. A map
        // without signs yields an empty list.
        out.clear();
        // Skips handles whose sign is gone: with 5 and 6 listed for the map and 5 removed, only 6
        // is returned, in the order the signs were added.
        for (zk_uint32 handle : serverSignsOfMap[mapId])
            if (signs.count(handle) != 0) out.push_back(handle);
    }
    // Without a name, out keeps its old content, so the caller has to go by the return value.
    bool GetPlayerName(std::u16string& out) override {
        if (hasPlayerName) out = playerName;
        return hasPlayerName;
    }
    bool IsOwnLocationMarked() override { return locationMarked; }
    bool PrepareSummonHost(const NetSvrPlayerIdentity& identity, zk_uint32 kind, zk_uint32 playerId, zk_uint32 areaValue,
                           zk_uint32 flag, const NetSvrSignPlacement* place) override {
        // The place is copied at once because the pointer may refer to something short-lived. The
        // request is recorded before prepareAnswer is returned, so refused ones are listed as
        // well.
        prepared.push_back({identity, kind, playerId, areaValue, flag, place != nullptr,
                            place != nullptr ? *place : NetSvrSignPlacement()});
        return prepareAnswer;
    }
    void DropPendingSummon(const NetSvrPlayerIdentity& identity) override { dropped.push_back(identity); }
    bool FillOwnSession(SessionSearchResult& out) override { return out.Parse(ownSession.data(), ownSession.size()); }

    bool ShowNotice(zk_uint32 kind, zk_int32 number, const zk_wchar* text) override {
        // A refused number returns false before anything is written, so shown lists only the
        // notices that were accepted.
        for (zk_int32 refused : refusedNotices)
            if (refused == number) return false;
        std::string line = "notice " + std::to_string(kind) + " " + std::to_string(number);
        // The text is added only when there is one: kind 2, number 100 without text gives "notice
        // 2 100", with no trailing space.
        if (text != nullptr) line += " " + Narrow(text);
        shown.push_back(line);
        return true;
    }
    void ShowSystemMessage(zk_int32 row, const zk_wchar* text) override {
        shown.push_back("message " + std::to_string(row) + " " + Narrow(text));
    }
    void ShowTextById(zk_int32 id) override { shown.push_back("text " + std::to_string(id)); }
    // Not subject to refusedNotices, so a notice refused by ShowNotice can still be seen being
    // handed off here.
    void HandNoticeToSummonManager(zk_uint32 kind, zk_int32 number) override {
        shown.push_back("handoff " + std::to_string(kind) + " " + std::to_string(number));
    }
    // "t<group>.<id>".
    std::u16string GetMessageText(zk_int32 group, zk_int32 id) override {
        // The text names its own source, so a test can see which message was looked up: group 3,
        // id 12 gives "t3.12". It is plain ASCII, which is why copying it character by character
        // into UTF-16 is enough.
        const std::string text = "t" + std::to_string(group) + "." + std::to_string(id);
        return std::u16string(text.begin(), text.end());
    }
    // "S<code>.<subcode>@<line>", and the file it was asked for.
    std::u16string FormatErrorCode(NetSvrJobResult result, const char* sourceFile, zk_int32 line) override {
        // A null file becomes an empty string, because assigning a null pointer to std::string is
        // undefined.
        errorCodeFile = sourceFile != nullptr ? sourceFile : "";
        const std::string text =
            "S" + std::to_string(result.GetCode()) + "." + std::to_string(result.GetSubcode()) + "@" + std::to_string(line);
        return std::u16string(text.begin(), text.end());
    }
    bool GameManagerQuery() override { return gameManagerQuery; }
    bool PlayerCharacterQuery() override { return playerCharacterQuery; }

    std::string errorCodeFile;

    // Casts each UTF-16 unit to char, which keeps ASCII as it is but loses other characters, so
    // expected texts should be ASCII. Null gives an empty string.
    static std::string Narrow(const zk_wchar* text) {
        std::string out;
        for (; text != nullptr && *text != 0; ++text) out += char(*text);
        return out;
    }
};

}  // namespace ZKTest
