// The title flow's storage, save-data and profile steps: the system-data load with its storage
// check, the creation of the save file, the system-data saves, the load and delete lists and the
// loading and deleting of a slot. They drive the save-load system and the save-list scene through
// their services and keep their results in the title context.
//
// Save summaries come from the user's save file: every slot index is bounded to 0-9 before use,
// every copied name is cut to 31 characters and normalised before it reaches the player's data.
// The owner-tag check is a convenience only (an empty stored tag passes).
//
// Contract: main thread only, except FeHddCheckThread::Run, which runs on the "HddChecker" thread;
// its two fields are read under its lock, and the load step joins the thread as it is left. Every
// update is O(1) plus the services' own work.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateCommonWindow.h"
#include "Title/Source/Game/FrontEnd/State/FeSubStateProcessWindow.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleStepSubStates.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleSubStates.h"

// The rules the steps apply to the save data, kept apart so they can be checked on their own.
namespace FeTitleSaveRules {
constexpr zk_int32 kSlotCount = 10;
// The name copied from a summary: at most 31 characters of its 32.
constexpr zk_size_t kNameCapacity = 32;

inline bool IsSlot(zk_int32 slot) {
    return slot >= 0 && slot < kSlotCount;
}
// The summary's flags byte; 0 for a slot outside 0-9 or without a table.
zk_uint8 SlotFlags(const SaveSlotSummaryTable* slots, zk_int32 slot);
// Used (bit 0) and inside 0-9.
bool SlotCounts(const SaveSlotSummaryTable* slots, zk_int32 slot);
bool SlotUnusable(const SaveSlotSummaryTable* slots, zk_int32 slot);
// The summary's name: up to its terminator, at most 31 characters, then normalised.
std::u16string ReadSlotName(const SaveSlotSummaryTable* slots, zk_int32 slot);
zk_uint16 ReadStartValue(const SaveSlotSummaryTable* slots, zk_int32 slot);
// A stored tag that is not empty and differs from the current one.
bool IsForeignOwner(const std::string& stored, const std::string& current);
// The space a new save file needs, in whole MiB rounded up.
zk_uint32 RequiredMiB(zk_uint32 kib);
// The message with its first "%d" or "%u" replaced by the number (the text is never used as a
// format); without one the number is left out.
std::u16string FormatNumberInto(const zk_wchar* message, zk_uint32 number);
// The state the system-data load goes to from its load result.
zk_int32 LoadResultState(zk_uint32 loadResult, bool writtenOutside);
}  // namespace FeTitleSaveRules

// The storage check: run once, it reports the free space as 0xFFFFFFFF (no limit) and marks
// itself done, so the check passes as soon as the thread has run.
class FeHddCheckThread : public ZKKR::ZKRunnable {
public:
    static constexpr zk_uint32 kStackSize = 0x10000;
    static constexpr zk_int32 kPriority = 2;
    static constexpr const char* kThreadName = "HddChecker";

    FeHddCheckThread();
    ~FeHddCheckThread() override;
    void Run(ZKKR::ZKThreadMessagePort& port) override;
    bool IsDone();
    zk_uint32 GetFreeSpace();

private:
    ZKKR::ZKPlainLightMutex m_lock;
    zk_uint32 m_freeSpace = 0;
    zk_uint8 m_done = 0;
    zk_uint8 m_second = 0;
};

// 4: loads the system data behind the message (24, 10006), shown at least 1 s, while the storage
// checker runs.
class FeSubStateTitleSteamLoadSystemData : public FeSubStateTitleBase {
public:
    using Row = FeTitleResultRows::Row;
    static constexpr zk_float32 kMinimumSeconds = 1.0f;
    static constexpr zk_int32 kHalted = 16;

    FeSubStateTitleSteamLoadSystemData(zk_int32 number, std::initializer_list<Row> rows,
                                       FeTitleFlowServices* services = nullptr);
    ~FeSubStateTitleSteamLoadSystemData() override;
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetState() const { return m_state; }
    zk_float32 GetElapsed() const { return m_elapsed; }
    const std::u16string& GetMessage() const { return m_message; }
    bool HasChecker() const { return m_checker != nullptr; }

private:
    void ReleaseChecker();

    FeTitleResultRows m_rows;
    zk_int32 m_state = 0;
    std::unique_ptr<ZKKR::ZKThread> m_thread;
    std::unique_ptr<FeHddCheckThread> m_checker;
    zk_float32 m_elapsed = 0.0f;
    std::u16string m_message;
    // The load result, also kept here for a flow without a title context.
    static constexpr zk_uint32 kLoadFailedResult = 10;
    zk_uint32 m_loadResult = kLoadFailedResult;
};

