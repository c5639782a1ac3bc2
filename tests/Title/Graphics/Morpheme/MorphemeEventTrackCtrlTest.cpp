// Event track actions: instant events merged per keys and run once, events with a duration that
// begin, continue and end across frames, handlers that skip events, and the clean-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Platform/Morpheme/MRAttribData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeEventTrackCtrl.h"

namespace MorphemeEventTrackCtrlTests {

using Log = std::vector<std::string>;

class RecordingAction : public MorphemeEventTrackAction {
public:
    RecordingAction(Log* log, int serial) : m_log(log), m_serial(serial) {}
    void Execute(const MorphemeEventTrackExecuteParams* p) override {
        char line[128];
        std::snprintf(line, sizeof line, "exec #%d (%d,%d,%d) %g %g %d %d", m_serial, GetKeyA(), GetUserData(),
                      GetKeyB(), p->firstValue, p->secondValue, p->begin, p->end);
        m_log->push_back(line);
    }
    int GetSerial() const { return m_serial; }

private:
    Log* m_log;
    int m_serial;
};

class RecordingHandler : public MorphemeEventTrackHandler {
public:
    explicit RecordingHandler(Log* log, int* liveHandlers = nullptr) : m_log(log), m_liveHandlers(liveHandlers) {
        if (m_liveHandlers != nullptr) ++*m_liveHandlers;
    }
    ~RecordingHandler() override {
        if (m_liveHandlers != nullptr) --*m_liveHandlers;
    }
    MorphemeEventTrackAction* CreateAction(MorphemeEventTrackCtrl*, zk_int32 keyA, zk_int32 keyB) override {
        m_log->push_back("create " + std::to_string(keyA) + " " + std::to_string(keyB));
        if (refuse) return nullptr;
        ++live;
        return new (GetSystemHeapAllocator()) RecordingAction(m_log, ++serial);
    }
    void DestroyAction(MorphemeEventTrackAction* action) override {
        m_log->push_back("destroy #" + std::to_string(static_cast<RecordingAction*>(action)->GetSerial()));
        --live;
        ZKKR::DeleteObject(action, GetSystemHeapAllocator());
    }

    bool refuse = false;
    int live = 0;
    int serial = 0;

private:
    Log* m_log;
    int* m_liveHandlers;
};

// One update's sampled events.
struct Frame {
    std::vector<MR::TriggeredDiscreteEvent> discrete;
    std::vector<MR::SampledDurationEvent> duration;
    MR::AttribDataSampledEvents Attrib() const {
        MR::AttribDataSampledEvents a;
        a.m_numDiscreteEvents = static_cast<uint32_t>(discrete.size());
        a.m_discreteEvents = discrete.data();
        a.m_numDurationEvents = static_cast<uint32_t>(duration.size());
        a.m_durationEvents = duration.data();
        return a;
    }
};

std::vector<int> ActiveSerials(const MorphemeEventTrackCtrl& control) {
    std::vector<int> serials;
    for (MorphemeEventTrackAction* a = control.GetFirstActiveAction(); a != nullptr;
         a = MorphemeEventTrackCtrl::GetNextActiveAction(a)) {
        serials.push_back(static_cast<RecordingAction*>(a)->GetSerial());
    }
    return serials;
}

class MorphemeEventTrackCtrlTest : public ::testing::Test {
protected:
    void SetUp() override { control.SetHandler(&handler, false); }
    std::vector<std::string> Process(const Frame& frame) {
        log.clear();
        control.ProcessEvents(frame.Attrib());
        return log;
    }

