/*
 * Builds one status row in m_row from the class's row and the gift's items, then draws it: item
 * ids become icons in numbered cells, 16-bit values become numbers. ShowClassAndGift runs the
 * whole path, from the row look-ups through MergeList to FillRows, so drawing reads the merged
 * copy and not the source rows. The tables at the top tie byte offsets in that row to layout
 * parts. The icon help is a child group that runs as a modal job and is shut together with the
 * display.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingEquipDisplay.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingWarehouse.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"

using FrontendEx::ComponentPath;
using FrontendEx::SceneObjProxy;

namespace FeGroupCharaMakingEquipDisplayDetail {

// One run of item cells: cell j draws the 32-bit id at offset + 4 * j into part basePart + j. The
// run {99992064, 4, 160, 1} reads bytes 160 to 175 into parts 99992064 to 99992067.
struct ItemRow {
    zk_uint32 basePart;
    zk_int32 cells;
    zk_size_t offset;
    zk_uint32 iconFlag;
};

constexpr ItemRow kItemRows[] = {
    {99992000, 3, 136, 1}, {99992032, 3, 148, 1}, {99992064, 4, 160, 1}, {99992096, 2, 236, 1},
    {99992098, 2, 244, 1}, {99992128, 4, 176, 1}, {99992160, 10, 36, 0}, {99992192, 10, 96, 0},
};

struct MergedList {
    zk_size_t offset;
    zk_int32 count;
};
// Offsets and counts must match runs in kItemRows. The runs at 136, 148 and 160 are left out, so
// their cells show the class's items alone.
constexpr MergedList kMergedLists[] = {{36, 10}, {96, 10}, {176, 4}, {236, 2}, {244, 2}};

struct StatusRow {
    zk_int32 helpText;
    zk_size_t offset;
};
// The index ties a value, its help text and its help anchor together. Entry 1 puts the value at
// byte 18 into part 99992609 and help text 909008 on part 99992545.
constexpr StatusRow kStatusRows[FeGroupCharaMakingEquipDisplay::kStatusRowCount] = {
    {909000, 4},  {909008, 18}, {909004, 6},  {909009, 20}, {909005, 12},
    {909012, 26}, {909006, 16}, {909010, 22}, {909007, 14}, {909011, 24},
};

constexpr zk_uint32 kFirstValuePart = 99992608;
constexpr zk_uint32 kFirstAnchorPart = 99992544;
constexpr zk_int32 kBlockCount = 8;
constexpr zk_int32 kBlockCells = 12;
// Two more than kStatusRowCount: the last two texts are blanked on first open, and FillRows writes
// no number there.
constexpr zk_int32 kValueTextCount = 12;

// Joins the bytes low byte first, so the offset needs no alignment. The shifts are done unsigned
// to keep the top byte clear of signed overflow; FF FF FF FF gives -1.
zk_int32 ReadInt32(const zk_uint8* row, zk_size_t offset) {
    return static_cast<zk_int32>(static_cast<zk_uint32>(row[offset]) | (static_cast<zk_uint32>(row[offset + 1]) << 8) |
                                 (static_cast<zk_uint32>(row[offset + 2]) << 16) |
                                 (static_cast<zk_uint32>(row[offset + 3]) << 24));
}

zk_int16 ReadInt16(const zk_uint8* row, zk_size_t offset) {
    return static_cast<zk_int16>(static_cast<zk_uint16>(row[offset] | (row[offset + 1] << 8)));
}

}  // namespace FeGroupCharaMakingEquipDisplayDetail


// ---- FeGroupCharaMakingIconHelp

bool FeGroupCharaMakingIconHelp::AddEntry(const SceneObjProxy& anchor, zk_int32 textId) {
    const zk_int32 count = GetEntryCount();
    if (count >= kEntryCapacity || anchor.Get() == nullptr) return false;
    // The list is set as a whole, so the present entries are copied out, extended by one and
    // handed back. A refused entry leaves the list as it was.
    FrontendEx::FexIconHelpEntry entries[kEntryCapacity];
    for (zk_int32 i = 0; i < count; ++i) entries[i] = GetEntry(i);
    entries[count].component = anchor.Get();
    entries[count].messageId = textId;
    SetEntries(entries, count + 1);
    return true;
}

void FeGroupCharaMakingIconHelp::OnCancel() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    PlaySoundNumber(kSoundCancel);
    Close();
}

// ---- FeGroupCharaMakingEquipDisplay

FeGroupCharaMakingEquipDisplay::FeGroupCharaMakingEquipDisplay(FeCharaMakingWarehouse* warehouse,
                                                               FrontendEx::FexLayoutSceneProxy* layout)
    : m_warehouse(warehouse), m_layout(layout) {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    m_iconHelp.SetParent(this);
}

SceneObjProxy FeGroupCharaMakingEquipDisplay::RowPart(const ComponentPath& path) const {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    return SceneObjProxy(m_layout, ComponentPath::Concat({kButtonPart, kRowRootPart}, path));
}

// Id 0 is what a zeroed or missing entry reads as. The range at the end is inclusive: 21001103 is
// hidden, 21001104 is shown.
bool FeGroupCharaMakingEquipDisplay::IsHiddenItem(zk_int32 itemId) {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    return itemId == 0 || itemId == -1 || itemId == 3400000 || (itemId >= 21001100 && itemId <= 21001103);
}

void FeGroupCharaMakingEquipDisplay::MergeList(zk_uint8* classRow, const zk_uint8* giftRow, zk_size_t giftSize,
                                               zk_size_t offset, zk_int32 count) {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    // The first class entry below 1 ends the class's items, and everything from there on is
    // overwritten. With 3 class items in a list of 10, gift entries 0 to 6 land in slots 3 to 9
    // and gift entries 7 to 9 are dropped. A full class list takes nothing.
    zk_int32 first = 0;
    while (first < count && ReadInt32(classRow, offset + 4 * static_cast<zk_size_t>(first)) >= 1) ++first;
    for (zk_int32 i = 0; first + i < count; ++i) {
        const zk_size_t from = offset + 4 * static_cast<zk_size_t>(i);
        zk_uint8 item[4] = {0, 0, 0, 0};
        // An entry that does not fit wholly inside the gift row counts as 0. At offset 236 with a
        // gift row of 240 bytes, entry 0 is copied and entry 1 becomes 0.
        if (giftRow != nullptr && from + 4 <= giftSize) std::memcpy(item, giftRow + from, 4);
        std::memcpy(classRow + offset + 4 * static_cast<zk_size_t>(first + i), item, 4);
    }
}

void FeGroupCharaMakingEquipDisplay::ShowClassAndGift(zk_int32 classValue, zk_int32 giftValue) {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    m_classValue = classValue;
    m_giftValue = giftValue;
    // Clearing first makes a missing or short class row read as zeros, so its cells are hidden and
    // its numbers are 0, with nothing left over from the previous choice.
    std::memset(m_row, 0, sizeof m_row);
    FeCharaMakingPlayerSink* sink = m_warehouse != nullptr ? m_warehouse->GetCmdList().GetPlayerSink() : nullptr;
    zk_size_t classSize = 0;
    zk_size_t giftSize = 0;
    const zk_uint8* classRow = sink != nullptr ? sink->FindStatusRow(classValue, classSize) : nullptr;
    const zk_uint8* giftRow = sink != nullptr ? sink->FindStatusRow(giftValue, giftSize) : nullptr;
    if (classRow != nullptr) std::memcpy(m_row, classRow, classSize < kRowBytes ? classSize : kRowBytes);
    // Without a gift row the merge is skipped, and the class's lists stay exactly as copied.
    if (giftRow != nullptr)
        for (const MergedList& list : kMergedLists) MergeList(m_row, giftRow, giftSize, list.offset, list.count);
    FillRows();
}

void FeGroupCharaMakingEquipDisplay::FillRows() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    for (const ItemRow& row : kItemRows) {
        for (zk_int32 j = 0; j < row.cells; ++j) {
            const zk_int32 item = ReadInt32(m_row, row.offset + 4 * static_cast<zk_size_t>(j));
            const SceneObjProxy cell = RowPart({row.basePart + static_cast<zk_uint32>(j)});
            cell.Visible.SetVisible(!IsHiddenItem(item));
            cell.Image.SetIcon(FeIconKey{kItemIconKind, item}, 0, row.iconFlag);
        }
    }
    for (zk_int32 k = 0; k < kStatusRowCount; ++k)
        RowPart({kFirstValuePart + static_cast<zk_uint32>(k), SceneObjProxy::kCaptionId})
            .Text.SetNumber(ReadInt16(m_row, kStatusRows[k].offset));
}

void FeGroupCharaMakingEquipDisplay::FillIconHelp() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    // Starting from an empty list keeps a repeated call from adding every row twice.
    m_iconHelp.ClearEntries();
    for (zk_int32 k = 0; k < kStatusRowCount; ++k) {
        const SceneObjProxy anchor = RowPart({kFirstAnchorPart + static_cast<zk_uint32>(k)});
        if (anchor.Get() == nullptr || kStatusRows[k].helpText == 0) continue;
        m_iconHelp.AddEntry(anchor, kStatusRows[k].helpText);
    }
}

void FeGroupCharaMakingEquipDisplay::OnFirstOpen() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    // Hides 8 blocks of 12 cells, 32 part ids apart. FillRows only touches the cells named in
    // kItemRows, so the rest stay hidden from here on.
    for (zk_int32 r = 0; r < kBlockCount; ++r)
        for (zk_int32 j = 0; j < kBlockCells; ++j)
            RowPart({99992000u + 32u * static_cast<zk_uint32>(r) + static_cast<zk_uint32>(j)}).Visible.SetVisible(false);
    for (zk_int32 k = 0; k < kValueTextCount; ++k)
        RowPart({kFirstValuePart + static_cast<zk_uint32>(k), SceneObjProxy::kCaptionId}).Text.SetText(u"");
    FillIconHelp();
    // Has to come after the blanking above, which would otherwise hide the cells and wipe the
    // numbers it writes. It also sets both stored values to 0.
    ShowClassAndGift(0, 0);
}

void FeGroupCharaMakingEquipDisplay::OnOpen() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    SceneObjProxy(m_layout, {kButtonPart}).Frame.PlayAnimation(102, 0, 0.0f);
}

void FeGroupCharaMakingEquipDisplay::OnClose() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    FexGroupList::OnClose();
    SceneObjProxy(m_layout, {kButtonPart}).Frame.PlayAnimation(104, 0, 0.0f);
    // The help is anchored to this display's parts, so it is closed and removed along with it.
    if (m_iconHelp.IsActiveNext()) m_iconHelp.Close();
    RemoveGroup(&m_iconHelp);
}

void FeGroupCharaMakingEquipDisplay::OpenIconHelp() {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    // One modal job at a time: a second request while the help, or another job, is held does
    // nothing.
    if (!CanOpenIconHelp()) return;
    SetModalJob(FeNewDynamic<FrontendEx::FexGroupExecJob>(this, &m_iconHelp));
}

bool FeGroupCharaMakingEquipDisplay::CanOpenIconHelp() const {
    using namespace FeGroupCharaMakingEquipDisplayDetail;
    return GetModalJob() == nullptr;
}
