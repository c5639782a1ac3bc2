// The draw command system: tickets and the fence, replay on the draw command thread, stopping
// behind the lists already handed over, the load level with its hold, the memory-low kinds, and
// the property that a recorded and replayed sequence leaves the device as the same calls on the
// immediate context do.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "Framework/Source/Draw/Command/DrawCommandSystem.h"
#include "Framework/Source/Draw/Command/DrawDeferredContext.h"
#include "Framework/Source/Draw/Context/DrawContext.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "tests/Framework/Draw/Command/DrawCommandTestSupport.h"

namespace DrawCommandSystemTestDetail {

namespace d3dt = plat::d3d9::testing;

TEST(DrawCommandSystem, TicketsStartAtTwoAndTicketOneIsReachedAtOnce) {
    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem system;
    ASSERT_TRUE(system.Initialize(&allocator, nullptr, 0));
    // Nothing has been submitted yet, so this returns only if the fence starts with ticket 1
    // already reached; otherwise the test would hang here.
    system.WaitForTicket(1);
    DrawDeferredContext context(&system, nullptr);
    // The recording is empty, yet its list still takes a ticket.
    const zk_uint64 first = system.Submit(context.EndRecording(), true);
    EXPECT_EQ(first, 2u);
    // A null list takes the next number too, so the tickets stay without gaps and a caller can
    // wait on this one like any other.
    EXPECT_EQ(system.Submit(nullptr, true), 3u);
    system.WaitForTicket(first + 1);
    EXPECT_EQ(system.GetFence().GetCompleted(), 3u);
    system.Shutdown();
    EXPECT_FALSE(system.IsInitialized());
}

TEST(DrawCommandSystem, TheLoadLevelRisesFastAndFallsOnlyAfterItsHold) {
    DrawCommandSystem system;
    struct Step {
        zk_uint32 freeSize;
        zk_float32 frameTime;
        zk_int32 level;
        // Compared only when positive; the -0.5 entries just say that the hold has run out.
        zk_float32 hold;
    };
    // Three low frames raise 0 -> 3 and restart the hold each time; a middling free size changes
    // nothing; a high one lowers only once the hold has run out, one step per frame.
    const Step steps[] = {{0x50000, 1.0f, 1, 5.0f},  {0x50000, 1.0f, 2, 5.0f},  {0x50000, 1.0f, 3, 5.0f},
                          {0x80000, 1.0f, 3, 4.0f},  {0xB0000, 2.0f, 3, 2.0f},  {0xB0000, 1.5f, 3, 0.5f},
                          {0xB0000, 1.0f, 2, -0.5f}, {0xB0000, 1.0f, 1, -0.5f}, {0x60000, 1.0f, 1, -0.5f},
                          {0xA0000, 1.0f, 1, -0.5f}, {0xA0001, 1.0f, 0, -0.5f}, {0xB0000, 1.0f, 0, -0.5f}};
    for (const Step& step : steps) {
        // The size has to be set before the update, which judges the frame by it.
        system.SetLastFrameFreeSize(step.freeSize);
        system.UpdateLoadLevel(step.frameTime);
        EXPECT_EQ(system.GetLoadLevel(), step.level) << std::hex << step.freeSize;
        if (step.hold > 0.0f) {
            EXPECT_FLOAT_EQ(system.GetHoldTimer(), step.hold);
        }
    }
    // Both steps in one frame: a high free size after the hold lowers, a low one raises again.
    system.SetLastFrameFreeSize(0);
    // The level starts at 0 here, so twelve of these low frames raise it and the other eight find
    // it at the top. A frame time of 0 keeps the hold at the 5 seconds of the last raise.
    for (int i = 0; i < 20; ++i) system.UpdateLoadLevel(0.0f);
    EXPECT_EQ(system.GetLoadLevel(), 12);
    system.SetLastFrameFreeSize(0);
    system.UpdateLoadLevel(3.0f);
    // At the top a low free size changes nothing and leaves the hold running down.
    EXPECT_EQ(system.GetLoadLevel(), 12);
    // 5 - 3 = 2. Had the low frame at the top restarted the hold, this would read 5.
    EXPECT_FLOAT_EQ(system.GetHoldTimer(), 2.0f);
}

TEST(DrawCommandSystem, CommandMemoryIsLowBelowTheThresholdOfItsKind) {
    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem system;
    ASSERT_TRUE(system.Initialize(&allocator, nullptr, 0));
    struct Case {
        zk_uint32 freeSize;
        zk_int32 kind;
        bool low;
    };
    // The sizes sit just below and exactly on each threshold: 0x20000 for kind 1 and 0x60000 for
    // kind 2, where meeting the threshold is no longer low. Kinds 0 and 7 are held to the results
    // of kind 1. A size of 0x30000 lies between the two, so the answer there depends on the kind.
    const Case cases[] = {{0x1FFFF, 1, true}, {0x20000, 1, false}, {0x5FFFF, 2, true}, {0x60000, 2, false},
                          {0x1FFFF, 0, true}, {0x20000, 7, false}, {0x30000, 2, true}, {0x30000, 1, false}};
    DrawDeferredContext context(&system, nullptr);
    for (const Case& c : cases) {
        // Changed after the system and the context were set up, so both must ask the allocator
        // anew on each call.
        allocator.freeSize = c.freeSize;
        EXPECT_EQ(system.IsCommandMemoryLow(c.kind), c.low) << std::hex << c.freeSize << " kind " << c.kind;
        EXPECT_EQ(context.IsCommandMemoryLow(c.kind), c.low);
    }
    // Low memory is a report and does not stop a recording: with a free size of 0 the context must
    // still hand out its list. That list is not submitted, so the test releases it.
    allocator.freeSize = 0;
    DrawCommandList* list = context.EndRecording();
    ASSERT_NE(list, nullptr);
    list->Release();
}

// A draw system on the headless device with a command system replaying on it.
class CommandThreadFixture : public ::testing::Test {
protected:
    // The headless device's state outlives a test, hence the reset here and in TearDown. The draw
    // system is created and handed over before the command system starts, so that no list can be
    // replayed without a device.
    void SetUp() override {
        d3dt::Reset();
        DrawSystemCreationParams params;
        params.width = 64;
        params.height = 64;
        params.windowed = 1;
        ASSERT_TRUE(drawSystem.Initialize(params));
        commands.SetDrawSystem(&drawSystem);
        ASSERT_TRUE(commands.Initialize(&allocator, nullptr, 0));
    }
    void TearDown() override {
        // Replay uses the draw system, so the command system stops first.
        commands.Shutdown();
        // TearDown also runs when an assertion in SetUp failed, and then the draw system may not
        // exist.
        if (drawSystem.IsCreated()) drawSystem.Finalize();
        d3dt::Reset();
    }

