// Queries of the headless device: which types it answers, answers that become ready only after a
// set number of presents and are read without waiting, timestamps from the shared clock, occlusion
// counts set by the test or taken from the vertices drawn, and queries as default-pool objects
// that a lost device reports and that keep Reset from succeeding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3D9Testing.h"

namespace D3D9QueryTest {

namespace testing = plat::d3d9::testing;

// Each test gets a device and a clock that moves only when the test advances it, so timestamps are
// exact numbers and do not depend on the machine's speed.
class D3D9QueryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing::Reset();
        // The clock is shared by the whole process and is set as a plain pointer to this fixture's
        // member. TearDown must take it out again before the fixture is destroyed.
        ZKKR::SetClock(&m_clock);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS p = Parameters();
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &m_device),
                  D3D_OK);
    }
    void TearDown() override {
        // A test may release the device itself and set the member to null; the device is then not
        // released a second time.
        if (m_device != nullptr) {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        m_d3d->Release();
        EXPECT_EQ(testing::LiveObjectCount(), 0);
        ZKKR::SetClock(nullptr);
        testing::Reset();
    }
    // Creation and Reset both use these parameters. They are returned by value, since both calls
    // take a pointer they may write through, and each caller gets its own copy.
    static D3DPRESENT_PARAMETERS Parameters() {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 64;
        p.BackBufferHeight = 32;
        p.BackBufferFormat = D3DFMT_A8R8G8B8;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = 1;
        p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        return p;
    }
    // The caller owns the returned query and must release it. An ASSERT cannot be used in a
    // function that returns a value, so a failed creation is reported and a null pointer comes
    // back.
    IDirect3DQuery9* Query(D3DQUERYTYPE type) {
        IDirect3DQuery9* query = nullptr;
        EXPECT_EQ(m_device->CreateQuery(type, &query), D3D_OK);
        return query;
    }
    // A failing ASSERT leaves only this helper; the calling test goes on.
    void Present(int count = 1) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    // Presents until the query answers; the presents it took (-1 past 10).
    int PresentsUntilReady(IDirect3DQuery9* query) {
        // Asking with a null buffer of size 0 checks the state without fetching the answer. It
        // asks before it presents, so a latency of 0 returns 0; with a latency of 3 it is told to
        // wait at 0, 1 and 2 presents and returns 3. Errors count as not ready and also end in -1.
        for (int presents = 0; presents <= 10; ++presents) {
            if (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_OK) return presents;
            Present();
        }
        return -1;
    }

    // The argument is the number of ticks per second, so one tick is a nanosecond here.
    ZKKR::ZKManualClock m_clock{1000000000ull};
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

TEST_F(D3D9QueryFixture, TheDeviceAnswersEventOcclusionAndTimestampQueriesOnly) {
    const struct {
        D3DQUERYTYPE type;
        HRESULT created;
        DWORD size;
    } cases[] = {
        {D3DQUERYTYPE_EVENT, D3D_OK, sizeof(BOOL)},
        {D3DQUERYTYPE_OCCLUSION, D3D_OK, sizeof(DWORD)},
        {D3DQUERYTYPE_TIMESTAMP, D3D_OK, sizeof(uint64_t)},
        {D3DQUERYTYPE_TIMESTAMPFREQ, D3D_OK, sizeof(uint64_t)},
        {D3DQUERYTYPE_VCACHE, D3DERR_NOTAVAILABLE, 0},
        {D3DQUERYTYPE_TIMESTAMPDISJOINT, D3DERR_NOTAVAILABLE, 0},
        {D3DQUERYTYPE_PIXELTIMINGS, D3DERR_NOTAVAILABLE, 0},
        {static_cast<D3DQUERYTYPE>(99), D3DERR_NOTAVAILABLE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // With a null output the call tells whether the type is supported and creates no object,
        // which the count of created queries at the end confirms.
        EXPECT_EQ(m_device->CreateQuery(c.type, nullptr), c.created);  // asks only
        // The pointer starts as a value that is not null, so a refused creation must have written
        // the null itself.
        IDirect3DQuery9* query = reinterpret_cast<IDirect3DQuery9*>(1);
        ASSERT_EQ(m_device->CreateQuery(c.type, &query), c.created);
        if (FAILED(c.created)) {
            EXPECT_EQ(query, nullptr);
            continue;
        }
        EXPECT_EQ(query->GetType(), c.type);
        EXPECT_EQ(query->GetDataSize(), c.size);
        IDirect3DDevice9* device = nullptr;
        // GetDevice adds a reference. If it were kept, the device's count would not reach 0 in
        // TearDown.
        ASSERT_EQ(query->GetDevice(&device), D3D_OK);
        EXPECT_EQ(device, m_device);
        device->Release();
        // The count is 1 on each pass because the query of the previous pass has already been
        // released.
        EXPECT_EQ(testing::LiveObjectCount(testing::kKindQuery, D3DPOOL_DEFAULT), 1);
        EXPECT_EQ(testing::LiveDefaultPoolResources(), 1);
        EXPECT_EQ(query->Release(), 0u);
    }
    // Four of the eight types are supported, and each was created once.
    EXPECT_EQ(testing::GetQueryCounters().created, 4);
    EXPECT_EQ(testing::LiveObjectCount(testing::kKindQuery, D3DPOOL_DEFAULT), 0);
}

TEST_F(D3D9QueryFixture, AnEventFinishesAfterTheSetNumberOfPresentsAndIsNeverWaitedFor) {
    for (uint32_t latency : {0u, 1u, 3u}) {
        SCOPED_TRACE(latency);
        testing::SetEventLatency(latency);
        IDirect3DQuery9* event = Query(D3DQUERYTYPE_EVENT);
        BOOL done = 0;
        EXPECT_EQ(event->GetData(&done, sizeof(done), 0), D3DERR_INVALIDCALL);  // never ended
        ASSERT_EQ(event->Issue(D3DISSUE_END), D3D_OK);
        // With a latency of 0 the answer is ready at the END itself, so there is no pending state
        // to check.
        if (latency > 0) {
            EXPECT_EQ(event->GetData(&done, sizeof(done), 0), S_FALSE);
            EXPECT_EQ(event->GetData(&done, sizeof(done), D3DGETDATA_FLUSH), S_FALSE);  // flushing waits for nothing
            // A pending answer leaves the caller's buffer untouched.
            EXPECT_EQ(done, 0);
        }
        EXPECT_EQ(PresentsUntilReady(event), static_cast<int>(latency));
        // The helper has already seen the answer ready. Reading it now shows that asking does not
        // use it up.
        ASSERT_EQ(event->GetData(&done, sizeof(done), 0), S_OK);
        EXPECT_EQ(done, 1);
        // A new END makes a new answer pending in place of the old.
        ASSERT_EQ(event->Issue(D3DISSUE_END), D3D_OK);
        // The count starts again at the new END: with a latency of 3 it takes another three
        // presents, although the earlier answer was already there.
        EXPECT_EQ(PresentsUntilReady(event), static_cast<int>(latency));
        event->Release();
    }
}

TEST_F(D3D9QueryFixture, TimestampsReadTheSharedClockInMicroseconds) {
    IDirect3DQuery9* frequency = Query(D3DQUERYTYPE_TIMESTAMPFREQ);
    IDirect3DQuery9* first = Query(D3DQUERYTYPE_TIMESTAMP);
    IDirect3DQuery9* second = Query(D3DQUERYTYPE_TIMESTAMP);
    m_clock.Advance(2500000);  // 2.5 ms
    ASSERT_EQ(frequency->Issue(D3DISSUE_END), D3D_OK);
    ASSERT_EQ(first->Issue(D3DISSUE_END), D3D_OK);
    // The second timestamp is taken at 2,500,000 + 16,666,667 = 19,166,667 ns. That is 19166.667
    // microseconds, and the fraction is dropped, which gives the 19166 expected below.
    m_clock.Advance(16666667);
    ASSERT_EQ(second->Issue(D3DISSUE_END), D3D_OK);
    m_clock.Advance(1000000000);  // time after the END does not show
    uint64_t value = 0;
    // No latency was set here, and after the reset in SetUp one present is enough to make the
    // answers ready.
    EXPECT_EQ(first->GetData(&value, sizeof(value), D3DGETDATA_FLUSH), S_FALSE);
    Present();
    ASSERT_EQ(frequency->GetData(&value, sizeof(value), 0), S_OK);
    // The frequency describes the unit of the answers, microseconds, and not the clock's own rate
    // of 10^9 ticks.
    EXPECT_EQ(value, 1000000u);
    ASSERT_EQ(first->GetData(&value, sizeof(value), 0), S_OK);
    EXPECT_EQ(value, 2500u);
    ASSERT_EQ(second->GetData(&value, sizeof(value), 0), S_OK);
    EXPECT_EQ(value, 19166u);
    // The buffer must be the full 8 bytes, so asking for 4 is refused even though the answer is
    // ready.
    EXPECT_EQ(first->GetData(&value, sizeof(DWORD), 0), D3DERR_INVALIDCALL);  // never half an answer

    // Far into the clock's range the conversion does not overflow.
    ZKKR::ZKManualClock late(3000000000ull);
    // The expected answer is 10^15 microseconds. Multiplying the 3 * 10^18 ticks by 10^6 before
    // dividing by the rate would give 3 * 10^24, far more than the roughly 1.8 * 10^19 that 64
    // bits hold.
    late.Advance(3000000000000000000ull);  // 10^9 seconds at 3 GHz
    ZKKR::SetClock(&late);
    ASSERT_EQ(first->Issue(D3DISSUE_END), D3D_OK);
    // The local clock must not stay set after the test ends. Switching back before the answer is
    // read also shows that the time was converted or kept at the END.
    ZKKR::SetClock(&m_clock);
    Present();
    ASSERT_EQ(first->GetData(&value, sizeof(value), 0), S_OK);
    EXPECT_EQ(value, 1000000000000000ull);
    for (IDirect3DQuery9* query : {frequency, first, second}) query->Release();
}

TEST_F(D3D9QueryFixture, OcclusionAnswersTheSetCountOrTheVerticesDrawnAfterItsLatency) {
    testing::SetOcclusionLatency(2);
    testing::SetOcclusionPixels(1234);
    IDirect3DQuery9* occlusion = Query(D3DQUERYTYPE_OCCLUSION);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_BEGIN), D3D_OK);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_END), D3D_OK);
    testing::SetOcclusionPixels(99);  // the count at the END holds
    DWORD pixels = 0;
    Present();
    // One present of the two has passed, so the answer is still pending, and the flush flag does
    // not hurry it.
    EXPECT_EQ(occlusion->GetData(&pixels, sizeof(pixels), D3DGETDATA_FLUSH), S_FALSE);
    Present();
    ASSERT_EQ(occlusion->GetData(&pixels, sizeof(pixels), 0), S_OK);
    EXPECT_EQ(pixels, 1234u);

    // Without a set count: the vertices drawn between BEGIN and END, and none for an END alone.
    testing::ClearOcclusionPixels();
    // A latency of 0 lets the answers below be read without a present in between.
    testing::SetOcclusionLatency(0);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    // All the vertices lie at the origin, so the triangles cover no area. The answer counts
    // vertices handed to the draw, not pixels, and does not need any.
    const float strip[4][3] = {};
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, strip, 12), D3D_OK);  // before BEGIN
    ASSERT_EQ(occlusion->Issue(D3DISSUE_BEGIN), D3D_OK);
    // A strip of 2 triangles uses 2 + 2 = 4 vertices. The lists before and after have 3 each, so
    // counting either of them would give 7, and both 10.
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, 12), D3D_OK);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_END), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, strip, 12), D3D_OK);  // after END
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(occlusion->GetData(&pixels, sizeof(pixels), 0), S_OK);
    EXPECT_EQ(pixels, 4u);
    // Without a new BEGIN the count is 0, so neither the previous answer of 4 nor the vertices
    // drawn since then leak into it.
    ASSERT_EQ(occlusion->Issue(D3DISSUE_END), D3D_OK);
    ASSERT_EQ(occlusion->GetData(&pixels, sizeof(pixels), 0), S_OK);
    EXPECT_EQ(pixels, 0u);

    const testing::QueryCounters counters = testing::GetQueryCounters();
    // One BEGIN comes from each half of the test, and the END without a BEGIN makes the third END.
    EXPECT_EQ(counters.begins, 2);
    EXPECT_EQ(counters.ends, 3);
    // The declaration is still set on the device here, so the device has to let go of it in
    // TearDown for the live count to reach 0.
    declaration->Release();
    occlusion->Release();
}

