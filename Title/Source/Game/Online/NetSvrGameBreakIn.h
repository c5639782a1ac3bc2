// What the break-in manager reads of the running game: the game manager's state, the character
// classes, the area's invasion flag, the network parameters, the summon manager's business, the
// notices and the two code texts. The multiplayer layer's join, expectation, own-session and
// location answers are not built yet: they answer as offline play (nothing joined or expected,
// no session, no area kind), so no invasion starts or is accepted offline.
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
