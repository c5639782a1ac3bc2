// The NPC menu operator (front-end menu kind 2) and its one scene. Open starts the talk menu of a
// request (or its one entry), OpenPluralSelect the paid choice; the scene's window steps the job
// each frame (not while the front end reports a common window up), and once the job has ended the
// scene goes. Close ends an open menu from outside with
// result 23 (and FE_COMMON_RESPONSE 3). A talk menu opens once the page factory's layouts have
// loaded; the factory lets them go whenever the scene goes.
//
// Contract: main thread only; the scene is made on the front end's dynamic heap (none while it
// does not exist: nothing opens). The result word and page factory are borrowed. O(window) per
// update.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/FexScene.h"
#include "Title/Source/Game/FrontEnd/FeOperators.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobFactory.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeWarehouseNpcMenu.h"

class FeSceneNpcMenu : public FrontendEx::FexScene, public FeInventoryJobFactory {
public:
    FeSceneNpcMenu(zk_int32* result, FeNpcMenuPageFactory* pages) : m_warehouse(this, result, pages) {
        SetInputReader(&m_warehouse);
        m_warehouse.SetLayoutScene(this);
    }
    ~FeSceneNpcMenu() override { ClearModalJob(); }
    FrontendEx::FexMenuWindow* GetJobMenuWindow() const override {
        return const_cast<FeSceneNpcMenu*>(this);
    }
    FeWarehouseNpcMenu& GetWarehouse() { return m_warehouse; }
    JobPointer BuildPluralSelectJob(const tag_PLURSL_SELECT_MENU_PARAM& param) {
        return m_warehouse.BuildPluralSelectJob(param);
    }

private:
    FeWarehouseNpcMenu m_warehouse;
};

class FeOperatorNpcMenu : public FeOperatorNpcMenuBase {
public:
    // The result word becomes 0.
    explicit FeOperatorNpcMenu(zk_int32* result, FeNpcMenuPageFactory* pages = nullptr);
    ~FeOperatorNpcMenu() override;

    // A numbered opening is the single-entry request of that content (0 to 27); another number
    // opens nothing and leaves result 23.
    void Open(zk_int32 request, zk_int32 param) override;
    void OpenRequest(const NpcMenuRequest& menuRequest) override;
    void OpenPluralSelect(const tag_PLURSL_SELECT_MENU_PARAM& param) override;
    void Update(zk_float32 dt) override;
    void Unload() override;
    bool IsOpen() const override;
    void Close() override;

    FeSceneNpcMenu* GetScene() const { return m_scene; }
    const NpcMenuRequest& GetRequest() const { return m_menuRequest; }
    const tag_PLURSL_SELECT_MENU_PARAM& GetPluralSelectParam() const { return m_plural; }

private:
    void StartScene();

    FeSceneNpcMenu* m_scene = nullptr;
    ZKKR::ZKAllocator* m_sceneHeap = nullptr;
    FeNpcMenuPageFactory* m_pages;
    NpcMenuRequest m_menuRequest;
    tag_PLURSL_SELECT_MENU_PARAM m_plural;
};
