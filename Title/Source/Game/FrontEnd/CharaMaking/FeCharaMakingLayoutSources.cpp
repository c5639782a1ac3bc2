/*
 * Builds the dialogs' scenes and turns command indexes into part paths by adding an offset to a
 * fixed first part id. Titles and captions are text below a frame, row or cell. The other paths
 * are derived from GetLastPath, which the grid source overrides to go from index to cell to part.
 */
#include "Title/Source/Game/FrontEnd/CharaMaking/FeCharaMakingLayoutSources.h"

#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

using FrontendEx::ComponentPath;

FeCharaMakingListLayoutSource::FeCharaMakingListLayoutSource(FrontendEx::FexLayoutResourceProxy* source)
    : m_layoutSource(source) {}

FeLayoutSceneLinked* FeCharaMakingListLayoutSource::CreateScene(ZKKR::ZKAllocator* allocator) {
    // Both the source and its layout may be absent, so callers must expect a null scene.
    if (m_layoutSource == nullptr) return nullptr;
    const FeLayoutFile* layout = m_layoutSource->GetLayout();
    if (layout == nullptr) return nullptr;
    return FeLayoutSystem::CreateScene(layout, kDialogLayoutIndex, 0, kScenePriority, allocator);
}

ComponentPath FeCharaMakingListLayoutSource::GetTitlePath() {
    return ComponentPath{kFramePart, kTextPart, FrontendEx::SceneObjProxy::kCaptionId};
}

ComponentPath FeCharaMakingListLayoutSource::GetCaptionPath(zk_int32 cell) {
    return ComponentPath::Concat(GetLastPath(cell), {kTextPart, FrontendEx::SceneObjProxy::kCaptionId});
}

ComponentPath FeCharaMakingListLayoutSource::GetLastPath(zk_int32 index) {
    if (index < 0) return ComponentPath::None();
    // Rows have consecutive part ids: index 2 gives 99992546.
    return ComponentPath{kFirstRowPart + static_cast<zk_uint32>(index)};
}

FeCharaMakingGridLayoutSource::FeCharaMakingGridLayoutSource(FrontendEx::FexLayoutResourceProxy* source,
                                                             zk_int32 layoutKind)
    : FeCharaMakingListLayoutSource(source), m_layoutKind(layoutKind) {}

void FeCharaMakingGridLayoutSource::CellOf(zk_int32 layoutKind, zk_int32 index, zk_int32& column, zk_int32& row) {
    zk_int32 columns = 0;
    switch (layoutKind) {
        case 3: columns = 2; break;
        case 4: columns = 4; break;
        case 5: columns = 3; break;
        default: break;
    }
    // An unknown kind leaves columns at 0, so this test also prevents a division by zero below.
    if (columns == 0 || index < 0) {
        column = 0;
        row = 0;
        return;
    }
    // Cells fill row by row: kind 5 with index 7 gives column 1, row 2.
    column = index % columns;
    row = index / columns;
}

ComponentPath FeCharaMakingGridLayoutSource::GetCellPath(zk_int32 column, zk_int32 row) {
    if (column < 0 || row < 0) return ComponentPath::None();
    // Each row starts 32 ids after the last, so column 1, row 2 is 99992000 + 64 + 1 = 99992065.
    // Columns must stay below 32 or they would run into the next row's ids.
    return ComponentPath{kFirstCellPart + kRowStride * static_cast<zk_uint32>(row) + static_cast<zk_uint32>(column)};
}

ComponentPath FeCharaMakingGridLayoutSource::GetLastPath(zk_int32 index) {
    if (index < 0) return ComponentPath::None();
    zk_int32 column = 0;
    zk_int32 row = 0;
    CellOf(m_layoutKind, index, column, row);
    return GetCellPath(column, row);
}

ComponentPath FeCharaMakingGridLayoutSource::GetCaptionPath(zk_int32 cell) {
    return ComponentPath::Concat(GetLastPath(cell), {kTextPart, FrontendEx::SceneObjProxy::kCaptionId});
}

// The icon is addressed by the cell part itself, with no child part as captions have.
ComponentPath FeCharaMakingGridLayoutSource::GetIconPath(zk_int32 cell) { return GetLastPath(cell); }
