/*
 * Builds the title screen's whole flow as one table of numbered sub-states and hands it to the
 * flow that runs it. Each entry names the numbers it can lead to, either as constructor arguments
 * or as rows pairing a step's result with a target, so the numbers are labels and not positions.
 * Messages known in advance are looked up while the table is built; login messages are read from
 * the title context when a window asks for them. Entered sub-states are also reported to one
 * process-wide record, which outlives the main state.
 */
#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"

#include "Title/Source/Game/FrontEnd/State/FeSubStateCommonWindow.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateFadeOut.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleOnlineSubStates.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleStepSubStates.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"

// ---- Steps that answer at once

FeTitleResultRows::FeTitleResultRows(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        // Rows past kMaxRows are dropped without notice, so a longer table needs a larger
        // kMaxRows.
        if (m_count >= kMaxRows) break;
        m_rows[m_count++] = row;
    }
}

// Turns each row into one transition that compares the step's result field with the row's result.
// The field goes in by address because its value is not yet known when the table is built.
void FeTitleResultRows::Register(FeTransitionList& list, ZKKR::ZKAllocator* allocator, const zk_int32* field) const {
    for (zk_int32 i = 0; i < m_count; ++i)
        FeTransitionEqualValue<zk_int32>::Register(list, allocator, m_rows[i].target, field, m_rows[i].result);
}