    // Members are destroyed in reverse order, so the allocator outlives the command system that
    // was given a pointer to it.
    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawSystem drawSystem;
    DrawCommandSystem commands;
};

namespace StopGate {
// Shared by the test thread and the replay thread. It sits at namespace scope because the
// callbacks are plain functions and are passed a null argument. The mutex guards entered and open;
// finished is atomic since Finish takes no lock.
std::mutex mutex;
std::condition_variable changed;
bool entered = false;
bool open = false;
std::atomic<int> finished{0};
// Holds the replay inside a list until the test opens the gate. The wait gives up the mutex, so
// the test can set open, and its condition copes with early or spurious wake-ups.
void Block(ZKGR::ZKDrawDevice*, void*) {
    std::unique_lock<std::mutex> hold(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(hold, [] { return open; });
}
void Finish(ZKGR::ZKDrawDevice*, void*) {
    ++finished;
}
}  // namespace StopGate

TEST_F(CommandThreadFixture, StopReturnsOnlyAfterTheListBeingReplayed) {
    {  // the gate starts closed on every run, repeated runs included
        std::lock_guard<std::mutex> hold(StopGate::mutex);
        StopGate::entered = StopGate::open = false;
        StopGate::finished = 0;
    }
    DrawDeferredContext context(&commands, nullptr);
    context.CallWithDevice(&StopGate::Block, nullptr);
    // Recorded behind the gate in the same list, so its count shows whether the rest of the list
    // was still replayed.
    context.CallWithDevice(&StopGate::Finish, nullptr);
    const zk_uint64 ticket = commands.Submit(context.EndRecording(), true);
    {
        std::unique_lock<std::mutex> hold(StopGate::mutex);
        StopGate::changed.wait(hold, [] { return StopGate::entered; });
    }
    // The replay is inside the list; the stop queues behind it and cannot end it half-way.
    std::thread stopper([this] { commands.Shutdown(); });
    {
        std::lock_guard<std::mutex> hold(StopGate::mutex);
        // The stopper may or may not have reached Shutdown by now; the expectations below hold in
        // both cases.
        StopGate::open = true;
    }
    StopGate::changed.notify_all();
    stopper.join();
    EXPECT_EQ(StopGate::finished.load(), 1);
    // At least the ticket, which leaves room for the stop itself to move the fence further.
    EXPECT_GE(commands.GetFence().GetCompleted(), ticket);
    EXPECT_EQ(commands.GetReplayedCount(), 1u);
}

namespace OrderGate {
// A gate of its own, with the same handshake as StopGate, so that the two tests share no state.
std::mutex mutex;
std::condition_variable changed;
bool entered = false;
bool open = false;
void Block(ZKGR::ZKDrawDevice*, void*) {
    std::unique_lock<std::mutex> hold(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(hold, [] { return open; });
}
}  // namespace OrderGate

TEST_F(CommandThreadFixture, AListThatCouldNotBeRecordedIsReachedOnlyAfterTheListsBeforeIt) {
    {
        std::lock_guard<std::mutex> hold(OrderGate::mutex);
        OrderGate::entered = OrderGate::open = false;
    }
    DrawDeferredContext context(&commands, nullptr);
    context.CallWithDevice(&OrderGate::Block, nullptr);
    const zk_uint64 first = commands.Submit(context.EndRecording(), true);
    {
        std::unique_lock<std::mutex> hold(OrderGate::mutex);
        OrderGate::changed.wait(hold, [] { return OrderGate::entered; });
    }
    // The first list is still being replayed: neither its ticket nor the one behind it is reached.
    const zk_uint64 second = commands.Submit(nullptr, true);
    // The null list is numbered straight after the first one although nothing was recorded for it.
    EXPECT_EQ(second, first + 1);
    // Still the starting value. If the null list were marked as reached at once, the fence would
    // pass the first ticket as well, and a waiter on that ticket would go on while its list is
    // still being replayed.
    EXPECT_EQ(commands.GetFence().GetCompleted(), 1u);
    {
        std::lock_guard<std::mutex> hold(OrderGate::mutex);
        OrderGate::open = true;
    }
    OrderGate::changed.notify_all();
    commands.WaitForTicket(second);
    EXPECT_EQ(commands.GetFence().GetCompleted(), second);
    // The null list moves the fence but does not count as replayed.
    EXPECT_EQ(commands.GetReplayedCount(), 1u);
}

TEST_F(CommandThreadFixture, TheImmediateContextReplaysAListAtOnceAndReleasesIt) {
    // Taken before the context exists, so whatever the context and its list allocate shows up as a
    // difference.
    const zk_int32 liveBefore = allocator.live.load();
    DrawDeferredContext context(&commands, nullptr);
    const zk_float32 plane[4] = {0.5f, 1.5f, 2.5f, 3.5f};
    // A render state first, so the clip plane's 16-byte payload sits behind fill bytes.
    context.SetRenderState(9, 7);
    context.SetClipPlane(1, plane);
    // Sets the state a second time behind the payload. Reading back 1 and not 7 at the end shows
    // that the replay found the command after the plane's data.
    context.SetRenderState(9, 1);
    DrawCommandList* list = context.EndRecording();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(allocator.live.load(), liveBefore);
    // The list runs on this thread and the device is read directly afterwards, so the lock is held
    // to the end of the test.
    DrawSystemLock lock(&drawSystem);
    // The call takes over the list's reference, so there is no Release here and the list gets no
    // ticket.
    drawSystem.GetImmediateContext()->ExecuteCommandList(list);
    // The context is still alive, so it must not be holding on to any block of the recording
    // either.
    EXPECT_EQ(allocator.live.load(), liveBefore);
    float replayed[4] = {};
    drawSystem.GetDevice()->GetD3DDevice()->GetClipPlane(1, replayed);
    EXPECT_EQ(replayed[0], 0.5f);
    EXPECT_EQ(replayed[3], 3.5f);
    EXPECT_EQ(drawSystem.GetDevice()->GetRenderState(9), 1u);
}

// ---- Recorded and replayed against immediate.

struct DeviceSnapshot {
    std::vector<DWORD> renderStates;
    std::vector<DWORD> samplerStates;
    std::vector<float> vertexConstants;
    std::vector<float> pixelConstants;
    std::vector<float> clipPlanes;
    std::vector<zk_int32> textures;  // per sampler: the default texture's index, -1 none, 99 another
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    // Floats are compared exactly, because both runs should store the same values. The viewport's
    // depth range is left out; RunSequence passes 0 and 1 for it throughout.
    bool operator==(const DeviceSnapshot& other) const {
        return renderStates == other.renderStates && samplerStates == other.samplerStates &&
               vertexConstants == other.vertexConstants && pixelConstants == other.pixelConstants &&
               clipPlanes == other.clipPlanes && textures == other.textures &&
               viewport.X == other.viewport.X && viewport.Y == other.viewport.Y &&
               viewport.Width == other.viewport.Width && viewport.Height == other.viewport.Height &&
               scissor.left == other.scissor.left && scissor.top == other.scissor.top &&
               scissor.right == other.scissor.right && scissor.bottom == other.scissor.bottom;
    }
};

DeviceSnapshot Snapshot(IDirect3DDevice9* device, const DrawSystem& drawSystem) {
    DeviceSnapshot s;
    for (DWORD state = 0; state < 210; ++state) {
        // Some numbers in this range name no render state. Starting from 0 gives those a fixed
        // value in both runs if the call writes nothing.
        DWORD value = 0;
        device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state), &value);
        s.renderStates.push_back(value);
    }
    for (DWORD sampler = 0; sampler < 4; ++sampler)
        for (DWORD type = 1; type < 14; ++type) {
            DWORD value = 0;
            device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value);
            s.samplerStates.push_back(value);
        }
    // Sixteen registers of four floats cover what RunSequence can write: a block starts at 11 at
    // most and has up to four registers, ending at 14, and the scattered form reaches 15.
    s.vertexConstants.resize(16 * 4);
    device->GetVertexShaderConstantF(0, s.vertexConstants.data(), 16);
    s.pixelConstants.resize(16 * 4);
    device->GetPixelShaderConstantF(0, s.pixelConstants.data(), 16);
    for (DWORD plane = 0; plane < 2; ++plane) {
        float values[4] = {};
        device->GetClipPlane(plane, values);
        s.clipPlanes.insert(s.clipPlanes.end(), values, values + 4);
    }
    for (DWORD sampler = 0; sampler < 4; ++sampler) {
        IDirect3DBaseTexture9* texture = nullptr;
        device->GetTexture(sampler, &texture);
        // Two runs make their default textures anew, so bindings compare by which one is bound.
        zk_int32 which = texture == nullptr ? -1 : 99;
        for (zk_int32 i = 0; i < 3 && texture != nullptr; ++i)
            if (drawSystem.GetDefaultTexture(i)->GetNative() == texture) which = i;
        s.textures.push_back(which);
        // GetTexture adds a reference, which would keep the texture alive past the draw system if
        // it were not given back.
        if (texture != nullptr) texture->Release();
    }
    device->GetViewport(&s.viewport);
    device->GetScissorRect(&s.scissor);
    return s;
}

