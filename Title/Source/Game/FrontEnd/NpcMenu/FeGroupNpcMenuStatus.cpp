/*
 * Keeps the status panel's page state and comparison rows, and builds and draws the covenant list.
 * A mode and a page pick one animation and the title follows from it, so changes of either end in
 * SelectPage, which also draws. UpdatePreview only stores the comparison rows; WriteRow puts a
 * given row on the scene. Without a scene, state still changes and only drawing is skipped. The
 * covenant list is rebuilt on opening, and a close is only flagged until AfterInput carries it
 * out.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"

namespace FeNpcMenuStatusRules {

// The mode of each item kind number.
constexpr zk_int32 kModeOfKind[7] = {0, 1, 3, 2, 4, 4, 4};
// The page animation of each mode and page.
constexpr zk_int32 kPageAnimations[5][3] = {
    {172, 173, 174}, {175, 173, 174}, {176, 173, 174}, {177, 173, 174}, {173, 174, 0},
};
// The row parts of the two pages, in row order.
constexpr zk_uint32 kPageOneRowIds[FeGroupNpcMenuStatus::kPageOneRows] = {
    18010117, 18010118, 18010119, 18010120, 18010150, 18010151, 18010152, 18010153, 18010154, 18010181,
    18010126, 18010133, 18010132, 18010131, 18010155, 18010156, 18010157, 18010185, 18010186};
// These ids also occur on page one, except 18010182; the page part in front of them in RowPath
// tells them apart. That extra row shifts the later ones: 18010126 is row 10 on page one and row
// 11 here.
constexpr zk_uint32 kPageTwoRowIds[FeGroupNpcMenuStatus::kPageTwoRows] = {
    18010117, 18010118, 18010119, 18010120, 18010150, 18010151, 18010152, 18010153,
    18010154, 18010181, 18010182, 18010126, 18010133, 18010132, 18010131};
constexpr zk_uint32 kRowCurrent = 18010114;
constexpr zk_uint32 kRowNew = 18010123;
constexpr zk_uint32 kNameVariants[2] = {18010117, 18010118};

// A width-5 decimal number (right-aligned, at most 7 characters with a sign).
void WriteNumber(zk_wchar (&out)[8], zk_int32 value) {
    // Ten digits and a sign are the most a 32-bit value needs. They are collected last digit first
    // and copied out in reverse.
    zk_wchar digits[12];
    zk_int32 n = 0;
    const bool negative = value < 0;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    zk_int64 rest = negative ? -static_cast<zk_int64>(value) : value;
    do {
        digits[n++] = static_cast<zk_wchar>(u'0' + rest % 10);
        rest /= 10;
    } while (rest > 0 && n < 10);
    if (negative) digits[n++] = u'-';
    zk_int32 at = 0;
    // The sign already counts in n, so -42 (n = 3) gets two spaces and stays five wide. With n of
    // 5 or more there is no padding.
    for (zk_int32 pad = 5 - n; pad > 0; --pad) out[at++] = u' ';
    while (n > 0 && at < 7) out[at++] = digits[--n];
    out[at] = 0;
}

}  // namespace FeNpcMenuStatusRules

void FeStatusRow::SetValues(zk_int32 currentValue, zk_int32 newValue, bool compare) {
    FeNpcMenuStatusRules::WriteNumber(current, currentValue);
    // Without a comparison newValue is ignored, and the texts of an earlier comparison are emptied
    // so they cannot linger.
    if (!compare) {
        next[0] = 0;
        arrow[0] = 0;
        animation = 103;
        return;
    }
    FeNpcMenuStatusRules::WriteNumber(next, newValue);
    arrow[0] = u'→';
    arrow[1] = 0;
    animation = newValue > currentValue ? 153 : (newValue < currentValue ? 152 : 103);
}

void FeGroupNpcMenuStatus::SetModeForItem(zk_int32 itemKind, bool reset) {
    zk_int32 mode = kModeNoItem;
    if (itemKind >= 0) {
        // Returns before reset is looked at, so such a kind keeps the page as well as the mode.
        if (itemKind >= 7) return;
        // Kinds 4 to 6 also map to the no-item mode, and kinds 2 and 3 map crosswise to modes 3
        // and 2.
        mode = FeNpcMenuStatusRules::kModeOfKind[itemKind];
    }
    if (reset) {
        m_page = 0;
    } else if (mode != m_mode) {
        // The pages after the first are shared; the no-item mode has no first page of its own.
        if (m_mode == kModeNoItem) {
            // Keeps the same animation on show: no-item page 0 plays 173, which is page 1 in the
            // other modes. Pages 0 and 1 become 1 and 2, within the three pages there.
            ++m_page;
        } else if (mode == kModeNoItem && m_page > 0) {
            // The reverse step: page 2 (174) becomes page 1 of the two. Page 0 has no counterpart
            // and stays 0, so the panel moves on to 173.
            --m_page;
        }
    }
    m_mode = mode;
    SelectPage();
}

void FeGroupNpcMenuStatus::NextPage() {
    // Wraps by the current mode's count: page 2 goes to 0 with an item, page 1 goes to 0 without
    // one.
    m_page = (m_page + 1) % GetPageCount();
    RequestCommandSound({kPageSound});
    SelectPage();
}

zk_int32 FeGroupNpcMenuStatus::GetPageAnimationOf(zk_int32 mode, zk_int32 page) {
    // The 0 returned here, like the table's own 0 for the no-item mode's third page, makes
    // DrawPage play nothing.
    if (mode < 0 || mode > kModeNoItem || page < 0 || page > 2) return 0;
    return FeNpcMenuStatusRules::kPageAnimations[mode][page];
}

FeTextId FeGroupNpcMenuStatus::GetPageTitleOf(zk_int32 animation) {
    // The first pages (172, 175, 176, 177) share the last title. The no-item mode starts at 173
    // and so takes the second title at once.
    return {7, animation == 173 ? 2210002 : (animation == 174 ? 2210003 : 2210001)};
}

void FeGroupNpcMenuStatus::SelectPage() {
    m_animation = GetPageAnimationOf(m_mode, m_page);
    // Page numbers are shown from 1 and stay single digits, so page 0 of three reads 1/3 and the
    // four characters suffice.
    m_counter[0] = static_cast<zk_wchar>(u'1' + m_page);
    m_counter[1] = u'/';
    m_counter[2] = static_cast<zk_wchar>(u'0' + GetPageCount());
    m_counter[3] = 0;
    m_title = GetPageTitleOf(m_animation);
    DrawPage();
}

void FeGroupNpcMenuStatus::DrawPage() {
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    if (m_scene == nullptr) return;
    if (m_animation != 0 && m_animation != m_drawnAnimation) {
        SceneObjProxy(m_scene, ComponentPath{kPanelPart}).Frame.PlayAnimation(static_cast<zk_uint32>(m_animation), 0, 0.0f);
        m_drawnAnimation = m_animation;
    }
    SceneObjProxy(m_scene, ComponentPath{kPanelPart, kTitlePart, SceneObjProxy::kCaptionId}).Text.SetTextId(m_title);
}

void FeGroupNpcMenuStatus::OnOpenBegin() {
    WriteItemNames(u"", u"");
    // Matches no animation, so the SelectPage below plays the page's animation even if the same
    // page was showing before. It has to be set first.
    m_drawnAnimation = -1;
    SelectPage();
}

FrontendEx::ComponentPath FeGroupNpcMenuStatus::RowPath(zk_int32 page, zk_int32 row) {
    using namespace FeNpcMenuStatusRules;
    if (page == 0 && row >= 0 && row < kPageOneRows)
        return FrontendEx::ComponentPath{kPanelPart, kPageOnePart, kPageOneRowIds[row]};
    if (page == 1 && row >= 0 && row < kPageTwoRows)
        return FrontendEx::ComponentPath{kPanelPart, kPageTwoPart, kPageTwoRowIds[row]};
    return FrontendEx::ComponentPath::None();
}

void FeGroupNpcMenuStatus::WriteRow(zk_int32 page, zk_int32 row, const FeStatusRow& values) {
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    using namespace FeNpcMenuStatusRules;
    if (m_scene == nullptr) return;
    const ComponentPath path = RowPath(page, row);
    if (ComponentPath::IsNone(path)) return;
    const SceneObjProxy part(m_scene, path);
    part.Child(ComponentPath{kRowCurrent, SceneObjProxy::kCaptionId}).Text.SetText(values.current);
    SceneObjProxy next = part.Child(ComponentPath{kRowNew});
    next.Frame.PlayAnimation(static_cast<zk_uint32>(values.animation), 0, 0.0f);
    next.Child(ComponentPath{SceneObjProxy::kCaptionId}).Text.SetText(values.next);
}

void FeGroupNpcMenuStatus::WriteItemNames(const zk_wchar* now, const zk_wchar* with) {
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    using namespace FeNpcMenuStatusRules;
    if (m_scene == nullptr) return;
    for (zk_uint32 variant : kNameVariants) {
        SceneObjProxy(m_scene, ComponentPath{kPanelPart, kNamePartNow, variant, SceneObjProxy::kCaptionId})
            .Text.SetText(now);
        SceneObjProxy(m_scene, ComponentPath{kPanelPart, kNamePartWith, variant, SceneObjProxy::kCaptionId})
            .Text.SetText(with);
    }
}

void FeGroupNpcMenuStatus::UpdatePreview(zk_int32 itemKind, const zk_int32 (&now)[kCompareRows],
                                         const zk_int32 (&with)[kCompareRows]) {
    for (zk_int32 n = 0; n < kCompareRows; ++n) {
        // Kind 1 compares rows 0 to 5 and kind 2 rows 6 to 16. The remaining rows are still
        // rewritten, which clears the previous item's new values.
        const bool compare = n < kFirstGroupRows ? itemKind == 1 : itemKind == 2;
        m_rows[n].SetValues(now[n], with[n], compare);
    }
}

void FeGroupNpcMenuStatus::UpdatePreview(zk_int32 itemKind, const zk_int32 (&now)[kCompareRows],
                                         const zk_int32 (&with)[kCompareRows], const zk_wchar* nameNow,
                                         const zk_wchar* nameWith) {
    WriteItemNames(nameNow, nameWith);
    UpdatePreview(itemKind, now, with);
}

zk_int32 FeGroupNpcMenuStatus::BuildIconHelp(const zk_uint8* rowTable, zk_int32 rows) {
    zk_int32 entries = 0;
    for (zk_int32 n = 0; rowTable != nullptr && n < rows; ++n) {
        if (rowTable[n] == 0) continue;
        // Tested before counting, so exactly 64 entries pass. Zero bytes in the table are not
        // counted, and a null table gives 0.
        if (entries >= kMaxIconHelp)
            ZKKR::Panic("Title/Source/Game/FrontEnd/NpcMenu/FeGroupNpcMenuStatus", 1,
                        "icon help entries over %d", kMaxIconHelp);
        ++entries;
    }
    return entries;
}

bool FeGroupNpcVowList::BuildList() {
    m_count = 0;
    if (m_player == nullptr) return false;
    for (zk_int32 id = 1; id <= 9 && m_count < kMaxEntries; ++id) {
        if (!m_player->GetAffiliationSeen(id)) continue;
        // Entries are packed in id order: with only 3 and 7 seen, they take rows 0 and 1 with
        // names 40000003 and 40000007.
        Entry& entry = m_entries[m_count++];
        entry.name = {0, 40000000 + id};
        entry.iconId = id;
        entry.rank = m_player->GetAffiliationValue(id);
        entry.current = m_player->GetAffiliation() == id ? 1 : 0;
    }
    if (m_count == 0) return false;
    DrawList();
    return true;
}

void FeGroupNpcVowList::DrawList() {
    using FrontendEx::ComponentPath;
    using FrontendEx::SceneObjProxy;
    if (m_scene == nullptr) return;
    m_scene->GetFrameCtrl().PlayAnimation(kOpenAnimation, 0, 0.0f);
    for (zk_int32 row = 0; row < kMaxEntries; ++row) {
        SceneObjProxy part(m_scene, ComponentPath{kFirstRowPart + static_cast<zk_uint32>(row)});
        // Set for all the rows, so those left from a longer list disappear before the loop skips
        // them.
        part.Visible.SetVisible(row < m_count);
        if (row >= m_count) continue;
        const Entry& entry = m_entries[row];
        part.Child(ComponentPath{99992608}).SetCaption(entry.name.GetText());
        zk_wchar rank[8];
        FeNpcMenuStatusRules::WriteNumber(rank, entry.rank);
        // The rank without the padding of the panel's numbers.
        const zk_wchar* digits = rank;
        while (*digits == u' ') ++digits;
        // A rank of 7 is written as four spaces and the digit, and only the digit is shown. The
        // skipping stops because WriteNumber writes at least one digit.
        part.Child(ComponentPath{99992609}).SetCaption(digits);
        part.Child(ComponentPath{99992544, 99992545}).Image.SetIcon(FeIconKey{kIconKind, entry.iconId}, 0, 0);
    }
}

void FeGroupNpcVowList::OnClose() {
    if (m_scene != nullptr) m_scene->GetFrameCtrl().PlayAnimation(kCloseAnimation, 0, 0.0f);
}

void FeGroupNpcVowList::OnOpen() {
    // Cleared on each opening; a flag left from the last closing would make AfterInput close the
    // list again.
    m_closeRequested = 0;
    m_caution = FeTextId{};
    if (!BuildList()) {
        m_caution = {12, 99301};
        m_closeRequested = 1;
    }
}

void FeGroupNpcVowList::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    // Either of the mask's two bits, 0x8000 or 0x2000, is enough. The input still goes on to the
    // base group.
    if (input.pressed & kCloseButtons) m_closeRequested = 1;
    FeGroupBase::HandleInput(frameTime, suspended, input);
}

void FeGroupNpcVowList::AfterInput(zk_float32) {
    if (m_closeRequested != 0) Close();
}
