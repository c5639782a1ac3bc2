// The rules the two message history pages share: which list a page shows (the written or the read
// messages of the player-message service), the map number of an entry ("MapName" text id), and
// what a frame's input does when the list changed under the open page.
//
// Contract: main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Online/NetPlayerMessageService.h"

namespace FeIngameMessageHistoryRules {

enum class Kind { kWritten, kRead };
enum class InputStep { kIgnore, kClose, kRefresh, kHandle };

inline constexpr zk_int32 kTitleRead = 2501010;
inline constexpr zk_int32 kTitleWritten = 2501020;
inline constexpr zk_int32 kGuideRead = 2509050;
inline constexpr zk_int32 kGuideWritten = 2509060;

// m3 x 1000000 + m2 x 10000 + m1 x 100 + m0.
inline zk_int32 MapNumber(const zk_uint8 map[4]) {
    return map[0] * 1000000 + map[1] * 10000 + map[2] * 100 + map[3];
}

// 0 without a service.
inline zk_int32 EntryCount(const NetPlayerMessageService* service, Kind kind) {
    if (service == nullptr) return 0;
    const zk_int32 count = kind == Kind::kWritten ? service->GetWrittenCount() : service->GetReadCount();
    return count > 0 ? count : 0;
}
inline const PlayerMessageHistoryEntry* Entry(const NetPlayerMessageService* service, Kind kind, zk_int32 index) {
    if (service == nullptr || index < 0 || index >= EntryCount(service, kind)) return nullptr;
    return kind == Kind::kWritten ? service->GetWritten(index) : service->GetRead(index);
}

// The cursor after a refresh: kept below the new count, else on the last row (0 when empty).
inline zk_int32 CursorAfterRefresh(zk_int32 cursor, zk_int32 count) {
    if (count <= 0) return 0;
    return cursor < count ? (cursor < 0 ? 0 : cursor) : count - 1;
}

// A frame's input: ignored while the page's message window is open; a changed count refreshes
// (and an empty list closes the page); otherwise the grid handles it.
inline InputStep StepForInput(bool messageWindowOpen, zk_int32 entryCount, zk_int32 itemCount) {
    if (messageWindowOpen) return InputStep::kIgnore;
    if (entryCount != itemCount || entryCount == 0) return entryCount == 0 ? InputStep::kClose : InputStep::kRefresh;
    return InputStep::kHandle;
}

// Cancel closes the page unless its message window is open.
inline bool CancelCloses(bool messageWindowOpen) { return !messageWindowOpen; }

}  // namespace FeIngameMessageHistoryRules