// One random IDrawContext call sequence, the same for every context given the seed. Leaves out
// what a recording drops (gamma ramps, SetRenderTargets, direct, bool and integer constants).
void RunSequence(IDrawContext* context, DrawSystem& drawSystem, zk_uint32 seed) {
    std::mt19937 random(seed);
    // Both runs must draw the same numbers in the same order, so no pick may depend on the context
    // or on what a call returns. One extra draw in one run would change all the calls after it.
    auto pick = [&](zk_uint32 count) { return static_cast<zk_uint32>(random() % count); };
    // Eleven entries, matched by the pick(11) calls below; change them together.
    static constexpr zk_int32 kStates[] = {7, 8, 9, 14, 15, 22, 25, 27, 29, 30, 54};
    zk_float32 values[16];
    zk_int16 fixed[8];
    const zk_float32 vertices[4][4] = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}};
    zk_int32 pushes[2] = {};
    for (int i = 0; i < 200; ++i) {
        // Refilled in each round, used or not, which keeps the number of draws independent of the
        // case chosen. Multiples of 0.25 up to 24.75 are exact in a float.
        for (zk_float32& v : values) v = static_cast<zk_float32>(pick(100)) * 0.25f;
        for (zk_int16& v : fixed) v = static_cast<zk_int16>(pick(4096)) - 2048;
        switch (pick(16)) {
            case 0:
                context->SetRenderState(kStates[pick(11)], pick(4));
                break;
            case 1:
                context->SetSamplerState(static_cast<zk_int32>(pick(4)), static_cast<zk_int32>(pick(10)),
                                         pick(4));
                break;
            case 2: {
                // 0 to 2 bind a default texture, the same indices Snapshot looks for, and 3
                // unbinds the sampler.
                const zk_uint32 which = pick(4);
                context->SetTexture(
                    static_cast<zk_int32>(pick(4)),
                    which == 3 ? nullptr : drawSystem.GetDefaultTexture(static_cast<zk_int32>(which)));
                break;
            }
            case 3:
                // Up to four registers of four floats, which is exactly the size of values.
                context->SetVertexShaderConstantF(pick(12), 1 + pick(4), values);
                break;
            case 4:
                context->SetPixelShaderConstantF(pick(12), 1 + pick(3), values);
                break;
            case 5:
                context->SetPixelShaderConstantFixed(pick(12), 1 + pick(2), fixed);
                break;
            case 6: {
                const zk_int32 x = static_cast<zk_int32>(pick(16)), y = static_cast<zk_int32>(pick(16));
                // The third argument is at most 15 + 8 + 39 = 62, as is the fourth, so both stay
                // within the 64 by 64 target.
                context->SetViewport(x, y, x + 8 + static_cast<zk_int32>(pick(40)),
                                     y + 8 + static_cast<zk_int32>(pick(40)), 0.0f, 1.0f);
                break;
            }
            case 7:
                context->SetScissorRect(static_cast<zk_int32>(pick(8)), static_cast<zk_int32>(pick(8)), 32,
                                        40);
                break;
            case 8:
                context->SetBlendMode(static_cast<zk_int32>(pick(6)));
                break;
            case 9: {
                const zk_uint32 which = pick(2);
                const zk_int32 state = which == 0 ? 25 : 9;
                // An empty stack forces a push, so a pop always has a matching push before it.
                // Pushes may be left over at the end, equally in both runs. Both states are also
                // in kStates, so plain sets fall between pushes and pops.
                if (pick(2) == 0 || pushes[which] == 0) {
                    context->PushRenderState(state);
                    ++pushes[which];
                } else {
                    context->PopRenderState(state);
                    --pushes[which];
                }
                break;
            }
            case 10:
                context->Clear(1 + pick(7), 0xFF000000u | random(), 1.0f, pick(4), nullptr);
                break;
            case 11:
                context->DrawPrimitiveUP(pick(2) == 0 ? 3 : 4, pick(2) == 0 ? 3 : 4, vertices, 16);
                break;
            case 12:
                context->SetClipPlane(static_cast<zk_int32>(pick(2)), values);
                break;
            case 13: {
                // Both pairs may name the same state, in which case their order within the call
                // matters.
                const zk_uint32 pairs[4] = {static_cast<zk_uint32>(kStates[pick(11)]), pick(4),
                                            static_cast<zk_uint32>(kStates[pick(11)]), pick(4)};
                context->SetRenderStates(pairs, 2);
                break;
            }
            case 14: {
                // Registers may repeat, so the order of the writes inside one call is tested too.
                const zk_uint8 registers[3] = {static_cast<zk_uint8>(pick(16)),
                                               static_cast<zk_uint8>(pick(16)),
                                               static_cast<zk_uint8>(pick(16))};
                context->SetPixelShaderConstantsScattered(2 + pick(2), registers, values);
                break;
            }
            default: {
                const RECT rect{0, 0, 16, 16};
                context->ClearWithVector(1 + pick(7), values, 0.5f, 0, pick(2) == 0 ? &rect : nullptr);
                break;
            }
        }
    }
}

