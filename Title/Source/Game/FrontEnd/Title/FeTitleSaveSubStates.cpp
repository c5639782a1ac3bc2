/*
 * Drives the title flow's save and load steps as small state machines that are advanced once per
 * update. A step starts a request through FeTitleFlowServices when it is entered, polls it on
 * later updates and ends on a number, whose address it hands to its result rows to pick the next
 * step. The steps pass data on through FeTitleContext: the lists and the system-data load leave
 * the chosen slot there, and the loads and saves leave their result codes. The helpers in
 * FeTitleSaveRules decode the raw summary bytes and turn result codes into states, without
 * touching the services or the context.
 */
#include "Title/Source/Game/FrontEnd/Title/FeTitleSaveSubStates.h"

#include <cstdio>

#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/Input/SoftKeyManager.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"

namespace FeTitleSaveSubStatesDetail {

// The flow's texts (category 24) and the common button texts (category 0).
constexpr FeTextId kLoadingSystemData{24, 10006};
constexpr FeTextId kCreatingSaveFile{24, 10008};
constexpr FeTextId kLoadingProfile{24, 10009};
constexpr FeTextId kSavingSystemData{24, 10012};
constexpr FeTextId kNoSpace{24, 110012};
constexpr FeTextId kCannotGoOn{24, 110015};
constexpr FeTextId kOk{0, 100};
constexpr FeTextId kYes{0, 200};
constexpr FeTextId kNo{0, 201};

// Bits of the summary's flags byte, to be tested with a mask since several may be set: 0x05 is a
// used slot that has passed the prologue.
constexpr zk_uint8 kFlagUsed = 0x01;
constexpr zk_uint8 kFlagUnusable = 0x02;
constexpr zk_uint8 kFlagPassedPrologue = 0x04;
// The load result of a load that found no valid content, and of a failed or foreign one.
constexpr zk_uint32 kLoadNoContent = 3;
// LoadResultState has no case of its own for this value, so it takes the default and ends in state
// 10, the state a load that could not start also gets.
constexpr zk_uint32 kLoadFailed = 10;
// PollLoad and PollSave return this while work goes on. Every other value is taken as the final
// result code, with 0 as success.
constexpr zk_int32 kPollRunning = 1;

// A null argument means the shared services. The process and window steps need this as a function
// because their base constructors take texts from the services before m_titleServices is
// initialised.
FeTitleFlowServices* ResolveServices(FeTitleFlowServices* services) {
    return services != nullptr ? services : &FeTitleFlowServices::Get();
}

}  // namespace FeTitleSaveSubStatesDetail

// ---- Rules

