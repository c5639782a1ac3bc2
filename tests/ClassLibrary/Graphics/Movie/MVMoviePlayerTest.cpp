/*
 * Plays small generated raw-video movies on a headless device and compares the texels that come
 * out with the pattern that went in. A movie's bytes are written to disk, opened through the
 * player's filter graph, delivered on a streaming thread as a manual clock is advanced, and taken
 * over by Update on the test's own thread. The fixture owns that clock, the player's allocator and
 * the player, and on teardown compares COM balances and live blocks with those from before. Media
 * types, frame conversion and failed texture creation are tried on a bare renderer, without a
 * graph. A test that makes several players must destroy each one before making the next.
 */
#include <set>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Graphics/Movie/CDeviceLostManager.h"
#include "ClassLibrary/Graphics/Movie/CTextureRenderer.h"
#include "ClassLibrary/Graphics/Movie/MVMoviePlayer.h"
#include "ClassLibrary/Graphics/Movie/MVMovieSettings.h"
#include "ClassLibrary/Graphics/ZKDeviceLostEventHandler.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "Fixtures/DcxWriter.h"
#include "Fixtures/RawVideoWriter.h"
#include "ClassLibrary/Graphics/GraphicsTestSupport.h"
#include "Platform/Com/ComTesting.h"
#include "Platform/DShow/DShowTesting.h"

namespace MVMoviePlayerTest {

// The player's own allocator (the settings' second word). It counts only the player's plain
// blocks: the file look-up's operator objects are made aligned on it and given back through the
// heap that owns their memory, which a wrapping allocator never sees.
class PlayerAllocator : public ZKTest::CappedAllocator {
public:
    // A refused request returns null and is not recorded, so Live counts only blocks that were
    // really handed out.
    void* Allocate(zk_size_t size) override {
        void* block = CappedAllocator::Allocate(size);
        if (block != nullptr) m_plain.insert(block);
        return block;
    }
    // Erasing a pointer the set does not hold changes nothing, so a null or a block that did not
    // come through Allocate cannot upset the count.
    void Free(void* block) override {
        m_plain.erase(block);
        CappedAllocator::Free(block);
    }
    zk_size_t Live() const { return m_plain.size(); }

private:
    std::set<void*> m_plain;
};

// Records the graph's state when the draw device reports loss and reset (registered after the
// player, so it sees what the player's manager left).
struct GraphStateProbe {
    IGraphBuilder* graph = nullptr;
    // No filter state has the value -1, so a callback that did not run, or a graph without a media
    // control, cannot be mistaken for a stopped graph, which is 0.
    OAFilterState atLoss = -1;
    OAFilterState atReset = -1;
    // Borrows the graph without a reference, so it may be called only while the player still has
    // that graph. The control interface is released here to keep the COM object counts level.
    OAFilterState Read() const {
        IMediaControl* control = nullptr;
        OAFilterState state = -1;
        if (graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)) == S_OK) {
            // A timeout of 0 asks for the state at once instead of waiting for a pending change to
            // finish.
            control->GetState(0, &state);
            control->Release();
        }
        return state;
    }
    void OnDeviceLost() { atLoss = Read(); }
    void OnDeviceReset() { atReset = Read(); }
};

// Sets up the manual clock, the COM and DirectShow test state and the player's allocator around a
// current draw device, and checks that a player gives back whatever it took.
class MoviePlayerTest : public GraphicsTestSupport::GraphicsDeviceTest {
protected:
    void SetUp() override {
        GraphicsDeviceTest::SetUp();
        ZKKR::SetClock(&clock);
        plat::com::testing::Reset();
        plat::dshow::testing::Reset();
        RegisterDShowClasses();
        // Both baselines are read after the resets and the class registration, so what those leave
        // behind is not counted against the player.
        m_comBefore = plat::com::testing::Outstanding();
        m_objectsBefore = plat::com::testing::LiveObjectCount();
        Movie::MVMovieSettings::GetInstance()->allocator1 = &playerAllocator;
        folder.MakeFolder("movie");
    }

