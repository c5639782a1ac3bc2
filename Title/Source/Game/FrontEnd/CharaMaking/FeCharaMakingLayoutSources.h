// Where the character-making dialogs find their parts: two layout sources over the warehouse's
// layout, one for the list dialogs (layout kinds 2 and 6) and one for the icon grids (kinds 3, 4
// and 5). Both put the title under the frame part and a command's caption below its row or cell;
// the grid source also turns a flat command index into the cell's column and row, two, four or
// three columns wide by kind. Main thread only; every path is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSettings.h"

namespace FrontendEx {
class FexLayoutResourceProxy;
}

class FeCharaMakingListLayoutSource : public FrontendEx::FexCommandSelectResourceProxy {
public:
    static constexpr zk_int32 kScenePriority = 20;
    static constexpr zk_uint32 kFramePart = 99992575;
    static constexpr zk_uint32 kTextPart = 99992608;
    static constexpr zk_uint32 kFirstRowPart = 99992544;
    // The scene in the dialogs' layout file that the popups are made from.
    static constexpr zk_uint32 kDialogLayoutIndex = 0;

    explicit FeCharaMakingListLayoutSource(FrontendEx::FexLayoutResourceProxy* source);

    // A scene of the source's layout on the allocator; none while the source has no layout.
    FeLayoutSceneLinked* CreateScene(ZKKR::ZKAllocator* allocator) override;
    FrontendEx::ComponentPath GetRootPath() override { return FrontendEx::ComponentPath::Self(); }
    FrontendEx::ComponentPath GetSecondRootPath() override { return FrontendEx::ComponentPath::Self(); }
    FrontendEx::ComponentPath GetHitArea() override { return FrontendEx::ComponentPath{99993600}; }
    FrontendEx::ComponentPath GetTitlePath() override;
    FrontendEx::ComponentPath GetHelpPath1() override { return FrontendEx::ComponentPath::None(); }
    FrontendEx::ComponentPath GetHelpPath2() override { return FrontendEx::ComponentPath::None(); }
    FrontendEx::ComponentPath GetCaptionPath(zk_int32 cell) override;
    FrontendEx::ComponentPath GetRightTextPath(zk_int32) override { return FrontendEx::ComponentPath::None(); }
    FrontendEx::ComponentPath GetStatePath(zk_int32 cell) override { return GetLastPath(cell); }
    FrontendEx::ComponentPath GetRowPath(zk_int32 row) override { return GetLastPath(row); }
    FrontendEx::ComponentPath GetCellPath(zk_int32 column, zk_int32 row) override {
        return column != 0 ? FrontendEx::ComponentPath::None() : GetRowPath(row);
    }
    FrontendEx::ComponentPath GetIconPath(zk_int32) override { return FrontendEx::ComponentPath::None(); }
    FrontendEx::ComponentPath GetListRootPath() override { return FrontendEx::ComponentPath::None(); }
    FrontendEx::ComponentPath GetLastPath(zk_int32 index) override;

private:
    FrontendEx::FexLayoutResourceProxy* m_layoutSource;
};

class FeCharaMakingGridLayoutSource : public FeCharaMakingListLayoutSource {
public:
    static constexpr zk_uint32 kFirstCellPart = 99992000;
    static constexpr zk_uint32 kRowStride = 32;

    FeCharaMakingGridLayoutSource(FrontendEx::FexLayoutResourceProxy* source, zk_int32 layoutKind);

    // The cell of a flat index: kind 3 two columns, kind 4 four, kind 5 three; (0, 0) for any
    // other kind or a negative index.
    static void CellOf(zk_int32 layoutKind, zk_int32 index, zk_int32& column, zk_int32& row);

    FrontendEx::ComponentPath GetCaptionPath(zk_int32 cell) override;
    FrontendEx::ComponentPath GetIconPath(zk_int32 cell) override;
    FrontendEx::ComponentPath GetCellPath(zk_int32 column, zk_int32 row) override;
    FrontendEx::ComponentPath GetLastPath(zk_int32 index) override;

    zk_int32 GetLayoutKind() const { return m_layoutKind; }

private:
    zk_int32 m_layoutKind;
};
