// The client frame: the library's set-up, the client-level requests as they leave the client
// (read back field by field) and their results, the announcement lists, and log-out.
#include "Belko/common/src/Marn2/Marn2ClientImpl.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"
#include "Belko/common/src/Marn2/PlayerStatusSyncManagerStandIn.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"
#include "Belko/common/src/Protobuf/ProtobufGlue.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/CappedAllocator.h"
#include "Fixtures/WireWriter.h"
#include "Network/Loopback/LoopbackRequestServer.h"

namespace Marn2ClientImplTest {

using Marn2ClientLib::Marn2ClientImpl;
using Marn2Sv::RequestStatusEntityBase;
using NetworkTest::Bytes;

// One top-level field as it stands on the wire: number, wire type, and the value of a varint or
// the length of a length-delimited field.
struct WireField {
    zk_uint32 number;
    zk_uint32 type;
    zk_uint64 value;
};

// Reads a base-128 number, low seven bits first, and moves `at` past it. The bytes AC 02 give 0x2C
// + (2 << 7) = 44 + 256 = 300. The answer is false when the bytes run out, or ten of them pass,
// before one with a clear high bit; `at` has moved by then as well.
bool ReadVarint(const Bytes& bytes, size_t& at, zk_uint64& value) {
    value = 0;
    for (int shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
        const zk_uint8 byte = bytes[at++];
        value |= zk_uint64(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

// Only varints and length-delimited fields occur in these requests.
std::vector<WireField> Walk(const Bytes& bytes) {
    std::vector<WireField> fields;
    size_t at = 0;
    while (at < bytes.size()) {
        zk_uint64 tag = 0;
        zk_uint64 value = 0;
        // A second varint follows the tag for both wire types that occur here: the value itself
        // for type 0, the length for type 2. Truncated input ends the walk and keeps the fields
        // read so far, so callers compare the field count as well.
        if (!ReadVarint(bytes, at, tag) || !ReadVarint(bytes, at, value)) break;
        // The low three bits of a tag are the wire type and the rest is the field number: 0x12 is
        // field 2 of type 2.
        fields.push_back({zk_uint32(tag >> 3), zk_uint32(tag & 7), value});
        // Steps over the contents of a length-delimited field. A length that points past the end
        // merely ends the loop.
        if ((tag & 7) == 2) at += size_t(value);
    }
    return fields;
}

// Counts resets, which lets the log-out test see that one happens even when the log-out itself is
// refused.
struct RecordingSynchronizer : Marn2ClientLib::PlayerStatusSynchronizer {
    void Reset() override { ++resets; }
    int resets = 0;
};

// Refuses every block: the heap of a process that has run out.
class RefusingAllocator : public ZKKR::ZKForwardingAllocatorTo<ZKKR::ZKAllocator> {
public:
    RefusingAllocator() : ZKForwardingAllocatorTo(GetSystemHeapAllocator()) {}
    void* Allocate(zk_size_t) override { return nullptr; }
    void* AllocateAligned(zk_size_t, zk_size_t) override { return nullptr; }
};

// Tests call StartServing first, send with a fresh Holder() for each request, call Exchange, and
// then read the results through `holders`.
class Marn2ClientImplTest : public RPCSystemTest::RPCSystemFixture {
protected:
    // Drops the references while the base fixture, and the system in it, still exist. Entries can
    // be null, because a failed send leaves its holder empty.
    ~Marn2ClientImplTest() override {
        for (RequestStatusEntityBase*& holder : holders) ZKUT::DropRef(holder);
    }
    // Discards what the start-up wrote to the socket and to the log, so a test finds only its own
    // requests and lines there.
    void StartServing() {
        Start();
        Pump();
        socket->output.flushed.clear();
        Lines();
    }
    // The pump has to come first: it moves the queued requests to the socket's output, where the
    // server reads them. The answers are passed to the connection from within Serve, and tests
    // read the results without pumping again.
    void Exchange() {
        Pump(2);
        server.Serve(*socket);
    }
    // References handed out earlier stay valid because a deque does not move its elements on
    // push_back; a vector could. The index of a holder is the order of the Holder() calls.
    RequestStatusEntityBase*& Holder() {
        holders.push_back(nullptr);
        return holders.back();
    }
    static zk_uint64 Now() { return Marn2ClientLib::LocalTimeMilliseconds(); }

    // The connection is looked up for each packet, since none exists yet when this member is
    // initialised.
    NetworkTest::LoopbackRequestServer server{[this](const Bytes& packet) {
        system.GetGameConnection()->OnReceive(packet.data(), static_cast<zk_uint32>(packet.size()));
    }};
    std::deque<RequestStatusEntityBase*> holders;
};

TEST_F(Marn2ClientImplTest, RoundTripRequestsCarryTheLocalMillisecondStampAndTheirResultIsTheTimeToTheAnswer) {
    StartServing();
    // Read once for all six requests. The later comparisons hold only because the clock stands
    // still until AdvanceMilliseconds.
    const zk_uint64 sent = Now();
    // The local date-time's file time over 10,000.
    ZKUT::ZKDateTime local;
    local.SetCurrentLocalTime();
    // File time counts units of 100 nanoseconds, 10,000 to the millisecond.
    EXPECT_EQ(local.GetFileTime() / 10000, sent);

    struct Case {
        const char* name;
        zk_uint32 id;
        std::vector<WireField> fields;  // what the request carries after its stamp
    };
    // Each expected field is number, wire type, then value or length. An upload of 0 still sends
    // field 2 with length 0, while the throughput request leaves field 2 out when there is nothing
    // to upload.
    const Case cases[] = {
        {"ping", 909, {}},
        {"upload of 0", 910, {{2, 2, 0}}},
        {"upload of 5", 910, {{2, 2, 5}}},
        {"download of 300", 911, {{2, 0, 300}}},
        {"throughput without upload", 951, {{3, 0, 64}}},
        {"throughput of 3", 951, {{2, 2, 3}, {3, 0, 8}}},
    };
    // Scripts are kept by message id, so the two cases of 910 share one answer, as do those of
    // 951.
    for (const Case& c : cases) {
        WireWriter::Body answer;
        // The answer hands the request's stamp back in field 1.
        answer.VarintField(1, sent);
        if (c.id == 911 || c.id == 951) answer.BytesField(2, "data");
        server.scripts[c.id].body = answer.Bytes();
    }
    // The order of the sends must match `cases`: the same index is used for the case, the holder
    // and the request received.
    ASSERT_EQ(0, client->SendServerPing(&Holder()));
    ASSERT_EQ(0, client->MeasureUploadBandwidth(&Holder(), 0));
    ASSERT_EQ(0, client->MeasureUploadBandwidth(&Holder(), 5));
    ASSERT_EQ(0, client->MeasureDownloadBandwidth(&Holder(), 300));
    ASSERT_EQ(0, client->BenchmarkThroughput(&Holder(), 0, 64));
    ASSERT_EQ(0, client->BenchmarkThroughput(&Holder(), 3, 8));
    // Picks the getter that belongs to the request at this index; 1 and 2 are both uploads, 4 and
    // 5 both throughput.
    auto result = [this](size_t i, zk_int32* out) {
        switch (i) {
            case 0: return client->GetServerPingResult(holders[i], out);
            case 1:
            case 2: return client->GetUploadBandwidthResult(holders[i], out);
            case 3: return client->GetDownloadBandwidthResult(holders[i], out);
            default: return client->GetBenchmarkThroughputResult(holders[i], out);
        }
    };
    // Before the answers: -2 and nothing written.
    for (size_t i = 0; i < 6; ++i) {
        zk_int32 milliseconds = -77;
        EXPECT_EQ(Marn2ClientImpl::kNotFinished, result(i, &milliseconds)) << cases[i].name;
        EXPECT_EQ(-77, milliseconds);
    }
    EXPECT_TRUE(Has(Lines(), u"指定された非同期リクエストはまだ完了していません"));

    Exchange();
    ASSERT_EQ(6u, server.received.size());
    for (size_t i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(c.id, server.received[i].messageId) << c.name;
        const std::vector<WireField> fields = Walk(server.received[i].payload);
        // One more than the case lists, for the stamp in front. This has to be an ASSERT, because
        // the loop below indexes by the expected count.
        ASSERT_EQ(c.fields.size() + 1, fields.size()) << c.name;
        EXPECT_EQ(1u, fields[0].number);
        EXPECT_EQ(sent, fields[0].value) << c.name;
        for (size_t f = 0; f < c.fields.size(); ++f) {
            EXPECT_EQ(c.fields[f].number, fields[f + 1].number) << c.name;
            EXPECT_EQ(c.fields[f].type, fields[f + 1].type) << c.name;
            EXPECT_EQ(c.fields[f].value, fields[f + 1].value) << c.name;
        }
    }
    // The answers have already arrived when the clock moves, so the 25 expected below is the time
    // from the stamp up to the reading of the result.
    clock.AdvanceMilliseconds(25);
    for (size_t i = 0; i < 6; ++i) {
        zk_int32 milliseconds = -77;
        EXPECT_EQ(0, result(i, &milliseconds)) << cases[i].name;
        EXPECT_EQ(25, milliseconds) << cases[i].name;
    }
    // A result read with the wrong getter is another request's.
    zk_int32 milliseconds = -77;
    // Holder 1 is a finished upload, so the 1 comes from the mismatch and not from a request still
    // under way, which would give -2.
    EXPECT_EQ(1, client->GetServerPingResult(holders[1], &milliseconds));
    EXPECT_EQ(-77, milliseconds);
}

TEST_F(Marn2ClientImplTest, AnnouncementListsResizeToTheirCountsAndAnAbsentDateIsTheZeroDateTime) {
    StartServing();
    auto announcement = [](const char* first, const char* second, bool dated) {
        WireWriter::Body data;
        data.VarintField(1, 1).VarintField(2, 2).VarintField(3, 3).BytesField(4, first).BytesField(5, second);
        if (dated) {
            WireWriter::Body date;
            const std::uint64_t values[] = {2026, 4, 1, 12, 0, 5, 0};
            // Fields 1 to 7 take the values in order: the year 2026 goes into field 1, and the 5
            // in field 6 comes back as the second.
            for (std::uint32_t field = 1; field <= 7; ++field) date.VarintField(field, values[field - 1]);
            data.MessageField(6, date);
        }
        return data;
    };
    // Field 1 is the second list; the first list (field 2) is present and empty.
    server.scripts[1004].body =
        WireWriter::Body()
            .MessageField(1, WireWriter::Body()
                                 .MessageField(1, announcement("undated", "text", false))
                                 .MessageField(1, announcement("dated", "more", true)))
            .MessageField(2, WireWriter::Body())
            .Bytes();
    ASSERT_EQ(0, client->GetAnnounceMessageList(&Holder(), 6));
    Exchange();
    ASSERT_EQ(1u, server.received.size());
    const std::vector<WireField> fields = Walk(server.received[0].payload);
    ASSERT_EQ(1u, fields.size());
    EXPECT_EQ(6u, fields[0].value);

    Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> first;
    // Starts with one element so that the emptying by the getter can be seen.
    first.resize(1);
    Marn2ClientLib::Marn2Vector<Marn2ClientLib::AnnounceMessage> second;
    // A fresh element's date lies in the year 2000. The file time of 0 expected for the undated
    // entry therefore has to be written by the getter; it is no leftover default.
    EXPECT_EQ(2000, first[0].date.GetYear());
    ASSERT_EQ(0, client->GetAnnounceMessageListResult(holders[0], &first, &second));
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(2u, second.size());
    EXPECT_EQ("undated", std::string(second[0].first_text.begin(), second[0].first_text.end()));
    EXPECT_EQ("text", std::string(second[0].second_text.begin(), second[0].second_text.end()));
    EXPECT_EQ(0u, second[0].date.GetFileTime());
    EXPECT_TRUE(second[1].date.IsUniversal());
    EXPECT_EQ(2026, second[1].date.GetYear());
    EXPECT_EQ(5, second[1].date.GetSecond());
    // The strings inside the elements draw on the context allocator too, not just the list.
    EXPECT_EQ(Marn2ClientLib::GetContextAllocator(), second[1].first_text.GetAllocator());
}

TEST_F(Marn2ClientImplTest, AGuardedResizeThatFailsReturnsOneWithItsTextAndTheClientCarriesOn) {
    StartServing();
    ZKTest::CappedAllocator capped;
    Marn2ClientLib::SetContextAllocator(&capped);
    // One byte more than the allocator's cap.
    const zk_uint32 tooBig = ZKTest::CappedAllocator::kCap + 1;
    EXPECT_EQ(1, client->MeasureUploadBandwidth(&Holder(), tooBig));
    EXPECT_TRUE(Has(Lines(), u"上り帯域調査用データ作成用バッファを確保できませんでした"));
    EXPECT_EQ(1, client->BenchmarkThroughput(&Holder(), tooBig, 1));
    EXPECT_TRUE(Has(Lines(), u"スループット計測用データ作成用バッファを確保できませんでした"));
    // A guard left active after the failure would also cover later, unrelated allocations.
    EXPECT_FALSE(Marn2ClientLib::AllocationGuard::IsActive());
    EXPECT_EQ(0, client->MeasureUploadBandwidth(&Holder(), 16));
    // `capped` is local to this test, so it must not stay installed after the end.
    Marn2ClientLib::SetContextAllocator(GetSystemHeapAllocator());
    Exchange();
    // Of three sends only the one of 16 bytes arrives; the two that failed queued nothing.
    EXPECT_EQ(1u, server.received.size());
}

TEST_F(Marn2ClientImplTest, SendsWithoutTheGameServerFailAndThreeOfThemSaySo) {
    // Built by hand without StartServing, so there is no game server connection to send on.
    client = RPCSystemTest::NewOnMain<Marn2ClientImpl>(&system);
    ASSERT_TRUE(client->Initialize());
    Lines();
    EXPECT_EQ(1, client->SendServerPing(&Holder()));
    EXPECT_TRUE(Has(Lines(), u"サーバーPingリクエストの送信に失敗しました"));
    EXPECT_EQ(1, client->MeasureUploadBandwidth(&Holder(), 4));
    EXPECT_EQ(1, client->MeasureDownloadBandwidth(&Holder(), 4));
    EXPECT_EQ(1, client->BenchmarkThroughput(&Holder(), 4, 4));
    EXPECT_TRUE(Has(Lines(), u"スループット計測リクエストの送信に失敗しました"));
    EXPECT_EQ(1, client->GetAnnounceMessageList(&Holder(), 1));
    EXPECT_TRUE(Has(Lines(), u"運営からの告知メッセージリストの取得リクエストの送信に失敗しました"));
    for (RequestStatusEntityBase* holder : holders) EXPECT_EQ(nullptr, holder);
}

TEST_F(Marn2ClientImplTest, LogoutOutsideAConnectionSucceedsButNotWhileTheLoginIsUnderWay) {
    RecordingSynchronizer synchronizer;
    client = RPCSystemTest::NewOnMain<Marn2ClientImpl>(&system);
    client->SetPlayerStatusSynchronizer(&synchronizer);
    ASSERT_TRUE(client->Initialize());
    // With no connection there is nothing to leave, yet the synchroniser is still reset.
    EXPECT_TRUE(client->Logout());
    EXPECT_EQ(1, synchronizer.resets);

    const zk_uint8 key[16] = {};
    ASSERT_TRUE(system.ConnectGameServer(key, 0x7F000001u, 4000, 1, 2));
    socket = factory.made.back();
    // Completes the connection. The system is now connected but not logged in, the one state in
    // which log-out is refused here.
    socket->Raise(0, 0, 0x7F000001u, 4000);
    ASSERT_TRUE(system.IsConnectedToGameServer());
    Lines();
    EXPECT_FALSE(client->Logout());
    EXPECT_TRUE(Has(Lines(ZKLG::ZKLogLevel::ERROR), u"現在ログアウトできる状態にありません"));
    // The reset takes place even though the log-out was refused, and the connection stays up.
    EXPECT_EQ(2, synchronizer.resets);
    EXPECT_TRUE(system.IsConnectedToGameServer());

    // Puts the system into the logged-in state directly, with 41 as the player id, without running
    // a login exchange.
    system.SetLoggedIn(41);
    EXPECT_TRUE(client->IsLoggedIn());
    EXPECT_EQ(41u, client->GetPlayerId());
    EXPECT_TRUE(client->Logout());
    EXPECT_EQ(3, synchronizer.resets);
    EXPECT_FALSE(client->IsLoggedIn());
    EXPECT_EQ(0u, client->GetPlayerId());
}

// ---- Set-up ------------------------------------------------------------------------------------

class ClientLibrarySetUpTest : public NetworkTest::NetworkFixture {
protected:
    // The library's state is shared by the whole process, so it is cleared even when a test stops
    // at a failed ASSERT. Bodies may have finalised already, which means a second finalisation
    // must do no harm.
    ~ClientLibrarySetUpTest() override {
        Marn2ClientLib::FinalizeClientLibrary();
        Marn2ClientLib::SetMainAllocator(GetSystemHeapAllocator());
    }
};

TEST_F(ClientLibrarySetUpTest, AFailingEncryptionServiceLeavesTheLibraryUnsetAndASecondCallSetsItUp) {
    // An earlier test may have left the library set up, and a set-up on top of that would do
    // nothing.
    Marn2ClientLib::FinalizeClientLibrary();
    ASSERT_FALSE(Marn2ClientLib::IsClientLibraryInitialized());
    RefusingAllocator refusing;
    Marn2ClientLib::SetMainAllocator(&refusing);
    EXPECT_FALSE(Marn2ClientLib::InitializeClientLibrary(true));
    // Kept in a variable because reading the lines takes them out of the log, and two texts are
    // looked for.
    const std::vector<std::u16string> lines = Lines(ZKLG::ZKLogLevel::ERROR);
    EXPECT_TRUE(Has(lines, u"暗号化サービスの初期化に失敗しました"));
    EXPECT_TRUE(Has(lines, u"OpenSSL用同期オブジェクトの生成に失敗しました"));
    EXPECT_FALSE(Marn2ClientLib::IsClientLibraryInitialized());
    EXPECT_EQ(nullptr, Marn2ClientLib::CreateClient());

    // The failed attempt must leave nothing behind that blocks this retry with a working heap.
    Marn2ClientLib::SetMainAllocator(GetSystemHeapAllocator());
    EXPECT_TRUE(Marn2ClientLib::InitializeClientLibrary(true));
    EXPECT_TRUE(Marn2ClientLib::IsClientLibraryInitialized());
    EXPECT_TRUE(Belko::Security::IsSecurityInitialized());
    // A second set-up does nothing.
    EXPECT_TRUE(Marn2ClientLib::InitializeClientLibrary(false));

    Marn2ClientImpl* client = Marn2ClientLib::CreateClient();
    ASSERT_NE(nullptr, client);
    // Its own remote-call thread starts, and the destruction finalises and stops it.
    ASSERT_TRUE(client->Initialize());
    ASSERT_NE(nullptr, static_cast<Marn2Sv::RPCSystemImpl*>(client->GetRequestManager().GetRPCSystem())->GetThread());
    EXPECT_FALSE(client->IsLoggedIn());
    Marn2ClientLib::DestroyClient(client);
    // Destroying a null client has to be accepted.
    Marn2ClientLib::DestroyClient(nullptr);

    Marn2ClientLib::FinalizeClientLibrary();
    EXPECT_FALSE(Marn2ClientLib::IsClientLibraryInitialized());
    EXPECT_FALSE(Belko::Security::IsSecurityInitialized());
}

TEST_F(ClientLibrarySetUpTest, AllocatorsAreTheGamesUntilTheLibraryIsFinalised) {
    ZKTest::CappedAllocator main;
    ZKTest::CappedAllocator messages;
    ZKTest::CappedAllocator context;
    Marn2ClientLib::SetMainAllocator(&main);
    Marn2ClientLib::SetMessageAllocator(&messages);
    Marn2ClientLib::SetContextAllocator(&context);
    ASSERT_TRUE(Marn2ClientLib::InitializeClientLibrary(false));
    EXPECT_EQ(&main, Marn2ClientLib::GetMainAllocator());
    // Protobuf has no setter of its own here; it follows the main allocator.
    EXPECT_EQ(&main, GetProtobufAllocator());
    EXPECT_EQ(&messages, Marn2ClientLib::GetMessageAllocator());
    EXPECT_EQ(&context, Marn2ClientLib::GetContextAllocator());
    // A vector built without an allocator takes the context allocator current at that moment.
    EXPECT_EQ(&context, Marn2ClientLib::Marn2Vector<int>().get_allocator().GetHeap());
    // Has to run before the three local allocators go out of scope; it puts the system heap back
    // in their place.
    Marn2ClientLib::FinalizeClientLibrary();
    EXPECT_EQ(GetSystemHeapAllocator(), Marn2ClientLib::GetMainAllocator());
    EXPECT_EQ(GetSystemHeapAllocator(), Marn2ClientLib::GetContextAllocator());
    EXPECT_FALSE(Marn2ClientLib::IsClientLibraryInitialized());
}

}  // namespace Marn2ClientImplTest
