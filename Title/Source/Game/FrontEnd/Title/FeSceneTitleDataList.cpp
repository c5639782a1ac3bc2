/*
 * Turns save slot summaries into the rows of the title's save list, runs the cursor and the
 * choices over them, and has the slots' portraits made meanwhile. Show opens the list with a
 * snapshot of the rows; Update then moves the cursor and hands button presses to Choose, which
 * leaves a slot and a result byte for the title flow. The portrait pipeline takes one step at the
 * end of an update, so it stands still while the list is closed. The slot table is borrowed and
 * must stay alive while the list is open, because the portraits keep reading it.
 */
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitleDataList.h"

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/FeMenuInput.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace FeSceneTitleDataListDetail {

constexpr zk_uint8 kFlagUsed = 0x01;
constexpr zk_uint8 kFlagUnusable = 0x02;
constexpr zk_size_t kNameCapacity = 32;

// Joins four bytes lowest first, so 10 0E 00 00 gives 0x0E10 = 3600, with no demand on the
// summary's alignment.
zk_uint32 Load32(const zk_uint8* at) {
    return static_cast<zk_uint32>(at[0]) | (static_cast<zk_uint32>(at[1]) << 8) |
           (static_cast<zk_uint32>(at[2]) << 16) | (static_cast<zk_uint32>(at[3]) << 24);
}

// Turns each char into one code unit, which is right only for ASCII; the callers pass digits,
// colons and a minus sign.
std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string TwoDigits(zk_uint32 value) {
    return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace FeSceneTitleDataListDetail

// Flags 0x01 put a slot in the list; 0x00 and 0x03 (used but unusable) leave it out. Each slot
// appears at most once, so no two rows in OpenList can match the selected slot.
std::vector<zk_int32> FeTitleSaveList::Build(const SaveSlotSummaryTable* slots) {
    std::vector<zk_int32> listed;
    if (slots == nullptr) return listed;
    for (zk_int32 slot = 0; slot < SaveSlotSummaryTable::kSlotCount; ++slot) {
        const zk_uint8* entry = slots->GetEntry(slot);
        if (entry == nullptr) continue;
        const zk_uint8 flags = entry[SaveSlotSummaryTable::kFlagsAt];
        if ((flags & FeSceneTitleDataListDetail::kFlagUsed) != 0 && (flags & FeSceneTitleDataListDetail::kFlagUnusable) == 0)
            listed.push_back(slot);
    }
    return listed;
}

zk_int32 FeTitleSaveList::Count(const SaveSlotSummaryTable* slots) {
    return static_cast<zk_int32>(Build(slots).size());
}

// Hours are neither padded nor capped: 3725 seconds give 3725 / 3600 = 1, (3725 / 60) % 60 = 2 and
// 3725 % 60 = 5, so "1:02:05".
std::u16string FeTitleDataListRows::FormatPlayTime(zk_uint32 seconds) {
    using namespace FeSceneTitleDataListDetail;
    const std::string text = std::to_string(seconds / 3600) + ":" + TwoDigits((seconds / 60) % 60) + ":" +
                             TwoDigits(seconds % 60);
    return Widen(text);
}

std::vector<FeTitleDataListRow> FeTitleDataListRows::FillRows(const SaveSlotSummaryTable* slots,
                                                              const std::vector<zk_int32>& listed) {
    using namespace FeSceneTitleDataListDetail;
    std::vector<FeTitleDataListRow> rows;
    if (slots == nullptr) return rows;
    for (zk_int32 slot : listed) {
        if (slot < 0 || slot >= SaveSlotSummaryTable::kSlotCount) continue;
        const zk_uint8* entry = slots->GetEntry(slot);
        if (entry == nullptr) continue;
        FeTitleDataListRow row;
        row.slot = slot;
        // Build already drops unusable slots, so a row with blank texts arises only from a list
        // made another way.
        if ((entry[SaveSlotSummaryTable::kFlagsAt] & kFlagUnusable) == 0) {
            // i stops at 30, so at most 31 two-byte characters are read even when the stored name
            // has no terminating zero.
            for (zk_size_t i = 0; i + 1 < kNameCapacity; ++i) {
                const zk_uint8* at = entry + SaveSlotSummaryTable::kNameAt + 2 * i;
                const zk_wchar c = static_cast<zk_wchar>(at[0] | (at[1] << 8));
                if (c == 0) break;
                row.name.push_back(c);
            }
            // Read as signed, low byte first: FF FF gives -1, not 65535.
            const zk_int16 level = static_cast<zk_int16>(entry[SaveSlotSummaryTable::kLevelAt] |
                                                         (entry[SaveSlotSummaryTable::kLevelAt + 1] << 8));
            row.level = Widen(std::to_string(level));
            const zk_int32 map = static_cast<zk_int32>(Load32(entry + SaveSlotSummaryTable::kLocationAt));
            row.mapNameId = map < 0 ? kNoMapNameId : map;
            row.playTime = FormatPlayTime(Load32(entry + SaveSlotSummaryTable::kPlayTimeAt));
        }
        rows.push_back(row);
    }
    return rows;
}

bool FeSceneTitleDataList::Show(zk_int32 mode) {
    if (!IsAttached()) return false;
    m_mode = mode;
    // Only the change from hidden to shown takes a hide count off. A second Show still sets the
    // mode and rebuilds the list, without upsetting the count that Hide puts back.
    if (m_shown == 0) {
        PopHide();
        PlayAnimation(kLabelAppear, 0);
        m_shown = 1;
    }
    OpenList();
    return true;
}

// Constructor and destructor are defined here because the header only declares FeWarehouseBase,
// and unique_ptr needs the complete type to delete it.
FeSceneTitleDataList::FeSceneTitleDataList() = default;

FeSceneTitleDataList::~FeSceneTitleDataList() {
    ReleaseList();
}

FeManager* FeSceneTitleDataList::Manager() const {
    return m_manager != nullptr ? m_manager : GetFeManager();
}

void FeSceneTitleDataList::Close() {
    FeSceneBase::Close();
    PushHide();
}

void FeSceneTitleDataList::OpenList() {
    // The rows are copies, so a later change in the slot table shows only after the next OpenList.
    m_rows = FeTitleDataListRows::FillRows(m_slots, FeTitleSaveList::Build(m_slots));
    // The cursor starts on the row of the chosen slot, else on the first row.
    m_cursor = 0;
    if (const FeTitleContext* context = FeTitleContext::Get()) {
        for (zk_size_t row = 0; row < m_rows.size(); ++row)
            if (m_rows[row].slot == context->selectedSlot) m_cursor = static_cast<zk_int32>(row);
    }
    // CloseList keeps the reader, so reopening goes on with the portraits where they stopped;
    // after ReleaseList they start again at slot 0.
    if (m_warehouse == nullptr) {
        m_warehouse = std::make_unique<FeWarehouseBase>(Manager());
        if (m_portraits == nullptr) m_portraits = std::make_unique<FeTitlePortraitPipeline>();
        m_portraits->Restart();
    }
    m_open = 1;
    m_result = kNone;
}

void FeSceneTitleDataList::ReleaseList() {
    // A preview still being worked on is deleted through the borrowed source. The destructor comes
    // through here too, so the source must outlive the scene or be set to null first.
    if (m_portraits != nullptr && m_portraitSource != nullptr) m_portraits->Abandon(*m_portraitSource);
    m_warehouse.reset();
    m_open = 0;
}

void FeSceneTitleDataList::CloseList() {
    if (IsAttached()) m_open = 0;
}

void FeSceneTitleDataList::Hide() {
    if (!IsAttached() || m_shown == 0) return;
    PlayAnimation(kLabelDisappear, 0);
    PushHide();
    m_shown = 0;
}

void FeSceneTitleDataList::Update(zk_float32 dt) {
    if (!IsAttached()) return;
    FeSceneBase::Update(dt);
    FeManager* manager = Manager();
    if (manager == nullptr || manager->GetTopLayer() > 1 || !manager->IsTitleActive()) return;
    if (m_open == 0 || m_warehouse == nullptr) return;
    m_warehouse->ReadInput(dt, true);
    const FeMenuInput& input = m_warehouse->GetMenuInput();
    const zk_int32 rows = static_cast<zk_int32>(m_rows.size());
    // The cursor stops at both ends without wrapping, and stays at 0 when there are no rows.
    if ((input.repeat & FeInputBit::kUp) != 0 && m_cursor > 0) --m_cursor;
    if ((input.repeat & FeInputBit::kDown) != 0 && m_cursor + 1 < rows) ++m_cursor;
    FeTitleContext* context = FeTitleContext::Get();
    zk_int32* selected = context != nullptr ? &context->selectedSlot : nullptr;
    // At most one choice is passed on per update; decide wins over cancel when both are pressed.
    if ((input.pressed & FeInputBit::kDecide) != 0)
        Choose(kDecide, m_cursor, selected);
    else if ((input.pressed & FeInputBit::kCancel) != 0)
        Choose(kBack, m_cursor, selected);
    else if ((input.pressed & FeInputBit::kButton400) != 0)
        Choose(kCommand400, m_cursor, selected);
    else if ((input.pressed & FeInputBit::kButton800) != 0)
        Choose(kCommand800, m_cursor, selected);
    if (m_portraits != nullptr && m_portraitSource != nullptr) m_portraits->Update(m_slots, *m_portraitSource);
}

void FeSceneTitleDataList::Choose(zk_uint8 choice, zk_int32 row, zk_int32* selectedSlot) {
    if (m_open == 0) return;
    if (choice == kCommand400 && m_mode != kModeLoad) return;
    const zk_int32 slot = row >= 0 && row < static_cast<zk_int32>(m_rows.size()) ? m_rows[row].slot : 0;
    // Written for back as well, so the next OpenList starts on the row the player left.
    if (selectedSlot != nullptr) *selectedSlot = slot;
    m_result = choice;
}

// ---- Portraits

void FeTitlePortraitPipeline::Restart() {
    // Does not delete a preview character; Abandon has to run before this, as in ReleaseList.
    m_state = 0;
    m_slot = 0;
    m_countdown = 0;
    m_waited = 0;
}

void FeTitlePortraitPipeline::Abandon(FeTitlePortraitSource& source) {
    if (m_hasCharacter != 0) source.DeletePreview();
    m_hasCharacter = 0;
}

void FeTitlePortraitPipeline::Update(const SaveSlotSummaryTable* slots, FeTitlePortraitSource& source) {
    constexpr zk_uint8 kFlagAppearance = 0x08;
    switch (m_state) {
        case 0: {
            const zk_uint8* entry = slots != nullptr ? slots->GetEntry(m_slot) : nullptr;
            // The old portrait goes before the flags are looked at, so a slot that no longer
            // stores an appearance does not keep its former picture.
            source.FreePortrait(m_slot);
            m_portraits[m_slot] = 0;
            if (entry != nullptr && (entry[SaveSlotSummaryTable::kFlagsAt] & kFlagAppearance) != 0 &&
                source.CreatePreview(entry)) {
                m_hasCharacter = 1;
                m_state = 1;
            } else {
                m_state = 4;
            }
            break;
        }
        case 1:
            m_countdown = kWaitFrames;
            m_waited = 0;
            m_state = 2;
            break;
        case 2:
            // The limit covers the whole stay in this state, including the frames counted after
            // the character is ready: with 300, the 301st call gives up.
            if (++m_waited > m_readyLimit) {
                // Never ready: this slot goes without its portrait.
                ++m_skipped;
                m_state = 4;
            } else if (source.IsPreviewReady() && --m_countdown <= 0) {
                // The countdown falls only on frames when the preview is ready, since && skips it
                // otherwise; from 5 it reaches 0 on the fifth such frame.
                m_state = 3;
            }
            break;
        case 3:
            m_portraits[m_slot] = source.CopyPortrait(m_slot) ? 1 : 0;
            m_state = 4;
            break;
        case 4:
            Abandon(source);
            ++m_slot;
            // After the last slot m_slot equals the slot count and no longer indexes a portrait;
            // kDone falls to the default case, which does nothing.
            m_state = m_slot < SaveSlotSummaryTable::kSlotCount ? 0 : kDone;
            break;
        default:
            break;
    }
}
