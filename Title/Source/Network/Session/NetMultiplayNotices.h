// The multiplay notices: the texts the player sees when a summon or a duel starts, ends or fails.
// A notice number is a row of the network message table; the row holds one message id per
// multiplay type (columns 0-19) and two for the guest variants (20, 21). The number's display
// mode chooses how the message is shown: a confirm dialog, a dialog with a text (usually an
// error code), a message line, or a message line with a name.
//
// The session layer does not see the front end: the game installs a INetNoticeFrontEnd that opens
// and closes the windows and names characters. Each display primitive first closes what the
// previous one opened (one handle for the process). Without a front end nothing is shown, but
// the answers (whether a message id was found) stay the same.
//
// Contract: main thread only; every call is O(1) (one row look-up).
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrl;

// Which message of a notice row a multiplay situation shows.
struct MultiplayNoticeKey {
    zk_uint8 type = 0;
    zk_uint8 guest = 0;
    zk_uint32 column = 0;

    // The request record's 28 bytes (type at byte 0, kind at byte 24; kind 2, the break-in, is a
    // guest). Null or short: the plain key of type 0.
    static MultiplayNoticeKey FromRequest(const zk_uint8* record, zk_size_t size);
    // A join record's type byte and flag byte (flag 2: guest).
    static MultiplayNoticeKey FromJoin(zk_uint8 type, zk_uint8 flag);
    static MultiplayNoticeKey Plain(zk_uint8 type);
    // Column 21 for a type of category 6, 20 for category 12, else the type.
    static MultiplayNoticeKey Guest(zk_uint8 type);
};

// What the front end does for the notices. Handles are the front end's (0: nothing open).
class INetNoticeFrontEnd {
public:
    virtual ~INetNoticeFrontEnd() = default;
    // The common selection window with text (1, id) and the confirm text (0, 204), options 1 and 0.
    virtual zk_int32 OpenDialog(zk_int32 messageId) {
        (void)messageId;
        return 0;
    }
    // A window with message (1, id) formatted with the text and the confirm text (0, 204).
    virtual zk_int32 OpenDialogWithText(zk_int32 messageId, const zk_wchar* text) {
        (void)messageId, (void)text;
        return 0;
    }
    // A message line with text (1, id), or with it formatted with the name.
    virtual zk_int32 OpenMessage(zk_int32 messageId) {
        (void)messageId;
        return 0;
    }
    virtual zk_int32 OpenMessageWithName(zk_int32 messageId, const zk_wchar* name) {
        (void)messageId, (void)name;
        return 0;
    }
    virtual void Close(zk_int32 handle) { (void)handle; }
    // The character's display name (its network record's, the player table's, its own name text,
    // else the local player's session name); false without one.
    virtual bool GetCharacterDisplayName(CharacterCtrl* character, std::u16string& out) {
        (void)character, (void)out;
        return false;
    }
};

namespace NetNotices {

enum DisplayMode : zk_int32 {
    kModeDialog = 0,
    kModeDialogWithText = 1,
    kModeMessage = 2,
    kModeMessageWithName = 3,
};
inline constexpr zk_int32 kNoticeCount = 60;
inline constexpr zk_int32 kConfirmTextId = 204;

// Not owned; null: nothing is shown.
void SetFrontEnd(INetNoticeFrontEnd* frontEnd);
INetNoticeFrontEnd* GetFrontEnd();

// The display mode of a notice number (0 outside the lists, and outside 0-59).
zk_int32 DisplayModeOf(zk_int32 notice);
// The message id of the key's column in the notice's row (0: none, column 22 or more, or no
// parameters).
zk_uint32 MessageIdOf(const MultiplayNoticeKey& key, zk_int32 notice);

// ---- Display primitives.
void ShowDialog(zk_int32 messageId);
void ShowDialogWithText(zk_int32 messageId, const zk_wchar* text);
void ShowMessage(zk_int32 messageId);
void ShowMessageWithName(zk_int32 messageId, const zk_wchar* name);
void ShowMessage1219001();
// Closes what the last primitive opened (nothing when nothing is open).
void CloseLast();

// ---- Notices: false when the row has no message for the key (nothing shown).
bool ShowNotice(const MultiplayNoticeKey& key, zk_int32 notice);
bool ShowNoticeWithText(const MultiplayNoticeKey& key, zk_int32 notice, const zk_wchar* text);
bool ShowNoticeWithName(const MultiplayNoticeKey& key, zk_int32 notice, const zk_wchar* name);

// The end reasons of a join flow (3 → 17, 4 and 19 → 59, 5 → 19, 6 and 15 → 32 with the code,
// 8 → 20, 9 → 22, 10 → 24, 11 → 26, 12 → 27 with the code else dialog 210657, 13 → 28 with the
// code else dialog 210757, 14 → 52; others nothing). The request record is 28 bytes.
void ShowEndReasonNotice(const zk_uint8* request, zk_int32 reason, const zk_wchar* codeText);
// A server result code 1-70 as its dialog or message; other codes show nothing.
void ShowServerResultNotice(zk_int32 code, const zk_wchar* codeText);
// The character's display name formatted into the message; false without a name.
bool ShowPlayerNameNotice(zk_int32 messageId, CharacterCtrl* character);
// Types 1 and 3: message 1222101; 2 and 4: 1222102; 5: 1222103; each with the name.
void ShowExpelNotice(zk_int32 type, const zk_wchar* name);
// 1 → 45, 2 → 56, 3 → 58, 4-6 → 6, else -1.
zk_int32 EndNoticeNumber(zk_int32 type);

// Named notices: the key from the request record (28 bytes), one number each.
bool ShowNotice16(const zk_uint8* request);
bool ShowNotice22(const zk_uint8* request);
bool ShowNotice24(const zk_uint8* request);
bool ShowNotice26(const zk_uint8* request);
bool ShowNotice41(const zk_uint8* request);
bool ShowNotice43(const zk_uint8* request);
bool ShowNotice29(const zk_uint8* request, const zk_wchar* text);
bool ShowNotice30(const zk_uint8* request, const zk_wchar* text);
bool ShowNotice32(const zk_uint8* request, const zk_wchar* text);
bool ShowNotice38(const zk_uint8* request, const zk_wchar* name);
bool ShowNotice39(const zk_uint8* request, const zk_wchar* name);
bool ShowNotice40(const zk_uint8* request, const zk_wchar* name);
bool ShowNotice42(const zk_uint8* request, const zk_wchar* name);

}  // namespace NetNotices
