// The multiplay notices' front end in the running game: the common selection window for dialogs,
// the HUD's event message for message lines (one open at a time, so every handle names it), the
// game's message texts, and the display name of a character (its player-table entry's name, else
// its own name, else the local player's session name). Without a front-end manager nothing opens
// and every handle is 0. Main thread only.
#pragma once

#include "Title/Source/Network/Session/NetMultiplayNotices.h"

class FeManager;

class NetNoticeFrontEndLink : public INetNoticeFrontEnd {
public:
    static NetNoticeFrontEndLink& Instance();

    zk_int32 OpenDialog(zk_int32 messageId) override;
    zk_int32 OpenDialogWithText(zk_int32 messageId, const zk_wchar* text) override;
    zk_int32 OpenMessage(zk_int32 messageId) override;
    zk_int32 OpenMessageWithName(zk_int32 messageId, const zk_wchar* name) override;
    void Close(zk_int32 handle) override;
    bool GetCharacterDisplayName(CharacterCtrl* character, std::u16string& out) override;

    static constexpr zk_int32 kMessageCategory = 1;
    static constexpr zk_int32 kConfirmCategory = 0;
    // The handle of the HUD's event message.
    static constexpr zk_int32 kEventMessageHandle = 1;

private:
    zk_int32 OpenMessageText(const zk_wchar* text);
    static FeManager* FrontEnd();
};
