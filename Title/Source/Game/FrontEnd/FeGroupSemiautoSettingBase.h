// The semi-automatic setting grids: a grid group whose cells are found in its layout scene by a
// fixed numbering of part ids (cell part 99991000 + 16 × (first layout row + row) + column), with
// one entry record of layout parts and one button per cell. When the content has more rows than
// the layout shows, the grid keeps a sentinel row above and below the visible rows: the cursor on
// a sentinel starts the scroll bar part's scroll animation (110 down, 111 up), at whose end the
// content moves one row and the cursor steps back into the visible rows; at the first and last
// content row the sentinels wrap to the other end. FeGroupSemiautoSettingBaseMaxInGameBuffer holds
// the tables of a grid of up to 10 columns and 7 rows.
//
// Contract: main thread only. The entry table, the path buffer and the second id array are the
// subclass's memory and outlive the group; BuildFromLayout is O(capacity), a frame O(items).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGroupList.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeScrollBar.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"

class FeComponentBase;
class FeComponentLinked;
class FeGroupSemiautoSettingBase;
class FeLayoutScene;

// A cell's button: its objects come live from its entry record (main and focus the part of word 4,
// link word 2, value word 3, hit word 5); a press tells the grid which button it was.
class FeGroupSemiautoSettingButton : public FeObjectButtonEx {
public:
    FeGroupSemiautoSettingButton(zk_int32 id, zk_uint32 column, zk_uint32 row, FeGroupSemiautoSettingBase* owner,
                                 const FeSlotEntry* entry, FeGroupBase* linkedGroup);
    FeComponentBase* GetValue() const override { return Word(3); }
    FeComponentBase* GetMainObject() const override { return Word(4); }
    FeComponentBase* GetLinkObject() const override { return Word(2); }
    FeComponentBase* GetFocusObject() const override { return Word(4); }
    FeComponentBase* GetHitObject() const override { return Word(5); }
    void OnPressed() override;
    FeGroupSemiautoSettingBase* GetOwner() const { return m_owner; }

private:
    FeComponentBase* Word(zk_int32 n) const { return m_entry != nullptr ? m_entry->references[n] : nullptr; }

    FeGroupSemiautoSettingBase* m_owner;
    const FeSlotEntry* m_entry;
};

class FeGroupSemiautoSettingBase : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    // Part ids.
    static constexpr zk_uint32 kCellBase = 99991000;
    static constexpr zk_uint32 kMaximumLayoutCells = 16;
    static constexpr zk_uint32 kPartHolder = 99991505;
    static constexpr zk_uint32 kPartMain = 99991501;
    static constexpr zk_uint32 kPartLink = 99991504;
    static constexpr zk_uint32 kPartValue = 99991500;
    static constexpr zk_uint32 kPartSwitch = 99991502;
    static constexpr zk_uint32 kPartTextHolder = 99991503;
    static constexpr zk_uint32 kPartText = 99990002;
    // Entry record words.
    static constexpr zk_int32 kWordCell = 0;
    static constexpr zk_int32 kWordLink = 2;
    static constexpr zk_int32 kWordMain = 4;
    static constexpr zk_int32 kWordHit = 5;
    static constexpr zk_int32 kWordValue = 6;
    static constexpr zk_int32 kWordSwitch = 7;
    static constexpr zk_int32 kWordText = 8;
    // Animations: of the layout scene, and of the scroll bar part.
    static constexpr zk_uint32 kAnimOpen = 102;
    static constexpr zk_uint32 kAnimClose = 104;
    static constexpr zk_uint32 kAnimScrollIdle = 103;
    static constexpr zk_uint32 kAnimScrollDown = 110;
    static constexpr zk_uint32 kAnimScrollUp = 111;
    // The deepest path a cell's inner part takes below the cell depth: id, 99991000, holder, part.
    static constexpr zk_uint32 kInnerPathLength = 4;

    FeGroupSemiautoSettingBase(FeGroupBase* parent, FeSlotEntry* entries, zk_uint32 columnCapacity,
                               zk_uint32 rowCapacity, zk_uint32* pathBuffer, zk_uint32 pathCapacity,
                               zk_uint32* secondIds, zk_uint32 secondCount);
    ~FeGroupSemiautoSettingBase() override = default;

    // Creates a button per cell of the capacity (id = running number, row by row) and builds the
    // grid over them; current item 0.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    // A scroll-enabled grid with content follows the scroll bar part's animation (see above).
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    // Only with a focused item, or scroll-enabled and no content: closes with sound 3.
    void OnCancel() override;
    void OnOpen() override;
    void OnOpenPrepare() override;
    void OnClose() override;

    // The scroll edges of the cells (or, without scrolling, which rows show).
    virtual void UpdateScrollEdges();
    virtual zk_uint32 GetFirstLayoutRow() const { return 0; }
    // A cell's button was pressed.
    virtual void OnSettingButtonPressed(FeGroupSemiautoSettingButton* button) { (void)button; }

    // Keeps the scene; on a built grid the next opening builds it again from this scene.
    void SetLayout(FeLayoutScene* scene);
    FeSlotEntry* GetEntryRecord(zk_uint32 n) const {
        return n < m_columnCapacity * m_rowCapacity ? &m_entries[n] : nullptr;
    }
    // Finds the used columns and rows of the scene and fills the entry records (see the file).
    void BuildFromLayout(FeLayoutScene* scene);
    // The same over the component tree the scene's part paths start from.
    void BuildFromParts(FeComponentLinked* root);
    // The scroll bar part back to idle, then the edges.
    void RefreshScroll();

    zk_uint32 GetUsedColumns() const { return m_usedColumns; }
    zk_uint32 GetUsedRows() const { return m_usedRows; }
    bool IsBuilt() const { return m_built != 0; }
    zk_int32 GetScrollRow() const { return m_scrollRow; }
    // The scroll bar: visible rows and content rows are its visible and total amounts, the top row
    // its position.
    FeScrollBar& GetScrollBar() { return m_scrollBar; }