namespace FeTitleSaveRules {

// A missing table, index or entry gives 0, so SlotCounts answers false for it without checks in
// the callers. The same 0 also lacks the prologue bit.
zk_uint8 SlotFlags(const SaveSlotSummaryTable* slots, zk_int32 slot) {
    if (slots == nullptr || !IsSlot(slot)) return 0;
    const zk_uint8* entry = slots->GetEntry(slot);
    return entry != nullptr ? entry[SaveSlotSummaryTable::kFlagsAt] : 0;
}

bool SlotCounts(const SaveSlotSummaryTable* slots, zk_int32 slot) {
    return (SlotFlags(slots, slot) & FeTitleSaveSubStatesDetail::kFlagUsed) != 0;
}

bool SlotUnusable(const SaveSlotSummaryTable* slots, zk_int32 slot) {
    return (SlotFlags(slots, slot) & FeTitleSaveSubStatesDetail::kFlagUnusable) != 0;
}

std::u16string ReadSlotName(const SaveSlotSummaryTable* slots, zk_int32 slot) {
    std::u16string name;
    if (slots == nullptr || !IsSlot(slot)) return name;
    const zk_uint8* entry = slots->GetEntry(slot);
    if (entry == nullptr) return name;
    // The fixed bound ends the copy even when the entry has no terminator: i runs from 0 to 30,
    // which gives at most 31 characters.
    for (zk_size_t i = 0; i + 1 < kNameCapacity; ++i) {
        const zk_uint8* at = entry + SaveSlotSummaryTable::kNameAt + 2 * i;
        // Characters are stored low byte first. Building them from single bytes works for any
        // alignment and host byte order: 0x41, 0x00 gives 0x0041, the letter A.
        const zk_wchar c = static_cast<zk_wchar>(at[0] | (at[1] << 8));
        if (c == 0) break;
        name.push_back(c);
    }
    SoftKeyManager::NormalizeName(name, name);
    return name;
}

// Reads two bytes, low byte first: 0x34, 0x12 gives 0x1234. A result of 0 can also mean that there
// was no table, no such slot or no entry.
zk_uint16 ReadStartValue(const SaveSlotSummaryTable* slots, zk_int32 slot) {
    if (slots == nullptr || !IsSlot(slot)) return 0;
    const zk_uint8* entry = slots->GetEntry(slot);
    if (entry == nullptr) return 0;
    const zk_uint8* at = entry + SaveSlotSummaryTable::kCharacterValueAt;
    return static_cast<zk_uint16>(at[0] | (at[1] << 8));
}

// The comparison is exact, so an empty current tag counts as foreign against a stored one that is
// not empty.
bool IsForeignOwner(const std::string& stored, const std::string& current) {
    return !stored.empty() && stored != current;
}

zk_uint32 RequiredMiB(zk_uint32 kib) {
    // The sum is made in 64 bits because adding 1023 to a value near the 32-bit limit would wrap.
    // 1024 KiB gives 1, 1025 KiB gives 2 and 0 stays 0.
    return static_cast<zk_uint32>((static_cast<zk_uint64>(kib) + 1023u) / 1024u);
}

// The text is copied by hand and not passed to a printf function, so other percent sequences and a
// second placeholder come out unchanged. "Need %u MB" with 12 gives "Need 12 MB"; a null message
// gives an empty text.
std::u16string FormatNumberInto(const zk_wchar* message, zk_uint32 number) {
    std::u16string text;
    const std::string digits = std::to_string(number);
    bool placed = false;
    for (zk_size_t i = 0; message != nullptr && message[i] != 0; ++i) {
        // Looking one character ahead stays inside the text, because message[i] is not the
        // terminator and so message[i + 1] is at worst the terminator itself.
        if (!placed && message[i] == u'%' && (message[i + 1] == u'd' || message[i + 1] == u'u')) {
            for (char d : digits) text.push_back(static_cast<zk_wchar>(d));
            placed = true;
            // Steps onto the letter after the percent sign; the loop's own increment then moves
            // past it.
            ++i;
            continue;
        }
        text.push_back(message[i]);
    }
    return text;
}

// Of the states returned here, 13 is the one that the load step's Update still handles. 6 to 10
// have no case there, so the step rests in them with the number ready for its result rows.
zk_int32 LoadResultState(zk_uint32 loadResult, bool writtenOutside) {
    switch (loadResult) {
        case 0:
            return writtenOutside ? 6 : 7;
        case 3:
            return 8;
        case 2:
            return 9;
        case 9:
            return 13;
        default:
            return 10;
    }
}

}  // namespace FeTitleSaveRules

// ---- Storage checker

FeHddCheckThread::FeHddCheckThread() {
    m_lock.Create();
}

FeHddCheckThread::~FeHddCheckThread() {
    // The lock goes away with the object, so the thread that runs Run must have been joined before
    // this point.
    m_lock.Destroy();
}

void FeHddCheckThread::Run(ZKKR::ZKThreadMessagePort& port) {
    (void)port;
    m_lock.Lock(ZKKR::kSyncInfinite);
    // The space is written before the done mark and under the same lock, so a caller that has seen
    // IsDone return true reads the final value from GetFreeSpace.
    m_freeSpace = 0xFFFFFFFFu;
    m_done = 1;
    m_lock.Unlock();
}

bool FeHddCheckThread::IsDone() {
    m_lock.Lock(ZKKR::kSyncInfinite);
    const bool done = m_done != 0;
    m_lock.Unlock();
    return done;
}

zk_uint32 FeHddCheckThread::GetFreeSpace() {
    m_lock.Lock(ZKKR::kSyncInfinite);
    const zk_uint32 space = m_freeSpace;
    m_lock.Unlock();
    return space;
}

// ---- 4: system-data load

