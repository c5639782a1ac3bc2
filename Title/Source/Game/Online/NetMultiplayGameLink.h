// The multiplay utilities' view of the running game: the pad rumble, the local character and the
// player table's characters, their effects and their character type. The character
// manager keeps no multiplay parameter row per type yet (every type answers the empty row, so the
// utilities answer their defaults), the network context keeps no record of the other member (no
// hostile-arrival event is sent) and a multiplay result goes to the event results' notices of
// departing visitors. Main thread only; without a game world every answer is
// empty.
#pragma once

#include "Title/Source/Network/Session/NetMultiplayUtil.h"

class NetMultiplayGameLink : public INetMultiplayGame {
public:
    static NetMultiplayGameLink& Instance();

    void StartRumble(zk_int32 rumbleId, zk_float32 strength) override;
    void ReportPhantom(zk_int32 type, zk_int32 flag, const zk_wchar* idText, const zk_wchar* name) override;
    CharacterCtrl* GetLocalCharacter() override;
    CharacterCtrl* GetCharacterOfNetworkId(zk_int32 networkId) override;
    void SendCharacterEvent(CharacterCtrl* from, CharacterCtrl* to, zk_int32 eventId) override;
    bool HasEffect(CharacterCtrl* character, zk_int32 effectId) override;
    void ApplyEffect(CharacterCtrl* character, zk_int32 effectId) override;
    zk_int32 GetCharacterKind(CharacterCtrl* character) override;
};
