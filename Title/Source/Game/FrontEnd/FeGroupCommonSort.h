// The sort dialog of the common sort scene: the sort keys of one item category (weapons, armour,
// rings, ammunition, items, spells, gestures; set by the menu before it opens the dialog) with
// their labels, and the key the player picked. Opening fills the keys; picking a line selects
// the key of that line. The menu that opened it maps the key to the property its list sorts by.
//
// Contract: main thread only; opening is O(keys), every other operation O(1). Label texts belong
// to the message repository.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeGroupSortDialog.h"

class FeGroupCommonSort : public FeGroupSortDialog {
public:
    static constexpr zk_int32 kMaxKeys = 11;
    static constexpr zk_int32 kCategoryCount = 7;
    static constexpr zk_int32 kKeyTextCount = 33;
    static constexpr zk_int32 kNoKey = -1;
    static constexpr zk_int32 kHighlight = 2;
    // Message category 0.
    static constexpr zk_int32 kTitleTextId = 80059901;
    static constexpr zk_int32 kSecondTextId = 80059921;

    explicit FeGroupCommonSort(FeManager* manager = nullptr) : FeGroupSortDialog(manager) {}

    // Fills the keys and labels of the category, no key selected, then the dialog's own open.
    void OnOpen() override;
    zk_int32 GetEntryCount() override { return m_keyCount; }
    // Label of line n; null outside the keys.
    const zk_wchar* GetEntryText(zk_int32 n) override;
    zk_int32 GetHighlight() override { return kHighlight; }
    const zk_wchar* GetTitleText() override;
    const zk_wchar* GetSubTitleText() override;
    // The line picked: the selected key becomes that line's key index (a line outside the keys
    // selects none).
    void OnSortKeyChosen(zk_int32 position) override;

    void SetCategory(zk_uint8 category) { m_category = category; }
    zk_uint8 GetCategory() const { return m_category; }
    zk_int32 GetKeyCount() const { return m_keyCount; }
    zk_int32 GetSelectedKey() const { return m_selectedKey; }
    // The key index of line n; kNoKey outside the keys.
    zk_int32 GetKey(zk_int32 n) const { return n >= 0 && n < m_keyCount ? m_keys[n] : kNoKey; }

    // The first key index and the key count of a category (0 keys for any other value).
    static void GetCategoryKeys(zk_int32 category, zk_int32& first, zk_int32& count);
    // The label text id of a key index (0: the repository's id-0 text; 0 outside the table too).
    static zk_int32 GetKeyTextId(zk_int32 key);

private:
    zk_uint8 m_category = 0;
    zk_int32 m_keyCount = 0;
    zk_int32 m_selectedKey = kNoKey;
    zk_int32 m_keys[kMaxKeys] = {};
    const zk_wchar* m_labels[kMaxKeys] = {};
};