FeSubStateTitleSteamLoadSystemData::FeSubStateTitleSteamLoadSystemData(zk_int32 number,
                                                                       std::initializer_list<Row> rows,
                                                                       FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_rows(rows) {}

// Joins the thread here too, for a step that is destroyed without having been left. After OnLeave
// both pointers are null and this does nothing.
FeSubStateTitleSteamLoadSystemData::~FeSubStateTitleSteamLoadSystemData() {
    ReleaseChecker();
}

void FeSubStateTitleSteamLoadSystemData::ReleaseChecker() {
    // Run works on m_checker and its lock, so the order is fixed: wait for the thread, drop it,
    // then drop the checker. Freeing the checker first would leave the thread using a destroyed
    // object.
    if (m_thread != nullptr) m_thread->Wait(-1);
    m_thread.reset();
    m_checker.reset();
}

void FeSubStateTitleSteamLoadSystemData::OnEnter() {
    FeTitleFlowServices& services = Services();
    // Clears what an earlier visit may have left, since replacing m_checker while its thread still
    // ran would free it under that thread.
    ReleaseChecker();
    m_checker = std::make_unique<FeHddCheckThread>();
    // The thread gets a plain pointer to the checker; ownership stays with m_checker.
    m_thread.reset(services.StartStorageChecker(m_checker.get()));
    m_message.clear();
    m_loadResult = kLoadFailedResult;
    if (services.StartLoadSystemData()) {
        FeFlowWindow::OpenMessage(services.GetFrontEnd(),
                                  services.GetText(FeTitleSaveSubStatesDetail::kLoadingSystemData), 0, 1);
        m_elapsed = 0.0f;
        m_state = 1;
    } else {
        // No window was opened on this path, so the states that wait for time and for the window
        // to close are skipped.
        m_state = 10;
    }
}

// The normal path is 1 (loading), 3 (waiting for the checker and the minimum time), 4 (window
// closing), 5 (choosing the outcome), then the state from LoadResultState. An update makes at most
// one of these moves.
void FeSubStateTitleSteamLoadSystemData::Update(zk_float32 dt) {
    using namespace FeTitleSaveSubStatesDetail;
    FeTitleFlowServices& services = Services();
    FeTitleContext* context = Context();
    switch (m_state) {
        case 1: {
            const zk_int32 r = services.PollLoad();
            // Time counts during the load as well as in state 3, so the minimum covers both: after
            // a load of 0.6 s the message stays about 0.4 s longer.
            m_elapsed += dt;
            if (r == kPollRunning) break;
            zk_uint32 result = static_cast<zk_uint32>(r);
            // Content and owner are judged only after a load that succeeded; other codes pass
            // through unchanged. The owner test comes last and wins, so data that is both invalid
            // and foreign ends as 10, not 3.
            if (r == 0) {
                if (!services.IsSystemDataValid()) result = kLoadNoContent;
                if (FeTitleSaveRules::IsForeignOwner(services.GetStoredOwnerTag(), services.GetCurrentUserTag()))
                    result = kLoadFailed;
            }
            m_loadResult = result;
            if (context != nullptr) context->systemDataLoadResult = result;
            m_state = 3;
            break;
        }
        case 3:
            m_elapsed += dt;
            // The message goes away once the checker has finished and the minimum time has passed,
            // whichever comes later.
            if (m_checker != nullptr && m_checker->IsDone() && m_elapsed >= kMinimumSeconds) {
                FeFlowWindow::Close(services.GetFrontEnd());
                m_state = 4;
            }
            break;
        case 4:
            if (FeFlowWindow::IsCloseDone(services.GetFrontEnd())) {
                // The checker reports no limit, so the free space always covers a new save file
                // and there is no failure path for it here; a full disk shows in the save codes.
                m_state = 5;
            }
            break;
        case 5:
            // Reads the context's copy of the result when there is a context, otherwise the one
            // kept in the step.
            m_state = FeTitleSaveRules::LoadResultState(context != nullptr ? context->systemDataLoadResult : m_loadResult,
                                                        services.WasSystemDataWrittenOutside());
            break;
        case 13:
            // The text is kept in a member so that the pointer given to the window stays valid
            // after this update.
            m_message = services.GetText(kCannotGoOn);
            FeFlowWindow::OpenMessage(services.GetFrontEnd(), m_message.c_str(), 0, 1);
            // This state has no case in the switch, so the message is opened once and later
            // updates leave it up.
            m_state = kHalted;
            break;
        default:
            break;
    }
}

void FeSubStateTitleSteamLoadSystemData::OnLeave() {
    // This can block, because it waits for the checker thread to end.
    ReleaseChecker();
    const SaveSlotSummaryTable* slots = Services().GetSlotTable();
    FeTitleContext* context = Context();
    // Makes the table's current slot the selection for the steps that follow. An index outside 0-9
    // leaves the earlier selection as it was.
    if (slots != nullptr && context != nullptr && FeTitleSaveRules::IsSlot(slots->GetCurrentSlot()))
        context->selectedSlot = slots->GetCurrentSlot();
    // State 0 has no case in Update, so the step stays idle until OnEnter sets a new state.
    m_state = 0;
}

void FeSubStateTitleSteamLoadSystemData::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    m_rows.Register(list, allocator, &m_state);
}

