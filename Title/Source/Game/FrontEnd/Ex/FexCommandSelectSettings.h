// What a command popup is made from: its commands (caption, help texts, the job to run, icon,
// right-hand text, shown and enabled bytes), the layout source that says where the popup's parts
// are in its scene, and the settings record the popup reads for its whole life. The popup's class
// names them FexCommandSelectDialog::Command, ::ResourceProxy and ::CustomResourceProxy; they live
// here so that menus can describe a popup without the grid control's header.
//
// Contract: main thread only. Commands and layout sources are counted objects on the front end's
// dynamic heap; the settings hold them by reference. The settings hold at most 256 commands: a
// 257th panics "out of memory.". O(1) per access.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKFixedVector.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentPath.h"
#include "Title/Source/Game/FrontEnd/Ex/FexKeyGuideKey.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Text/FeTextId.h"

namespace ZKKR {
class ZKAllocator;
}
class FeLayoutSceneLinked;

namespace FrontendEx {

class FexLayoutResourceProxy;

// One command of the popup.
class FexCommandSelectCommand : public ZKUT::ZKReferenceCountObject {
public:
    static constexpr zk_int32 kDefaultStyleLabel = 103;
    static constexpr zk_uint32 kDefaultStyleChild = 99993010;

    // Borrowed; null: the styled caption is shown instead.
    const zk_wchar* caption = nullptr;
    ZKTX::ZKWString styledCaption{ZKTX::GetStringSystemAllocator()};
    zk_int32 styleLabel = kDefaultStyleLabel;
    zk_uint32 styleChild = kDefaultStyleChild;
    // Left and right help texts while the command is under the cursor.
    FeTextId help[2];
    // Empty: deciding the command does nothing (unless the popup has a common creator).
    ZKUT::ZKReferencePointer<FeJobCreator> creator;
    // The second word non-zero shows the icon.
    zk_int32 icon[2] = {0, 0};
    // The cell's right-hand text.
    ZKTX::ZKWString secondText{ZKTX::GetStringSystemAllocator()};
    // 0: dropped when the popup's job is built.
    zk_uint8 visible = 1;
    zk_uint8 enabled = 1;

    bool HasBlankHelp() const { return help[0].IsBlank() && help[1].IsBlank(); }
};

// Where the popup's parts are in its scene. "None" is the path [99999999], "empty" a path of no ids.
class FexCommandSelectResourceProxy : public ZKUT::ZKReferenceCountObject {
public:
    // The popup's scene on the allocator, or null.
    virtual FeLayoutSceneLinked* CreateScene(ZKKR::ZKAllocator* allocator) = 0;
    virtual ComponentPath GetRootPath() = 0;
    virtual ComponentPath GetSecondRootPath() = 0;
    virtual ComponentPath GetHitArea() = 0;
    virtual ComponentPath GetTitlePath() = 0;
    virtual ComponentPath GetHelpPath1() = 0;
    virtual ComponentPath GetHelpPath2() = 0;
    virtual ComponentPath GetCaptionPath(zk_int32 cell) = 0;
    virtual ComponentPath GetRightTextPath(zk_int32 cell) = 0;
    virtual ComponentPath GetStatePath(zk_int32 cell) = 0;
    virtual ComponentPath GetRowPath(zk_int32 row) = 0;
    virtual ComponentPath GetCellPath(zk_int32 column, zk_int32 row) = 0;
    virtual ComponentPath GetIconPath(zk_int32 cell) = 0;
    virtual ComponentPath GetListRootPath() = 0;
    virtual ComponentPath GetLastPath(zk_int32 index) = 0;
};

// A layout source of a menu's own: a linked scene from the source's layout at the index, rooted at
// the stored path, with one list of cells below it.
class FexCommandSelectCustomResourceProxy : public FexCommandSelectResourceProxy {
public:
    static constexpr zk_int32 kScenePriority = 20;

    FexCommandSelectCustomResourceProxy(FexLayoutResourceProxy* source, zk_uint32 layoutIndex, const ComponentPath& root)
        : m_source(source), m_layoutIndex(layoutIndex), m_root(root) {}

    // Nothing while the source has no layout.
    FeLayoutSceneLinked* CreateScene(ZKKR::ZKAllocator* allocator) override;
    ComponentPath GetRootPath() override { return m_root; }
    ComponentPath GetSecondRootPath() override { return GetRootPath(); }
    ComponentPath GetHitArea() override { return ComponentPath{99993600}; }
    ComponentPath GetTitlePath() override { return ComponentPath::None(); }
    ComponentPath GetHelpPath1() override { return GetSecondRootPath(); }
    ComponentPath GetHelpPath2() override { return ComponentPath::None(); }
    ComponentPath GetCaptionPath(zk_int32 cell) override { return GetLastPath(cell); }
    ComponentPath GetRightTextPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetStatePath(zk_int32 cell) override { return GetCaptionPath(cell); }
    ComponentPath GetRowPath(zk_int32 row) override { return GetLastPath(row); }
    ComponentPath GetCellPath(zk_int32 column, zk_int32 row) override {
        return column != 0 ? ComponentPath::None() : GetRowPath(row);
    }
    ComponentPath GetIconPath(zk_int32) override { return ComponentPath::None(); }
    ComponentPath GetListRootPath() override { return ComponentPath::None(); }
    ComponentPath GetLastPath(zk_int32) override { return GetSecondRootPath(); }

private:
    FexLayoutResourceProxy* m_source;
    zk_uint32 m_layoutIndex;
    ComponentPath m_root;
};

// What the popup reads; the caller owns it for the popup's life.
struct FexCommandSelectSettings {
    static constexpr zk_uint32 kCommandCapacity = 256;
    // Decide styles.
    static constexpr zk_int32 kDecideByLabelMode = 0;
    static constexpr zk_int32 kDecideClose = 1;
    static constexpr zk_int32 kDecideFlash = 2;
    typedef ZKUT::ZKFixedVector<ZKUT::ZKReferencePointer<FexCommandSelectCommand>, kCommandCapacity> Commands;

    const zk_wchar* title = nullptr;
    // Non-zero: the root plays 201, zero: 110; also chooses the default decide style.
    zk_int32 titleLabelMode = 2;
    zk_int32 initialCursor = 0;
    zk_int32 decideStyle = kDecideByLabelMode;
    Commands commands;
    ZKUT::ZKReferencePointer<FeJobCreator> openCreator;
    // With the preview flag: what deciding runs instead of the command's own job.
    ZKUT::ZKReferencePointer<FeJobCreator> commonCreator;
    ZKUT::ZKReferencePointer<FeJobCreator> cancelCreator;
    FeCommandSE decideSound{-1, FeCommandSE::kTablePriority};
    ZKUT::ZKReferencePointer<FexCommandSelectResourceProxy> resource;
    zk_float32 position[2] = {0.0f, 0.0f};
    // The settings' own key-guide entries.
    FexCommandList entries;
    // Chained behind the popup's own three entries (borrowed; may be null).
    const FexCommandList* furtherCommands = nullptr;
    // Moving the cursor runs the command's job; deciding runs the common creator's.
    zk_uint8 preview = 0;
    // A command that succeeds closes the popup for good.
    zk_uint8 closeAfterSuccess = 0;
    zk_uint8 cancelInKeyGuide = 1;

    zk_uint32 GetCommandCount() const { return commands.size(); }
    // Close style for true, flash style for false.
    bool UsesCloseStyle() const {
        if (decideStyle == kDecideClose) return true;
        if (decideStyle == kDecideFlash) return false;
        return titleLabelMode == 0;
    }
};

}  // namespace FrontendEx