// The call log without the calls that set a state or binding to what the device already holds:
// the immediate context passes those on, the recording cache leaves them out by design. Draws
// from memory unbind stream 0 and the indices, so what follows them counts again.
std::vector<std::string> WithoutRedundantSets(const std::vector<std::string>& log) {
    // The names include the opening bracket so that a longer method name with the same start is
    // not taken for a setter.
    static const char* const kSetters[] = {"SetRenderState(",       "SetSamplerState(", "SetTexture(",
                                           "SetVertexDeclaration(", "SetIndices(",      "SetStreamSource("};
    // Maps what is being set to the last full log line that set it.
    std::map<std::string, std::string> last;
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        if (line.rfind("DrawPrimitiveUP", 0) == 0 || line.rfind("DrawIndexedPrimitiveUP", 0) == 0) {
            // These strings must have the exact form of the keys built below: the bare name for a
            // call without a comma, and the text before the first comma for a stream.
            last.erase("SetIndices");
            last.erase("SetStreamSource(0");
        }
        bool setter = false;
        for (const char* name : kSetters) setter = setter || line.rfind(name, 0) == 0;
        if (setter) {
            // A stream is keyed by its number alone: its buffer, offset and stride are the value.
            const bool stream = line.rfind("SetStreamSource(", 0) == 0;
            // For the other setters the last argument is the value and the rest is the key:
            // "SetSamplerState(0, 1, 2)" has the key "SetSamplerState(0, 1". A setter with a
            // single argument is keyed by its name.
            const std::size_t comma = stream ? line.find(", ") : line.rfind(", ");
            const std::string key =
                comma != std::string::npos ? line.substr(0, comma) : line.substr(0, line.find('('));
            auto found = last.find(key);
            // Only an exact repeat of the last value is dropped. Setting A, B, A keeps all three
            // lines, since each one changes the device.
            if (found != last.end() && found->second == line) continue;
            last[key] = line;
        }
        kept.push_back(line);
    }
    return kept;
}