// ---- 6: creating the save file

FeSubStateTitleSaveFirst::FeSubStateTitleSaveFirst(zk_int32 number, std::initializer_list<Row> rows,
                                                   FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_rows(rows) {}

void FeSubStateTitleSaveFirst::OnEnter() {
    FeTitleFlowServices& services = Services();
    if (services.StartCreateSaveFile()) {
        FeFlowWindow::OpenMessage(services.GetFrontEnd(),
                                  services.GetText(FeTitleSaveSubStatesDetail::kCreatingSaveFile), 0, 1);
        m_state = 1;
    } else {
        m_state = 5;
    }
}

// Two saves run in turn behind one window: state 1 polls the creation of the file and state 2 the
// writing of the system data. Both end in state 3, which waits for the window to close before it
// sorts the result.
void FeSubStateTitleSaveFirst::Update(zk_float32 dt) {
    (void)dt;
    using namespace FeTitleSaveSubStatesDetail;
    FeTitleFlowServices& services = Services();
    FeTitleContext* context = Context();
    switch (m_state) {
        case 1: {
            const zk_int32 r = services.PollSave();
            if (r == kPollRunning) break;
            m_saveResult = static_cast<zk_uint32>(r);
            if (context != nullptr) context->saveResult = m_saveResult;
            // A failed creation closes the window and skips the write. After a success the window
            // stays open for the second save, which reports through the same PollSave.
            if (r != 0) {
                FeFlowWindow::Close(services.GetFrontEnd());
                m_state = 3;
            } else {
                services.StartSaveSystemData(false);
                m_state = 2;
            }
            break;
        }
        case 2: {
            const zk_int32 r = services.PollSave();
            if (r == kPollRunning) break;
            FeFlowWindow::Close(services.GetFrontEnd());
            m_saveResult = static_cast<zk_uint32>(r);
            if (context != nullptr) context->saveResult = m_saveResult;
            m_state = 3;
            break;
        }
        case 3:
            if (FeFlowWindow::IsCloseDone(services.GetFrontEnd())) {
                const zk_uint32 result = context != nullptr ? context->saveResult : m_saveResult;
                // 0 ends in state 4 as success, 7 and 8 go to the no-space message in state 6, and
                // other codes end in state 5 as failure.
                m_state = result == 0 ? 4 : (result == 7 || result == 8) ? 6 : 5;
            }
            break;
        case 6: {
            const std::u16string text = FeTitleSaveRules::FormatNumberInto(
                services.GetText(kNoSpace), FeTitleSaveRules::RequiredMiB(services.GetRequiredFreeSpaceKiB()));
            const zk_wchar* shown = text.c_str();
            // The window is given a pointer to the text, so the text is moved into the context,
            // which outlives the local string.
            if (context != nullptr) {
                context->text = text;
                shown = context->text.c_str();
            }
            if (FeManager* manager = services.GetFrontEnd())
                manager->OpenCommonSelectWindowText(shown, services.GetText(kOk), 1, 1);
            m_state = 7;
            break;
        }
        case 7:
            if (FeFlowWindow::IsClosed(services.GetFrontEnd())) {
                // The close is requested once, after the player has dismissed the message: state 8
                // has no case, so later updates do not repeat it.
                services.RequestClose();
                m_state = 8;
            }
            break;
        default:
            break;
    }
}

void FeSubStateTitleSaveFirst::OnLeave() {
    m_state = 0;
}

void FeSubStateTitleSaveFirst::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    m_rows.Register(list, allocator, &m_state);
}

// ---- 36, 57, 68, 73: system-data save

FeSubStateTitleSaveSystemData::FeSubStateTitleSaveSystemData(zk_int32 number, bool withTimeStamp,
                                                             std::initializer_list<Row> rows,
                                                             FeTitleFlowServices* services)
    : FeSubStateProcessWindowBase(
          number,
          FeTitleSaveSubStatesDetail::ResolveServices(services)->GetText(FeTitleSaveSubStatesDetail::kSavingSystemData),
          kMinimumSeconds, FeTitleSaveSubStatesDetail::ResolveServices(services)),
      m_titleServices(FeTitleSaveSubStatesDetail::ResolveServices(services)),
      m_rows(rows),
      m_withTimeStamp(withTimeStamp ? 1 : 0) {}

