// The title's top menu: a one-column grid whose rows are the commands of the entry table, each
// cell the layout object at its entry's path below the title scene's layout. Enabled entries can
// take the cursor; disabled ones are greyed. Deciding command 6 asks the application to close,
// command 5 opens the graphics settings where they exist, and commands 1-4 become the selected
// command the title scene reads.
//
// Contract: main thread only; made and freed by the title scene. O(entries) per open.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexGridControl.h"
#include "Title/Source/Game/FrontEnd/Title/FeSceneTitle.h"

class FeGroupTitleTopMenu : public FrontendEx::FexGridControl {
public:
    static constexpr zk_uint32 kLabelEnabled = 103;
    static constexpr zk_uint32 kLabelDisabled = 122;
    static constexpr zk_int32 kItemStateDisabled = 2;
    static constexpr zk_int32 kItemStateNormal = 3;
    static constexpr zk_int32 kItemStateFocused = 4;
    static constexpr zk_int32 kCommandSettings = 5;
    static constexpr zk_int32 kCommandQuit = 6;

    // Answers the object at entry r's path for the cell at column 0 and row r; nothing else.
    class TitleButtonLayout : public LayoutProxy {
    public:
        TitleButtonLayout(FrontendEx::FexLayoutSceneProxy* scene, const TitleMenuEntryTable* entries)
            : m_scene(scene), m_entries(entries) {}
        FrontendEx::SceneObjProxy GetCell(zk_int32 column, zk_int32 row) override;
        FrontendEx::SceneObjProxy GetCellPart(zk_int32 column, zk_int32 row) override { return GetCell(column, row); }
        FrontendEx::SceneObjProxy GetListRoot(zk_int32 rowCount) override;
        FrontendEx::SceneObjProxy GetCellHitArea(zk_int32 column, zk_int32 row) override { return GetCell(column, row); }
        FrontendEx::SceneObjProxy GetCellAbove(zk_int32 column) override;
        FrontendEx::SceneObjProxy GetCellBelow(zk_int32 column) override;
        FrontendEx::SceneObjProxy GetCellLeft() override;
        FrontendEx::SceneObjProxy GetCellRight() override;
        FrontendEx::SceneObjProxy GetHitArea() override;

    private:
        FrontendEx::FexLayoutSceneProxy* m_scene;
        const TitleMenuEntryTable* m_entries;
    };

    // scene: the title scene whose layout holds the entries (borrowed).
    explicit FeGroupTitleTopMenu(FeSceneTitle* scene);
    ~FeGroupTitleTopMenu() override;

    // The grid's own setup, the entries, the cell count and the decide sound.
    void Setup(ZKKR::ZKAllocator* allocator, FeLayoutSceneLinked* layout) override;
    void OnOpen() override;
    void OnDecide() override;

    void BuildEntries(TitleMenuEntryTable& table) const;
    void ApplyEntryStates(const TitleMenuEntryTable& table);

    // 0 none, else the command 1-4 decided.
    zk_int32 GetSelectedCommand() const { return m_selectedCommand; }
    const TitleMenuEntryTable& GetEntries() const { return m_entries; }

private:
    FeSceneTitle* m_scene;
    TitleMenuEntryTable m_entries;
    zk_int32 m_selectedCommand = 0;
};