// The rows are copied into m_rows, so the caller's braced list need only live through the
// constructor call.
FeSubStateTitleResultStep::FeSubStateTitleResultStep(zk_int32 number, zk_int32 immediateResult,
                                                     std::initializer_list<Row> rows, FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_rows(rows), m_immediateResult(immediateResult) {}

// ---- Windows whose message the flow formatted into the title context's text buffer

class FeSubStateTitleTextWindow : public FeSubStateCommonWindowBase {
public:
    using FeSubStateCommonWindowBase::FeSubStateCommonWindowBase;
    // The inherited constructors do not set m_titleServices, so this must be called before the
    // window shows its message.
    void SetTitleServices(FeTitleFlowServices* services) { m_titleServices = services; }

protected:
    // Answers a pointer into the context's text, valid until that string changes or the context is
    // destroyed. Without services or a context the answer is an empty literal, not null.
    const zk_wchar* GetMessageText() override {
        FeTitleContext* context = m_titleServices != nullptr ? m_titleServices->GetContext() : nullptr;
        return context != nullptr ? context->text.c_str() : u"";
    }

private:
    FeTitleFlowServices* m_titleServices = nullptr;
};

// ---- The record

void FeTitleFlowRecord::NoteEntered(zk_int32 subState) {
    // The path ends with the first game start; later visits only count further starts.
    const bool started = gameStarts > 0;
    // The step is recorded before the start is counted, so the first 79 still lands in the path. A
    // second visit to 79 makes gameStarts 2 and leaves the path alone.
    if (!started) path.push_back(subState);
    if (subState == FeStateTitle::kStartIngame) ++gameStarts;
}

// Created on the first call and kept until the process ends, so it spans several entries of the
// title state.
FeTitleFlowRecord& GetFeTitleFlowRecord() {
    static FeTitleFlowRecord record;
    return record;
}

// ---- The main state

namespace FeStateTitleDetail {

// The flow's texts: common texts (0), title menu texts (23), title flow texts (24).
constexpr FeTextId kOk{0, 100};
constexpr FeTextId kYes{0, 200};
constexpr FeTextId kNo{0, 201};

// Builds one sub-state of the table into the list; a refused one is left out.
class TableBuilder {
public:
    // Keeps references to the list and services, so a builder must not outlive the build call it
    // was made for.
    TableBuilder(FeSubStateList& list, ZKKR::ZKAllocator* allocator, FeTitleFlowServices& services)
        : m_list(list), m_allocator(allocator), m_services(services) {}

    // A parameter pack cannot deduce a bare braced list, which is why callers spell out
    // std::initializer_list<Row> or FeTextId.
    template <class T, class... Args>
    void Add(Args&&... args) {
        m_list.Add(FeStateNew<T>(m_allocator, std::forward<Args>(args)...), m_allocator);
    }

    const zk_wchar* Text(const FeTextId& text) { return m_services.GetText(text); }

    // One choice: the message, the button (0, 100), optionally closing itself.
    void Notice(zk_int32 number, const FeTextId& message, zk_int16 target, zk_float32 autoClose = 0.0f) {
        // With the default autoClose of 0 the window gets no closing time; only notice 2 passes
        // one, 10.
        Add<FeSubStateCommonWindow>(number, target, Text(message), Text(kOk), autoClose, &m_services);
    }
    // Two choices: yes (0, 200) and no (0, 201).
    void YesNo(zk_int32 number, const FeTextId& message, zk_int16 first, zk_int16 second) {
        Add<FeSubStateCommonWindow>(number, first, second, Text(message), Text(kYes), Text(kNo), &m_services);
    }
    // Two choices with the window's default texts.
    void Choice(zk_int32 number, const FeTextId& message, zk_int16 first, zk_int16 second) {
        Add<FeSubStateCommonWindow>(number, first, second, Text(message), nullptr, nullptr, &m_services);
    }
    // The message from the context's text buffer.
    void BufferNotice(zk_int32 number, zk_int16 target) {
        // Only the window is made here; its message is fetched later, so a login step can format
        // the text long after the table was built.
        AddBuffered(FeStateNew<FeSubStateTitleTextWindow>(m_allocator, number, target, Text(kOk), 0.0f, &m_services));
    }
    void BufferChoice(zk_int32 number, zk_int16 first, zk_int16 second) {
        AddBuffered(FeStateNew<FeSubStateTitleTextWindow>(m_allocator, number, first, second, nullptr, nullptr,
                                                          &m_services));
    }

private:
    void AddBuffered(FeSubStateTitleTextWindow* window) {
        // The window is null when its allocation was refused; it still goes to Add, as in the
        // unbuffered case.
        if (window != nullptr) window->SetTitleServices(&m_services);
        m_list.Add(window, m_allocator);
    }

    FeSubStateList& m_list;
    ZKKR::ZKAllocator* m_allocator;
    FeTitleFlowServices& m_services;
};

}  // namespace FeStateTitleDetail

FeStateTitle::FeStateTitle(FeTitleFlowServices* services) : m_services(services) {}

void FeStateTitle::BuildSubStates(FeSubStateList& list, ZKKR::ZKAllocator* allocator) {
    using Row = FeSubStateTitleResultStep::Row;
    // A null m_services is resolved here, on each build, and not in the constructor.
    FeTitleFlowServices& services = m_services != nullptr ? *m_services : FeTitleFlowServices::Get();
    FeTitleFlowServices* s = &services;
    FeStateTitleDetail::TableBuilder table(list, allocator, services);

    // Start-up mode 0 adds the copy warning and the fourth logo and drops the first logo.
    const bool normalStart = services.GetStartupMode() != 0;
    // With a nonzero mode the start runs 0, 2, 17, 18, 19, 21; with mode 0 it runs 0, 1, 2, 18,
    // 19, 20, 21. All four logos are added in both modes, and only the targets differ.
    const zk_int16 afterNotice = normalStart ? 17 : 18;
    const zk_int32 afterThirdLogo = normalStart ? 21 : 20;

    table.Add<FeSubStateTitleInitBranch>(0, normalStart ? 2 : 1, 21, s);
    table.Add<FeSubStateWarningNoCopy>(1, 2, s);
    table.Notice(2, {24, 1}, afterNotice, 10.0f);
    table.Add<FeSubStateTitleLogo>(17, 18, 7u, 1.5f, false, s);
    table.Add<FeSubStateTitleLogo>(18, 19, 3u, 1.5f, false, s);
    table.Add<FeSubStateTitleLogo>(19, afterThirdLogo, 8u, 2.0f, true, s);
    table.Add<FeSubStateTitleLogo>(20, 21, 14u, 2.0f, true, s);
    // Goes on to 4, or back to the first logo of the current mode.
    table.Add<FeSubStateTitleMain>(21, 4, afterNotice, s);

    // In a row the left number is the step's result and the right one the next sub-state: result 8
    // leads to sub-state 6, while result 6 leads straight to 24.
    table.Add<FeSubStateTitleSteamLoadSystemData>(
        4, std::initializer_list<Row>{{6, 24}, {7, 5}, {8, 6}, {9, 8}, {10, 10}}, s);
    table.Notice(5, {24, 110016}, 24);
    table.Add<FeSubStateTitleSaveFirst>(6, std::initializer_list<Row>{{4, 24}, {5, 7}}, s);
    table.Choice(7, {24, 110014}, 6, 80);
    // Yes must be answered twice, in 8 and again in 9, before 6 is reached; no in either one
    // returns to the load in 4.
    table.YesNo(8, {24, 110008}, 9, 4);
    table.YesNo(9, {24, 110010}, 6, 4);
    table.YesNo(10, {24, 110009}, 6, 4);

    // Result 1 goes on towards the login. Results 2 and 3 each show a notice, then pass through
    // the offline window 32 to the top menu 47.
    table.Add<FeSubStateTitleSteamNetworkCheck>(24, std::initializer_list<Row>{{1, 35}, {2, 28}, {3, 31}}, s);
    table.Notice(28, {24, 120003}, 32);
    table.Notice(31, {24, 120015}, 32);
    table.Add<FeSubStateOfflineModeWindow>(32, zk_int16{47}, table.Text(FeStateTitleDetail::kOk), 0.0f, s);
    // Result 2 saves in 36 before the login in 37, result 4 goes to the login directly, and result
    // 3 goes offline through 32.
    table.Add<FeSubStateTitleUserPolicy>(35, std::initializer_list<Row>{{2, 36}, {3, 32}, {4, 37}}, s);
    table.Add<FeSubStateTitleSaveSystemData>(36, false, std::initializer_list<Row>{{0, 37}, {1, 58}}, s);
    table.Add<FeSubStateTitleGameServerLogin>(
        37, table.Text({24, 130001}), std::initializer_list<Row>{{0, 44}, {1, 38}, {2, 39}, {3, 40}, {4, 41}, {6, 42}}, s);
    table.BufferNotice(38, 32);
    table.BufferNotice(39, 32);
    table.BufferNotice(40, 32);
    // Unlike 38 to 40, which can only go offline, 41 and 42 offer the login in 37 again as their
    // first choice.
    table.BufferChoice(41, 37, 32);
    table.BufferChoice(42, 37, 32);
    table.Add<FeSubStateTitleInformation>(44, true, std::initializer_list<Row>{{5, 47}, {6, 46}, {7, 45}}, s);
    table.Notice(46, {24, 210002}, 47);
    table.Add<FeSubStateTitleInformationFailWarn>(45, zk_int16{44}, zk_int16{47}, s);

    // The entries that start at 48, 61 and 74 have no way in from the other rows here, so they
    // depend on the targets this menu holds by default.
    table.Add<FeSubStateTitleTopMenu>(47, FeSubStateTitleTopMenu::Targets{}, s);
    table.Notice(48, {23, 2000110202}, 49);
    table.Add<FeSubStateTitleDeleteDataList>(49, std::initializer_list<Row>{{2, 51}, {3, 47}, {4, 50}}, s);
    table.Add<FeSubStateTitlePlayerInformation>(50, 49, s);
    // Start of the new game path: 51, 52, 53, 54, 57, 60, then 78 and 79. A failed online check
    // detours through 55, which retries 54 or sets offline mode in 56 before 57.
    table.Add<FeSubStateTitleDeleteProfile>(51, FeTextId{23, 2000110203}, true, 52, 49, s);
    table.Add<FeSubStateTitleOptionScreen>(52, 53, 47, s);
    table.Add<FeSubStateTitleOptionGame>(53, 54, 52, s);
    table.Add<FeSubStateTitleOnlineCheck>(54, true, zk_int16{57}, zk_int16{55}, table.Text({24, 220001}), s);
    table.Add<FeSubStateTitleOnlineCheckFailWarn>(55, zk_int16{54}, zk_int16{56}, s);
    table.Add<FeSubStateTitleSetOfflineMode>(56, 57, s);
    table.Add<FeSubStateTitleSaveSystemData>(57, true, std::initializer_list<Row>{{0, 60}, {1, 58}}, s);
    table.Add<FeSubStateTitlePrologue>(60, 78, s);
    // Shared by all five system data saves: result 1 of any of them ends here and returns to the
    // title at 21.
    table.Notice(58, {24, 900002}, 21);

    table.Add<FeSubStateTitleLoadDataList>(61, std::initializer_list<Row>{{2, 63}, {3, 47}, {5, 67}, {4, 62}}, s);
    table.Add<FeSubStateTitlePlayerInformation>(62, 61, s);
    table.Add<FeSubStateTitleLoadProfile>(63, std::initializer_list<Row>{{0, 69}, {1, 64}}, s);
    table.Notice(64, {24, 230001}, 61);
    // Deleting from the load list saves in 68 and returns to the list, while the deletion in 51
    // goes on to the options.
    table.Add<FeSubStateTitleDeleteProfile>(67, FeTextId{23, 2000110201}, false, 68, 61, s);
    table.Add<FeSubStateTitleSaveSystemData>(68, false, std::initializer_list<Row>{{0, 61}, {1, 58}}, s);
    table.Add<FeSubStateTitleOnlineCheck>(69, false, zk_int16{71}, zk_int16{70}, table.Text({24, 220001}), s);
    table.Add<FeSubStateTitleOnlineCheckFailWarn>(70, zk_int16{69}, zk_int16{72}, s);
    table.Add<FeSubStateTitleSetOfflineMode>(72, 71, s);
    // Both the online and the offline way meet here, so the penalty check precedes the save in 73
    // and the prologue in 60.
    table.Add<FeSubStatePenaltyWarn>(71, 73, s);
    table.Add<FeSubStateTitleSaveSystemData>(73, false, std::initializer_list<Row>{{0, 60}, {1, 58}}, s);

    // The same steps as 44 to 46, but the retry in 75 must name 74, not 44.
    table.Add<FeSubStateTitleInformation>(74, false, std::initializer_list<Row>{{5, 47}, {6, 76}, {7, 75}}, s);
    table.Notice(76, {24, 210002}, 47);
    table.Add<FeSubStateTitleInformationFailWarn>(75, zk_int16{74}, zk_int16{47}, s);

    table.Add<FeSubStateFadeOut>(78, 79, 1.0f, s);
    // Uses the constant the record compares with, so the counted sub-state and the one added here
    // cannot drift apart.
    table.Add<FeSubStateTitleStartIngame>(kStartIngame, s);
    table.Add<FeSubStateTitleShutdown>(80, s);
}

void FeStateTitle::OnSubStateEntered(zk_int32 number) {
    GetFeTitleFlowRecord().NoteEntered(number);
}

// Passes no services, so the state takes the installed ones when it builds its table. The result
// is null if the allocation is refused.
FeMainStateBase* MakeFeStateTitle(ZKKR::ZKAllocator* allocator, zk_int32 number, zk_uint32 userValue) {
    (void)number;
    (void)userValue;
    return FeStateNew<FeStateTitle>(allocator);
}
