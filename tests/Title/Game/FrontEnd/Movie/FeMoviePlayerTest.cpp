// The front end's movie player: the prologue opened and started through queued commands, the
// frame setting kept while it is open, stop and close (also at the first update that reports the
// end), the per-frame step and the screen quad, and the subtitles timed by the movie's clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/ParamTableWriter.h"
#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/FrontEnd/Movie/FeMoviePlayer.h"

namespace FeMoviePlayerTest {

// One list shared by the fakes, so that the order of events across the stream and the front end
// can be compared.
struct Log {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
};

class FakeStream : public FeMovieStream {
public:
    explicit FakeStream(Log& log) : m_log(log) {}
    // The stream is gone once it is destroyed, so the log line is the only trace a test can check.
    // The log must outlive each stream.
    ~FakeStream() override { m_log.Add("destroyed"); }
    void Open(const zk_wchar* path, zk_uint8 flag) override {
        std::string narrow;
        // Each character is cut to one byte, which is enough for the plain ASCII paths used here.
        // The path must end in a zero.
        for (const zk_wchar* c = path; *c != 0; ++c) narrow.push_back(static_cast<char>(*c));
        m_log.Add("open " + narrow + " " + std::to_string(flag));
    }
    void SetControl(zk_uint32 word) override { m_log.Add("control " + std::to_string(word)); }
    zk_float32 GetTime() override { return time; }
    bool IsEnded() override { return ended; }
    // Steps are kept apart from the log: they come every frame and would otherwise displace the
    // line that tests read with log.lines.back().
    void Step(zk_float32 seconds) override { steps.push_back(seconds); }
    void BindTexture(ZKGR::ZKDrawDevice*, zk_int32 stage) override { m_log.Add("bind " + std::to_string(stage)); }

