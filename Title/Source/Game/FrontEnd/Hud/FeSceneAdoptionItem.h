// The items just picked up (HUD slot 13): a list of up to 16 rows shown 8 at a time, the last
// item always on the bottom row, each with its name (variant and upgrade level), its count and the
// icon of its item type. Kind 1 shows a header and waits for the player's OK (the decide button,
// or a click on the button); kind 2 shows the header and closes by time only; kind 3 is the plain
// list. A page stays for its display time (none: until closed); the items beyond the first 8
// follow as a second page. While shown it holds menu mode 7 (the pad and key state is cleared as
// the mode ends), and kinds 1 and 2 hold menu-state category 9.
//
// Contract: main thread only. Show is O(rows) finds and text formats; a frame O(1). The manager
// given (null: the game's, found on use) gives the input, the pointer and the top layer and takes
// the menu states; the items (null: none) tell each item's type.
#pragma once

#include "Title/Source/Game/FrontEnd/Ex/FexMenuMode.h"
#include "Title/Source/Game/FrontEnd/FeAdoptionItemList.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/MenuStateCategoryHolder.h"

class FeComponentBase;
class FeManager;

class FeSceneAdoptionItem : public FeSceneBase {
public:
    // What the inventory tells of an item.
    class Items {
    public:
        virtual ~Items() = default;
        // False when the inventory does not know the item (its row shows no icon).
        virtual bool GetItemType(zk_int32 itemId, zk_int32& type) const = 0;
    };

    enum State : zk_int32 { kIdle = 0, kConfirming = 1, kClosedAll = 3, kClosedByTime = 4 };
    enum Phase : zk_int32 { kHidden = 0, kShownWithHeader = 1, kShownPlain = 2, kClosing = 3 };

    static constexpr zk_int32 kMenuMode = 7;
    static constexpr zk_int32 kMenuStateCategory = 9;
    static constexpr zk_uint32 kRoot = 1070012;
    static constexpr zk_uint32 kHeader = 1070014;
    static constexpr zk_uint32 kHeaderPath[2] = {kRoot, kHeader};
    static constexpr zk_uint32 kHeaderInnerPath[3] = {kRoot, kHeader, kHeader};
    static constexpr zk_uint32 kTitlePath[6] = {kRoot, kHeader, kHeader, 1070010, 1070000, 99990002};
    static constexpr zk_uint32 kSubTextPath[6] = {kRoot, kHeader, kHeader, 1070010, 1070013, 99990002};
    static constexpr zk_uint32 kOkButtonPath[5] = {kRoot, kHeader, kHeader, 1070010, 1070017};
    static constexpr zk_uint32 kOkButtonDepth = 5;
    // Rows from the top; n rows use the last n.
    static constexpr zk_uint32 kRows[8] = {1070011, 1070010, 1070009, 1070008,
                                           1070007, 1070006, 1070005, 1070004};
    static constexpr zk_uint32 kRowName = 1070000;
    static constexpr zk_uint32 kRowCount = 1070001;
    static constexpr zk_uint32 kRowIcons = 99992544;
    static constexpr zk_uint32 kCaption = 99990002;
    // The icon components of icons 0 to 6.
    static constexpr zk_uint32 kIcons[7] = {99992549, 99992547, 99992548, 99992544,
                                            99992546, 99992545, 99992550};
    static constexpr zk_int32 kTitleTextKind1 = 700;
    static constexpr zk_int32 kTitleTextKind2 = 701;
    static constexpr zk_int32 kSubTextId = 102;
    static constexpr zk_int32 kVariantTextBase = 20059202;
    static constexpr zk_uint32 kLabelHeaderLook = 112;
    static constexpr zk_uint32 kLabelPlainLook = 122;
    static constexpr zk_uint32 kLabelPressed = 108;
    static constexpr zk_int32 kShowSound = 100000026;
    static constexpr zk_uint64 kDecideBit = 0x10000ull;
    static constexpr zk_uint32 kClickBit = 0x2000u;

    explicit FeSceneAdoptionItem(FeManager* manager = nullptr, const Items* items = nullptr)
        : m_manager(manager), m_items(items) {}
    ~FeSceneAdoptionItem() override;

    void Update(zk_float32 dt) override;

    void Show(const FeAdoptionItemList& list);
    // Ends the page: the queued rest shows (true: still open), or the list closes (false).
    bool Next();
    // Shows every queued page in turn and closes (state 3).
    void CloseAll();
    bool IsOpen() const { return m_phase != kHidden; }

    // The icon (0-6) of an item type.
    static zk_int32 IconOfType(zk_int32 type);

    zk_int32 GetState() const { return m_state; }
    zk_int32 GetPhase() const { return m_phase; }
    zk_int32 GetKind() const { return m_kind; }
    zk_float32 GetDisplayTime() const { return m_displayTime; }
    zk_float32 GetTimer() const { return m_timer; }
    zk_int32 GetShownRows() const { return m_shownRows; }
    // Kind 0: nothing queued.
    const FeAdoptionItemList& GetQueuedRest() const { return m_rest; }
    bool HoldsMenuMode() const { return m_menuMode.active != 0; }
    bool HoldsMenuState() const { return m_category.Holds(); }

private:
    FeComponentBase* FindPath(const zk_uint32* path, zk_uint32 depth) const;
    void WriteRow(zk_uint32 row, const FeAdoptionItemList::Entry& entry);
    void ShowHeader();
    bool OkPressed() const;
    void CloseList();
    void EndMenuMode();
    FeManager* Manager() const;

    FeManager* m_manager;
    const Items* m_items;
    zk_int32 m_state = kIdle;
    zk_int32 m_phase = kHidden;
    zk_float32 m_displayTime = 0.0f;
    zk_float32 m_timer = 0.0f;
    zk_int32 m_kind = 0;
    zk_int32 m_shownRows = 0;
    FeAdoptionItemList m_rest;
    FrontendEx::FexMenuMode m_menuMode{kMenuMode};
    MenuStateCategoryHolder m_category;
};