    // The player goes first: the COM counts, the allocator count and the base class's count of
    // device objects are compared only after it has let go. Tests that destroyed their player have
    // set the pointer to null, which is then what Destroy receives.
    void TearDown() override {
        Movie::MVMoviePlayer::Destroy(player);
        player = nullptr;
        EXPECT_EQ(plat::com::testing::Outstanding(), m_comBefore);
        EXPECT_EQ(plat::com::testing::LiveObjectCount(), m_objectsBefore);
        Movie::MVMovieSettings::GetInstance()->allocator1 = nullptr;
        EXPECT_EQ(playerAllocator.Live(), 0u);
        plat::d3d9::testing::SetCaps(plat::d3d9::testing::DefaultCaps());
        ZKKR::SetClock(nullptr);
        GraphicsDeviceTest::TearDown();
    }

    // Writes a movie under title:/movie/<name>.
    const char16_t* WriteMovie(const std::string& name, const std::vector<zk_uint8>& bytes) {
        // The name is widened character by character below, which is right for ASCII names only.
        // The returned pointer belongs to m_path and lasts until the next call replaces that
        // string.
        EXPECT_TRUE(ZKTest::WriteFileBytes(folder.Native("movie/" + name), bytes));
        m_path = u"title:/movie/" + std::u16string(name.begin(), name.end());
        return m_path.c_str();
    }

    // Overwrites the pointer without destroying an earlier player. When Initialize fails the
    // pointer stays set, so the caller can still inspect the closed player and must still destroy
    // it.
    bool MakePlayer(zk_int32 ring = 4, zk_int32 lead = 3) {
        player = Movie::MVMoviePlayer::Create();
        return player != nullptr && player->Initialize({Device(), ring, lead});
    }

    // Moves movie time and then waits until the frames due by then are delivered. Advance(0)
    // therefore just waits for the frame due now. A failed wait ends this helper but not the
    // calling test.
    void Advance(double seconds) {
        // The clock counts nanoseconds, and the added half rounds to the nearest one: 0.15 becomes
        // 150000000 even if the product falls slightly short.
        clock.Advance(static_cast<zk_uint64>(seconds * 1e9 + 0.5));
        ASSERT_TRUE(plat::dshow::testing::WaitDelivered());
    }

    OAFilterState GraphState() {
        GraphStateProbe probe{player->GetGraph()};
        return probe.Read();
    }

