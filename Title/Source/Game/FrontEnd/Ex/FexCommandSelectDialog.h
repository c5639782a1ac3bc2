// The toolkit's pop-up command list: a grid control whose cells show commands (caption, right-hand
// text, icon, enabled state) under a title and two help texts, opened over a host window. Deciding
// a command runs its job inside a sequence that first animates the popup away (close style: label
// 104 on the scene, then 102 back) or flashes the chosen cell (flash style: 126, then the cell's
// previous label), waits for the command and then brings the popup back, or, with close-after-
// success and a command that succeeded, leaves it hidden and closes it at the next input step.
//
// Contract: main thread only. Made by Create on the front end's dynamic heap and destroyed by
// Destroy (its owner, the command select job); it borrows its settings and its host for its life.
// The scene is the popup's own and goes with it. A frame costs the grid's step plus O(cells).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSettings.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"

namespace FrontendEx {

class FexCommandSelectDialog : public FexGridControl {
public:
    typedef FexCommandSelectCommand Command;
    typedef FexCommandSelectResourceProxy ResourceProxy;
    typedef FexCommandSelectCustomResourceProxy CustomResourceProxy;

    // Labels.
    static constexpr zk_uint32 kLabelCreate = 101;
    static constexpr zk_uint32 kLabelShown = 102;
    static constexpr zk_uint32 kLabelLeave = 104;
    static constexpr zk_uint32 kLabelTitle = 201;
    static constexpr zk_uint32 kLabelNoTitle = 110;
    static constexpr zk_uint32 kLabelEnabled = 112;
    static constexpr zk_uint32 kLabelDisabled = 122;
    static constexpr zk_uint32 kLabelFlash = 126;
    static constexpr zk_uint32 kLabelStyle = 103;
    static constexpr zk_uint32 kStyleChild = 99993010;
    static constexpr zk_uint32 kCellHitAreaId = 99993600;

    // Names the cells through the popup's layout source.
    class GridLayoutAdapter : public LayoutProxy {
    public:
        GridLayoutAdapter(FexLayoutSceneProxy* scene, const ZKUT::ZKReferencePointer<ResourceProxy>& resource)
            : m_scene(scene), m_resource(resource) {}
        SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override;
        SceneObjProxy GetCellPart(zk_int32, zk_int32) override { return SceneObjProxy(); }
        SceneObjProxy GetListRoot(zk_int32 rowCount) override;
        SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override;
        SceneObjProxy GetCellAbove(zk_int32) override { return SceneObjProxy(); }
        SceneObjProxy GetCellBelow(zk_int32) override { return SceneObjProxy(); }
        SceneObjProxy GetCellLeft() override { return SceneObjProxy(); }
        SceneObjProxy GetCellRight() override { return SceneObjProxy(); }
        SceneObjProxy GetHitArea() override;
        void SetSceneProxy(FexLayoutSceneProxy* scene) { m_scene = scene; }

    private:
        FexLayoutSceneProxy* m_scene;
        ZKUT::ZKReferencePointer<ResourceProxy> m_resource;
    };

    // None without a layout source, while the dynamic heap does not exist or when the layout
    // source makes no scene. The popup is set up but not open: pushing it on the host opens it.
    static FexCommandSelectDialog* Create(const FexCommandSelectSettings* settings, FexMenuWindow* host);
    // Destroys a popup that Create made (null: nothing).
    static void Destroy(FexCommandSelectDialog* dialog);

    ~FexCommandSelectDialog() override;

    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* scene) override;
    void HandleInput(zk_float32 frameTime, bool suspended, const FeMenuInput& input) override;
    void OnDecide() override;
    void OnCancel() override;
    void OnOpen() override;
    void OnClose() override;
    void RefreshCells() override;
    const FexCommandList* GetCommandList() const override { return &m_commands; }
    void GetKeyGuide(FexKeyGuideList& list) const override;

    // Runs the command at the index (see the banner); nothing past the commands, while busy or
    // without a creator.
    void Decide(zk_int32 index);
    void StartCancelJob();
    // No modal job runs.
    bool IsIdle() const { return GetModalJob() == nullptr; }

    // What the decide sequence's steps call.
    void SetBusy(bool busy) { m_busy = busy ? 1 : 0; }
    void Leave();
    void Return();
    void FlashLeave();
    void FlashReturn();

    bool IsBusyDeciding() const { return m_busy != 0; }
    bool IsClosed() const { return m_closed != 0; }
    FexLayoutSceneHolder& GetSceneHolder() { return m_holder; }
    ResourceProxy* GetResource() const { return m_settings->resource.Get(); }

private:
    // Points the adapter at the popup's own scene holder.
    FexCommandSelectDialog(const FexCommandSelectSettings* settings, FexMenuWindow* host,
                           const ZKUT::ZKReferencePointer<LayoutProxy>& adapter);

    SceneObjProxy At(const ComponentPath& path) { return SceneObjProxy(&m_holder, path); }
    const Command* CommandAt(zk_int32 index) const;
    void RefreshHelp();
    void ApplyTitleLabelMode();
    void StartPreviewJob(zk_int32 index);
    bool IsTopOfHost() const;

    const FexCommandSelectSettings* m_settings;
    FexMenuWindow* m_host;
    FexCommandList m_commands;
    FexLayoutSceneHolder m_holder;
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint8 m_busy = 0;
    zk_int32 m_commandCount = 0;
    zk_int32 m_lastCursor = 0;
    zk_uint8 m_closed = 0;
    // The flashed cell and the label it showed before the decision.
    zk_int32 m_flashCell = -1;
    zk_uint32 m_flashLabel = 0;
};

}  // namespace FrontendEx