TEST_F(D3D9QueryFixture, IssueAndGetDataRefuseWhatTheQueryCannotDo) {
    IDirect3DQuery9* event = Query(D3DQUERYTYPE_EVENT);
    IDirect3DQuery9* occlusion = Query(D3DQUERYTYPE_OCCLUSION);
    EXPECT_EQ(event->Issue(D3DISSUE_BEGIN), D3DERR_INVALIDCALL);  // only occlusion has a begin
    // Issue takes exactly one of the two flags: neither none nor both at once will do.
    EXPECT_EQ(occlusion->Issue(0), D3DERR_INVALIDCALL);
    EXPECT_EQ(occlusion->Issue(D3DISSUE_BEGIN | D3DISSUE_END), D3DERR_INVALIDCALL);
    ASSERT_EQ(occlusion->Issue(D3DISSUE_END), D3D_OK);
    // The answer is made ready first, so the refusals below are about the arguments and not about
    // waiting.
    Present();
    DWORD pixels = 0;
    uint64_t wide = 0;
    EXPECT_EQ(occlusion->GetData(&wide, sizeof(wide), 0), D3DERR_INVALIDCALL);
    // Buffer and size go together: a buffer with size 0 is refused, and so is a null buffer with a
    // size. Null with size 0 is the plain question whether the answer is ready.
    EXPECT_EQ(occlusion->GetData(&pixels, 0, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(occlusion->GetData(nullptr, sizeof(pixels), 0), D3DERR_INVALIDCALL);
    // The same query still answers after the refused calls, so they did not disturb it.
    EXPECT_EQ(occlusion->GetData(&pixels, sizeof(pixels), 0), S_OK);
    event->Release();
    occlusion->Release();
}

TEST_F(D3D9QueryFixture, ALostDeviceAnswersLostAndLiveQueriesKeepResetFromSucceeding) {
    // With no latency the first query has its answer before the device is lost, and no present is
    // needed.
    testing::SetEventLatency(0);
    IDirect3DQuery9* event = Query(D3DQUERYTYPE_EVENT);
    ASSERT_EQ(event->Issue(D3DISSUE_END), D3D_OK);
    BOOL done = 0;
    ASSERT_EQ(event->GetData(&done, sizeof(done), 0), S_OK);

    IDirect3DQuery9* neverEnded = Query(D3DQUERYTYPE_EVENT);

    testing::LoseDevice();
    EXPECT_EQ(event->GetData(&done, sizeof(done), 0), D3DERR_DEVICELOST);  // even an answer that was ready
    EXPECT_EQ(event->GetData(nullptr, 0, D3DGETDATA_FLUSH), D3DERR_DEVICELOST);
    EXPECT_EQ(neverEnded->GetData(&done, sizeof(done), 0), D3DERR_DEVICELOST);  // and one never asked
    // This only permits a Reset. Until one succeeds the device stays lost, and the queries go on
    // reporting it.
    testing::AllowReset();
    EXPECT_EQ(event->GetData(&done, sizeof(done), 0), D3DERR_DEVICELOST);
    EXPECT_EQ(neverEnded->GetData(&done, sizeof(done), 0), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = Parameters();
    // Both queries are default-pool objects and still alive, so Reset is refused. Once both are
    // released, the same call succeeds.
    EXPECT_EQ(m_device->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(neverEnded->Release(), 0u);
    EXPECT_EQ(event->Release(), 0u);
    ASSERT_EQ(m_device->Reset(&p), D3D_OK);

    // A query that outlives its device answers nothing.
    IDirect3DQuery9* orphan = Query(D3DQUERYTYPE_EVENT);
    ASSERT_EQ(orphan->Issue(D3DISSUE_END), D3D_OK);
    // The count reaches 0 although the query is still alive, so a query does not keep its device
    // alive.
    EXPECT_EQ(m_device->Release(), 0u);
    // This tells TearDown that the device is already gone.
    m_device = nullptr;
    EXPECT_EQ(orphan->GetData(&done, sizeof(done), 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(orphan->Issue(D3DISSUE_END), D3DERR_INVALIDCALL);
    // The output starts as a value that is not null, so the failing call must have written the
    // null.
    IDirect3DDevice9* device = reinterpret_cast<IDirect3DDevice9*>(1);
    EXPECT_EQ(orphan->GetDevice(&device), D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
    // The query is still an object of its own after the device is gone. It has to be released, or
    // the live count in TearDown would not be 0.
    orphan->Release();
}

}  // namespace D3D9QueryTest