// Stays empty when the draw system could not be created.
struct RunResult {
    std::vector<std::string> log;
    DeviceSnapshot snapshot;
};

// Runs one seed on a fresh device, either through a recording and the command thread or directly
// on the immediate context. Everything around that branch is common to both, so a difference in
// the results comes from the path taken.
RunResult RunOnce(zk_uint32 seed, bool deferred) {
    d3dt::Reset();
    DrawSystem drawSystem;
    DrawSystemCreationParams params;
    params.width = 64;
    params.height = 64;
    params.windowed = 1;
    RunResult result;
    if (!drawSystem.Initialize(params)) return result;
    DrawCommandTestSupport::SwitchableAllocator allocator;
    DrawCommandSystem commands;
    commands.SetDrawSystem(&drawSystem);
    VertexDeclarationHolder declaration;
    const ZKGR::ZKVertexElement position[1] = {{0, 0, 3, 0, 0}};
    {
        DrawSystemLock lock(&drawSystem);
        declaration.Create(position, 1);
        drawSystem.BeginScene();
        // Switched on after the setup, so the log starts with the calls under comparison.
        d3dt::SetCallLogging(true);
    }
    if (deferred) {
        commands.Initialize(&allocator, nullptr, 0);
        DrawDeferredContext context(&commands, nullptr);
        // Set through the context, so that the declaration is recorded and replayed like the rest
        // of the sequence.
        context.SetVertexDeclaration(declaration.Get());
        RunSequence(&context, drawSystem, seed);
        // The wait is needed because the log and the snapshot are read on this thread and must see
        // the whole list replayed.
        commands.WaitForTicket(commands.Submit(context.EndRecording(), true));
    } else {
        DrawSystemLock lock(&drawSystem);
        DrawContext* context = drawSystem.GetImmediateContext();
        context->SetVertexDeclaration(declaration.Get());
        RunSequence(context, drawSystem, seed);
    }
    {
        DrawSystemLock lock(&drawSystem);
        // Logging ends before the snapshot's own device calls, which would otherwise be able to
        // enter the log.
        d3dt::SetCallLogging(false);
        result.log = WithoutRedundantSets(d3dt::CallLog());
        result.snapshot = Snapshot(drawSystem.GetDevice()->GetD3DDevice(), drawSystem);
        drawSystem.EndScene();
        // Drops the device's bindings before the declaration and the default textures go away.
        drawSystem.GetDevice()->UnbindAll();
    }
    // Called in the immediate run too, where the command system was not initialised. It comes
    // before the releases below because a replay may use both the declaration and the draw system.
    commands.Shutdown();
    declaration.Release();
    drawSystem.Finalize();
    d3dt::Reset();
    return result;
}

TEST(DrawCommandReplay, RecordedSequencesReplayedOnTheThreadMatchTheImmediateContext) {
    for (zk_uint32 seed = 1; seed <= 12; ++seed) {
        const RunResult immediate = RunOnce(seed, false);
        const RunResult replayed = RunOnce(seed, true);
        // Two runs that both failed to start would have equal, empty results, so an empty log must
        // fail the test by itself.
        ASSERT_FALSE(immediate.log.empty()) << seed;
        // The logs compare the order and arguments of the calls; the snapshots compare the state
        // left at the end, including what the repeated sets taken out of the logs should have left
        // unchanged.
        EXPECT_EQ(immediate.log, replayed.log) << "seed " << seed;
        EXPECT_TRUE(immediate.snapshot == replayed.snapshot) << "seed " << seed;
    }
}

}  // namespace DrawCommandSystemTestDetail
