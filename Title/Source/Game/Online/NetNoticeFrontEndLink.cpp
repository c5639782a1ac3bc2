/*
 * Turns notice requests into front-end calls: message ids are resolved to game texts, names are
 * formatted into them, and the result opens as a selection window or an event message. Each call
 * finds its front end through FrontEnd, and the openers return 0 when there is none. The three
 * ways to open a message line all end in OpenMessageText, which returns one fixed handle that
 * Close recognises. The display name lookup stands apart from this and reads the player table, the
 * character and the session.
 */
#include "Title/Source/Game/Online/NetNoticeFrontEndLink.h"

#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextFormat.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

namespace NetNoticeFrontEndLinkDetail {

// Counted in characters, not bytes; it sizes the stack buffers and is also the limit passed to the
// formatter, so the two must stay equal.
constexpr zk_size_t kTextCapacity = 512;

}  // namespace NetNoticeFrontEndLinkDetail

NetNoticeFrontEndLink& NetNoticeFrontEndLink::Instance() {
    static NetNoticeFrontEndLink link;
    return link;
}

FeManager* NetNoticeFrontEndLink::FrontEnd() const {
    // A front end given to the constructor wins. Otherwise the world's is looked up on every call
    // and not stored, so the static instance can be created before the world exists.
    if (m_frontEnd != nullptr) return m_frontEnd;
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetFeManager() : nullptr;
}

zk_int32 NetNoticeFrontEndLink::OpenDialog(zk_int32 messageId) {
    FeManager* frontEnd = FrontEnd();
    if (frontEnd == nullptr) return 0;
    return frontEnd->OpenCommonSelectWindow(FeTextId{kMessageCategory, messageId},
                                            FeTextId{kConfirmCategory, NetNotices::kConfirmTextId}, 1, 0);
}

zk_int32 NetNoticeFrontEndLink::OpenDialogWithText(zk_int32 messageId, const zk_wchar* text) {
    FeManager* frontEnd = FrontEnd();
    if (frontEnd == nullptr) return 0;
    // The message text comes from a data file: only its one string conversion takes the text.
    zk_wchar message[NetNoticeFrontEndLinkDetail::kTextCapacity];
    FormatTextWithString(message, NetNoticeFrontEndLinkDetail::kTextCapacity,
                         FeTextId{kMessageCategory, messageId}.GetText(), text != nullptr ? text : u"");
    return frontEnd->OpenCommonSelectWindowText(
        message, FeTextId{kConfirmCategory, NetNotices::kConfirmTextId}.GetText(), 1, 0);
}

zk_int32 NetNoticeFrontEndLink::OpenMessageText(const zk_wchar* text) {
    FeManager* frontEnd = FrontEnd();
    if (frontEnd == nullptr) return 0;
    // Every message gets the same handle, so closing with the handle of an earlier message closes
    // whichever one is showing now.
    frontEnd->ShowEventMessage(text);
    return kEventMessageHandle;
}

zk_int32 NetNoticeFrontEndLink::OpenMessage(zk_int32 messageId) {
    return OpenMessageText(FeTextId{kMessageCategory, messageId}.GetText());
}

zk_int32 NetNoticeFrontEndLink::OpenMessageWithName(zk_int32 messageId, const zk_wchar* name) {
    zk_wchar message[NetNoticeFrontEndLinkDetail::kTextCapacity];
    // The text is formatted before anything checks for a front end; without one, OpenMessageText
    // discards it and returns 0. A null name is formatted as an empty string.
    FormatTextWithString(message, NetNoticeFrontEndLinkDetail::kTextCapacity,
                         FeTextId{kMessageCategory, messageId}.GetText(), name != nullptr ? name : u"");
    return OpenMessageText(message);
}

void NetNoticeFrontEndLink::Close(zk_int32 handle) {
    // This also filters out 0, the answer of an opener that opened nothing, so callers can pass a
    // stored handle back without testing it.
    if (handle != kEventMessageHandle) return;
    if (FeManager* frontEnd = FrontEnd()) frontEnd->CloseEventMessage();
}

bool NetNoticeFrontEndLink::GetCharacterDisplayName(CharacterCtrl* character, std::u16string& out) {
    out.clear();
    if (character != nullptr) {
        if (const NetPlayerManager* players = NetGetPlayerManager()) {
            const NetPlayerEntry* entry = players->FindEntryByCharacter(character);
            // An empty name counts as missing: an entry without a name falls through to the
            // character's own name, and an empty one there falls through to the session name.
            if (entry != nullptr && entry->name[0] != 0) {
                out.assign(entry->name);
                return true;
            }
        }
        const zk_wchar* own = character->GetName();
        if (own != nullptr && own[0] != 0) {
            out.assign(own);
            return true;
        }
    }
    // A null character comes straight here and gets the local player's name, so a caller asking
    // about somebody else must check for null first.
    if (const INetSessionManager* session = NetGetSessionManager()) {
        ZKTX::ZKWString name;
        session->GetOwnHandle().GetName(&name);
        if (!name.empty()) {
            out.assign(name.c_str());
            return true;
        }
    }
    // The output was cleared on entry, so it is empty whenever the answer is false.
    return false;
}