    // The texel (x, y) of the current ring texture, as the texture holds it (B, G, R, A bytes).
    std::vector<zk_uint8> Texel(zk_uint32 x, zk_uint32 y) {
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
        if (!player->GetTexture(texture)) return {};
        D3DLOCKED_RECT locked{};
        IDirect3DTexture9* native = texture->GetNativeTexture();
        if (native->LockRect(0, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK) return {};
        // Rows are found through the pitch the lock reports, as a texture row may be longer than
        // its width times 4 bytes.
        const auto* row = static_cast<const zk_uint8*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        std::vector<zk_uint8> texel(row + x * 4, row + x * 4 + 4);
        native->UnlockRect(0);
        return texel;
    }

    // Puts the pattern's colour into the byte order of a 32-bit texel in memory, with the alpha
    // the renderer is expected to fill in.
    static std::vector<zk_uint8> Expected(zk_uint32 frame, zk_uint32 x, zk_uint32 y) {
        const ZKTest::RawVideoPixel pixel = ZKTest::RawVideoPattern(frame, x, y);
        return {pixel.b, pixel.g, pixel.r, 0xFF};
    }

    ZKKR::ZKManualClock clock;
    PlayerAllocator playerAllocator;
    ZKTest::DiskTestFolder folder;
    Movie::MVMoviePlayer* player = nullptr;

    // Protected rather than private because the COM test compares with it while the test is still
    // running.
    zk_int32 m_comBefore = 0;

private:
    std::u16string m_path;
    zk_int32 m_objectsBefore = 0;
};

// Ring counts of 2, 4 and 6 are kept, while 0, 3 and 7 become 6. Lead counts of 1 to 3 are kept,
// while 0 and 4 become 3. So {3, 3} gives a ring of 6 with a lead of 3.
TEST_F(MoviePlayerTest, RingAndLeadCountsAreBroughtIntoRange) {
    struct Case {
        zk_int32 ring, lead, expectedRing, expectedLead;
    };
    const Case cases[] = {{4, 3, 4, 3}, {3, 3, 6, 3}, {0, 3, 6, 3}, {7, 3, 6, 3},
                          {4, 0, 4, 3}, {4, 4, 4, 3}, {2, 1, 2, 1}, {6, 2, 6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ring " << c.ring << " lead " << c.lead);
        ASSERT_TRUE(MakePlayer(c.ring, c.lead));
        EXPECT_EQ(player->GetRingSize(), c.expectedRing);
        EXPECT_EQ(player->GetLeadCount(), c.expectedLead);
        for (zk_int32 i = 0; i < c.expectedRing; ++i) EXPECT_NE(player->GetRingTexture(i), nullptr);
        // The index just past the ring answers null, which shows that the ring has no more
        // textures than it reports.
        EXPECT_EQ(player->GetRingTexture(c.expectedRing), nullptr);
        Movie::MVMoviePlayer::Destroy(player);
        player = nullptr;
    }
}

// Refuses blocks of one size (the device-lost handler record), forwarding the rest.
class RefusingSizeAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    // Requests are told apart by size alone, so another block of exactly the refused size would be
    // refused as well.
    RefusingSizeAllocator(ZKKR::ZKAllocator* to, zk_size_t refused)
        : ZKForwardingAllocatorTo(to), m_refused(refused) {}
    void* Allocate(zk_size_t size) override {
        return size == m_refused ? nullptr : ZKForwardingAllocatorTo::Allocate(size);
    }

private:
    zk_size_t m_refused;
};

// Without the handler a device loss would leave the renderer's default-pool textures in place,
// and the device could never be reset.
TEST_F(MoviePlayerTest, AManagerTheDeviceCannotRegisterFailsInitialize) {
    RefusingSizeAllocator refusing(Allocator(),
                                   sizeof(ZKGRD::ZKGenericDeviceLostEventHandler<Movie::CDeviceLostManager>));
    // The refusing allocator is in place only while the player is made. It forwards to the
    // fixture's allocator, so the ring's blocks are still counted there.
    ZKTest::UseGraphicsAllocator(&refusing);
    const bool initialised = MakePlayer();
    ZKTest::UseGraphicsAllocator(Allocator());
    EXPECT_FALSE(initialised);
    EXPECT_EQ(player->GetGraph(), nullptr);
    EXPECT_EQ(player->GetDeviceLostManager(), nullptr);
    Movie::MVMoviePlayer::Destroy(player);  // before the allocator its ring came from goes
    player = nullptr;
}

TEST_F(MoviePlayerTest, ComInitialisationFallsBackToMultithreadedAndIsBalancedAtClose) {
    // One initialisation is answered as if the thread already had another COM mode. The player
    // must then ask once more, with COINIT_MULTITHREADED.
    plat::com::testing::AnswerChangedMode(1);
    ASSERT_TRUE(MakePlayer());
    EXPECT_EQ(plat::com::testing::Counts().changedMode, 1);
    EXPECT_EQ(plat::com::testing::Counts().coInitializeEx, 1);
    EXPECT_EQ(plat::com::testing::Counts().lastExMode, static_cast<zk_int32>(COINIT_MULTITHREADED));
    // A second Initialize on a player with a graph fails and closes it.
    EXPECT_FALSE(player->Initialize({Device(), 4, 3}));
    EXPECT_EQ(player->GetGraph(), nullptr);
    EXPECT_EQ(plat::com::testing::Outstanding(), m_comBefore);
    // Only the successful initialisation needs a CoUninitialize. The one answered with changed
    // mode took nothing, so a second call would unbalance the thread.
    EXPECT_EQ(plat::com::testing::Counts().coUninitialize, 1);
    // Closed players are reusable.
    ASSERT_TRUE(player->Initialize({Device(), 4, 3}));
    EXPECT_NE(player->GetDeviceLostManager(), nullptr);
}

// A file that is no movie and a path with no file both make Open fail, and either failure drops
// the graph. That is why the player is initialised again between the two attempts.
TEST_F(MoviePlayerTest, OpenFailuresCloseThePlayer) {
    ASSERT_TRUE(MakePlayer());
    EXPECT_FALSE(player->Open(WriteMovie("prologue.wmv", std::vector<zk_uint8>(100, 7)), {false, false}));
    EXPECT_EQ(player->GetGraph(), nullptr);
    EXPECT_EQ(player->GetState(), Movie::MVMoviePlayer::kIdle);
    EXPECT_TRUE(player->IsFinished());

    ASSERT_TRUE(player->Initialize({Device(), 4, 3}));
    EXPECT_FALSE(player->Open(u"title:/movie/missing.wmv", {false, false}));
    EXPECT_EQ(player->GetGraph(), nullptr);
}

TEST_F(MoviePlayerTest, TextureSizeFollowsTheDeviceCapabilities) {
    struct Case {
        const char* what;
        DWORD textureCaps;
        DWORD caps2;
        zk_uint32 width, height;
        bool dynamic;
    };
    // With powers of two only, each side grows to the next power: 640 becomes 1024 and 360 becomes
    // 512. The conditional flag lets the video's own size stand, but such textures are expected in
    // the managed pool, not as dynamic ones.
    const Case cases[] = {
        {"any size, dynamic", 0, D3DCAPS2_DYNAMICTEXTURES, 640, 360, true},
        {"powers of two only", D3DPTEXTURECAPS_POW2, D3DCAPS2_DYNAMICTEXTURES, 1024, 512, true},
        {"conditional non-powers of two", D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL,
         D3DCAPS2_DYNAMICTEXTURES, 640, 360, false},
        {"no dynamic textures", 0, 0, 640, 360, false},
    };
    const char16_t* path = WriteMovie("wide.wmv", ZKTest::WriteRawVideo({640, 360, 30, 1, 1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        D3DCAPS9 caps = plat::d3d9::testing::DefaultCaps();
        // The bits under test are cleared before the case's own are set, so neither the default
        // caps nor the case before can add one.
        caps.TextureCaps = (caps.TextureCaps & ~(D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL)) | c.textureCaps;
        caps.Caps2 = (caps.Caps2 & ~D3DCAPS2_DYNAMICTEXTURES) | c.caps2;
        plat::d3d9::testing::SetCaps(caps);
        ASSERT_TRUE(MakePlayer());
        ASSERT_TRUE(player->Open(path, {false, false}));
        const Movie::CTextureRenderer* renderer = player->GetRenderer();
        // The video size stays 640 by 360 even where the textures are larger, so whoever draws the
        // movie must take the used area from the player and not from the texture.
        EXPECT_EQ(player->GetVideoWidth(), 640u);
        EXPECT_EQ(player->GetVideoHeight(), 360u);
        EXPECT_EQ(renderer->IsDynamic(), c.dynamic);
        for (zk_int32 i = 0; i < 2; ++i) {
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(renderer->GetTexture(i)->GetLevelDesc(0, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, c.width);
            EXPECT_EQ(desc.Height, c.height);
            EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
            // Dynamic textures live in the default pool and must be released before a device
            // reset. The managed ones survive it.
            EXPECT_EQ(desc.Pool, c.dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED);
        }
        Movie::MVMoviePlayer::Destroy(player);
        player = nullptr;
    }
}

TEST_F(MoviePlayerTest, FramesReachTheRingTopDownWithOpaqueAlpha) {
    ASSERT_TRUE(MakePlayer());
    // The movie is 3 by 2 pixels at 10 frames a second with 3 frames, so frame 1 is due from 0.1
    // to 0.2 seconds.
    ASSERT_TRUE(player->Open(WriteMovie("narrow.wmv", ZKTest::WriteRawVideo({3, 2, 10, 1, 3})), {false, false}));
    EXPECT_EQ(player->GetRenderer()->GetSourcePitch(), 12u);  // 9 bytes raised to a multiple of 4
    EXPECT_EQ(player->Update(), 0);
    ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
    EXPECT_FALSE(player->GetTexture(texture));  // nothing played yet

    ASSERT_TRUE(player->Play());
    EXPECT_FALSE(player->Play());  // only from the stopped state
    // Frame 0 is due at time zero, so waiting without moving the clock is enough to have it
    // delivered.
    Advance(0);
    player->Update();
    EXPECT_EQ(player->GetRingIndex(), 2);
    for (zk_uint32 y = 0; y < 2; ++y) {
        for (zk_uint32 x = 0; x < 3; ++x) EXPECT_EQ(Texel(x, y), Expected(0, x, y)) << x << "," << y;
    }
    // 0.15 seconds lies in the middle of frame 1, away from the borders where rounding could
    // choose a neighbouring frame.
    Advance(0.15);
    EXPECT_FLOAT_EQ(player->GetPosition(), 0.15f);
    player->Update();
    EXPECT_EQ(Texel(2, 1), Expected(1, 2, 1));
    ASSERT_TRUE(player->GetTexture(texture));
    EXPECT_EQ(texture->GetWidth(), 3u);
    EXPECT_EQ(texture->GetFormat(), player->GetRingTexture(player->GetRingIndex())->GetFormat());
}

TEST_F(MoviePlayerTest, TheEndStopsAMovieOrRewindsALoopingOne) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        plat::dshow::testing::Reset();
        ASSERT_TRUE(MakePlayer());
        ASSERT_TRUE(player->Open(WriteMovie("end.wmv", ZKTest::WriteRawVideo({2, 2, 10, 1, 2})), {loop, false}));
        ASSERT_TRUE(player->Play());
        // Two frames at 10 a second last 0.2 seconds, so 0.25 is past the end for both passes.
        Advance(0.25);
        EXPECT_EQ(player->Update(), S_OK);  // takes EC_COMPLETE
        EXPECT_EQ(player->IsFinished(), !loop);
        EXPECT_EQ(player->IsEnded(), !loop);
        if (loop) {
            EXPECT_EQ(GraphState(), State_Running);
            // After the rewind the first frame is due at once, so the clock need not move for it
            // to arrive.
            Advance(0);
            EXPECT_EQ(plat::dshow::testing::LastFrameDelivered(), 0);  // from the start again
            EXPECT_TRUE(player->GetDeviceLostManager()->IsPlaying());
        } else {
            EXPECT_EQ(GraphState(), State_Stopped);
            EXPECT_FLOAT_EQ(player->GetPosition(), 0.0f);
            ASSERT_TRUE(player->Play());  // Stop rewound it
            Advance(0);
            EXPECT_EQ(plat::dshow::testing::LastFrameDelivered(), 0);
        }
        Movie::MVMoviePlayer::Destroy(player);
        player = nullptr;
    }
}

// Follows the graph through a loss and a reset. It must be paused at the loss in both passes, but
// may run again afterwards only if it was running before, so an owner's pause outlives the reset.
TEST_F(MoviePlayerTest, DeviceLossPausesPlaybackAndTheResetResumesItUnlessTheOwnerPaused) {
    for (const bool ownerPaused : {false, true}) {
        SCOPED_TRACE(ownerPaused ? "paused by the owner" : "playing");
        ASSERT_TRUE(MakePlayer());
        // Twenty frames at 10 a second give two seconds of movie, so the end cannot be reached
        // during the test and stop the graph by itself.
        ASSERT_TRUE(player->Open(WriteMovie("loss.wmv", ZKTest::WriteRawVideo({4, 4, 10, 1, 20})), {false, false}));
        ASSERT_TRUE(player->Play());
        Advance(0);
        player->Update();
        if (ownerPaused) player->SetPaused(true);
        GraphStateProbe probe{player->GetGraph()};
        Device()->RegisterDeviceLostHandler(&probe);
        // The reset succeeds only once the renderer's default-pool textures are gone.
        LoseAndReset();
        // The probe is a local of this loop pass, so the device must forget it before it goes out
        // of scope.
        Device()->UnregisterDeviceLostHandler(&probe);
        EXPECT_EQ(probe.atLoss, State_Paused);
        EXPECT_EQ(probe.atReset, ownerPaused ? State_Paused : State_Running);
        EXPECT_EQ(player->GetDeviceLostManager()->IsPlaying(), !ownerPaused);
        EXPECT_FALSE(player->GetDeviceLostManager()->IsLost());
        ZKGR::ZKGfxRefPtr<ZKGR::ZKTexture2D> texture;
        EXPECT_FALSE(player->GetTexture(texture));  // the ring gave up its textures
        if (!ownerPaused) {
            // The clock stood still during the loss, so 0.1 seconds more makes frame 1 the newest.
            Advance(0.1);
            player->Update();
            EXPECT_EQ(Texel(0, 0), Expected(1, 0, 0));  // new frames arrive in the new textures
        }
        Movie::MVMoviePlayer::Destroy(player);
        player = nullptr;
    }
}

TEST_F(MoviePlayerTest, StreamingAndMainThreadsShareTheNewestFrame) {
    // Frames arrive on the streaming thread while the main thread keeps taking the newest; every
    // texture handed out must hold one whole frame.
    const ZKTest::RawVideoSpec spec{16, 16, 100, 1, 200};
    ASSERT_TRUE(MakePlayer());
    ASSERT_TRUE(player->Open(WriteMovie("busy.wmv", ZKTest::WriteRawVideo(spec)), {false, false}));
    ASSERT_TRUE(player->Play());
    zk_uint32 seen = 0;
    for (zk_uint32 step = 0; step < spec.frameCount; ++step) {
        clock.Advance(10000000);  // one frame, mostly without waiting for its delivery
        // Waiting only on every sixteenth step leaves the two threads overlapping in between, yet
        // keeps delivery from falling far behind the clock.
        if (step % 16 == 0) {
            ASSERT_TRUE(plat::dshow::testing::WaitDelivered());
        }
        if (player->Update() != 0) continue;
        // The corners are the first and last texels of a 16 by 16 frame. A texture caught halfway
        // through a copy would show two different frames in them.
        std::vector<zk_uint8> first = Texel(0, 0);
        std::vector<zk_uint8> last = Texel(15, 15);
        if (first.empty()) continue;
        // Counts the frames really compared, since a run in which each step was skipped would
        // otherwise pass without checking anything.
        ++seen;
        // The red channel of (0, 0) tells the frame: frame * 41 + 3.
        bool matched = false;
        // How far delivery has come at a given step is not fixed, so any frame of the movie is
        // accepted, provided both corners match the same one.
        for (zk_uint32 frame = 0; frame < spec.frameCount && !matched; ++frame) {
            matched = first == Expected(frame, 0, 0) && last == Expected(frame, 15, 15);
        }
        EXPECT_TRUE(matched) << "step " << step;
    }
    EXPECT_GT(seen, 0u);
    // Lets the last deliveries finish before teardown destroys the player they go to.
    EXPECT_TRUE(plat::dshow::testing::WaitDelivered());
}

TEST(TextureRendererTest, MediaTypesAreCheckedAsTheRendererTakesThem) {
    HRESULT result = E_FAIL;
    auto* renderer = new Movie::CTextureRenderer(nullptr, &result);
    // A new renderer starts without references. This one makes the Release at the end bring the
    // count to 0 and destroy it.
    renderer->AddRef();
    EXPECT_EQ(result, S_OK);
    CMediaType type;
    EXPECT_EQ(renderer->CheckMediaType(nullptr), E_POINTER);
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    EXPECT_EQ(renderer->CheckMediaType(&type), E_INVALIDARG);  // no video-info format
    type.formattype = FORMAT_VideoInfo;
    EXPECT_EQ(renderer->CheckMediaType(&type), S_OK);
    type.subtype = MEDIASUBTYPE_RGB32;
    EXPECT_EQ(renderer->CheckMediaType(&type), E_FAIL);
    // A format block too short for a header is refused before it is read.
    VIDEOINFOHEADER header{};
    type.pbFormat = reinterpret_cast<BYTE*>(&header);
    type.cbFormat = sizeof header - 1;
    EXPECT_EQ(renderer->SetMediaType(&type), E_INVALIDARG);
    EXPECT_EQ(renderer->GetClassId(), Movie::CLSID_TextureRenderer);
    EXPECT_EQ(renderer->Release(), 0u);
}

// One frame's bytes handed to a renderer, as the streaming thread hands them.
class BytesSample : public IMediaSample {
public:
    explicit BytesSample(size_t size) : bytes(size, 0x5A) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return IUnknown::QueryInterface(iid, object); }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetPointer(BYTE** buffer) override {
        *buffer = bytes.data();
        return S_OK;
    }
    LONG GetSize() override { return static_cast<LONG>(bytes.size()); }
    LONG GetActualDataLength() override { return static_cast<LONG>(bytes.size()); }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
        *start = *end = 0;
        return S_OK;
    }
    std::vector<BYTE> bytes;
};

