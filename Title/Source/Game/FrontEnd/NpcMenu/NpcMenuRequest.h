// What an NPC menu is opened with: the talk information of the character (none allowed) and the
// menu entries (`EventMenuContent` values, at most 28) it offers, with the table that says what
// each entry does. Requests come from a row of "param:/NpcEventParam.param" (its flag bits choose
// the entries, always followed by 27), as one single entry, or as the shared empty request.
//
// Contract: the talk information is a borrowed view of the event manager's table row and must not
// outlive the table. Main thread only. FromTalkInfo is O(22), the rest O(1) or O(contents).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcTalkInfo.h"

typedef zk_uint8 EventMenuContent;

namespace EventMenuContentKind {
// Writes the result and ends.
inline constexpr zk_int32 kResult = 0;
// Writes the result and waits until the event's talk window is ready.
inline constexpr zk_int32 kWaitTalk = 1;
// Opens a page (writes the result first when it is not 0).
inline constexpr zk_int32 kGroup = 2;
// Runs the world-information job (content 24, the only one of this kind).
inline constexpr zk_int32 kWorldInfoJob = 3;
}  // namespace EventMenuContentKind

struct EventMenuContentRow {
    zk_int32 kind;
    // Message category 12.
    zk_int32 entryText;
    zk_int32 result;
};

namespace EventMenuContentTable {
inline constexpr zk_int32 kCount = 28;
inline constexpr zk_int32 kTextCategory = 12;
inline constexpr zk_int32 kItemNameCategory = 8;
inline constexpr EventMenuContent kRanking = 23;
inline constexpr EventMenuContent kWorldInfo = 24;
inline constexpr EventMenuContent kLevelUpSecond = 25;
inline constexpr EventMenuContent kLevelUpFirst = 26;
inline constexpr EventMenuContent kLeave = 27;
// The row of a content; content 0's row (nothing) for one out of the table.
const EventMenuContentRow& Row(EventMenuContent content);
}  // namespace EventMenuContentTable

namespace EventMenuContentText {
// The entry text (12, the row's text id).
const zk_wchar* GetEntryText(EventMenuContent content);
// The entry text with the name (8, itemId) as its one argument.
ZKTX::ZKWString FormatEntryText(EventMenuContent content, zk_int32 itemId);
}  // namespace EventMenuContentText

class NpcMenuRequest {
public:
    static constexpr zk_uint32 kCapacity = 28;
    typedef ZKUT::ZKFixedVector<EventMenuContent, kCapacity> ContentList;

    // The row of the event manager's NpcEventParam table; a missing row or table gives no talk
    // information and no contents.
    static void FromNpcEventParam(NpcMenuRequest* out, zk_int32 rowId);
    // The entries the row's flag bits choose, in ascending order, then 27; no talk information
    // gives nothing.
    static void FromTalkInfo(NpcMenuRequest* out, const NpcTalkInfo* talk);
    static void Single(NpcMenuRequest* out, EventMenuContent content);
    // The shared empty request.
    static const NpcMenuRequest& GetDefault();
    static void CopyContents(const NpcMenuRequest& menuRequest, ContentList* out) { *out = menuRequest.m_contents; }
    // A 29th content panics "out of memory.".
    static void AddContent(ContentList* list, EventMenuContent content) { list->push_back(content); }

    // Null without talk information.
    const NpcTalkInfo* GetTalkInfo() const { return m_talk.HasRow() ? &m_talk : nullptr; }
    const ContentList& GetContents() const { return m_contents; }
    bool IsEmpty() const { return m_contents.empty(); }

private:
    NpcTalkInfo m_talk;
    ContentList m_contents;
};
