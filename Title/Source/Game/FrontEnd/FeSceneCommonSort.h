// The common operator's sort scene: the small window in which the player picks the property an
// item list is sorted by. It shows a title, a second text and up to eleven key lines with their
// line objects, and a highlight; it owns the sort dialog of its warehouse (bound to this scene),
// which the menus give a category and open, and steps it with the warehouse's input while shown.
// Item menus with sort dialogs of their own drive the same window through the front-end manager.
//
// Contract: main thread only. Every operation on a scene without a layout does nothing. Close (the
// rest pose) sets up the dialog's line buttons on the item allocator (null: the front end's
// dynamic one, found then), which OnDetach gives back; a step is O(lines).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/FeSortWarehouse.h"

class FeComponentBase;
class FeManager;

class FeSceneCommonSort : public FeSceneBase {
public:
    // Line objects that the dialog enables, and text lines (line 0 and 1-11 of the key list).
    static constexpr zk_int32 kEntryCount = 11;
    static constexpr zk_int32 kTextLineCount = 12;
    // The window object and the parts on the way to its texts and lines.
    static constexpr zk_uint32 kWindow = 80050015;
    static constexpr zk_uint32 kFrame = 80050033;
    static constexpr zk_uint32 kBody = 80050014;
    static constexpr zk_uint32 kTitle = 80050016;
    static constexpr zk_uint32 kSecondText = 80050012;
    static constexpr zk_uint32 kList = 80050013;
    static constexpr zk_uint32 kListBody = 80050011;
    static constexpr zk_uint32 kLineBase = 80050000;
    static constexpr zk_uint32 kLastLine = 80050032;
    static constexpr zk_uint32 kLineObjectBase = 80050018;
    static constexpr zk_uint32 kTextField = 99990002;
    static constexpr zk_uint32 kLabelHighlightOn = 201;
    static constexpr zk_uint32 kLabelHighlightOff = 110;

    explicit FeSceneCommonSort(FeManager* manager = nullptr, ZKKR::ZKAllocator* itemAllocator = nullptr);
    ~FeSceneCommonSort() override;

    // Rest pose: the layout scene starts at 101 (held), the window object shows at full opacity,
    // then the dialog sets up its line buttons on this scene (again after releasing the old ones).
    void Close() override;
    // The dialog releases its buttons and layout.
    void OnDetach(ZKKR::ZKAllocator* allocator) override;
    // The warehouse's frame input is cleared; while shown, the warehouse reads this frame's input
    // and steps, then the dialog runs with that input.
    void Update(zk_float32 dt) override;

    // The window appears (102) and becomes active, or disappears (104) and becomes inactive.
    virtual void Show();
    virtual void Hide();
    virtual bool IsShown() const { return m_inactive == 0; }
    // Texts (null: the empty text) of the title, the second text and text line n (0-11; others
    // are ignored).
    virtual void SetTitle(const zk_wchar* text);
    virtual void SetSubTitle(const zk_wchar* text);
    virtual void SetEntryText(zk_int32 n, const zk_wchar* text);
    // Line object n (0-10); null for another n or without a layout.
    virtual FeComponentBase* GetEntryPart(zk_int32 n) const;
    // The window object plays 201 when on (any mode but 0), 110 when off, each only when it is not
    // already at that label.
    virtual void SetHighlight(zk_int32 mode);

    FeSortWarehouse& GetWarehouse() { return m_warehouse; }
    FeGroupCommonSort& GetSortGroup() { return m_warehouse.GetSortGroup(); }

private:
    FeComponentBase* FindPart(zk_uint32 id1, zk_uint32 id2 = 0, zk_uint32 id3 = 0, zk_uint32 id4 = 0,
                              zk_uint32 id5 = 0, zk_uint32 id6 = 0, zk_uint32 id7 = 0) const;

    zk_uint8 m_inactive = 1;
    ZKKR::ZKAllocator* m_itemAllocator;
    ZKKR::ZKAllocator* m_setupAllocator = nullptr;
    FeSortWarehouse m_warehouse;
};