// A renderer that cannot make the textures of a taller type keeps no frame buffer of the shorter
// one: the taller frames that follow are refused, not converted past the old buffer's end.
TEST_F(MoviePlayerTest, ARendererThatFailsToTakeATallerTypeTakesNoFrames) {
    D3DCAPS9 caps = plat::d3d9::testing::DefaultCaps();
    caps.Caps2 &= ~D3DCAPS2_DYNAMICTEXTURES;  // one creation path, so one scripted failure fails it
    plat::d3d9::testing::SetCaps(caps);
    HRESULT result = E_FAIL;
    auto* renderer = new Movie::CTextureRenderer(Native(), &result);
    renderer->AddRef();
    VIDEOINFOHEADER header{};
    // A 24-bit row of 16 pixels is 48 bytes, so two rows make the 96 bytes of the small sample.
    header.bmiHeader.biWidth = 16;
    header.bmiHeader.biHeight = 2;
    CMediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    type.formattype = FORMAT_VideoInfo;
    type.pbFormat = reinterpret_cast<BYTE*>(&header);
    type.cbFormat = sizeof header;
    ASSERT_EQ(renderer->SetMediaType(&type), S_OK);
    BytesSample small(48 * 2);
    EXPECT_EQ(renderer->DoRenderSample(&small), S_OK);

    header.bmiHeader.biWidth = 4;  // rows that fit the old texture pitch, but many more of them
    header.bmiHeader.biHeight = 64;
    // The type now has rows of 12 bytes and 64 of them, 768 bytes in all against 96 before. The
    // next texture creation fails, so SetMediaType has to give up after the old textures no longer
    // fit.
    plat::d3d9::testing::FailNextCreateTexture(E_OUTOFMEMORY);
    EXPECT_EQ(renderer->SetMediaType(&type), E_OUTOFMEMORY);
    BytesSample large(12 * 64);
    EXPECT_EQ(renderer->DoRenderSample(&large), E_FAIL);
    EXPECT_EQ(renderer->GetFrameTexture(), nullptr);

    // The scripted failure was used up by the first attempt, so the same type and the same sample
    // now go through.
    ASSERT_EQ(renderer->SetMediaType(&type), S_OK);  // the next attempt takes the type whole
    EXPECT_EQ(renderer->DoRenderSample(&large), S_OK);
    EXPECT_NE(renderer->GetFrameTexture(), nullptr);
    EXPECT_EQ(renderer->Release(), 0u);
}