zk_int32 FeSubStateTitleSaveSystemData::Begin() {
    // The stamp is set before the save starts so that it is part of the data being written.
    if (m_withTimeStamp != 0) m_titleServices->SetSystemDataTimeStamp(m_titleServices->QueryPerformanceCounter());
    // -1 means that the save is under way and has to be polled; 1 is the same failure number that
    // Finish returns.
    return m_titleServices->StartSaveSystemData(m_withTimeStamp != 0) ? -1 : 1;
}

bool FeSubStateTitleSaveSystemData::IsRunning() {
    const zk_int32 r = m_titleServices->PollSave();
    if (r == FeTitleSaveSubStatesDetail::kPollRunning) return true;
    // Kept in the step because Finish decides from it, and copied to the context for the steps
    // that follow.
    m_saveResult = static_cast<zk_uint32>(r);
    if (FeTitleContext* context = m_titleServices->GetContext()) context->saveResult = m_saveResult;
    return false;
}

zk_int32 FeSubStateTitleSaveSystemData::Finish() {
    if (m_saveResult == 0) return 0;
    m_titleServices->HideDataList();
    return 1;
}

void FeSubStateTitleSaveSystemData::RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                                              const zk_int32* result) {
    m_rows.Register(list, allocator, result);
}

// ---- 49: the delete list

FeSubStateTitleDeleteDataList::FeSubStateTitleDeleteDataList(zk_int32 number, std::initializer_list<Row> rows,
                                                             FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_rows(rows) {}

void FeSubStateTitleDeleteDataList::OnEnter() {
    FeTitleFlowServices& services = Services();
    if (services.HasDataListScene()) {
        services.ShowDataList(0);
        // Result 1 means that the list is open, and Update works only in that state. Without a
        // list scene the result stays 0 and updates do nothing.
        m_result = 1;
    } else {
        m_result = 0;
    }
}

void FeSubStateTitleDeleteDataList::Update(zk_float32 dt) {
    if (m_result != 1) return;
    FeTitleFlowServices& services = Services();
    services.UpdateDataList(dt);
    // The list's hooks store the chosen slot as they report, so the slot is judged afterwards.
    const FeTitleContext* context = Context();
    const zk_int32 slot = context != nullptr ? context->selectedSlot : -1;
    const SaveSlotSummaryTable* slots = services.GetSlotTable();
    // With no context the slot is -1, which SlotCounts rejects, so the result is simply not
    // usable.
    const bool usable = FeTitleSaveRules::SlotCounts(slots, slot) && !FeTitleSaveRules::SlotUnusable(slots, slot);
    switch (services.GetDataListResult()) {
        // Going back hides the list as well. The two other outcomes close just the group and leave
        // the list to the next step.
        case 1:
            services.CloseDataListGroup();
            services.HideDataList();
            m_result = 3;
            break;
        // Delete is accepted without the usable test, so a slot marked unusable can still be
        // chosen for deletion.
        case 2:
            services.CloseDataListGroup();
            m_result = 2;
            break;
        case 3:
            // For a slot that cannot be used the request is ignored: the result stays 1 and the
            // list remains open.
            if (usable) {
                services.CloseDataListGroup();
                m_result = 4;
            }
            break;
        default:
            break;
    }
}

void FeSubStateTitleDeleteDataList::OnLeave() {
    FeTitleFlowServices& services = Services();
    // Still 1 means that the step is being left before a choice was made, so the list is closed
    // here. After a choice Update has already closed the group.
    if (m_result == 1) {
        services.CloseDataListGroup();
        services.HideDataList();
    }
    services.ClearLocalPlayerName();
    m_result = 0;
}

void FeSubStateTitleDeleteDataList::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    m_rows.Register(list, allocator, &m_result);
}

// ---- 61: the load list

FeSubStateTitleLoadDataList::FeSubStateTitleLoadDataList(zk_int32 number, std::initializer_list<Row> rows,
                                                         FeTitleFlowServices* services)
    : FeSubStateTitleBase(number, services), m_rows(rows) {}

