// One command column of the in-game menu's top select, and the cell proxy that names the cells of
// a column or of the tab row by element paths. A column holds up to six (command, condition)
// items; a column without cells (tabs 0 and 1) holds one item that runs as soon as its tab is
// chosen. Items whose condition disables them show their disabled mark and answer command -1.
//
// Contract: main thread only; the scene proxy is borrowed (the top select outlives its columns).
// Every operation is O(items).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"

// Cells by path number: the vertical form answers (0, row) with path row, the horizontal one
// (column, 0) with path column; any other cell, or a number beyond the paths, has none.
class FeGridPathProxy : public FrontendEx::FexGridControl::LayoutProxy {
public:
    static constexpr zk_int32 kCapacity = 6;

    FeGridPathProxy(FrontendEx::FexLayoutSceneProxy* scene, const FrontendEx::ComponentPath* paths, zk_int32 count,
                    bool horizontal);

    FrontendEx::SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override;
    FrontendEx::SceneObjProxy GetCellPart(zk_int32 column, zk_int32 row) override { return GetCell(column, row); }
    FrontendEx::SceneObjProxy GetListRoot(zk_int32) override { return {}; }
    FrontendEx::SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override { return GetCell(column, row); }
    FrontendEx::SceneObjProxy GetCellAbove(zk_int32) override { return {}; }
    FrontendEx::SceneObjProxy GetCellBelow(zk_int32) override { return {}; }
    FrontendEx::SceneObjProxy GetCellLeft() override { return {}; }
    FrontendEx::SceneObjProxy GetCellRight() override { return {}; }
    FrontendEx::SceneObjProxy GetHitArea() override { return {}; }

    zk_int32 GetPathCount() const { return m_count; }
    // Made with plain new by its column's owner.
    void DeleteSelf() override { delete this; }

private:
    FrontendEx::FexLayoutSceneProxy* m_scene;
    FrontendEx::ComponentPath m_paths[kCapacity];
    zk_int32 m_count;
    bool m_horizontal;
};

struct FeInGameMenuItem {
    zk_int32 command = 0;
    zk_int32 condition = 0;
};

class FeGroupInGameGroupSelect : public FrontendEx::FexGroupList<FeGroupGrid> {
public:
    static constexpr zk_int32 kCapacity = 6;
    static constexpr zk_uint32 kDisabledMark = 2010320;

    FeGroupInGameGroupSelect(FrontendEx::FexLayoutSceneProxy* scene, const ZKUT::ZKReferencePointer<FeGridPathProxy>& cells,
                             const FeInGameMenuItem* items, zk_int32 count, const FrontendEx::ComponentPath& column);

    void OnOpen() override;
    void OnClose() override;
    // Up and down move the cursor over the rows; then the disabled marks follow the conditions.
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void AfterInput(zk_float32 frameTime) override;
    void Prepare();
    void RefreshDisabledMarks();
    // The item at the cursor's command; -1 when the cursor is beyond the list or the item is
    // disabled.
    zk_int32 CurrentCommand() const;
    // The row whose cell lies under the point, or -1.
    zk_int32 RowAt(zk_float32 x, zk_float32 y) const;
    bool HasCells() const { return m_cells && m_cells->GetPathCount() > 0; }

    zk_int32 GetCursor() const { return m_cursor; }
    void SetCursor(zk_int32 cursor) { m_cursor = cursor; }
    zk_int32 GetEntryCount() const { return m_count; }
    const FeInGameMenuItem& GetEntry(zk_int32 index) const { return m_items[index]; }
    FrontendEx::SceneObjProxy GetColumnObject() const { return FrontendEx::SceneObjProxy(m_scene, m_column); }
    FrontendEx::SceneObjProxy GetCellObject(zk_int32 row) const;

private:
    FrontendEx::FexLayoutSceneProxy* m_scene;
    ZKUT::ZKReferencePointer<FeGridPathProxy> m_cells;
    FeInGameMenuItem m_items[kCapacity];
    zk_int32 m_count = 0;
    FrontendEx::ComponentPath m_column;
    zk_int32 m_cursor = 0;
};