    Log log;
    RecordingHandler handler{&log};
    MorphemeEventTrackCtrl control{GetSystemHeapAllocator()};
};

TEST_F(MorphemeEventTrackCtrlTest, InstantEventsOfTheSameKeysMakeOneActionRunOnceWithTheirValuesSummed) {
    Frame frame;
    frame.discrete = {{7, 70, 3, 0.25f}, {8, 80, 3, 0.5f}, {7, 71, 3, 0.5f}, {7, 70, 4, 1.0f}};
    EXPECT_EQ(Process(frame), (Log{"create 7 3", "create 8 3", "create 7 4",  // keys (7,3), (8,3), (7,4)
                                   "exec #1 (7,70,3) 0.75 1 1 1", "destroy #1",  //
                                   "exec #2 (8,80,3) 0.5 1 1 1", "destroy #2",   //
                                   "exec #3 (7,70,4) 1 1 1 1", "destroy #3"}));
    EXPECT_EQ(handler.live, 0);
    EXPECT_EQ(control.GetFirstActiveAction(), nullptr);

    // A refused event is skipped this frame and asked for again the next.
    handler.refuse = true;
    EXPECT_EQ(Process(frame), (Log{"create 7 3", "create 8 3", "create 7 3", "create 7 4"}));
    handler.refuse = false;
    EXPECT_EQ(Process(Frame{{{5, 50, 6, 2.0f}}, {}}), (Log{"create 5 6", "exec #4 (5,50,6) 2 1 1 1", "destroy #4"}));
}

TEST_F(MorphemeEventTrackCtrlTest, DurationEventsBeginContinueAndEndAcrossFrames) {
    // Frame 1: two events begin at once, each run as it is made; the newest leads the list.
    Frame first;
    first.duration = {{1, 10, 2, 0.25f, 0.5f}, {3, 30, 4, 0.0f, 1.0f}};
    EXPECT_EQ(Process(first), (Log{"create 1 2", "exec #1 (1,10,2) 0.5 0.75 1 0", "create 3 4",
                                   "exec #2 (3,30,4) 1 1 1 0"}));
    EXPECT_EQ(ActiveSerials(control), (std::vector<int>{2, 1}));

    // Frame 2: the first goes on with new values, the second is gone and ends with zero values.
    Frame second;
    second.duration = {{1, 10, 2, 0.75f, 0.25f}};
    EXPECT_EQ(Process(second), (Log{"exec #2 (3,30,4) 0 0 0 1", "destroy #2", "exec #1 (1,10,2) 0.25 0.25 0 0"}));
    EXPECT_EQ(ActiveSerials(control), (std::vector<int>{1}));

    // Frame 3: nothing sampled; the last one ends and the list is empty.
    EXPECT_EQ(Process(Frame{}), (Log{"exec #1 (1,10,2) 0 0 0 1", "destroy #1"}));
    EXPECT_EQ(control.GetFirstActiveAction(), nullptr);
    EXPECT_EQ(handler.live, 0);
}

TEST_F(MorphemeEventTrackCtrlTest, ClearHandsBackActiveActionsAndDestroysAnOwnedHandler) {
    Frame frame;
    frame.duration = {{1, 10, 2, 0.0f, 1.0f}};
    Process(frame);
    ASSERT_EQ(handler.live, 1);
    control.Clear();
    EXPECT_EQ(handler.live, 0);
    EXPECT_EQ(control.GetHandler(), nullptr);
    EXPECT_EQ(control.GetFirstActiveAction(), nullptr);
    // Without a handler events are left alone.
    log.clear();
    control.ProcessEvents(frame.Attrib());
    EXPECT_TRUE(log.empty());

    int liveHandlers = 0;
    Log ownedLog;
    auto* owned = new (GetSystemHeapAllocator()) RecordingHandler(&ownedLog, &liveHandlers);
    control.SetHandler(owned, true);
    control.ProcessEvents(frame.Attrib());
    ASSERT_EQ(owned->live, 1);
    // Bind starts afresh: the action goes back to the owned handler, which is then destroyed.
    EXPECT_TRUE(control.Bind(nullptr));
    EXPECT_EQ(ownedLog.back(), "destroy #1");
    EXPECT_EQ(liveHandlers, 0);
    EXPECT_EQ(control.GetHandler(), nullptr);
    control.Update();  // no owner: nothing happens
}

}  // namespace MorphemeEventTrackCtrlTests
