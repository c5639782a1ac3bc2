// A transfer task whose outcomes come from a script, for driving the transfer task manager and the
// base task's open and close states without files: whether its set-up succeeds, whether it is a
// stream, how many steps its load takes (or that it waits until released), whether it fails, and
// what Step answers. With useLoader it opens and closes through its loaders (a FakeFileLoader);
// without, set-up goes straight to PREPARE and the end skips the close.
//
// PREPARE takes the destination buffer only while the may-allocate mark is set, and then grants
// the next task of its chain, as the file task does. Hooks let the queue tests post events for the
// final result and the hand-over. Binding with a transfer task manager asks the file-device manager
// for the path's medium, so the disk module must be registered first (ZKIOD::RegisterDiskModule):
// InitializeFromEntry does it; tests that bind otherwise do it themselves.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "ClassLibrary/Resource/TransferTask.h"

namespace ZKTest {

class ScriptedTransferTask : public ZKRSD::TransferTask {
public:
    struct Script {
        bool stream = false;
        bool setupSucceeds = true;
        bool useLoader = false;
        zk_int32 readMode = kReadFile;  // with useLoader: the read mode chosen at set-up
        bool patch = false;             // with useLoader: a patch file is opened first
        zk_uint32 loadSteps = 0;        // steps spent in LOADING before the data is complete
        bool holdLoading = false;       // stay in LOADING until Release
        bool holdBuffer = false;        // stay in PREPARE without a buffer until Release
        bool failLoading = false;       // end with a read failure instead of data
        bool stepAnswer = true;         // what Step answers
    };
    // What the task reported, in order, for tests that compare several tasks.
    struct Record {
        int id;
        char what;  // 'S' started, 'F' finished, 'H' handed over, 'R' recycled
        zk_int32 code;
    };
    struct Log {
        std::mutex mutex;
        std::vector<Record> records;
        void Add(const Record& record) {
            std::lock_guard<std::mutex> lock(mutex);
            records.push_back(record);
        }
        std::vector<Record> Of(char what) {
            std::lock_guard<std::mutex> lock(mutex);
            std::vector<Record> found;
            for (const Record& r : records)
                if (r.what == what) found.push_back(r);
            return found;
        }
    };
    // The final result NotifyFinished reports: 1 for data complete, else a failure code.
    static constexpr zk_int32 kResultSuccess = 1;
    static constexpr zk_int32 kResultFailed = -252;
    static constexpr zk_int32 kResultOpenFailed = -254;
    static constexpr zk_int32 kResultCancelled = -256;

    ScriptedTransferTask() = default;

    // Sets the script and the identity for a new request; the log may be null.
    void Configure(const Script& script, int id, Log* log);
    // Binds without a queue (tests that put tasks straight into a group).
    void BindForTest(const zk_wchar* path, ZKRSD::TransferTaskManager* manager, ZKRS::ZKResourceInfo* info);
    // Replaces the loaders Bind selected.
    void UseLoaders(ZKRSD::FileLoader* selected, ZKRSD::CacheableFileLoader* cacheable);
    // Ends a held load or buffer wait.
    void Release() { m_released.store(true); }

    void NotifyStarted() override;
    void NotifyFinished() override;
    void NotifyManager() override {}
    // Hands over first when that has not happened yet.
    bool Recycle(ZKKR::ZKAllocator* allocator) override;
    bool Step() override;
    bool SetupTransfer() override;
    bool Restart() override { return true; }
    bool IsStream() override { return m_script.stream; }
    // Flag 0x200; a complete task reports (log 'H', onHandOver), an incomplete one does not.
    void HandOver() override;
    // Binds to the entry's request and runs the initialise hook, which configures the task.
    bool InitializeFromEntry(const ZKRSD::TransferTaskEntry& entry) override;

    int GetId() const { return m_id; }
    int GetStepCount() const { return m_steps.load(); }
    zk_int32 GetFinalResult() const { return m_finalResult.load(); }
    // Every state the task was in after a handler ran, in order.
    std::vector<zk_int32> GetStateHistory();
    const ZKRSD::TransferTaskEntry& GetEntry() const { return m_entry; }
    using TransferTask::GetStateName;

    // Called by InitializeFromEntry (tests set it around a queue's run; null: default script).
    static std::function<void(ScriptedTransferTask&, const ZKRSD::TransferTaskEntry&)> onInitialize;
    // Called with the final result, and at hand-over (for queue tests that post events).
    std::function<void(ScriptedTransferTask&, zk_int32)> onFinished;
    std::function<void(ScriptedTransferTask&)> onHandOver;

private:
    void RunHandler();
    void EndWithoutLoader();

    Script m_script;
    int m_id = 0;
    Log* m_log = nullptr;
    zk_uint32 m_loadStepsLeft = 0;
    std::atomic<bool> m_released{false};
    std::atomic<int> m_steps{0};
    std::atomic<zk_int32> m_finalResult{0};
    std::recursive_mutex m_stepMutex;
    std::vector<zk_int32> m_history;
    ZKRSD::TransferTaskEntry m_entry{};
};

}  // namespace ZKTest
