/*
 * Runs one menu column: it keeps a cursor over a fixed list of items, moves it by direction input
 * or pointer, and reports the command under it. Cells are reached through the path proxy, whose
 * count may differ from the item count, so cursor movement and hit tests stay within the smaller
 * of the two. Disabled marks are refreshed by Prepare and again after each input pass that is not
 * suspended.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeGroupInGameGroupSelect.h"

#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/FeSceneBase.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuOnline.h"

FeGridPathProxy::FeGridPathProxy(FrontendEx::FexLayoutSceneProxy* scene, const FrontendEx::ComponentPath* paths,
                                 zk_int32 count, bool horizontal)
    : m_scene(scene), m_count(0), m_horizontal(horizontal) {
    // Null paths leave the proxy empty, and paths beyond the sixth are dropped.
    for (zk_int32 i = 0; paths != nullptr && i < count && i < kCapacity; ++i) m_paths[m_count++] = paths[i];
}

FrontendEx::SceneObjProxy FeGridPathProxy::GetCell(zk_int32 column, zk_int32 row) {
    const zk_int32 number = m_horizontal ? column : row;
    const zk_int32 other = m_horizontal ? row : column;
    // In the vertical form (0, 3) gives path 3, while (1, 3) gives an empty proxy because the
    // cross index must be 0.
    if (other != 0 || number < 0 || number >= m_count) return {};
    return FrontendEx::SceneObjProxy(m_scene, m_paths[number]);
}

FeGroupInGameGroupSelect::FeGroupInGameGroupSelect(FrontendEx::FexLayoutSceneProxy* scene,
                                                   const ZKUT::ZKReferencePointer<FeGridPathProxy>& cells,
                                                   const FeInGameMenuItem* items, zk_int32 count,
                                                   const FrontendEx::ComponentPath& column)
    : m_scene(scene), m_cells(cells), m_column(column) {
    for (zk_int32 i = 0; items != nullptr && i < count && i < kCapacity; ++i) m_items[m_count++] = items[i];
}

FrontendEx::SceneObjProxy FeGroupInGameGroupSelect::GetCellObject(zk_int32 row) const {
    return m_cells ? m_cells->GetCell(0, row) : FrontendEx::SceneObjProxy();
}

void FeGroupInGameGroupSelect::OnOpen() {
    // Opening also puts the cursor back on the first row, so a position from an earlier visit is
    // not kept.
    GetColumnObject().Frame.PlayAnimation(FeSceneBase::kLabelAppear, 0, 0.0f);
    m_cursor = 0;
}

void FeGroupInGameGroupSelect::OnClose() {
    FexGroupList<FeGroupGrid>::OnClose();
    GetColumnObject().Frame.PlayAnimation(FeSceneBase::kLabelDisappear, 0, 0.0f);
}

void FeGroupInGameGroupSelect::Prepare() {
    GetColumnObject().Frame.PlayAnimation(FeSceneBase::kLabelRest, 1, 0.0f);
    RefreshDisabledMarks();
}

void FeGroupInGameGroupSelect::RefreshDisabledMarks() {
    for (zk_int32 i = 0; i < m_count; ++i) {
        // Items with condition 0 are skipped, so their mark keeps whatever visibility the layout
        // gave it.
        if (m_items[i].condition == 0) continue;
        GetCellObject(i)
            .Child({kDisabledMark, kDisabledMark})
            .Visible.SetVisible(IsInGameMenuCommandDisabled(m_items[i].condition));
    }
}

zk_int32 FeGroupInGameGroupSelect::CurrentCommand() const {
    // SetCursor stores its value unchecked, so the range is tested here before the item is read.
    if (m_cursor < 0 || m_cursor >= m_count) return -1;
    const FeInGameMenuItem& item = m_items[m_cursor];
    return IsInGameMenuCommandDisabled(item.condition) ? -1 : item.command;
}

zk_int32 FeGroupInGameGroupSelect::RowAt(zk_float32 x, zk_float32 y) const {
    const zk_int32 rows = m_cells ? m_cells->GetPathCount() : 0;
    // The lowest row wins where cells overlap.
    for (zk_int32 row = 0; row < rows && row < m_count; ++row)
        if (GetCellObject(row).HitTest(x, y)) return row;
    return -1;
}

void FeGroupInGameGroupSelect::HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) {
    // Returning here skips AfterInput too, so the marks stay as they are while suspended.
    if (suspended) return;
    // A column without cells takes no cursor.
    const zk_int32 rows = m_cells ? m_cells->GetPathCount() : 0;
    if (rows > 0) {
        // This is -1 when there are cells but no items; the last >= 0 test below then keeps the
        // cursor from moving.
        const zk_int32 last = (rows < m_count ? rows : m_count) - 1;
        const zk_uint32 moves = input.pressed | input.repeat;
        zk_int32 cursor = m_cursor;
        // Both directions wrap: with last = 3, up from 0 goes to 3 and down from 3 goes to 0. Up
        // wins when both are set.
        if (moves & FeInputBit::kUp) cursor = cursor > 0 ? cursor - 1 : last;
        else if (moves & FeInputBit::kDown) cursor = cursor < last ? cursor + 1 : 0;
        // The pointer counts only when it moved or its button is in use, so one resting on a row
        // does not undo a key move. When it does hit a row, that row replaces the key's result.
        if (input.held & (FeInputBit::kPointerMoved | FeInputBit::kPointerButton1) ||
            input.pressed & FeInputBit::kPointerButton1) {
            const zk_int32 row = RowAt(input.pointerX, input.pointerY);
            if (row >= 0) cursor = row;
        }
        // Comparing with the old cursor keeps the sound to real changes; a one-row column wraps
        // onto itself silently.
        if (cursor != m_cursor && last >= 0) {
            m_cursor = cursor;
            RequestCommandSound(FeCommandSE{1, FeCommandSE::kTablePriority});
        }
    }
    // Called outside the rows test, so it also runs for a column without cells.
    AfterInput(frameTime);
}

void FeGroupInGameGroupSelect::AfterInput(zk_float32 frameTime) {
    (void)frameTime;
    RefreshDisabledMarks();
}
