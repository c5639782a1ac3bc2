// The NPC menu's dispatch: the talk menu built from a request's entries (one entry skips it), what
// each entry does (a result for the event script, a wait for the talk window, a page, or the world
// information), the empty-list cautions, and the paid plural-select choice. Results go to the
// front-end manager's NPC menu result word (23: left without a choice) and FE_COMMON_RESPONSE.
//
// Contract: main thread only. The window, the result word and the page factory are borrowed and
// outlive the warehouse; jobs are made on the front end's dynamic heap and hold the warehouse by
// pointer, so the warehouse's window must drop them before the warehouse goes.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferencePointer.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/FrontEnd/Ex/Component/FexMessageDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectSetup.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FePluralSelect.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/NpcMenuRequest.h"

class FeGroupBase;

namespace FrontendEx {
class FexMenuWindow;
class FexLayoutSceneProxy;
}  // namespace FrontendEx

// Makes the page of a content (kind 2) on the allocator; null: the content opens nothing. The
// page is pushed on the menu's window (given), whose one job is the one running the page: a page
// asks its own questions on a window of its own, through that window's front-end manager.
class FeNpcMenuPageFactory {
public:
    virtual ~FeNpcMenuPageFactory() = default;
    virtual FeGroupBase* CreatePage(ZKKR::ZKAllocator* allocator, EventMenuContent content, const NpcTalkInfo* talk,
                                    FrontendEx::FexMenuWindow* window) = 0;
    // The job that loads what the pages show before the talk menu opens (none: nothing to load).
    // It ends 2 once loaded, 3 when the layouts cannot come.
    virtual ZKUT::ZKReferencePointer<FeJob> MakeLoadJob() { return ZKUT::ZKReferencePointer<FeJob>(); }
    // The menu has closed: what the pages loaded may go.
    virtual void ReleaseLayouts() {}
};

class FeWarehouseNpcMenu : public FeWarehouseBase, public FrontendEx::FeGroupFactory {
public:
    typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

    static constexpr zk_int32 kLeftWithoutChoice = 23;
    static constexpr zk_int32 kWorldInfoText = 200100;

    FeWarehouseNpcMenu(FrontendEx::FexMenuWindow* window, zk_int32* result, FeNpcMenuPageFactory* pages)
        : m_window(window), m_result(result), m_pages(pages) {}

    void SetRequest(const NpcMenuRequest& menuRequest) { m_menuRequest = menuRequest; }
    // The layout the pages are set up with (none: they make their own scenes).
    void SetLayoutScene(FrontendEx::FexLayoutSceneProxy* scene) { m_layoutScene = scene; }
    const NpcMenuRequest& GetRequest() const { return m_menuRequest; }

    // The page factory's load, then the talk menu (made once the load has ended). A load that
    // fails ends the menu with 23 and shows nothing. Without a load: the talk menu itself.
    JobPointer BuildTalkJob();
    // One entry: that entry's job. Otherwise the talk menu's popup job (none while the dynamic heap
    // does not exist).
    JobPointer BuildTalkMenu();
    // The talk menu's popup as set up: title, one command per entry, the cancel creator.
    FrontendEx::FexCommandSelectSetup MakeTalkMenuSetup();
    // What choosing the content does; an empty pointer when it only writes its result.
    JobPointer CreateContentJob(EventMenuContent content);
    // The caution (12, id) the content gives when its page's list exists and is empty; 0 for none.
    zk_int32 GetEmptyListCaution(EventMenuContent content) const;
    // The caution text of a content whatever the list holds (0 for contents without one).
    static zk_int32 GetEmptyListCautionText(EventMenuContent content);
    // The factory's page of the content, set up with the allocator and the menu's layout; none
    // (the result becomes 23) when the factory makes none.
    FeGroupBase* CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 content) override;
    // Without the online manager nothing; ready: nothing yet (the server job is not there);
    // otherwise, with the player's data, the caution (12, 200100) with the sum of its 20 counters.
    JobPointer MakeWorldInfoJob();

    // The plural-select popup over the parameter's rows; FE_COMMON_RESPONSE becomes 0 and the
    // cancel sets it to 5.
    JobPointer BuildPluralSelectJob(const tag_PLURSL_SELECT_MENU_PARAM& param);
    FrontendEx::FexCommandSelectSetup MakePluralSelectSetup(const tag_PLURSL_SELECT_MENU_PARAM& param);
    // One row's flow: response 0; a cost above the currency cautions (12, 89102) and fails; else
    // the question (12, 89101) with the cost; yes pays (not below 0), hands a non-zero event value
    // on, sets response 1 and waits 3.0 s.
    JobPointer MakePluralSelectEntryJob(const PluralSelectRow& row);

    void WriteResult(zk_int32 value) const {
        if (m_result != nullptr) *m_result = value;
    }
    FrontendEx::FexMenuWindow* GetWindow() const { return m_window; }

private:
    FrontendEx::FexMenuWindow* m_window;
    zk_int32* m_result;
    FeNpcMenuPageFactory* m_pages;
    FrontendEx::FexLayoutSceneProxy* m_layoutScene = nullptr;
    NpcMenuRequest m_menuRequest;
};