// 6: creates the save file, then writes the system data into it.
class FeSubStateTitleSaveFirst : public FeSubStateTitleBase {
public:
    using Row = FeTitleResultRows::Row;

    FeSubStateTitleSaveFirst(zk_int32 number, std::initializer_list<Row> rows,
                             FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetState() const { return m_state; }

private:
    FeTitleResultRows m_rows;
    zk_int32 m_state = 0;
    zk_uint32 m_saveResult = 0;
};

// 36, 57, 68, 73: writes the system data behind the message (24, 10012) for at least 3 s,
// optionally stamping it with the performance counter first. Result 0 on success, 1 on failure
// (the save list is hidden).
class FeSubStateTitleSaveSystemData : public FeSubStateProcessWindowBase {
public:
    using Row = FeTitleResultRows::Row;
    static constexpr zk_float32 kMinimumSeconds = 3.0f;

    FeSubStateTitleSaveSystemData(zk_int32 number, bool withTimeStamp, std::initializer_list<Row> rows,
                                  FeTitleFlowServices* services = nullptr);
    bool IsBusy() const override { return true; }
    bool IsWithTimeStamp() const { return m_withTimeStamp != 0; }

protected:
    zk_int32 Begin() override;
    bool IsRunning() override;
    zk_int32 Finish() override;
    void RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                   const zk_int32* result) override;

private:
    FeTitleFlowServices* m_titleServices;
    FeTitleResultRows m_rows;
    zk_uint8 m_withTimeStamp;
    zk_uint32 m_saveResult = 0;
};

// 49: the save list in delete mode. Results: 2 delete, 3 back, 4 show the slot.
class FeSubStateTitleDeleteDataList : public FeSubStateTitleBase {
public:
    using Row = FeTitleResultRows::Row;

    FeSubStateTitleDeleteDataList(zk_int32 number, std::initializer_list<Row> rows,
                                  FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    FeTitleResultRows m_rows;
    zk_int32 m_result = 0;
};

// 61: the save list in load mode. Results: 2 load, 3 back, 4 show the slot, 5 delete.
class FeSubStateTitleLoadDataList : public FeSubStateTitleBase {
public:
    using Row = FeTitleResultRows::Row;

    FeSubStateTitleLoadDataList(zk_int32 number, std::initializer_list<Row> rows,
                                FeTitleFlowServices* services = nullptr);
    void OnEnter() override;
    void OnLeave() override;
    void Update(zk_float32 dt) override;
    void RegisterTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator) override;
    zk_int32 GetResult() const { return m_result; }

private:
    FeTitleResultRows m_rows;
    zk_int32 m_result = 0;
};

// 63: loads the chosen slot behind the message (24, 10009), at least 1 s. A slot that has not
// passed the prologue is taken at once without a window. Result 0 loaded, 1 failed or foreign.
class FeSubStateTitleLoadProfile : public FeSubStateProcessWindowBase {
public:
    using Row = FeTitleResultRows::Row;
    static constexpr zk_float32 kMinimumSeconds = 1.0f;

    FeSubStateTitleLoadProfile(zk_int32 number, std::initializer_list<Row> rows,
                               FeTitleFlowServices* services = nullptr);
    bool IsBusy() const override { return true; }
    zk_int32 GetPhase() const { return m_phase; }
    // Takes the selected slot when it has not passed the prologue; false otherwise.
    bool TakeSelectedSlot();

protected:
    zk_int32 Begin() override;
    bool IsRunning() override;
    zk_int32 Finish() override;
    void RegisterResultTransitions(FeTransitionList& list, ZKKR::ZKAllocator* allocator,
                                   const zk_int32* result) override;

private:
    FeTitleFlowServices* m_titleServices;
    FeTitleResultRows m_rows;
    zk_int32 m_phase = 0;
};

// 51, 67: asks whether to delete the selected slot; yes clears its summary (used and unusable).
class FeSubStateTitleDeleteProfile : public FeSubStateCommonWindowBase {
public:
    FeSubStateTitleDeleteProfile(zk_int32 number, FeTextId message, bool refreshesList, zk_int32 firstTarget,
                                 zk_int32 secondTarget, FeTitleFlowServices* services = nullptr);
    const FeTextId& GetMessage() const { return m_messageId; }
    bool RefreshesList() const { return m_refresh != 0; }

protected:
    const zk_wchar* GetMessageText() override { return m_messageText; }
    void OnFirstChoice() override;
    void OnAbandoned() override;

private:
    FeTitleFlowServices* m_titleServices;
    FeTextId m_messageId;
    const zk_wchar* m_messageText;
    zk_uint8 m_refresh;
};