void FeSubStateTitleLoadDataList::OnEnter() {
    FeTitleFlowServices& services = Services();
    if (!services.HasDataListScene()) {
        m_result = 0;
        return;
    }
    // With no slot to list the step ends at once with 3, the same result as going back, and the
    // list is not shown.
    if (services.CountListedSlots() > 0) {
        services.ShowDataList(1);
        m_result = 1;
    } else {
        services.HideDataList();
        services.SetTitleCursorToRestore(-1);
        m_result = 3;
    }
}

void FeSubStateTitleLoadDataList::Update(zk_float32 dt) {
    if (m_result != 1) return;
    FeTitleFlowServices& services = Services();
    services.UpdateDataList(dt);
    const FeTitleContext* context = Context();
    const zk_int32 slot = context != nullptr ? context->selectedSlot : -1;
    const SaveSlotSummaryTable* slots = services.GetSlotTable();
    const bool usable = FeTitleSaveRules::SlotCounts(slots, slot) && !FeTitleSaveRules::SlotUnusable(slots, slot);
    const zk_uint8 chosen = services.GetDataListResult();
    if (chosen == 1) {
        services.CloseDataListGroup();
        services.HideDataList();
        m_result = 3;
    } else if (chosen >= 2 && chosen <= 4 && usable) {
        // Turns the scene's choices 2, 3 and 4 into this step's results 2, 4 and 5, since 3
        // already stands for going back. A choice of 3 reads index 1 and gives 4.
        static constexpr zk_int32 kResults[3] = {2, 4, 5};
        services.CloseDataListGroup();
        m_result = kResults[chosen - 2];
    }
}

void FeSubStateTitleLoadDataList::OnLeave() {
    FeTitleFlowServices& services = Services();
    if (m_result == 1) {
        services.CloseDataListGroup();
        services.HideDataList();
    }
    m_result = 0;
}

void FeSubStateTitleLoadDataList::RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) {
    m_rows.Register(list, allocator, &m_result);
}

// ---- 63: loading the chosen slot

FeSubStateTitleLoadProfile::FeSubStateTitleLoadProfile(zk_int32 number, std::initializer_list<Row> rows,
                                                       FeTitleFlowServices* services)
    : FeSubStateProcessWindowBase(
          number,
          FeTitleSaveSubStatesDetail::ResolveServices(services)->GetText(FeTitleSaveSubStatesDetail::kLoadingProfile),
          kMinimumSeconds, FeTitleSaveSubStatesDetail::ResolveServices(services)),
      m_titleServices(FeTitleSaveSubStatesDetail::ResolveServices(services)),
      m_rows(rows) {}

// Such a slot is taken from its summary alone: its name and start value come from the table and no
// slot load is started. False leaves the list, the table and the context untouched.
bool FeSubStateTitleLoadProfile::TakeSelectedSlot() {
    FeTitleContext* context = m_titleServices->GetContext();
    SaveSlotSummaryTable* slots = m_titleServices->GetSlotTable();
    if (context == nullptr || slots == nullptr) return false;
    const zk_int32 slot = context->selectedSlot;
    if (!FeTitleSaveRules::IsSlot(slot)) return false;
    if ((FeTitleSaveRules::SlotFlags(slots, slot) & FeTitleSaveSubStatesDetail::kFlagPassedPrologue) != 0) return false;
    m_titleServices->HideDataList();
    slots->SetCurrentSlot(slot);
    const zk_uint16 startValue = FeTitleSaveRules::ReadStartValue(slots, slot);
    m_titleServices->TakeSlotProfile(FeTitleSaveRules::ReadSlotName(slots, slot), startValue);
    context->startValue = startValue;
    // Finish reads this as the outcome, so a failure code left by an earlier load must be cleared.
    context->profileLoadResult = 0;
    return true;
}

// Phase 0 is a slot taken at once, with result 0. Otherwise phase 1 loads the system data again,
// returning -1 while it runs or 1 if it could not start; IsRunning then moves on to phase 2, the
// slot itself.
zk_int32 FeSubStateTitleLoadProfile::Begin() {
    m_phase = 0;
    if (TakeSelectedSlot()) return 0;
    m_phase = 1;
    return m_titleServices->StartLoadSystemData() ? -1 : 1;
}

