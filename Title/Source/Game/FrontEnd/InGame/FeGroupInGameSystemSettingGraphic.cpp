/*
 * Edits a working copy of the graphics form and keeps a second copy, as read on opening, to fall
 * back on. GetValue maps rows to bytes by label, and OnValueChanged then updates dependent bytes
 * and two flags, one for a pending notice and one for a changed display. LeavePage writes the
 * form; after a display change the page stays open for a question, and OnAnswer keeps the new form
 * or writes the saved one before leaving. Byte 0 is the screen mode, bytes 1 and 2 hold the
 * resolution index for full screen and for the other mode, and byte 3 is the preset.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameSystemSettingGraphic.h"

#include <cstring>

#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/SaveData/GameOptionsRecord.h"

namespace FeSystemSettingGraphicDetail {
constexpr zk_uint8 kPresetSet = 0x2E;
constexpr zk_int32 kLabelScreenMode = 20102;
constexpr zk_int32 kLabelResolution = 20103;
constexpr zk_int32 kLabelPreset = 20104;
constexpr zk_int32 kLabelNoticeSecond = 20105;
constexpr zk_int32 kLabelNoticeThird = 20117;
constexpr zk_int32 kSoundResolution = 4;

// Ties a row's text id to its byte in the form, so the mapping does not depend on row order or
// category.
struct LabelByte {
    zk_int32 label;
    zk_int32 byte;
};
// The byte of each row by its label; the resolution row's byte depends on the screen mode.
constexpr LabelByte kRowBytes[] = {{20102, 0},  {20115, 14}, {20104, 3},  {20105, 4},  {20106, 5},
                                   {20107, 6},  {20108, 7},  {20109, 8},  {20110, 9},  {20111, 10},
                                   {20112, 11}, {20113, 12}, {20114, 13}, {20117, 15}, {20118, 16}};

// The table is a function-local static, so the pointer given to the base class stays valid after
// the call. The order matters: OnValueChanged takes index 1 for the detail category.
const FeGroupInGameSystemSettingBase::RowList* Categories() {
    static const FeGroupInGameSystemSettingBase::RowList categories[2] = {
        {FeSettingTables::Sections()[FeSettingTables::kGraphicDisplaySection].items,
         FeSettingTables::Sections()[FeSettingTables::kGraphicDisplaySection].count,
         FeSettingTables::Sections()[FeSettingTables::kGraphicDisplaySection].title},
        {FeSettingTables::Sections()[FeSettingTables::kGraphicDetailSection].items,
         FeSettingTables::Sections()[FeSettingTables::kGraphicDetailSection].count,
         FeSettingTables::Sections()[FeSettingTables::kGraphicDetailSection].title},
    };
    return categories;
}
}  // namespace FeSystemSettingGraphicDetail

FeGroupInGameSystemSettingGraphic::FeGroupInGameSystemSettingGraphic(FeInGameMenuWarehouse* warehouse,
                                                                     FeSystemSettingHost* host)
    : FeGroupInGameSystemSettingCategoryBase(warehouse, FeSystemSettingGraphicDetail::Categories(), 2,
                                             FeTextId{22, kTitle}, host) {}

zk_int32 FeGroupInGameSystemSettingGraphic::PresetByteOfLevel(zk_int32 level) {
    return GameOptionsRecord::ChoiceOfLevel(level, FeSystemSettingGraphicDetail::kPresetSet);
}

zk_int32 FeGroupInGameSystemSettingGraphic::LevelOfPresetByte(zk_int32 byte) {
    return GameOptionsRecord::LevelOfChoice(byte, FeSystemSettingGraphicDetail::kPresetSet);
}

void FeGroupInGameSystemSettingGraphic::OnOpen() {
    GetHost().ReadGraphicsForm(m_working);
    // Must be taken before any edit, since LeavePage and OnAnswer restore bytes from it.
    std::memcpy(m_saved, m_working, kFormSize);
    m_notice = false;
    m_displayChanged = false;
    OpenCategoryPage();
}

// Changes only the working copy. The display flag is set without comparing, so leaving afterwards
// asks for confirmation even if mode and resolution came out the same.
void FeGroupInGameSystemSettingGraphic::LoadDefaults() {
    GetHost().DefaultGraphicsForm(m_working);
    m_displayChanged = true;
}

zk_uint8* FeGroupInGameSystemSettingGraphic::GetValue(zk_int32 row) {
    const RowList& rows = GetRowList();
    if (rows.rows == nullptr || row < 0 || row >= rows.count) return nullptr;
    const zk_int32 label = rows.rows[row].name.id;
    // Kept out of kRowBytes because the byte moves: it is byte 1 while byte 0 is nonzero,
    // otherwise byte 2. The pointer therefore fits only the current screen mode.
    if (label == FeSystemSettingGraphicDetail::kLabelResolution) return &ResolutionByte();
    for (const auto& entry : FeSystemSettingGraphicDetail::kRowBytes)
        if (entry.label == label) return &m_working[entry.byte];
    return nullptr;
}

void FeGroupInGameSystemSettingGraphic::OnValueChanged(zk_int32 op) {
    using namespace FeSystemSettingGraphicDetail;
    const FeSettingItemDef* row = GetFocusedRow();
    if (row == nullptr) return;
    const zk_int32 label = row->name.id;
    const bool detail = GetCategoryIndex() == 1;
    // The preset row needs its own branch; in the detail branch the choice just made could be
    // turned into custom.
    if (label == kLabelPreset) {
        GetHost().ApplyGraphicsPreset(m_working);
    } else if (detail) {
        m_working[3] = static_cast<zk_uint8>(PresetByteOfLevel(kCustomLevel));
    }
    if (label == kLabelResolution) {
        GetHost().PlaySound(kSoundResolution);
        // Steps with wrap-around. With 5 modes, a decrease from index 0 gives -1 % 5 = -1, then -1
        // + 5 = 4; an increase from 4 gives 5 % 5 = 0. Other operations have step 0 and only bring
        // the index into range.
        const zk_int32 step = op == FeSettingRowRules::kOpDecrease ? -1 : (op == FeSettingRowRules::kOpIncrease ? 1 : 0);
        const zk_int32 count = GetHost().GetDisplayModeCount(IsFullScreen());
        // No display modes: the index stays 0 (and no resolution is shown).
        if (count <= 0) ResolutionByte() = 0;
        else ResolutionByte() = static_cast<zk_uint8>(((ResolutionByte() + step) % count + count) % count);
        m_displayChanged = true;
    }
    if ((label == kLabelPreset || label == kLabelNoticeSecond || label == kLabelNoticeThird) && !IsTitleMode())
        m_notice = true;
    if (label == kLabelScreenMode || label == kLabelResolution) m_displayChanged = true;
}

// Joins width, separator text and height, for example 1920, the separator and 1080. The pieces
// stay in named strings because ConcatText is given raw character pointers into them.
ZKTX::ZKWString FeGroupInGameSystemSettingGraphic::ResolutionText(zk_int32 index) const {
    zk_int32 width = 0;
    zk_int32 height = 0;
    if (!GetHost().GetDisplayMode(m_working[0] != 0, index, width, height)) return ZKTX::ZKWString();
    ZKTX::ZKWString text = NumberText(u"%d", width);
    const ZKTX::ZKWString separator = FeTextId{22, kSizeSeparator}.ToString();
    const ZKTX::ZKWString withSeparator = ConcatText(text.c_str(), separator.c_str());
    const ZKTX::ZKWString heightText = NumberText(u"%d", height);
    return ConcatText(withSeparator.c_str(), heightText.c_str());
}

void FeGroupInGameSystemSettingGraphic::OnCellRefreshed(zk_int32 row, Cell& cell) {
    const RowList& rows = GetRowList();
    if (rows.rows == nullptr || row < 0 || row >= rows.count) return;
    if (rows.rows[row].name.id != FeSystemSettingGraphicDetail::kLabelResolution) return;
    const zk_int32 index = m_working[0] != 0 ? m_working[1] : m_working[2];
    // The row's byte is a bare index, so the cell gets the size as its own text.
    cell.ownText = ResolutionText(index);
}

void FeGroupInGameSystemSettingGraphic::OnDecide() {
    const FeSettingItemDef* row = GetFocusedRow();
    if (row == nullptr || row->name.id != FeSystemSettingGraphicDetail::kLabelResolution) return;
    GetHost().PlaySound(kSoundDecide);
    RunPopup(ZKUT::ZKReferencePointer<FeJob>(BuildResolutionWindow().Get()));
}

ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob> FeGroupInGameSystemSettingGraphic::BuildResolutionWindow() {
    typedef FeGroupInGameSystemSettingGraphic Self;
    const FeSettingItemDef* row = GetFocusedRow();
    const zk_int32 count = GetHost().GetDisplayModeCount(IsFullScreen());
    if (row == nullptr || count <= 0) return ZKUT::ZKReferencePointer<FrontendEx::FexCommandSelectJob>();
    FrontendEx::FexCommandSelectSetup setup(&GetPopupWindow(), FrontendEx::FexMenuMode());
    setup.SetTitleId(row->name);
    for (zk_int32 i = 0; i < count; ++i) {
        const ZKTX::ZKWString text = ResolutionText(i);
        FrontendEx::FexStyledCommandCaption caption;
        caption.text = text.c_str();
        setup.AddStyledCommand(caption, MakeFunctorJobCreator(JOB_CREATOR_MEMFUN_ARG1<Self, void, zk_int32>{
                                            &Self::ChooseResolution, this, i}));
    }
    const zk_int32 current = ResolutionByte();
    // An index beyond the list, such as 7 with 5 modes, puts the cursor on entry 0.
    setup.GetSettings().initialCursor = current < count ? current : 0;
    return setup.Build();
}

// Each window entry calls this with its position. The count is asked for again and the index
// folded into it: with 5 modes, 6 gives 1 and -1 gives 4. Without modes the index becomes 0.
void FeGroupInGameSystemSettingGraphic::ChooseResolution(zk_int32 index) {
    const zk_int32 count = GetHost().GetDisplayModeCount(IsFullScreen());
    ResolutionByte() = count > 0 ? static_cast<zk_uint8>(((index % count) + count) % count) : 0;
    m_displayChanged = true;
    Refresh();
}

void FeGroupInGameSystemSettingGraphic::LeavePage() {
    if (m_notice) GetHost().Notice(FeTextId{22, kNoticeText});
    m_notice = false;
    // The resolution of the screen mode not in use keeps its saved index.
    if (IsFullScreen()) m_working[2] = m_saved[2];
    else m_working[1] = m_saved[1];
    // With a saved full screen index of 3, choosing 5 and then switching to the other mode writes
    // 3 again. The write comes before the question, so the player decides with the new display
    // already requested.
    GetHost().WriteGraphicsForm(m_working);
    if (m_displayChanged) {
        // Cleared before asking, so a later LeavePage without another display change leaves
        // directly.
        m_displayChanged = false;
        GetHost().Confirm(FeTextId{22, kDisplayQuestion}, kDisplayLimitSeconds, true, this, kQuestionDisplay);
        return;
    }
    FeGroupInGameSystemSettingCategoryBase::LeavePage();
}

void FeGroupInGameSystemSettingGraphic::OnAnswer(zk_int32 tag, bool yes) {
    if (tag != kQuestionDisplay) {
        FeGroupInGameSystemSettingCategoryBase::OnAnswer(tag, yes);
        return;
    }
    // Any answer but yes, the time-out included, puts the saved form back.
    if (!yes) {
        std::memcpy(m_working, m_saved, kFormSize);
        GetHost().WriteGraphicsForm(m_saved);
    }
    // Names the base version because this class's own LeavePage would write the form a second
    // time.
    FeGroupInGameSystemSettingCategoryBase::LeavePage();
}
