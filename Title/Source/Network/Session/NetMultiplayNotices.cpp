/*
 * Turns notice numbers, end reasons and server result codes into dialogs and message lines on the
 * installed front end. For a notice, the request record gives a key; the notice number picks the
 * row and the key's column the entry of the message table in the network parameters, while the
 * number alone decides the form of display. Server results and a few fixed messages bring their
 * own ids and skip that lookup. All paths end in four display primitives, which first close the
 * message line still open, so the front end pointer and that line's handle are the state they
 * share.
 */
#include "Title/Source/Network/Session/NetMultiplayNotices.h"

#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetMultiplayTypeTable.h"
#include "Title/Source/Network/Session/NetParamContainer.h"

namespace NetMultiplayNoticesDetail {

// Not owned. While it is null the primitives show nothing, though the callers' return values do
// not tell this.
INetNoticeFrontEnd* g_frontEnd = nullptr;
// The message line the last primitive opened (0: none); the next primitive closes it first.
zk_int32 g_openHandle = 0;

constexpr zk_uint8 kRequestTypeOffset = 0;
// The byte at offset 24 decides between the plain and the guest key; a record shorter than 28
// bytes is not read at all.
constexpr zk_size_t kRequestKindOffset = 24;
constexpr zk_size_t kRequestSize = 28;
constexpr zk_uint8 kBreakInKind = 2;

// The guest variant columns of the two categories that have one.
zk_uint32 GuestColumn(zk_uint8 type) {
    // The test is on the category, so different types of one category share a guest column. A type
    // of any other category uses its own number as column, the same as its plain key.
    const zk_int32 category = NetMultiplayTypeTable::Category(type);
    if (category == 6) return 21;
    if (category == 12) return 20;
    return type;
}

// kNone is zero, so a table entry without an initialiser would show nothing.
enum ServerResultKind : zk_uint8 { kNone, kDialog, kDialogWithText, kMessage };
// One entry of the table below, which is indexed by code minus 1, so the order of its rows is the
// mapping. Several codes share a message: 21 and 33 both give the text dialog 110404.
struct ServerResult {
    ServerResultKind kind;
    zk_int32 messageId;
};

// Result codes 1-70, in order.
constexpr ServerResult kServerResults[70] = {
    {kDialogWithText, 110002}, {kDialog, 110001}, {kDialogWithText, 110012}, {kDialog, 110011},      // 1-4
    {kDialogWithText, 110022}, {kDialog, 110021}, {kDialogWithText, 110032}, {kDialog, 110031},      // 5-8
    {kDialogWithText, 110101}, {kDialogWithText, 110111}, {kDialogWithText, 110121},                 // 9-11
    {kDialogWithText, 110131},                                                                       // 12
    {kDialog, 110201}, {kDialog, 110211}, {kDialog, 110221}, {kDialog, 110231},                      // 13-16
    {kDialog, 110301}, {kDialog, 110311}, {kDialog, 110321}, {kDialog, 110331},                      // 17-20
    {kDialogWithText, 110404}, {kDialogWithText, 110414}, {kDialogWithText, 110424},                 // 21-23
    {kDialogWithText, 110434},                                                                       // 24
    {kDialog, 110403}, {kDialog, 110413}, {kDialog, 110423}, {kDialog, 110433},                      // 25-28
    {kDialog, 110402}, {kDialog, 110412}, {kDialog, 110422}, {kDialog, 110432},                      // 29-32
    {kDialogWithText, 110404}, {kDialogWithText, 110414}, {kDialogWithText, 110424},                 // 33-35
    {kDialogWithText, 110434},                                                                       // 36
    {kDialog, 110401}, {kDialog, 110411}, {kDialog, 110421}, {kDialog, 110431},                      // 37-40
    {kDialog, 110402}, {kDialog, 110412}, {kDialog, 110422}, {kDialog, 110432},                      // 41-44
    {kMessage, 1110001}, {kMessage, 1110002}, {kMessage, 1110003}, {kMessage, 1110004},              // 45-48
    {kMessage, 1110101}, {kMessage, 1110102}, {kMessage, 1110103}, {kMessage, 1110104},              // 49-52
    {kMessage, 1120001}, {kMessage, 1120002},                                                        // 53-54
    {kDialogWithText, 120003}, {kDialogWithText, 120013},                                            // 55-56
    {kDialog, 120002}, {kDialog, 120012}, {kDialog, 120001}, {kDialog, 120011},                      // 57-60
    {kMessage, 1120101}, {kMessage, 1120102},                                                        // 61-62
    {kDialogWithText, 120102}, {kDialogWithText, 120112},                                            // 63-64
    {kDialog, 120101}, {kDialog, 120111},                                                            // 65-66
    {kMessage, 1130001}, {kMessage, 1130002},                                                        // 67-68
    {kDialogWithText, 220001}, {kDialogWithText, 220002},                                            // 69-70
};

const zk_wchar* OrEmpty(const zk_wchar* text) { return text != nullptr ? text : u""; }

// Looks up the message id and shows it in the notice's form. The form decides which argument is
// used, and the other is ignored: notice 29 takes the text, 38 the name, 41 and 17 neither. A
// missing id returns false before any primitive runs, so a message line already open stays. True
// means that an id was found, not that a front end was there to show it.
bool ShowWith(const MultiplayNoticeKey& key, zk_int32 notice, const zk_wchar* text, const zk_wchar* name) {
    const zk_uint32 id = NetNotices::MessageIdOf(key, notice);
    if (id == 0) return false;
    const zk_int32 messageId = static_cast<zk_int32>(id);
    switch (NetNotices::DisplayModeOf(notice)) {
        case NetNotices::kModeDialogWithText:
            NetNotices::ShowDialogWithText(messageId, text);
            break;
        case NetNotices::kModeMessage:
            NetNotices::ShowMessage(messageId);
            break;
        case NetNotices::kModeMessageWithName:
            NetNotices::ShowMessageWithName(messageId, name);
            break;
        default:
            NetNotices::ShowDialog(messageId);
            break;
    }
    return true;
}

// Passes the full record size as a promise by the caller: a non-null request must point to at
// least 28 readable bytes, since only null can be caught from here.
MultiplayNoticeKey KeyOf(const zk_uint8* request) { return MultiplayNoticeKey::FromRequest(request, kRequestSize); }

}  // namespace NetMultiplayNoticesDetail

