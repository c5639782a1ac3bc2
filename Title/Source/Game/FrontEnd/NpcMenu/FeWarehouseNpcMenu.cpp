/*
 * Turns a request or a paid choice into jobs that the menu's window runs. BuildTalkJob waits for
 * the page factory's load and then builds the talk menu, whose creators call back into
 * CreateContentJob; that writes the script's result, waits, shows a caution or runs a page made by
 * CreateGroup. The paid choice follows the same pattern with PluralEntryJob and the common
 * response word. Jobs and creators hold plain pointers to the warehouse or its window, so they
 * must not outlive them.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeWarehouseNpcMenu.h"

#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/Job/FeFunctorJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuWorld.h"

namespace FeWarehouseNpcMenuDetail {

typedef ZKUT::ZKReferencePointer<FeJob> JobPointer;

// A talk-menu command: the content's job.
class ContentCreator : public FeJobCreator {
public:
    ContentCreator(FeWarehouseNpcMenu* menu, EventMenuContent content) : m_menu(menu), m_content(content) {}
    // The content's result is written here, when the command's job is asked for, not while the
    // menu is being built.
    JobPointer CreateJob() override { return m_menu->CreateContentJob(m_content); }

private:
    FeWarehouseNpcMenu* m_menu;
    EventMenuContent m_content;
};

// The talk menu's cancel: result 23, no job.
class LeaveCreator : public FeJobCreator {
public:
    explicit LeaveCreator(FeWarehouseNpcMenu* menu) : m_menu(menu) {}
    JobPointer CreateJob() override {
        m_menu->WriteResult(FeWarehouseNpcMenu::kLeftWithoutChoice);
        return JobPointer();
    }

private:
    FeWarehouseNpcMenu* m_menu;
};

class PluralEntryCreator : public FeJobCreator {
public:
    // The row is copied, so the creator does not depend on the parameter it was built from.
    PluralEntryCreator(FeWarehouseNpcMenu* menu, const PluralSelectRow& row) : m_menu(menu), m_row(row) {}
    JobPointer CreateJob() override { return m_menu->MakePluralSelectEntryJob(m_row); }

private:
    FeWarehouseNpcMenu* m_menu;
    PluralSelectRow m_row;
};

class PluralCancelCreator : public FeJobCreator {
public:
    JobPointer CreateJob() override {
        SetCommonResponse(FePluralSelect::kResponseCancelled);
        return JobPointer();
    }
};

// Finishes once the event's talk window is ready, at once without an event manager.
class WaitTalkWindowJob : public FeBasicJob {
public:
    void Update(zk_float32, FeJobUpdateContext&) override {
        if (HasEnded()) return;
        FeNpcMenuWorld* world = GetFeNpcMenuWorld();
        // The test groups as (no manager, or window ready), so readiness is asked only when a
        // manager exists.
        SetResult(!world->HasEventManager() || world->IsTalkWindowReady() ? kFinished : kRunning);
    }
};

// The pages' load, then the talk menu made and run. The menu is made only once the layouts are
// there, so an entry that writes its result at once writes nothing when they never come.
class TalkJob : public FeBasicJob {
public:
    TalkJob(FeWarehouseNpcMenu* menu, const JobPointer& load) : m_menu(menu), m_job(load) {}

    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        if (HasEnded()) return;
        if (m_job) {
            m_job->Update(elapsed, context);
            const FeJobResult result = m_job->GetResult();
            if (!IsJobFinished(result)) return SetResult(kRunning);
            m_job.Reset();
            if (IsJobFailed(result)) {
                // Only a failed load writes 23; a failed menu keeps whatever result its entry has
                // written.
                if (m_loading) m_menu->WriteResult(FeWarehouseNpcMenu::kLeftWithoutChoice);
                return SetResult(kFailed);
            }
            if (!m_loading) return SetResult(kFinished);
        }
        if (m_loading) {
            // Cleared before the nested Update, which would otherwise take the menu's end for the
            // load's end and build the menu again.
            m_loading = false;
            m_job = m_menu->BuildTalkMenu();
            if (!m_job) return SetResult(kFinished);
            // The menu gets its first step in the same frame. The nesting goes one level deep, as
            // m_job is set and m_loading is false by then.
            return Update(elapsed, context);
        }
        SetResult(kFinished);
    }

private:
    FeWarehouseNpcMenu* m_menu;
    JobPointer m_job;
    bool m_loading = true;
};

// A paid row's flow, step by step: the currency check (its caution fails the flow), the question,
// then payment, event value, response 1 and the wait.
class PluralEntryJob : public FeBasicJob {
public:
    PluralEntryJob(FrontendEx::FexMenuWindow* window, const PluralSelectRow& row) : m_window(window), m_row(row) {}

    void Update(zk_float32 elapsed, FeJobUpdateContext& context) override {
        using namespace FePluralSelect;
        if (HasEnded()) return;
        // kStart makes a message job and breaks out to step it at once; kWait has no job left and
        // must return before m_job is used.
        switch (m_step) {
            case kStart: {
                SetCommonResponse(kResponseNone);
                PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
                // Without player data the purse counts as 0, so only a row that costs nothing gets
                // as far as the question.
                const zk_uint32 currency = player != nullptr ? player->GetCurrency() : 0;
                // With 500 in hand, a cost of 500 asks the question and 501 gives the caution.
                if (currency < m_row.cost) {
                    m_step = kShort;
                    m_job = FrontendEx::NewCautionMessageJob(
                        m_window, FeTextId{kTextCategory, kShortCaution}.GetText(), kFinished);
                } else {
                    m_step = kAsk;
                    // Kept in a member so the text lives as long as this flow, not just for this
                    // update.
                    m_question = NumberText(FeTextId{kTextCategory, kQuestion}.GetText(), m_row.cost);
                    m_job = FrontendEx::MakeConfirmMessageJobText(m_window, m_question.c_str(), 0);
                }
                if (!m_job) return SetResult(kFailed);
                break;
            }
            case kShort:
            case kAsk:
                break;
            case kWait:
                // Counting starts on the update after payment: with steps of 0.5 s the sixth one
                // reaches 3.0 and ends the flow.
                m_waited += elapsed;
                SetResult(m_waited >= kPaidWaitSeconds ? kFinished : kRunning);
                return;
        }
        m_job->Update(elapsed, context);
        const FeJobResult result = m_job->GetResult();
        if (!IsJobFinished(result)) return SetResult(kRunning);
        m_job.Reset();
        // A short purse ends with the caution; a declined question leaves the response at 0.
        if (m_step == kShort || IsJobFailed(result)) return SetResult(kFailed);
        Pay();
        m_step = kWait;
        SetResult(kRunning);
    }

private:
    enum Step { kStart, kShort, kAsk, kWait };

    // The response is set last, so when it reads 1 the payment step is done and a non-zero event
    // value has been handed on.
    void Pay() {
        if (m_row.cost != 0) {
            if (PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData()) player->SubtractCurrency(m_row.cost);
        }
        if (m_row.eventValue != 0) GetFeNpcMenuWorld()->HandTalkEventValue(m_row.eventValue);
        SetCommonResponse(FePluralSelect::kResponsePaid);
    }

    FrontendEx::FexMenuWindow* m_window;
    PluralSelectRow m_row;
    Step m_step = kStart;
    JobPointer m_job;
    ZKTX::ZKWString m_question{ZKTX::GetStringSystemAllocator()};
    zk_float32 m_waited = 0.0f;
};

}  // namespace FeWarehouseNpcMenuDetail

FeWarehouseNpcMenu::JobPointer FeWarehouseNpcMenu::BuildTalkJob() {
    const JobPointer load = m_pages != nullptr ? m_pages->MakeLoadJob() : JobPointer();
    // With no load job the menu is built now, and a sole entry may write its result before this
    // returns.
    if (!load) return BuildTalkMenu();
    return FeNewDynamic<FeWarehouseNpcMenuDetail::TalkJob>(this, load);
}

FeWarehouseNpcMenu::JobPointer FeWarehouseNpcMenu::BuildTalkMenu() {
    const NpcMenuRequest::ContentList& contents = m_menuRequest.GetContents();
    // A sole entry runs as if it had been chosen; one that just writes its result gives an empty
    // pointer, which ends the menu.
    if (contents.size() == 1) return CreateContentJob(contents[0]);
    return JobPointer(MakeTalkMenuSetup().Build().Get());
}

FrontendEx::FexCommandSelectSetup FeWarehouseNpcMenu::MakeTalkMenuSetup() {
    using namespace FeWarehouseNpcMenuDetail;
    FrontendEx::FexCommandSelectSetup setup(m_window, FrontendEx::FexMenuMode(1));
    setup.SetTextCategory(EventMenuContentTable::kTextCategory);
    const NpcTalkInfo* talk = m_menuRequest.GetTalkInfo();
    // Without talk info the title id here and the item number below fall back to 0.
    setup.SetTitleById(talk != nullptr ? talk->GetTitleText() : 0);
    for (const EventMenuContent content : m_menuRequest.GetContents()) {
        const ZKUT::ZKReferencePointer<FeJobCreator> creator = FeNewDynamic<ContentCreator>(this, content);
        // These two contents have text built from the talk item. caption.text points into the
        // local string, so the command is added before that string goes out of scope.
        if (content == 8 || content == 17) {
            const ZKTX::ZKWString text = EventMenuContentText::FormatEntryText(content, talk != nullptr ? talk->GetTalkItem() : 0);
            FrontendEx::FexStyledCommandCaption caption;
            caption.text = text.c_str();
            setup.AddStyledCommand(caption, creator);
        } else {
            setup.AddCommand(EventMenuContentText::GetEntryText(content), creator);
        }
    }
    setup.GetSettings().cancelCreator = FeNewDynamic<LeaveCreator>(this);
    return setup;
}

zk_int32 FeWarehouseNpcMenu::GetEmptyListCautionText(EventMenuContent content) {
    switch (content) {
        case 1: return 129102;
        case 4: return 39402;
        case 5: return 49402;
        case 6: return 59402;
        case 9: return 69301;
        case 11: return 109301;
        case 21: return 49402;
        default: return 0;
    }
}

zk_int32 FeWarehouseNpcMenu::GetEmptyListCaution(EventMenuContent content) const {
    const zk_int32 text = GetEmptyListCautionText(content);
    if (text == 0) return 0;
    // For content 4 an empty list gives 39402; another list state gives 0 and lets the entry run.
    return GetFeNpcMenuWorld()->GetPageListState(content) == FeNpcMenuWorld::kEmptyList ? text : 0;
}

FeWarehouseNpcMenu::JobPointer FeWarehouseNpcMenu::CreateContentJob(EventMenuContent content) {
    using namespace FeWarehouseNpcMenuDetail;
    // Checked before the kinds, so an entry stopped by its empty list writes no result and the
    // word keeps its earlier value.
    if (const zk_int32 caution = GetEmptyListCaution(content))
        return FrontendEx::NewCautionMessageJob(m_window, FeTextId{EventMenuContentTable::kTextCategory, caution}.GetText(),
                                                FeJob::kFinished);
    const EventMenuContentRow& row = EventMenuContentTable::Row(content);
    switch (row.kind) {
        case EventMenuContentKind::kResult:
            WriteResult(row.result);
            return JobPointer();
        case EventMenuContentKind::kWaitTalk:
            WriteResult(row.result);
            return FeNewDynamic<WaitTalkWindowJob>();
        case EventMenuContentKind::kGroup:
            // A result of 0 leaves the word alone. A non-zero one is written before the page
            // exists, and CreateGroup replaces it with 23 if the page cannot be made.
            if (row.result != 0) WriteResult(row.result);
            return FeNewDynamic<FrontendEx::FexDynamicGroupExecJob>(m_window, this, static_cast<zk_int32>(content));
        case EventMenuContentKind::kWorldInfoJob:
            // Another content of this kind opens nothing and writes no result.
            return content == EventMenuContentTable::kWorldInfo ? MakeWorldInfoJob() : JobPointer();
        default:
            return JobPointer();
    }
}

FeGroupBase* FeWarehouseNpcMenu::CreateGroup(ZKKR::ZKAllocator* allocator, zk_int32 content) {
    // The number is range-checked before it is cast and handed to the factory; out of range,
    // without a factory or without an allocator it ends as 23 below.
    const bool known = m_pages != nullptr && allocator != nullptr && content >= 0 && content < EventMenuContentTable::kCount;
    FeGroupBase* page =
        known ? m_pages->CreatePage(allocator, static_cast<EventMenuContent>(content), m_menuRequest.GetTalkInfo(), m_window)
              : nullptr;
    // A page that cannot open (what it needs is missing) leaves the menu without a choice, not
    // with the result of an entry that never ran.
    if (page == nullptr) {
        WriteResult(kLeftWithoutChoice);
        return nullptr;
    }
    page->Setup(allocator, m_layoutScene != nullptr ? m_layoutScene->GetScene() : nullptr);
    return page;
}

FeWarehouseNpcMenu::JobPointer FeWarehouseNpcMenu::MakeWorldInfoJob() {
    FeNpcMenuWorld* world = GetFeNpcMenuWorld();
    // The information is shown just while an online manager exists and is not ready. Otherwise
    // nothing opens and the result stays unwritten.
    if (!world->HasOnlineManager() || world->IsOnlineReady()) return JobPointer();
    const PlayerGameData* player = GetFeInventoryJobWorld()->GetPlayerGameData();
    if (player == nullptr) return JobPointer();
    // Added up in 64 bits, so the total does not wrap at the 32-bit limit.
    zk_int64 sum = 0;
    for (zk_int32 i = 0; i < PlayerGameData::kCounterCount; ++i) sum += player->GetCounter(i);
    const ZKTX::ZKWString text = FeTextId{EventMenuContentTable::kTextCategory, kWorldInfoText}.FormatNumber(sum);
    return FrontendEx::NewCautionMessageJob(m_window, text.c_str(), FeJob::kFinished);
}

FeWarehouseNpcMenu::JobPointer FeWarehouseNpcMenu::BuildPluralSelectJob(const tag_PLURSL_SELECT_MENU_PARAM& param) {
    // Reset when the popup is built, so an answer from an earlier choice cannot be read as this
    // one's.
    SetCommonResponse(FePluralSelect::kResponseNone);
    return JobPointer(MakePluralSelectSetup(param).Build().Get());
}

FrontendEx::FexCommandSelectSetup FeWarehouseNpcMenu::MakePluralSelectSetup(const tag_PLURSL_SELECT_MENU_PARAM& param) {
    using namespace FeWarehouseNpcMenuDetail;
    FrontendEx::FexCommandSelectSetup setup(m_window, FrontendEx::FexMenuMode(1));
    setup.SetTitleId(param.title);
    // One text pointer serves all the rows; only the first of the two secondary texts is used
    // here.
    const zk_wchar* second = param.secondText[0].GetText();
    for (const PluralSelectRow& row : param.rows) {
        setup.AddCommandId(FeTextId{PluralSelectRow::kTextCategory, row.text}, FeNewDynamic<PluralEntryCreator>(this, row));
        setup.SetSecondText(second);
    }
    setup.GetSettings().cancelCreator = FeNewDynamic<PluralCancelCreator>();
    return setup;
}

FeWarehouseNpcMenu::JobPointer FeWarehouseNpcMenu::MakePluralSelectEntryJob(const PluralSelectRow& row) {
    return FeNewDynamic<FeWarehouseNpcMenuDetail::PluralEntryJob>(m_window, row);
}
