/*
 * Checks the component-object basics, the raw video header parser and the movie graph built on
 * them. A graph test writes a small movie, opens it as a source, connects it to a renderer that
 * records its samples, and then moves time by hand with Advance to see which frames and events
 * arrive. Positions count units of 100 nanoseconds, so a frame at 10 per second lasts 1000000. COM
 * must be initialised before a graph is made and stay so until its last reference is gone.
 * Initialisations outlive a testing reset, so counts are compared with the number found at the
 * start.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Fixtures/TraceCapture.h"
#include "Platform/DShow/RawVideoFormat.h"
#include "Title/Platform/DShow/DShowTestSupport.h"

namespace DShowGraphTest {

using DShowTestSupport::MovieLayerTest;
using DShowTestSupport::RecordingRenderer;

// ---- Component-object basics ------------------------------------------------------------------

TEST(ComBasicsTest, InitialisationsAreCountedAndBalanced) {
    plat::com::testing::Reset();
    const int32_t before = plat::com::testing::Outstanding();
    const bool fresh = before == 0;
    // Nested calls succeed with S_FALSE and still have to be balanced by a CoUninitialize of their
    // own.
    EXPECT_EQ(CoInitialize(nullptr), fresh ? S_OK : S_FALSE);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // Makes one following call fail. The refused call needs no balancing, so four attempts leave
    // three initialisations outstanding.
    plat::com::testing::AnswerChangedMode(1);
    EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    const plat::com::testing::InitCounts counts = plat::com::testing::Counts();
    // The refused CoInitialize appears under changedMode alone and not among the two counted here.
    EXPECT_EQ(counts.coInitialize, 2);
    EXPECT_EQ(counts.coInitializeEx, 1);
    EXPECT_EQ(counts.changedMode, 1);
    EXPECT_EQ(counts.lastExMode, static_cast<int32_t>(COINIT_MULTITHREADED));
    EXPECT_EQ(plat::com::testing::Outstanding(), before + 3);
    for (int i = 0; i < 3; ++i) CoUninitialize();
    EXPECT_EQ(plat::com::testing::Outstanding(), before);
    // With an initialisation made elsewhere still in force, one more CoUninitialize would take
    // that one away instead of being unbalanced.
    if (fresh) {
        CoUninitialize();  // nothing left to balance
        EXPECT_EQ(plat::com::testing::Counts().unbalanced, 1);
    }
}

// A test's reset zeroes the counters, not an initialisation its owner has still to balance.
TEST(ComBasicsTest, AnInitialisationMadeBeforeAResetStaysInForce) {
    plat::com::testing::Reset();
    const int32_t before = plat::com::testing::Outstanding();
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    plat::com::testing::Reset();
    EXPECT_EQ(plat::com::testing::Outstanding(), before + 1);
    void* object = nullptr;
    // Creating a graph shows that the initialisation still works, beyond merely being counted.
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object), S_OK);
    static_cast<IGraphBuilder*>(object)->Release();
    CoUninitialize();
    EXPECT_EQ(plat::com::testing::Counts().coUninitialize, 1);
    // The matching CoInitialize was wiped from the counters by the reset, yet its CoUninitialize
    // must not pass for a surplus one.
    EXPECT_EQ(plat::com::testing::Counts().unbalanced, 0);
    EXPECT_EQ(plat::com::testing::Outstanding(), before);
}

TEST(ComBasicsTest, CreationNeedsInitialisationARegisteredClassAndNoOuterObject) {
    plat::com::testing::Reset();
    RegisterDShowClasses();
    // Starts non-null, so that the null checks prove a refused creation clears the output.
    void* object = reinterpret_cast<void*>(1);
    const CLSID unknown = {0x0BADC0DE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    if (plat::com::testing::Outstanding() == 0) {
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object),
                  CO_E_NOTINITIALIZED);
        EXPECT_EQ(object, nullptr);
    }
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object), REGDB_E_CLASSNOTREG);
    // The outer pointer is no real object; being non-null is enough to bring the refusal.
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, reinterpret_cast<IUnknown*>(&object), CLSCTX_INPROC_SERVER,
                               IID_IGraphBuilder, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IPin, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object), S_OK);
    // A count of zero shows that creation handed out exactly one reference.
    EXPECT_EQ(static_cast<IGraphBuilder*>(object)->Release(), 0u);
    CoUninitialize();
}

// Game code never registers the layer's classes: a fresh process (where no test has) makes a graph
// straight after a plain reset of the component-object basics.
TEST(ComBasicsDeathTest, TheGraphClassNeedsNoRegistrationStep) {
    // The block runs in a child process, so its verdict can only come back as the exit code.
    // GoogleTest runs suites whose names end in DeathTest ahead of the others, so the ordinary
    // tests here have not yet registered the classes. std::_Exit ends the child without running
    // exit handlers or static destructors.
    EXPECT_EXIT(
        {
            plat::com::testing::Reset();
            const bool initialised = SUCCEEDED(CoInitialize(nullptr));
            void* object = nullptr;
            const HRESULT created =
                CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, &object);
            if (created == S_OK) static_cast<IGraphBuilder*>(object)->Release();
            if (initialised) CoUninitialize();
            std::_Exit(created == S_OK ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---- The raw video header ---------------------------------------------------------------------

TEST(RawVideoFormatTest, HeadersAreCheckedAgainstTheFile) {
    struct Case {
        const char* what;
        ZKTest::RawVideoSpec spec;
        int64_t sizeChange;  // added to the size the frames need
        plat::dshow::RawVideoError expected;
    };
    // A spec lists width, height, rate, rate denominator and frame count. Several cases sit right
    // at a limit: one frame in 3600 seconds passes and one in 3601 does not, and 8193 rows are too
    // many. A picture of 8192 by 8192 passes the dimension check, but its 24576-byte rows add up
    // to 201326592 bytes, which is too large for a frame.
    const Case cases[] = {
        {"valid", {3, 2, 30, 1, 2}, 0, plat::dshow::RawVideoError::None},
        {"slow valid", {3, 2, 1, 3600, 1}, 0, plat::dshow::RawVideoError::None},
        {"one byte short", {3, 2, 30, 1, 2}, -1, plat::dshow::RawVideoError::FileSize},
        {"one byte over", {3, 2, 30, 1, 2}, 1, plat::dshow::RawVideoError::FileSize},
        {"zero width", {0, 2, 30, 1, 2}, 0, plat::dshow::RawVideoError::Dimensions},
        {"too tall", {2, 8193, 30, 1, 1}, 0, plat::dshow::RawVideoError::Dimensions},
        {"zero rate", {3, 2, 0, 1, 2}, 0, plat::dshow::RawVideoError::Rate},
        {"zero denominator", {3, 2, 30, 0, 2}, 0, plat::dshow::RawVideoError::Rate},
        {"too fast", {3, 2, 1000, 1, 2}, 0, plat::dshow::RawVideoError::Rate},
        {"too slow", {3, 2, 1, 3601, 2}, 0, plat::dshow::RawVideoError::Rate},
        {"no frames", {3, 2, 30, 1, 0}, 0, plat::dshow::RawVideoError::FrameCount},
        {"frame too large", {8192, 8192, 30, 1, 1}, 0, plat::dshow::RawVideoError::FrameSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<zk_uint8> header = ZKTest::WriteRawVideoHeader(c.spec);
        // Rows of three-byte pixels are padded to a multiple of four: width 3 gives 9 bytes and a
        // pitch of 12, width 2 gives 6 and a pitch of 8.
        const uint64_t pitch = (c.spec.width * 3ull + 3) & ~3ull;
        // The first case needs 24 + 12 * 2 * 2 = 72 bytes. A change of -1 wraps in the unsigned
        // sum and comes out as one byte less. No file is written; the parser is merely told this
        // size.
        const uint64_t size = header.size() + pitch * c.spec.height * c.spec.frameCount + c.sizeChange;
        plat::dshow::RawVideoInfo info{};
        EXPECT_EQ(plat::dshow::ParseRawVideoHeader(header.data(), header.size(), size, &info), c.expected);
        if (c.expected == plat::dshow::RawVideoError::None) {
            EXPECT_EQ(info.rowPitch, pitch);
        }
    }
    std::vector<zk_uint8> header = ZKTest::WriteRawVideoHeader({});
    plat::dshow::RawVideoInfo info{};
    // One byte less than the 24-byte header.
    EXPECT_EQ(plat::dshow::ParseRawVideoHeader(header.data(), 23, 1000, &info), plat::dshow::RawVideoError::Short);
    // Spoils the last byte of the magic. The size passed next still suits the default movie of
    // three 16-byte frames, so the magic is the reason for the refusal.
    header[3] = '2';
    EXPECT_EQ(plat::dshow::ParseRawVideoHeader(header.data(), header.size(), 24 + 3 * 16, &info),
              plat::dshow::RawVideoError::Magic);
}

// ---- Opening, pins and connections ------------------------------------------------------------

class DShowGraphFixture : public MovieLayerTest {
protected:
    // Initialisation comes before creation, and the three queried interfaces belong to the one
    // graph, each holding a reference to it.
    void SetUp() override {
        MovieLayerTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&graph)),
                  S_OK);
        ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
        ASSERT_EQ(graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&seeking)), S_OK);
        ASSERT_EQ(graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&events)), S_OK);
    }
    // The graph goes last and must then reach zero, so a reference that a test forgot to return
    // fails here. CoUninitialize waits until the graph is gone.
    void TearDown() override {
        if (renderer != nullptr) renderer->Release();
        if (source != nullptr) source->Release();
        events->Release();
        seeking->Release();
        control->Release();
        EXPECT_EQ(graph->Release(), 0u);
        CoUninitialize();
        MovieLayerTest::TearDown();
    }

    // A movie of the given shape under a name that says nothing about its content, connected to a
    // recording renderer.
    void OpenAndRender(const ZKTest::RawVideoSpec& spec) {
        const std::u16string path = WriteFile("clip.wmv", ZKTest::WriteRawVideo(spec));
        ASSERT_EQ(graph->AddSourceFilter(path.c_str(), u"SOURCE", &source), S_OK);
        renderer = new RecordingRenderer();
        // A new renderer starts without a reference. This one is the test's own, returned in
        // TearDown; AddFilter takes another for the graph, and the recorded samples stay readable
        // whatever the graph does with its own.
        renderer->AddRef();
        ASSERT_EQ(graph->AddFilter(renderer, u"RECORDER"), S_OK);
        IPin* pin = nullptr;
        ASSERT_EQ(source->FindPin(u"Output", &pin), S_OK);
        ASSERT_EQ(graph->Render(pin), S_OK);
        // The connection does not depend on this reference, which FindPin gave to the caller.
        pin->Release();
    }

    // Takes one event off the queue, or answers -1 when none is waiting. The zero time-out polls
    // without blocking, and the event's parameters are freed before its code is returned.
    LONG NextEvent() {
        LONG code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        if (events->GetEvent(&code, &p1, &p2, 0) != S_OK) return -1;
        EXPECT_EQ(events->FreeEventParams(code, p1, p2), S_OK);
        return code;
    }

    // Starts at -1, a value no valid position has, so a call that wrote nothing would show.
    LONGLONG Position() {
        LONGLONG position = -1;
        EXPECT_EQ(seeking->GetCurrentPosition(&position), S_OK);
        return position;
    }

    IGraphBuilder* graph = nullptr;
    IMediaControl* control = nullptr;
    IMediaSeeking* seeking = nullptr;
    IMediaEvent* events = nullptr;
    IBaseFilter* source = nullptr;
    RecordingRenderer* renderer = nullptr;
};

TEST_F(DShowGraphFixture, FilesAreOpenedByContentNotByName) {
    // The name suggests a raw movie, but 64 equal bytes hold no valid header.
    const std::u16string garbage = WriteFile("movie.rv24", std::vector<zk_uint8>(64, 0x52));
    EXPECT_EQ(graph->AddSourceFilter(garbage.c_str(), u"SOURCE", &source), VFW_E_UNKNOWN_FILE_TYPE);
    EXPECT_EQ(source, nullptr);
    std::vector<zk_uint8> truncated = ZKTest::WriteRawVideo({});
    // One byte short of what the header promises is enough for a refusal at opening, before a
    // frame is read.
    truncated.pop_back();
    const std::u16string shortFile = WriteFile("short.rv24", truncated);
    EXPECT_EQ(graph->AddSourceFilter(shortFile.c_str(), u"SOURCE", &source), VFW_E_UNKNOWN_FILE_TYPE);
    // Writing a file first yields a path in the test folder; the suffix then names a neighbour
    // that does not exist.
    const std::u16string missing = WriteFile("x", {}) + u"-missing";
    EXPECT_EQ(graph->AddSourceFilter(missing.c_str(), u"SOURCE", &source), VFW_E_FILE_NOT_FOUND);

    const std::u16string good = WriteFile("prologue.wmv", ZKTest::WriteRawVideo({}));
    ASSERT_EQ(graph->AddSourceFilter(good.c_str(), u"SOURCE", &source), S_OK);
    LONGLONG duration = 0;
    EXPECT_EQ(seeking->GetDuration(&duration), S_OK);
    // Three tenths of a second in units of 100 nanoseconds.
    EXPECT_EQ(duration, 3000000);  // 3 frames at 10 per second
}

TEST_F(DShowGraphFixture, APathThatIsNoRegularFileIsRefusedWithoutWaitingOnIt) {
    // Opening a pipe for reading would wait for a writer; the source must refuse it at once.
    const std::string pipe = folder + "pipe.wmv";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::u16string widePipe(pipe.begin(), pipe.end());
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    HRESULT result = S_OK;
    // The call runs on its own thread, so that an open which blocks shows up as a time-out instead
    // of hanging the whole test.
    std::thread opener([&] {
        IBaseFilter* filter = nullptr;
        const HRESULT added = graph->AddSourceFilter(widePipe.c_str(), u"SOURCE", &filter);
        if (filter != nullptr) filter->Release();
        std::lock_guard<std::mutex> lock(mutex);
        result = added;
        done = true;
        changed.notify_all();
    });
    bool returned = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers an opener that finished before this wait began, when its
        // notification would have found nobody waiting.
        returned = changed.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    }
    if (!returned) {
        // Let a waiting open go on, so the test still ends.
        const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        // Opening the write end is what releases a blocked reader; nothing needs to be written.
        // O_NONBLOCK makes the open fail instead of waiting when there is no reader.
        if (writer >= 0) close(writer);
    }
    // Once the thread has ended, result can be read without the mutex, and the locals it refers to
    // may go out of scope.
    opener.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(result, VFW_E_UNKNOWN_FILE_TYPE);

    // A folder opens for reading too; the log says why it is refused.
    ZKTest::TraceCapture trace;
    const std::u16string path(folder.begin(), folder.end());
    IBaseFilter* none = nullptr;
    EXPECT_EQ(graph->AddSourceFilter(path.c_str(), u"SOURCE", &none), VFW_E_UNKNOWN_FILE_TYPE);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(trace.Text().find("is not playable: not a regular file"), std::string::npos) << trace.Text();
}

TEST_F(DShowGraphFixture, TheSourceHasOneOutputPinThatRendersIntoATakingRenderer) {
    const std::u16string path = WriteFile("clip", ZKTest::WriteRawVideo({5, 3, 10, 1, 1}));
    ASSERT_EQ(graph->AddSourceFilter(path.c_str(), u"SOURCE", &source), S_OK);

    IEnumPins* pins = nullptr;
    ASSERT_EQ(source->EnumPins(&pins), S_OK);
    IPin* list[2] = {};
    ULONG fetched = 0;
    // Two pins are asked for and one exists, so the answer is S_FALSE with a count of one.
    EXPECT_EQ(pins->Next(2, list, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 1u);
    PIN_INFO info{};
    ASSERT_EQ(list[0]->QueryPinInfo(&info), S_OK);
    EXPECT_EQ(info.dir, PINDIR_OUTPUT);
    EXPECT_EQ(info.pFilter, source);
    EXPECT_EQ(std::u16string(info.achName), u"Output");
    IPin* found = nullptr;
    EXPECT_EQ(info.pFilter->FindPin(u"Input", &found), VFW_E_NOT_FOUND);
    ASSERT_EQ(info.pFilter->FindPin(info.achName, &found), S_OK);
    EXPECT_EQ(found, list[0]);
    // QueryPinInfo adds a reference to the filter it reports, which the caller has to give back.
    info.pFilter->Release();
    list[0]->Release();
    pins->Release();

    EXPECT_EQ(graph->Render(found), VFW_E_CANNOT_RENDER);  // no renderer yet
    // This renderer turns connections down with E_FAIL. It stays in the graph, so the later
    // successful Render also shows that one refusal does not end the search.
    auto* refusing = new RecordingRenderer(E_FAIL);
    ASSERT_EQ(graph->AddFilter(refusing, u"REFUSER"), S_OK);
    EXPECT_EQ(graph->Render(found), VFW_E_CANNOT_RENDER);
    renderer = new RecordingRenderer();
    renderer->AddRef();
    ASSERT_EQ(graph->AddFilter(renderer, u"RECORDER"), S_OK);
    ASSERT_EQ(graph->Render(found), S_OK);
    // The pin keeps its connection, and a second Render is refused without making another.
    EXPECT_EQ(graph->Render(found), VFW_E_ALREADY_CONNECTED);
    EXPECT_EQ(renderer->width, 5);
    EXPECT_EQ(renderer->height, 3);  // positive: bottom-up rows
    IPin* peer = nullptr;
    // ConnectedTo hands out a reference too, returned below once the pin has been compared.
    ASSERT_EQ(found->ConnectedTo(&peer), S_OK);
    EXPECT_EQ(peer, renderer->GetPin(0));
    peer->Release();
    found->Release();
}

TEST_F(DShowGraphFixture, FramesArriveWhenTheRunningClockReachesThemAndTheEndIsAnEvent) {
    const ZKTest::RawVideoSpec spec{3, 2, 10, 1, 3};
    OpenAndRender(spec);
    const std::vector<zk_uint8> file = ZKTest::WriteRawVideo(spec);
    // Two rows make 24 bytes, the same number as the header: frame 0 fills bytes 24 to 47 of the
    // file and frame 1 bytes 48 to 71.
    const size_t frameBytes = 12 * 2;  // rows of 9 bytes padded to 12

    Advance(0);
    EXPECT_TRUE(renderer->Samples().empty());  // stopped: nothing streams
    ASSERT_EQ(control->Run(), S_OK);
    // Adds no time, but frame 0 is due at position 0 and arrives as soon as the graph runs.
    Advance(0);
    ASSERT_EQ(renderer->Samples().size(), 1u);
    EXPECT_EQ(renderer->Samples()[0], std::vector<BYTE>(file.begin() + 24, file.begin() + 24 + frameBytes));
    // One millisecond short of frame 1, which is due at 0.1 seconds; the next step reaches it
    // exactly.
    Advance(0.099);
    EXPECT_EQ(renderer->Samples().size(), 1u);
    Advance(0.001);
    ASSERT_EQ(renderer->Samples().size(), 2u);
    EXPECT_EQ(renderer->Samples()[1],
              std::vector<BYTE>(file.begin() + 24 + frameBytes, file.begin() + 24 + 2 * frameBytes));

    ASSERT_EQ(control->Pause(), S_OK);
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Paused);
    Advance(5);  // the graph clock stands while paused
    EXPECT_EQ(renderer->Samples().size(), 2u);
    EXPECT_EQ(Position(), 1000000);
    EXPECT_EQ(NextEvent(), -1);

    // Running resumes at 0.1, not at the 5.1 that the pause would have added. The next step
    // reaches 0.25, past frame 2 at 0.2 but before the end at 0.3.
    ASSERT_EQ(control->Run(), S_OK);
    Advance(0.15);
    EXPECT_EQ(renderer->Samples().size(), 3u);
    EXPECT_EQ(NextEvent(), -1);
    Advance(0.05);
    EXPECT_EQ(NextEvent(), EC_COMPLETE);
    EXPECT_EQ(NextEvent(), -1);  // queued once
    Advance(1);
    EXPECT_EQ(NextEvent(), -1);
    // The position stops at the duration although the clock went on for another second.
    EXPECT_EQ(Position(), 3000000);
    EXPECT_EQ(plat::dshow::testing::FramesDelivered(), 3);
    ASSERT_EQ(control->Stop(), S_OK);
    // Run again from the stop at the end: the stream ends again at once, and says so again.
    ASSERT_EQ(control->Run(), S_OK);
    Advance(0);
    EXPECT_EQ(NextEvent(), EC_COMPLETE);
    // Still three: the repeated run reports the end without showing the last frame again.
    EXPECT_EQ(plat::dshow::testing::FramesDelivered(), 3);
    ASSERT_EQ(control->Stop(), S_OK);
}

TEST_F(DShowGraphFixture, LateFramesAreDroppedAndSeekingRewinds) {
    OpenAndRender({2, 2, 10, 1, 5});
    ASSERT_EQ(control->Run(), S_OK);
    Advance(0);
    Advance(0.25);  // frames 1 and 2 are both due: only the newest is shown
    // Frames 0 and 2 were delivered; frame 1 was skipped and does not count.
    EXPECT_EQ(plat::dshow::testing::FramesDelivered(), 2);
    EXPECT_EQ(plat::dshow::testing::LastFrameDelivered(), 2);
    Advance(1);
    EXPECT_EQ(NextEvent(), EC_COMPLETE);

    LONGLONG start = 0;
    // A stop at 0.2 seconds, well before the movie's own end at 0.5.
    LONGLONG stop = 2000000;
    const DWORD flags = AM_SEEKING_AbsolutePositioning | AM_SEEKING_SeekToKeyFrame;
    // The graph is still running and has reached its end; the seek starts the stream afresh
    // without another Run.
    ASSERT_EQ(seeking->SetPositions(&start, flags, &stop, flags), S_OK);
    Advance(0);
    EXPECT_EQ(plat::dshow::testing::LastFrameDelivered(), 0);
    EXPECT_EQ(Position(), 0);
    Advance(0.15);
    EXPECT_EQ(plat::dshow::testing::LastFrameDelivered(), 1);
    EXPECT_EQ(NextEvent(), -1);
    // The clock now stands exactly at the stop position. Frame 2 is due at that moment but is not
    // shown, so the stop itself lies outside the played range.
    Advance(0.05);  // the stop position ends the stream early
    EXPECT_EQ(NextEvent(), EC_COMPLETE);
    EXPECT_EQ(plat::dshow::testing::LastFrameDelivered(), 1);

    // A null position is accepted where its flag asks for no positioning; with absolute
    // positioning there must be a value to read.
    EXPECT_EQ(seeking->SetPositions(nullptr, flags, nullptr, AM_SEEKING_NoPositioning), E_POINTER);
    ASSERT_EQ(control->Stop(), S_OK);
}

// A player waits for EC_COMPLETE: a stream that ends on a frame it cannot read must still say so.
TEST_F(DShowGraphFixture, AFrameThatCannotBeReadEndsTheStreamWithAnErrorAndTheEnd) {
    // Rows of 6 bytes are padded to 8, so a frame takes 16 bytes. Cutting the file to 40 leaves
    // the header and frame 0 whole; shortening it before AddSourceFilter would have had it refused
    // at opening.
    OpenAndRender({2, 2, 10, 1, 3});
    // The file loses its last two frames after it was opened.
    ASSERT_EQ(truncate((folder + "clip.wmv").c_str(), 24 + 8 * 2), 0);
    ASSERT_EQ(control->Run(), S_OK);
    Advance(0);
    EXPECT_EQ(plat::dshow::testing::FramesDelivered(), 1);
    EXPECT_EQ(NextEvent(), -1);
    // Frame 1 falls due and cannot be read. The error has to be queued ahead of the completion, in
    // the order the next two checks take them.
    Advance(0.1);
    EXPECT_EQ(NextEvent(), EC_ERRORABORT);
    EXPECT_EQ(NextEvent(), EC_COMPLETE);
    Advance(1);
    EXPECT_EQ(NextEvent(), -1);  // reported once
    EXPECT_EQ(plat::dshow::testing::FramesDelivered(), 1);
    ASSERT_EQ(control->Stop(), S_OK);
}

TEST_F(DShowGraphFixture, RelativeSeeksPastTheRangeStopAtItsEnds) {
    OpenAndRender({2, 2, 10, 1, 5});
    ASSERT_EQ(control->Run(), S_OK);
    Advance(0.2);
    ASSERT_EQ(control->Pause(), S_OK);
    // Added to the current 2000000 this would overflow 64 bits, so the seek has to limit the
    // offset rather than the finished sum.
    LONGLONG far = INT64_MAX;
    ASSERT_EQ(seeking->SetPositions(&far, AM_SEEKING_RelativePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    EXPECT_EQ(Position(), 5000000);
    LONGLONG back = INT64_MIN;
    ASSERT_EQ(seeking->SetPositions(&back, AM_SEEKING_RelativePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    EXPECT_EQ(Position(), 0);

    LONGLONG stop = 2000000;
    ASSERT_EQ(seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &stop, AM_SEEKING_AbsolutePositioning), S_OK);
    // The stop moves relative to its own 2000000, not to the current position of 0, and meets the
    // same overflow.
    far = INT64_MAX;
    ASSERT_EQ(seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &far, AM_SEEKING_RelativePositioning), S_OK);
    LONGLONG stopNow = -1;
    EXPECT_EQ(seeking->GetStopPosition(&stopNow), S_OK);
    EXPECT_EQ(stopNow, 5000000);
    ASSERT_EQ(control->Stop(), S_OK);
}

TEST_F(DShowGraphFixture, AnEventTimeOutIsRefusedLoudlyAndTakesNothing) {
    OpenAndRender({2, 2, 10, 1, 1});
    ASSERT_EQ(control->Run(), S_OK);
    // Goes past the single frame's 0.1 seconds, so a completion is already queued when the refused
    // call is made.
    Advance(1);
    LONG code = 0;
    LONG_PTR p1 = 0, p2 = 0;
    {
        ZKTest::TraceCapture trace;
        EXPECT_EQ(events->GetEvent(&code, &p1, &p2, 10), E_INVALIDARG);
        EXPECT_NE(trace.Text().find("time-out of 10 ms refused"), std::string::npos) << trace.Text();
    }
    EXPECT_EQ(NextEvent(), EC_COMPLETE);  // still queued for the polling caller
    ASSERT_EQ(control->Stop(), S_OK);
}

TEST_F(DShowGraphFixture, TheGraphAnswersForItsAudio) {
    IBasicAudio* audio = nullptr;
    ASSERT_EQ(graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
    // Volume is given in hundredths of a decibel, with 0 as full volume and lower values quieter,
    // so -2500 is 25 decibels down and 1 lies above the range.
    EXPECT_EQ(audio->put_Volume(-2500), S_OK);
    LONG volume = 0;
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
    // This is one more reference to the graph, and the zero count expected in TearDown depends on
    // returning it.
    audio->Release();
}

// A renderer whose destruction waits at a gate, so a test can hold its graph mid-destruction.
class GatedRenderer : public RecordingRenderer {
public:
    // Belongs to the test and not to the renderer, because it has to outlive the object whose
    // destructor uses it. The mutex guards both flags: entered tells the test that destruction has
    // begun, open lets it finish.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
    };
    explicit GatedRenderer(Gate* gate) : m_gate(gate) {}
    // Runs on whichever thread drops the last reference. The wait gives up the mutex, so the test
    // can see entered and set open; the predicate keeps an early opening from being missed.
    ~GatedRenderer() override {
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        m_gate->entered = true;
        m_gate->changed.notify_all();
        m_gate->changed.wait(lock, [this] { return m_gate->open; });
    }

private:
    Gate* m_gate;
};

TEST_F(MovieLayerTest, WaitingForDeliveryLeavesAGraphBeingDestroyedAlone) {
    // Uses the plain layer fixture, since the graph has to die inside the test and not in a
    // TearDown.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    IGraphBuilder* graph = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)),
              S_OK);
    GatedRenderer::Gate gate;
    ASSERT_EQ(graph->AddFilter(new GatedRenderer(&gate), u"GATED"), S_OK);  // the graph holds it alone
    // The last reference goes on another thread; the graph stays listed until its destructor ends.
    std::thread releaser([graph] { graph->Release(); });
    bool entered = false;
    {
        std::unique_lock<std::mutex> lock(gate.mutex);
        // Returns once the renderer's destructor is running, which means the graph is in the
        // middle of its own destruction on the other thread.
        entered = gate.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gate.entered; });
    }
    // Taking a reference of the dying graph here would destroy it a second time.
    if (entered) {
        // The gate is still shut here, so waiting for the dying graph to finish could not succeed.
        EXPECT_TRUE(plat::dshow::testing::WaitDelivered());
    }
    {
        // Opened even when the destructor was never seen to start; otherwise the join could wait
        // for ever.
        std::lock_guard<std::mutex> lock(gate.mutex);
        gate.open = true;
    }
    gate.changed.notify_all();
    // Has to come before gate goes out of scope and before COM is uninitialised, as the graph is
    // still being taken down on that thread.
    releaser.join();
    EXPECT_TRUE(entered);
    CoUninitialize();
}

}  // namespace DShowGraphTest