bool FeSubStateTitleLoadProfile::IsRunning() {
    using namespace FeTitleSaveSubStatesDetail;
    const zk_int32 r = m_titleServices->PollLoad();
    if (r == kPollRunning) return true;
    FeTitleContext* context = m_titleServices->GetContext();
    auto setResult = [context](zk_uint32 result) {
        if (context != nullptr) context->profileLoadResult = result;
    };
    // Both loads are polled through the same call, so a failure in either phase ends the step with
    // that load's code.
    if (r != 0) {
        setResult(static_cast<zk_uint32>(r));
        return false;
    }
    // This is the end of phase 2: the slot has loaded, so the list can go.
    if (m_phase != 1) {
        m_titleServices->HideDataList();
        setResult(0);
        return false;
    }
    const zk_int32 slot = context != nullptr ? context->selectedSlot : -1;
    // The selection was made before the system data was loaded again, so the slot is checked
    // against the table once more. With no context the slot is -1 and fails here.
    if (!FeTitleSaveRules::SlotCounts(m_titleServices->GetSlotTable(), slot)) {
        setResult(kLoadFailed);
        return false;
    }
    // The reloaded system data may say the slot has not passed the prologue after all.
    if (TakeSelectedSlot()) return false;
    if (m_titleServices->StartLoadSlot(slot)) {
        // Returning true keeps the step polling, and the next calls then report on the slot load
        // instead of the system data.
        m_phase = 2;
        return true;
    }
    setResult(kLoadFailed);
    return false;
}

zk_int32 FeSubStateTitleLoadProfile::Finish() {
    m_phase = 3;
    FeTitleContext* context = m_titleServices->GetContext();
    // Without a context there is no outcome to read, so that counts as a failure.
    bool failed = context == nullptr || context->profileLoadResult != 0;
    // The owner is compared after the load, so a slot can load correctly and still end as failed
    // with code 10. Testing failed first also ensures that context is not null in this block.
    if (!failed &&
        FeTitleSaveRules::IsForeignOwner(m_titleServices->GetStoredOwnerTag(), m_titleServices->GetCurrentUserTag())) {
        context->profileLoadResult = FeTitleSaveSubStatesDetail::kLoadFailed;
        failed = true;
    }
    if (failed) {
        // A slot that loaded but is not taken is dropped, so the next load may start.
        m_titleServices->CancelPendingSaveLoad();
        return 1;
    }
    // This sets the stamp in the system data; no save is started here.
    m_titleServices->SetSystemDataTimeStamp(m_titleServices->QueryPerformanceCounter());
    // The play starts from the loaded slot's own start value.
    context->startValue = FeTitleSaveRules::ReadStartValue(m_titleServices->GetSlotTable(), context->selectedSlot);
    return 0;
}

void FeSubStateTitleLoadProfile::RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                                           const zk_int32* result) {
    m_rows.Register(list, allocator, result);
}

// ---- 51, 67: deleting a slot

FeSubStateTitleDeleteProfile::FeSubStateTitleDeleteProfile(zk_int32 number, FeTextId message, bool refreshesList,
                                                           zk_int32 firstTarget, zk_int32 secondTarget,
                                                           FeTitleFlowServices* services)
    : FeSubStateCommonWindowBase(
          number, static_cast<zk_int16>(firstTarget), static_cast<zk_int16>(secondTarget),
          FeTitleSaveSubStatesDetail::ResolveServices(services)->GetText(FeTitleSaveSubStatesDetail::kYes),
          FeTitleSaveSubStatesDetail::ResolveServices(services)->GetText(FeTitleSaveSubStatesDetail::kNo),
          FeTitleSaveSubStatesDetail::ResolveServices(services)),
      m_titleServices(FeTitleSaveSubStatesDetail::ResolveServices(services)),
      m_messageId(message),
      m_messageText(FeTitleSaveSubStatesDetail::ResolveServices(services)->GetText(message)),
      m_refresh(refreshesList ? 1 : 0) {}

void FeSubStateTitleDeleteProfile::OnFirstChoice() {
    const FeTitleContext* context = m_titleServices->GetContext();
    SaveSlotSummaryTable* slots = m_titleServices->GetSlotTable();
    // The selection comes from the shared context, so its range is checked before the table is
    // changed. This method starts no save of its own.
    if (context != nullptr && slots != nullptr && FeTitleSaveRules::IsSlot(context->selectedSlot))
        slots->DeleteSlot(context->selectedSlot);
    if (m_refresh != 0) m_titleServices->HideDataList();
}

void FeSubStateTitleDeleteProfile::OnAbandoned() {
    // Hides the list whatever m_refresh says, unlike the yes answer.
    m_titleServices->HideDataList();
}
