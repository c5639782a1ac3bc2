// A scripted game for the visitor feature: the answers are the test's fields (by default a game
// in play that allows every visit), the parameter block is a map of offsets, and what the feature
// did to the game is recorded as lines ("join 11", "prepare 11 700 3 mode 3", "give up", "notice
// 12 54", "message 1130103").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Title/Source/Network/Server/NetSvrSessionSearchResultStandIn.h"
#include "Title/Source/Network/Server/NetSvrSummonSignAppData.h"
#include "Title/Source/Network/Server/NetSvrVisitorGame.h"

namespace ZKTest {

// A test sets the public fields, runs the feature against this object and reads the records back.
// Code checks, joins, guest preparations, give-ups, notices and messages append to log in call
// order; the other queries answer from the fields and add no line.
class RecordingVisitorGame : public INetSvrVisitorGame {
public:
    bool localPlayer = true, inGame = true, bootstrap = true;
    AvailabilityInputs inputs;
    // The three maps are separate by type: an offset stored in words is not found by GetParamFloat
    // or GetParamU8. An offset left out makes its getter return false with the caller's variable
    // untouched, which is how a test plays a missing parameter.
    std::map<zk_uint32, zk_float32> floats;
    std::map<zk_uint32, zk_uint32> words;
    std::map<zk_uint32, zk_uint8> bytes;
    // Counts each GetParamFloat call, including those that find no value.
    zk_int32 floatReads = 0;
    bool codeFree = true, knowsPlayer = false, acceptsRequest = true, areaUsable = true, acceptsMultiplay = true,
         summonAreaInUse = false, busy = false, joinAccepted = true, prepares = true;
    zk_uint8 typeByte = 0;
    // Emptying this makes FillOwnSession fail.
    std::vector<zk_uint8> ownSession = {0xA1, 0xA2, 0xA3};
    std::vector<std::string> log;
    // Grows in step with the "join" lines, so entry n holds the session bytes of the nth join,
    // refused ones included.
    std::vector<std::vector<zk_uint8>> joinedSessions;
    std::vector<NetSvrPlayerIdentity> givenUp;

    bool HasLocalPlayer() override { return localPlayer; }
    bool IsInGame() override { return inGame; }
    bool HasOnlineBootstrap() override { return bootstrap; }
    bool GetAvailabilityInputs(AvailabilityInputs& out) override {
        // Filled even when the answer is false, so out is overwritten without a local player too.
        out = inputs;
        return localPlayer;
    }
    bool GetParamU32(zk_uint32 offset, zk_uint32& out) override {
        auto it = words.find(offset);
        if (it == words.end()) return false;
        out = it->second;
        return true;
    }
    bool GetParamFloat(zk_uint32 offset, zk_float32& out) override {
        ++floatReads;
        auto it = floats.find(offset);
        if (it == floats.end()) return false;
        out = it->second;
        return true;
    }
    bool GetParamU8(zk_uint32 offset, zk_uint8& out) override {
        auto it = bytes.find(offset);
        if (it == bytes.end()) return false;
        out = it->second;
        return true;
    }
    bool IsVisitorCodeFree(zk_uint8 code, bool second) override {
        // Code 12 asked with second set is logged as "free 12 second"; to_string promotes the byte
        // to int, so it prints as a number.
        log.push_back("free " + std::to_string(code) + (second ? " second" : " first"));
        return codeFree;
    }
    bool KnowsPlayer(const NetSvrPlayerIdentity&) override { return knowsPlayer; }
    bool CanAcceptRequest(zk_uint32 playerId, zk_uint8 code, zk_int32 mode) override {
        (void)playerId, (void)code, (void)mode;
        return acceptsRequest;
    }
    bool IsMultiplayAreaUsable(zk_uint8) override { return areaUsable; }
    bool CanAcceptMultiplayRequest(zk_uint8) override { return acceptsMultiplay; }
    bool IsAnySummonAreaInUse() override { return summonAreaInUse; }
    bool IsSummonManagerBusy() override { return busy; }
    std::string MessageText(zk_int32 number, zk_int32 code) override {
        // Both arguments go into the text, so number 5 with code 11 gives "text 5/11" and shows
        // which message was asked for.
        return "text " + std::to_string(number) + "/" + std::to_string(code);
    }
    bool JoinHost(const SessionSearchResult& session, zk_uint8 code) override {
        log.push_back("join " + std::to_string(code));
        joinedSessions.push_back(session.GetBytes());
        return joinAccepted;
    }
    bool FillOwnSession(SessionSearchResult& out) override {
        // Parse runs first even for an empty ownSession; the second test then forces false
        // whatever Parse answered.
        return out.Parse(ownSession.data(), ownSession.size()) && !ownSession.empty();
    }
    bool PrepareGuest(const NetSvrPlayerIdentity&, zk_uint8 code, zk_uint32 playerId, zk_uint32 domainId,
                      zk_int32 mode) override {
        // Logged before the answer, so a refused preparation leaves its line as well.
        log.push_back("prepare " + std::to_string(code) + " " + std::to_string(playerId) + " " +
                      std::to_string(domainId) + " mode " + std::to_string(mode));
        return prepares;
    }
    void GiveUpGuest(const NetSvrPlayerIdentity& identity) override {
        // The line carries no identity; the matching entry of givenUp tells which guest it was.
        log.push_back("give up");
        givenUp.push_back(identity);
    }
    void ShowMultiplayNotice(zk_uint8 code, zk_int32 number) override {
        log.push_back("notice " + std::to_string(code) + " " + std::to_string(number));
    }
    void ShowFrontEndMessage(zk_int32 id) override { log.push_back("message " + std::to_string(id)); }
    zk_uint8 MultiplayTypeByte(zk_uint8) override { return typeByte; }
};

}  // namespace ZKTest