protected:
    // What the subclass decides.
    void SetCellDepth(zk_uint32 depth) { m_cellDepth = depth; }
    void SetScrollEnabled(bool enabled) { m_scrollEnabled = enabled ? 1 : 0; }
    void SetScrollBarPart(FeComponentBase* part) { m_scrollBarPart = part; }
    void SetSpeedDivisor(zk_float32 divisor) { m_speedDivisor = divisor; }
    // One item per used column each; the arrays outlive the group.
    void SetSentinelItems(FeObjectBase* const* upper, FeObjectBase* const* lower) {
        m_upperSentinels = upper;
        m_lowerSentinels = lower;
    }
    zk_uint32* GetPathBuffer() const { return m_path; }
    zk_uint32 GetColumnCapacity() const { return m_columnCapacity; }
    zk_uint32 GetRowCapacity() const { return m_rowCapacity; }

private:
    using List = FrontendEx::FexGroupList<FeGroupGrid>;
    // The part at the path buffer's prefix followed by the ids; none when missing or too deep.
    FeComponentBase* Find(FeComponentLinked* root, const zk_uint32* ids, zk_uint32 count) const;
    // The cell part of an id: under 99991000 first, then the id alone.
    FeComponentBase* FindCell(FeComponentLinked* root, zk_uint32 id) const;
    // An inner part of a cell: directly under it first, then under id, 99991000.
    FeComponentBase* FindInner(FeComponentLinked* root, zk_uint32 id, zk_uint32 holder, zk_uint32 part) const;
    FeObjectBase* ItemAt(zk_uint32 column, zk_uint32 row) const;
    FeGroupCell* CellOf(zk_uint32 column, zk_uint32 row);
    void SetCellFlag(zk_uint32 column, zk_uint32 row, zk_uint32 flag, bool set);
    // Focus and current item moved by delta items.
    void ShiftCursor(zk_int32 delta);

    FeSlotEntry* m_entries;
    zk_uint32 m_columnCapacity;
    zk_uint32 m_rowCapacity;
    zk_uint32 m_usedColumns = 0;
    zk_uint32 m_usedRows = 0;
    zk_uint32* m_path;
    zk_uint32 m_pathCapacity;
    zk_uint32 m_cellDepth = 0;
    zk_uint32* m_secondIds;
    zk_uint32 m_secondCount;
    FeLayoutScene* m_layout = nullptr;
    zk_uint8 m_built = 0;
    zk_uint8 m_scrollEnabled = 0;
    FeScrollBar m_scrollBar;
    zk_uint32 m_lastContentRows = 0;
    zk_float32 m_speedDivisor = 0.0f;
    zk_int32 m_scrollRow = 0;
    FeObjectBase* const* m_upperSentinels = nullptr;
    FeObjectBase* const* m_lowerSentinels = nullptr;
    FeComponentBase* m_scrollBarPart = nullptr;
};

// A grid with room for 10 columns and 7 rows, with path buffers of 16 ids.
class FeGroupSemiautoSettingBaseMaxInGameBuffer : public FeGroupSemiautoSettingBase {
public:
    static constexpr zk_uint32 kColumns = 10;
    static constexpr zk_uint32 kRows = 7;
    static constexpr zk_uint32 kPathCapacity = 16;
    explicit FeGroupSemiautoSettingBaseMaxInGameBuffer(FeGroupBase* parent)
        : FeGroupSemiautoSettingBase(parent, m_entryTable, kColumns, kRows, m_pathTable, kPathCapacity, m_secondTable,
                                     kPathCapacity) {}

private:
    // Cleared by the base constructor.
    FeSlotEntry m_entryTable[kColumns * kRows];
    zk_uint32 m_pathTable[kPathCapacity];
    zk_uint32 m_secondTable[kPathCapacity];
};
