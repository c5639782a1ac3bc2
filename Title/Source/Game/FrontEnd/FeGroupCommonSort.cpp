/*
 * Turns an item category into the lines the sort dialog shows. A range table picks a run of key
 * indices, and a second table, addressed by those indices, gives the label text ids. Opening
 * copies the run into the member arrays, which the label and selection methods then read, so a
 * category set while the dialog is open counts only from the next opening.
 */
#include "Title/Source/Game/FrontEnd/FeGroupCommonSort.h"

#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace FeGroupCommonSortTable {

constexpr zk_int32 kKeyTexts[FeGroupCommonSort::kKeyTextCount] = {
    80050101, 0, 80050103, 0, 0, 80050104, 0, 0, 0, 0, 0, 0, 0, 0,    // 0-13
    80050201, 0, 80050203, 80050204, 0, 0, 0,                         // 14-20
    80050302, 0, 0, 80050402, 80050403, 80050501, 0, 0, 0, 0, 0, 0};  // 21-32

struct CategoryKeys {
    zk_int32 first;
    zk_int32 count;
};
// The runs follow each other without a gap over keys 0 to 32, so changing one count moves every
// later first index and the label table with it.
constexpr CategoryKeys kCategories[FeGroupCommonSort::kCategoryCount] = {
    {0, 8}, {8, 6}, {14, 6}, {20, 2}, {22, 4}, {26, 3}, {29, 4}};

}  // namespace FeGroupCommonSortTable

void FeGroupCommonSort::GetCategoryKeys(zk_int32 category, zk_int32& first, zk_int32& count) {
    if (category < 0 || category >= kCategoryCount) {
        first = 0;
        count = 0;
        return;
    }
    first = FeGroupCommonSortTable::kCategories[category].first;
    count = FeGroupCommonSortTable::kCategories[category].count;
}

zk_int32 FeGroupCommonSort::GetKeyTextId(zk_int32 key) {
    return key >= 0 && key < kKeyTextCount ? FeGroupCommonSortTable::kKeyTexts[key] : 0;
}

void FeGroupCommonSort::OnOpen() {
    zk_int32 first = 0;
    zk_int32 count = 0;
    GetCategoryKeys(m_category, first, count);
    if (count > kMaxKeys) count = kMaxKeys;
    m_keyCount = count;
    for (zk_int32 p = 0; p < kMaxKeys; ++p) {
        if (p < count) {
            m_keys[p] = first + p;
            m_labels[p] = FeTextId{0, GetKeyTextId(first + p)}.GetText();
        } else {
            m_keys[p] = 0;
            m_labels[p] = nullptr;
        }
    }
    m_selectedKey = kNoKey;
    FeGroupSortDialog::OnOpen();
}

const zk_wchar* FeGroupCommonSort::GetEntryText(zk_int32 n) {
    return n >= 0 && n < m_keyCount ? m_labels[n] : nullptr;
}

const zk_wchar* FeGroupCommonSort::GetTitleText() { return FeTextId{0, kTitleTextId}.GetText(); }

const zk_wchar* FeGroupCommonSort::GetSubTitleText() { return FeTextId{0, kSecondTextId}.GetText(); }

void FeGroupCommonSort::OnSortKeyChosen(zk_int32 position) { m_selectedKey = GetKey(position); }
