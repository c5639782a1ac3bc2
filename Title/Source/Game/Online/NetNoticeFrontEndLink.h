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
    // The game world's front end.
    static NetNoticeFrontEndLink& Instance();
    // A front end of the caller's (null: the game world's); not owned.
    explicit NetNoticeFrontEndLink(FeManager* frontEnd = nullptr) : m_frontEnd(frontEnd) {}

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
    FeManager* FrontEnd() const;

    FeManager* m_frontEnd;
};
