/*
 * Measures how much play time has passed since each grave's flag came on. Create builds the graves
 * from the table, each one listens to its flag and stores the play time in a global event value,
 * and IsReady compares that value with the current play time. The start time is kept in the global
 * value, not in the grave, so rebuilding the graves does not restart the wait.
 */
#include "Title/Source/Game/Event/Scene/EventGraveCtrl.h"

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace EventGraveCtrlDetail {

EventValueManager* Values() {
    EventManager* events = GetEventManagerOfGame();
    return events != nullptr ? events->GetValueManager() : nullptr;
}

}  // namespace EventGraveCtrlDetail

bool EventGraveCtrl::GetPlayTime(zk_int32* seconds) {
    GameWorld* game = GetGameWorld();
    const GameDataManager* data = game != nullptr ? game->GetGameDataManager() : nullptr;
    const SaveSlotSummaryTable* summaries = data != nullptr ? data->GetSaveSlotSummaries() : nullptr;
    if (summaries == nullptr) return false;
    if (seconds != nullptr) *seconds = static_cast<zk_int32>(summaries->GetCurrentPlayTime());
    return true;
}

EventGraveCtrl::EventGrave::EventGrave(zk_uint32 rowId, const zk_uint8* row) : m_rowId(rowId) {
    for (zk_int32 i = 0; i < 4; ++i) m_words[i] = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(row + 4 * i));
    Listen(static_cast<zk_uint32>(m_words[2]));
    // A flag that is already on only sets the mark. The stored time is left alone, so the wait
    // goes on from when it was written.
    m_flagOn = IsSet() ? 1 : 0;
}

void EventGraveCtrl::EventGrave::OnFlagChanged(zk_uint8 on) {
    zk_int32 now = 0;
    if (!GetPlayTime(&now)) return;
    EventValueManager* values = EventGraveCtrlDetail::Values();
    if (on == 0) {
        if (values != nullptr) values->SetGlobalValue(m_words[1], 0);
        // Clearing the mark lets the next switch to on store a new time; a repeated on report
        // keeps the first one.
        m_flagOn = 0;
    } else if (m_flagOn == 0) {
        if (values != nullptr) values->SetGlobalValue(m_words[1], now);
        m_flagOn = 1;
    }
}

bool EventGraveCtrl::EventGrave::IsReady() const {
    zk_int32 now = 0;
    if (m_flagOn == 0 || !GetPlayTime(&now)) return false;
    const EventValueManager* values = EventGraveCtrlDetail::Values();
    const zk_int32 stored = values != nullptr ? values->GetGlobalValue(m_words[1]) : 0;
    // The difference wraps as the 32-bit subtraction it is, then compares signed.
    const zk_int32 elapsed = static_cast<zk_int32>(static_cast<zk_uint32>(now) - static_cast<zk_uint32>(stored));
    // With 1000 now, 900 stored and a wait of 60, elapsed is 100 and the grave is ready. At
    // exactly 60 it is not yet.
    return elapsed > m_words[0];
}

EventGraveCtrl::~EventGraveCtrl() { Destroy(); }

void EventGraveCtrl::Create(const ParamTable& table) {
    Destroy();
    // Tested after Destroy, so a guest also loses the graves built before.
    if (IsEventGuest()) return;
    const zk_int32 count = table.GetRowCount();
    for (zk_int32 i = 0; i < count; ++i) {
        const ParamRowView row = table.GetRow(i);
        if (row.IsEmpty() || table.BytesFrom(row.data) < kRowBytes) continue;
        m_graves.push_back(std::make_unique<EventGrave>(row.id, static_cast<const zk_uint8*>(row.data)));
    }
}

void EventGraveCtrl::Destroy() {
    while (!m_graves.empty()) m_graves.pop_back();
}

EventGraveCtrl::EventGrave* EventGraveCtrl::FindGrave(zk_uint32 rowId) const {
    zk_size_t low = 0;
    zk_size_t high = m_graves.size();
    // Finds the first id not below rowId. For 20 in 10, 20, 30 the range shrinks from 0-3 to 0-1
    // to 1-1, and index 1 matches. Skipped rows leave the order intact.
    while (low < high) {
        const zk_size_t mid = low + (high - low) / 2;
        if (m_graves[mid]->GetRowId() < rowId)
            low = mid + 1;
        else
            high = mid;
    }
    return low < m_graves.size() && m_graves[low]->GetRowId() == rowId ? m_graves[low].get() : nullptr;
}