    zk_float32 time = 0.0f;
    bool ended = false;
    std::vector<zk_float32> steps;

private:
    Log& m_log;
};

class FakeService : public FeMovieService {
public:
    explicit FakeService(Log& log) : m_log(log) {}
    FeMovieStream* Create(ZKKR::ZKAllocator*) override {
        ++created;
        last = new FakeStream(m_log);
        return last;
    }
    void Destroy(FeMovieStream* stream, ZKKR::ZKAllocator*) override {
        // The pointer is cleared before the delete so that Frame and the tests can ask whether a
        // stream is alive. A stream other than the latest leaves it alone.
        if (stream == last) last = nullptr;
        delete stream;
    }
    FakeStream* last = nullptr;
    int created = 0;

private:
    Log& m_log;
};

// Holds submitted commands until the test runs them, as the draw side's command execution would.
class FakeHost : public FeMovieDrawHost {
public:
    // The draw side runs what it still holds as it goes, as the game's host does: a player
    // destroyed before it leaves its close here.
    ~FakeHost() override { RunCommands(); }
    // Takes the commands out of the player's buffer and appends them, so several submissions run
    // in the order they were made.
    void Submit(FeMovieCommandBuffer& buffer) override {
        for (FeMovieCommand& command : buffer.Take()) queued.push_back(std::move(command));
        ++submits;
    }
    zk_uint32 GetFrameSetting() const override { return frameSetting; }
    void SetFrameSetting(zk_uint32 value) override { frameSetting = value; }
    // The queue is swapped out first, so a command that submits another neither disturbs the loop
    // nor runs in the same pass. It waits for the next call.
    void RunCommands() {
        std::vector<FeMovieCommand> commands;
        commands.swap(queued);
        for (const FeMovieCommand& command : commands) command.Run();
    }
    std::vector<FeMovieCommand> queued;
    zk_uint32 frameSetting = 2;
    int submits = 0;
};

class FakeFrontEnd : public FeMovieFrontEnd {
public:
    explicit FakeFrontEnd(Log& log) : m_log(log) {}
    bool IsIdle() const override { return !open; }
    void Show(zk_int32 textId, zk_float32 seconds) override {
        open = true;
        // The time is logged in whole tenths, rounded to the nearest: 0.5 s gives 5 and 1.0 s
        // gives 10. The window stays open until Close, because the fake has no clock of its own.
        m_log.Add("talk " + std::to_string(textId) + " " + std::to_string(static_cast<int>(seconds * 10.0f + 0.5f)));
    }
    void Close() override {
        open = false;
        m_log.Add("talk close");
    }
    zk_int32 GetLanguageIndex() const override { return language; }
    bool open = false;
    // Language 1 makes the subtitles start at id 1001, while language 0 starts at 1.
    zk_int32 language = 1;

private:
    Log& m_log;
};

class QuadContext : public IDrawContext {
public:
    // The callback is stored and not run, so a test can check what was recorded separately from
    // what it does later in RunCallbacks.
    void CallWithDevice(DeviceFunction function, void* value) override {
        callbacks.push_back({function, value});
        calls.push_back("callback");
    }
    void SetPixelShaderConstantF(zk_uint32 start, zk_uint32 count, const zk_float32* data) override {
        // Only the first register is summed, so data must hold at least four floats. Four ones
        // give the 4 in "ps 0 1 4".
        calls.push_back("ps " + std::to_string(start) + " " + std::to_string(count) + " " +
                        std::to_string(static_cast<int>(data[0] + data[1] + data[2] + data[3])));
    }
    void SetSamplerDesc(zk_int32 sampler, const SamplerStateDesc* const*) override {
        calls.push_back("sampler " + std::to_string(sampler));
    }
    void SetRenderStates(const zk_uint32* pairs, zk_int32 count) override {
        std::string line = "states";
        // The array holds count pairs of state and value, hence count * 2 numbers.
        for (zk_int32 i = 0; i < count * 2; ++i) line += " " + std::to_string(pairs[i]);
        calls.push_back(line);
    }
    bool GetViewport(zk_int32* x, zk_int32* y, zk_int32* right, zk_int32* bottom, zk_float32* minDepth,
                     zk_float32* maxDepth) override {
        *x = 0;
        *y = 0;
        *right = 640;
        *bottom = 360;
        *minDepth = 0.0f;
        *maxDepth = 1.0f;
        return true;
    }
    bool DrawPrimitiveUP(zk_int32 type, zk_uint32 count, const void* data, zk_uint32 stride) override {
        calls.push_back("draw " + std::to_string(type) + " " + std::to_string(count) + " " + std::to_string(stride));
        // The vertices are copied because the pointer is only good for the call. Stride is in
        // bytes, so 4 vertices of 40 bytes give 4 * 40 / 4 = 40 floats.
        quad.assign(static_cast<const zk_float32*>(data), static_cast<const zk_float32*>(data) + count * stride / 4);
        return true;
    }
    // What the draw side does when the frame is drawn.
    void RunCallbacks() {
        // The device passed is null, so callbacks run here must not use it. They must not record
        // new ones either, since the loop walks the live vector.
        for (auto& callback : callbacks) callback.first(nullptr, callback.second);
        callbacks.clear();
    }
    std::vector<std::pair<DeviceFunction, void*>> callbacks;
    std::vector<std::string> calls;
    std::vector<zk_float32> quad;
};

// Lays out one 12-byte row: start time at 0, end time at 4, text id at 8, the times in seconds.
ZKTest::ParamTableRow Row(zk_uint32 id, zk_float32 start, zk_float32 end, zk_int32 text) {
    ZKTest::ParamTableRow row;
    row.id = id;
    row.data.resize(12);
    std::memcpy(row.data.data(), &start, 4);
    std::memcpy(row.data.data() + 4, &end, 4);
    std::memcpy(row.data.data() + 8, &text, 4);
    return row;
}

class FeMoviePlayerFixture : public ::testing::Test {
protected:
    FeMoviePlayerFixture() : service(log), frontEnd(log), player(&service, &host, &frontEnd) {}

    void PlayAndRun() {
        ASSERT_TRUE(player.Initialize());
        ASSERT_TRUE(player.Play());
        host.RunCommands();
        ASSERT_NE(service.last, nullptr);
    }
    // One frame: the update records, the draw side runs what it recorded.
    void Frame(zk_float32 time) {
        // The time is set before the update so that the subtitles see it. The callbacks run before
        // the commands, so a step recorded in this frame still finds its stream when a command
        // then destroys it.
        if (service.last != nullptr) service.last->time = time;
        player.Update(context);
        context.RunCallbacks();
        host.RunCommands();
    }