TEST(TextureRendererTest, FramesAreTurnedUpsideDownIntoEitherTextureFormat) {
    // Two rows of two pixels, bottom row first, rows padded to 8 bytes.
    const zk_uint8 source[16] = {0x10, 0x20, 0x30, 0x11, 0x21, 0x31, 0, 0,  // bottom
                                 0xF8, 0x08, 0x00, 0x07, 0xFF, 0x80, 0, 0};  // top
    zk_uint8 wide[2 * 8] = {};
    // Two pixels of 3 bytes fill 6 of the 8 bytes in a source row. The conversion must step over
    // the other two, and read the rows from the last to the first.
    ASSERT_EQ(Movie::CTextureRenderer::ConvertFrame(source, 8, 2, 2, D3DFMT_X8R8G8B8, wide, 8), S_OK);
    const zk_uint8 expectedWide[16] = {0xF8, 0x08, 0x00, 0xFF, 0x07, 0xFF, 0x80, 0xFF,
                                       0x10, 0x20, 0x30, 0xFF, 0x11, 0x21, 0x31, 0xFF};
    EXPECT_EQ(std::vector<zk_uint8>(wide, wide + 16), std::vector<zk_uint8>(expectedWide, expectedWide + 16));

    zk_uint8 packed[2 * 4] = {};
    ASSERT_EQ(Movie::CTextureRenderer::ConvertFrame(source, 8, 2, 2, D3DFMT_A1R5G5B5, packed, 4), S_OK);
    // Joins two bytes with the low one first, as 16-bit texels lie in memory.
    auto word = [&](int i) { return static_cast<zk_uint16>(packed[i * 2] | packed[i * 2 + 1] << 8); };
    // Each colour keeps its top five bits, with red highest and the alpha bit set. Blue 0xF8,
    // green 0x08 and red 0x00 become 31, 1 and 0, which makes 0x803F.
    EXPECT_EQ(word(0), 0x8000 | (0x00 >> 3) << 10 | (0x08 >> 3) << 5 | (0xF8 >> 3));  // top row first
    EXPECT_EQ(word(1), 0x8000 | (0x80 >> 3) << 10 | (0xFF >> 3) << 5 | (0x07 >> 3));
    EXPECT_EQ(word(2), 0x8000 | (0x30 >> 3) << 10 | (0x20 >> 3) << 5 | (0x10 >> 3));
    // R5G6B5 also has 16 bits a texel but another layout, so it is refused instead of being filled
    // with 1-5-5-5 words.
    EXPECT_EQ(Movie::CTextureRenderer::ConvertFrame(source, 8, 2, 2, D3DFMT_R5G6B5, packed, 4), E_FAIL);
}

}  // namespace MVMoviePlayerTest