MultiplayNoticeKey MultiplayNoticeKey::FromRequest(const zk_uint8* record, zk_size_t size) {
    using namespace NetMultiplayNoticesDetail;
    // A null or short record gives the plain key of type 0, so the lookup then reads column 0
    // instead of being refused.
    if (record == nullptr || size < kRequestSize) return Plain(0);
    return FromJoin(record[kRequestTypeOffset], record[kRequestKindOffset]);
}

MultiplayNoticeKey MultiplayNoticeKey::FromJoin(zk_uint8 type, zk_uint8 flag) {
    return flag == NetMultiplayNoticesDetail::kBreakInKind ? Guest(type) : Plain(type);
}

MultiplayNoticeKey MultiplayNoticeKey::Plain(zk_uint8 type) {
    MultiplayNoticeKey key;
    key.type = type;
    key.guest = 0;
    key.column = type;
    return key;
}

// Keeps the real type in the key and changes only the column: a type of category 6 gets column 21,
// one of category 12 column 20.
MultiplayNoticeKey MultiplayNoticeKey::Guest(zk_uint8 type) {
    MultiplayNoticeKey key;
    key.type = type;
    key.guest = 1;
    key.column = NetMultiplayNoticesDetail::GuestColumn(type);
    return key;
}

namespace NetNotices {

void SetFrontEnd(INetNoticeFrontEnd* frontEnd) {
    NetMultiplayNoticesDetail::g_frontEnd = frontEnd;
    // The handle came from the previous front end and would mean nothing to the new one, so it is
    // dropped without a Close call.
    NetMultiplayNoticesDetail::g_openHandle = 0;
}

INetNoticeFrontEnd* GetFrontEnd() { return NetMultiplayNoticesDetail::g_frontEnd; }

// Depends on the notice number only, never on the multiplay type. Numbers not listed, such as 17
// or 59, are plain dialogs.
zk_int32 DisplayModeOf(zk_int32 notice) {
    switch (notice) {
        case 1:
        case 2:
        case 10:
        case 13:
        case 29:
        case 30:
            return kModeDialogWithText;
        case 33:
        case 34:
        case 35:
        case 36:
        case 37:
        case 41:
        case 43:
        case 44:
            return kModeMessage;
        case 38:
        case 39:
        case 40:
        case 42:
            return kModeMessageWithName;
        default:
            return kModeDialog;
    }
}

// Zero means that there is nothing to show: the column is outside the row, the notice is negative,
// there are no parameters, or the table itself holds 0. Notice 17 with the plain key of type 3
// reads row 17, column 3.
zk_uint32 MessageIdOf(const MultiplayNoticeKey& key, zk_int32 notice) {
    if (key.column >= static_cast<zk_uint32>(NetMessageIdRow::kColumnCount) || notice < 0) return 0;
    const NetParamContainer* params = NetGetParamContainer();
    if (params == nullptr) return 0;
    return params->GetMessageRow(static_cast<zk_uint32>(notice)).ids[key.column];
}

void CloseLast() {
    using namespace NetMultiplayNoticesDetail;
    const zk_int32 handle = g_openHandle;
    // Cleared before the call, so a Close that led back here would not close the same line again.
    g_openHandle = 0;
    if (handle != 0 && g_frontEnd != nullptr) g_frontEnd->Close(handle);
}

// Closes an open message line but stores no handle of its own, so the next notice does not close
// this dialog through CloseLast.
void ShowDialog(zk_int32 messageId) {
    CloseLast();
    if (INetNoticeFrontEnd* frontEnd = GetFrontEnd()) frontEnd->OpenDialog(messageId);
}

void ShowDialogWithText(zk_int32 messageId, const zk_wchar* text) {
    CloseLast();
    if (INetNoticeFrontEnd* frontEnd = GetFrontEnd())
        frontEnd->OpenDialogWithText(messageId, NetMultiplayNoticesDetail::OrEmpty(text));
}

void ShowMessage(zk_int32 messageId) {
    CloseLast();
    // Without a front end the handle keeps the 0 that CloseLast left, so there is nothing to close
    // later.
    if (INetNoticeFrontEnd* frontEnd = GetFrontEnd())
        NetMultiplayNoticesDetail::g_openHandle = frontEnd->OpenMessage(messageId);
}

void ShowMessageWithName(zk_int32 messageId, const zk_wchar* name) {
    CloseLast();
    if (INetNoticeFrontEnd* frontEnd = GetFrontEnd())
        NetMultiplayNoticesDetail::g_openHandle =
            frontEnd->OpenMessageWithName(messageId, NetMultiplayNoticesDetail::OrEmpty(name));
}

void ShowMessage1219001() { ShowMessage(1219001); }

bool ShowNotice(const MultiplayNoticeKey& key, zk_int32 notice) {
    return NetMultiplayNoticesDetail::ShowWith(key, notice, nullptr, nullptr);
}

bool ShowNoticeWithText(const MultiplayNoticeKey& key, zk_int32 notice, const zk_wchar* text) {
    return NetMultiplayNoticesDetail::ShowWith(key, notice, text, nullptr);
}

bool ShowNoticeWithName(const MultiplayNoticeKey& key, zk_int32 notice, const zk_wchar* name) {
    return NetMultiplayNoticesDetail::ShowWith(key, notice, nullptr, name);
}

// Maps the reason a session ended to a notice for the request's key. Reasons without a case, such
// as 7 or 16, show nothing and leave an open message line alone.
void ShowEndReasonNotice(const zk_uint8* request, zk_int32 reason, const zk_wchar* codeText) {
    const MultiplayNoticeKey key = NetMultiplayNoticesDetail::KeyOf(request);
    switch (reason) {
        case 3:
            ShowNotice(key, 17);
            break;
        case 4:
        case 19:
            ShowNotice(key, 59);
            break;
        case 5:
            ShowNotice(key, 19);
            break;
        case 6:
        case 15:
            ShowNotice32(request, codeText);
            break;
        case 8:
            ShowNotice(key, 20);
            break;
        case 9:
            ShowNotice22(request);
            break;
        case 10:
            ShowNotice24(request);
            break;
        case 11:
            ShowNotice26(request);
            break;
        case 12:
            // The fixed dialog is the fallback for a key or table without a message id for this
            // notice; reason 13 does the same with its own dialog.
            if (!ShowNoticeWithText(key, 27, codeText)) ShowDialog(210657);
            break;
        case 13:
            if (!ShowNoticeWithText(key, 28, codeText)) ShowDialog(210757);
            break;
        case 14:
            ShowNotice(key, 52);
            break;
        default:
            break;
    }
}

void ShowServerResultNotice(zk_int32 code, const zk_wchar* codeText) {
    using namespace NetMultiplayNoticesDetail;
    // Keeps the index within the 70 entries. Code 1 reads entry 0 and code 69 reads entry 68, the
    // text dialog 220001.
    if (code < 1 || code > 70) return;
    const ServerResult& result = kServerResults[code - 1];
    switch (result.kind) {
        case kDialog:
            ShowDialog(result.messageId);
            break;
        case kDialogWithText:
            ShowDialogWithText(result.messageId, codeText);
            break;
        case kMessage:
            ShowMessage(result.messageId);
            break;
        default:
            break;
    }
}

// Returns false, with any open message line untouched, when there is no front end or it cannot
// name the character.
bool ShowPlayerNameNotice(zk_int32 messageId, CharacterCtrl* character) {
    INetNoticeFrontEnd* frontEnd = GetFrontEnd();
    std::u16string name;
    if (frontEnd == nullptr || !frontEnd->GetCharacterDisplayName(character, name)) return false;
    // The pointer is into the local string and is valid only during this call.
    ShowMessageWithName(messageId, name.c_str());
    return true;
}

// Uses fixed message ids, not the parameter table, so these messages appear without network
// parameters too. Types outside 1 to 5 show nothing.
void ShowExpelNotice(zk_int32 type, const zk_wchar* name) {
    switch (type) {
        case 1:
        case 3:
            ShowMessageWithName(1222101, name);
            break;
        case 2:
        case 4:
            ShowMessageWithName(1222102, name);
            break;
        case 5:
            ShowMessageWithName(1222103, name);
            break;
        default:
            break;
    }
}

// The -1 for other types can be passed straight on as a notice: MessageIdOf answers 0 for a
// negative number, and the show call returns false.
zk_int32 EndNoticeNumber(zk_int32 type) {
    switch (type) {
        case 1:
            return 45;
        case 2:
            return 56;
        case 3:
            return 58;
        case 4:
        case 5:
        case 6:
            return 6;
        default:
            return -1;
    }
}

// These wrappers fix the notice number and build the key anew from the request on each call. Their
// result is that of the lookup: false when the table has no message for the key.
bool ShowNotice16(const zk_uint8* request) { return ShowNotice(NetMultiplayNoticesDetail::KeyOf(request), 16); }
bool ShowNotice22(const zk_uint8* request) { return ShowNotice(NetMultiplayNoticesDetail::KeyOf(request), 22); }
bool ShowNotice24(const zk_uint8* request) { return ShowNotice(NetMultiplayNoticesDetail::KeyOf(request), 24); }
bool ShowNotice26(const zk_uint8* request) { return ShowNotice(NetMultiplayNoticesDetail::KeyOf(request), 26); }
bool ShowNotice41(const zk_uint8* request) { return ShowNotice(NetMultiplayNoticesDetail::KeyOf(request), 41); }
bool ShowNotice43(const zk_uint8* request) { return ShowNotice(NetMultiplayNoticesDetail::KeyOf(request), 43); }
// Notices 29 and 30 are text dialogs, so the text reaches the front end; a null text is shown as
// an empty one.
bool ShowNotice29(const zk_uint8* request, const zk_wchar* text) {
    return ShowNoticeWithText(NetMultiplayNoticesDetail::KeyOf(request), 29, text);
}
bool ShowNotice30(const zk_uint8* request, const zk_wchar* text) {
    return ShowNoticeWithText(NetMultiplayNoticesDetail::KeyOf(request), 30, text);
}
bool ShowNotice32(const zk_uint8* request, const zk_wchar* text) {
    return ShowNoticeWithText(NetMultiplayNoticesDetail::KeyOf(request), 32, text);
}
// Notices 38, 39, 40 and 42 are messages with a name; their line stays recorded as open until the
// next primitive or CloseLast closes it.
bool ShowNotice38(const zk_uint8* request, const zk_wchar* name) {
    return ShowNoticeWithName(NetMultiplayNoticesDetail::KeyOf(request), 38, name);
}
bool ShowNotice39(const zk_uint8* request, const zk_wchar* name) {
    return ShowNoticeWithName(NetMultiplayNoticesDetail::KeyOf(request), 39, name);
}
bool ShowNotice40(const zk_uint8* request, const zk_wchar* name) {
    return ShowNoticeWithName(NetMultiplayNoticesDetail::KeyOf(request), 40, name);
}
bool ShowNotice42(const zk_uint8* request, const zk_wchar* name) {
    return ShowNoticeWithName(NetMultiplayNoticesDetail::KeyOf(request), 42, name);
}

}  // namespace NetNotices