    // The order of these members matters. The player is destroyed first and may still submit a
    // close; the host then runs it, for which the service and the log must still exist.
    Log log;
    FakeService service;
    FakeHost host;
    FakeFrontEnd frontEnd;
    QuadContext context;
    FeMoviePlayer player;
};

TEST_F(FeMoviePlayerFixture, PlayOpensThePrologueAndRunsItThroughQueuedCommands) {
    // The same question has two answers: without a movie object the player reports the end, so
    // that a caller does not wait, but after Initialize it does not.
    EXPECT_FALSE(player.Play());  // no movie object yet
    EXPECT_TRUE(player.IsEnded());
    ASSERT_TRUE(player.Initialize());
    EXPECT_FALSE(player.IsEnded());  // a movie object but no movie open
    ASSERT_TRUE(player.Play());
    EXPECT_TRUE(player.IsOpen());
    // Nothing has reached the stream until the draw side runs the commands.
    ASSERT_EQ(host.queued.size(), 2u);
    for (const FeMovieCommand& command : host.queued) EXPECT_EQ(command.kind, 41u);
    EXPECT_TRUE(log.lines.empty());
    host.RunCommands();
    EXPECT_EQ(log.lines, (std::vector<std::string>{"open title:/movie/prologue.wmv 1", "control 1"}));
    // The cursor is placed by Play from the language index, here the first id of language 1.
    EXPECT_EQ(player.GetSubtitleCursor()->GetCurrentId(), 1001);
    EXPECT_TRUE(player.GetSubtitleCursor()->IsActive());

    // A second play while open starts again but opens nothing new.
    ASSERT_TRUE(player.Play());
    host.RunCommands();
    // The service is asked for a stream only once, so the second Play reuses the open one.
    EXPECT_EQ(service.created, 1);

    player.Stop();
    host.RunCommands();
    EXPECT_EQ(log.lines.back(), "control 256");
    EXPECT_FALSE(player.GetSubtitleCursor()->IsActive());
    player.Close();
    EXPECT_FALSE(player.IsOpen());
    host.RunCommands();
    EXPECT_EQ(log.lines.back(), "destroyed");
    // Closed: stop and close queue nothing.
    const size_t queuedBefore = host.queued.size();
    player.Stop();
    player.Close();
    // Both calls must be harmless on a closed player, or a caller that stops twice would queue
    // commands for a stream that is gone.
    EXPECT_EQ(host.queued.size(), queuedBefore);
}

TEST_F(FeMoviePlayerFixture, TheFrameSettingIsOneWhileOpenAndComesBackAtMostFour) {
    struct Case {
        zk_uint32 before, whileOpen, after;
    };
    // A setting of 6 becomes 1 while open and returns as 4, the upper limit. A setting of 0 is the
    // exception and stays 0 throughout, where the others go to 1.
    for (const Case c : {Case{3, 1, 3}, Case{6, 1, 4}, Case{0, 0, 0}, Case{2, 1, 2}}) {
        SCOPED_TRACE(c.before);
        host.frameSetting = c.before;
        ASSERT_TRUE(player.Initialize());
        ASSERT_TRUE(player.Play());
        EXPECT_EQ(host.frameSetting, c.whileOpen);
        player.Close();
        EXPECT_EQ(host.frameSetting, c.after);
        // Runs the queued open, run and destroy, so that the next round starts with an empty
        // queue.
        host.RunCommands();
    }
}

TEST_F(FeMoviePlayerFixture, StopAndCloseClosesInTheFirstUpdateThatReportsTheEnd) {
    PlayAndRun();
    // This only notes the request. The player stays open through later updates until the stream
    // itself reports its end.
    player.StopAndClose();
    EXPECT_TRUE(player.IsStopRequested());
    Frame(1.0f);
    Frame(1.1f);
    EXPECT_TRUE(player.IsOpen());  // the stream has not reported its end
    service.last->ended = true;
    EXPECT_TRUE(player.IsEnded());
    // Cleared so that the check below sees only the frame that closes.
    context.calls.clear();
    Frame(1.2f);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_FALSE(player.IsStopRequested());
    EXPECT_TRUE(context.calls.empty());  // closed before anything is drawn
    EXPECT_EQ(log.lines.back(), "destroyed");
    EXPECT_FALSE(player.IsEnded());  // nothing open any more
}

TEST_F(FeMoviePlayerFixture, EachUpdateStepsOneSixtiethAndDrawsTheMovieAsAHalfPixelQuad) {
    PlayAndRun();
    FakeStream* stream = service.last;
    Frame(0.0f);
    Frame(0.0f);
    ASSERT_EQ(stream->steps.size(), 2u);
    // The step is the float nearest to 1/60 and does not depend on the movie's time, which stays
    // at 0 in both frames.
    EXPECT_EQ(stream->steps[0], 0.0166666675f);
    // The first callback is the step and the second the texture binding, which must come before
    // the draw that samples it. The draw is 4 vertices of 40 bytes.
    const std::vector<std::string> order = {
        "callback",  "ps 0 1 4", "callback", "sampler 0", "states 25 0 0 0 3 0 6 0", "draw 4 4 40",
    };
    const std::vector<std::string> lastFrame(context.calls.end() - 6, context.calls.end());
    EXPECT_EQ(lastFrame, order);
    EXPECT_EQ(log.lines.back(), "bind 0");

    ASSERT_EQ(context.quad.size(), 40u);
    // A pixel is 2/640 of clip space wide, so 1/640 is half a pixel. The quad moves left by that
    // much and up by 1/360, as y grows upward.
    const zk_float32 left = -1.0f - 1.0f / 640.0f, right = 1.0f - 1.0f / 640.0f;
    const zk_float32 top = 1.0f + 1.0f / 360.0f, bottom = -1.0f + 1.0f / 360.0f;
    const zk_float32 expected[4][4] = {{left, top, 0, 0}, {right, top, 1, 0}, {left, bottom, 0, 1}, {right, bottom, 1, 1}};
    for (int v = 0; v < 4; ++v) {
        // Each vertex has ten floats: position in 0 to 3, four ones in 4 to 7 and the texture
        // coordinates in 8 and 9.
        const zk_float32* vertex = &context.quad[static_cast<size_t>(v) * 10];
        EXPECT_FLOAT_EQ(vertex[0], expected[v][0]) << v;
        EXPECT_FLOAT_EQ(vertex[1], expected[v][1]) << v;
        EXPECT_EQ(vertex[2], 0.0f);
        EXPECT_EQ(vertex[3], 1.0f);
        for (int k = 4; k < 8; ++k) EXPECT_EQ(vertex[k], 1.0f);
        EXPECT_EQ(vertex[8], expected[v][2]) << v;
        EXPECT_EQ(vertex[9], expected[v][3]) << v;
    }
}

TEST_F(FeMoviePlayerFixture, SubtitlesFollowTheMovieClockAndASeekBack) {
    ZKTest::ParamTableDescription description;
    description.rows = {Row(1, 0.0f, 9.0f, 7), Row(1001, 1.0f, 2.0f, 501), Row(1002, 3.0f, 4.0f, 502),
                        Row(1003, 5.0f, 6.0f, 503)};
    const ZKTest::ParamTableFile file = ZKTest::WriteParamTable(description);
    // The table is given the bytes by pointer, so the file is kept in scope for as long as the
    // player uses the table.
    const ParamTable table(file.bytes.data(), file.bytes.size());
    player.SetMovieTextTable(&table);
    PlayAndRun();
    log.lines.clear();
    // At 1.5 row 1001 has 0.5 s left, logged as 5. At 2.0 it closes, so the end time is exclusive,
    // while 3.0 opens row 1002 for its full second, so the start is inclusive. At 5.5 row 1003 has
    // 0.5 s left.
    for (zk_float32 t : {0.5f, 1.5f, 2.0f, 3.0f, 4.0f, 5.5f}) Frame(t);
    // The language-0 row 1 is never shown: language 1 starts at 1001.
    const std::vector<std::string> talk = {"talk 501 5",  "talk close", "talk 502 10",
                                           "talk close",  "talk 503 5"};
    // The texture binding logs a line in each frame as well, so the talk lines are filtered out
    // before comparing.
    std::vector<std::string> talkLines;
    for (const std::string& line : log.lines)
        if (line.rfind("talk", 0) == 0) talkLines.push_back(line);
    EXPECT_EQ(talkLines, talk);
    ASSERT_EQ(player.GetSubtitleCursor()->GetCurrentId(), 1003);
    Frame(3.5f);  // back before row 1003: the last row starting at or before 3.5
    EXPECT_EQ(player.GetSubtitleCursor()->GetCurrentId(), 1002);
    // Stopping closes the open talk window.
    frontEnd.open = true;
    player.Stop();
    EXPECT_FALSE(frontEnd.open);
}

TEST(FeMoviePlayer, WithoutADrawSideCommandsRunAtOnceAndTheDestructorClosesAnOpenMovie) {
    Log log;
    FakeService service(log);
    {
        FeMoviePlayer player(&service, nullptr, nullptr);
        ASSERT_TRUE(player.Initialize());
        ASSERT_TRUE(player.Play());
        // With no host the commands run inside Play, so the log is filled without any call to
        // RunCommands.
        EXPECT_EQ(log.lines, (std::vector<std::string>{"open title:/movie/prologue.wmv 1", "control 1"}));
        EXPECT_EQ(player.GetSubtitleCursor()->GetCurrentId(), 1);  // language 0 without a manager
    }
    // The block has ended, so this line comes from the player's destructor. The log and the
    // service are declared outside because they are still needed there.
    EXPECT_EQ(log.lines.back(), "destroyed");
    EXPECT_EQ(service.last, nullptr);

    // A service that cannot make a stream leaves nothing open, and the player does not hang.
    class NoStreams : public FeMovieService {
    public:
        FeMovieStream* Create(ZKKR::ZKAllocator*) override { return nullptr; }
        void Destroy(FeMovieStream*, ZKKR::ZKAllocator*) override {}
    } none;
    FeMoviePlayer player(&none, nullptr, nullptr);
    ASSERT_TRUE(player.Initialize());
    // Play returns true although no stream could be made, so its result does not tell whether a
    // movie is open; IsOpen does. The update then records nothing, neither step nor quad.
    EXPECT_TRUE(player.Play());
    EXPECT_FALSE(player.IsOpen());
    QuadContext context;
    player.Update(context);
    EXPECT_TRUE(context.calls.empty());
}

}  // namespace FeMoviePlayerTest
