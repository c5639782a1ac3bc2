// What the break-in manager reads of the running game: the game manager's state, the character
// classes, the area's invasion flag, the network parameters, the summon manager's business, the
// notices and the two code texts; the summon manager's request and area tests; an invader joins
// the owner's session and the owner expects it through the summon manager's flows. The location
// answer is not built yet (no area kind).
//
// Contract: main thread only; each answer is O(1).
#pragma once

#include <string>

#include "Title/Source/Network/Server/NetSvrBreakInManager.h"

class NetSvrGameBreakIn : public INetSvrBreakInGame {
public:
    // The multiplay layer's diagnostic number of the invasion messages.
    static constexpr zk_int32 kDiagnosticNumber = 3215;

    bool IsInGame() override;
    zk_int32 CharacterClass(zk_int32 characterType) override;
    bool IsAreaBreakInFlagSet() override;
    Params GetParams() override;
    bool IsSummonBusy() override;
    // The guest's join flow is cancelled (nothing without one).
    void StopSummonFlow() override;
    bool CanAcceptMultiplayRequest(zk_uint8 phantomType) override;
    bool IsMultiplayAreaUsable(zk_uint8 phantomType) override;
    bool DoPlayerTableAndAreaAccept() override;
    bool CanAcceptRequest(zk_uint32 playerId, zk_uint8 phantomType, zk_int32 mode) override;
    void JoinSession(const SessionSearchResult& session, const NetSvrQuery::NetSvrJoinRecord& join,
                     zk_uint32 ownerPlayerId) override;
    bool ExpectInvader(const std::string& onlineId, zk_uint8 phantomType, zk_uint32 playerId, zk_uint32 domainId,
                       zk_int32 mode) override;
    void CancelExpectation(const std::string& onlineId, zk_uint32 playerId) override;
    bool FillOwnSession(SessionSearchResult& out) override;
    bool ShowNotice(zk_uint8 phantomType, zk_int32 number, const std::u16string& text) override;
    void ShowSystemMessage(zk_int32 row, const std::u16string& text) override;
    std::u16string DiagnosticText(zk_int32 code) override;
    std::u16string ErrorCodeText(NetSvrJobResult result, const char* sourceFile, zk_int32 line) override;

    // The mirror-knight gate: online, and the low byte of event value 21655 plus the playthrough
    // round is 2 or more.
    static constexpr zk_int32 kMirrorKnightEventValue = 21655;
    static bool MirrorKnightGate(bool online, zk_int32 eventValue, zk_int32 round) {
        return online && (eventValue & 0xFF) + round >= 2;
    }
};
