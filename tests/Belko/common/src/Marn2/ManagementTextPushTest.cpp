// The server's text push and the measurement answers as the client interface reads them.
#include "Belko/common/src/Marn2/ManagementTextPush.h"
#include "Belko/common/src/Marn2/RequestManagerStandIn.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/WireWriter.h"
#include "Network/Loopback/NetworkTestSupport.h"

namespace ManagementTextPushTest {

using namespace Marn2ClientLib;
// Feeds hand-built wire bytes to the text-push reader, the measurement reader and the request
// manager, and checks what each hands on. Push builds the message body and Receiver records every
// call it gets. The first two tests call the readers directly; the last sends the bodies through
// the game connection, takes them from the fixture's recorder and passes them to the manager's
// DispatchPush. The log lines count as results too, because some outcomes show nowhere else.
typedef std::vector<zk_uint8> Bytes;

// The four vectors grow together, one entry per call, so the same index in each belongs to the
// same delivery. An unchanged size shows that no call was made.
struct Receiver : ManagementTextMessageReceiver {
    void OnManagementTextMessage(const char* text, const ZKUT::ZKDateTime& dateTime, zk_uint32 language,
                                 zk_uint32 value5) override {
        // The text is copied into a std::string, so it can still be checked after the message it
        // came from is gone.
        texts.push_back(text);
        dates.push_back(dateTime);
        languages.push_back(language);
        values.push_back(value5);
    }
    std::vector<std::string> texts;
    std::vector<ZKUT::ZKDateTime> dates;
    std::vector<zk_uint32> languages;
    std::vector<zk_uint32> values;
};

// Date field n takes values[n - 1]: the year 2026 in field 1, the month in field 2, up to 7 in
// field 7. The month is not checked here, so 13 gives a well-formed message with an impossible
// date. With dated false, field 3 is left out altogether, which is a different case from a bad
// date.
Bytes Push(std::uint32_t month, bool dated = true) {
    const std::uint64_t values[] = {2026, month, 31, 23, 59, 58, 7};
    WireWriter::Body date;
    for (std::uint32_t field = 1; field <= 7; ++field) date.VarintField(field, values[field - 1]);
    WireWriter::Body push;
    push.VarintField(1, 905).BytesField(2, "maintenance at noon");
    if (dated) push.MessageField(3, date);
    push.VarintField(4, 2).VarintField(5, 9);
    return push.Bytes();
}

class ManagementTextPushTest : public NetworkTest::NetworkFixture {};

TEST_F(ManagementTextPushTest, TheReceiverGetsTextDateLanguageAndNumberAndAnImpossibleDateIsZero) {
    Receiver receiver;
    const Bytes good = Push(12);
    ASSERT_EQ(ManagementTextPushResult::Delivered,
              ReadManagementTextPush(good.data(), int(good.size()), GetSystemHeapAllocator(), &receiver));
    ASSERT_EQ(1u, receiver.texts.size());
    EXPECT_EQ("maintenance at noon", receiver.texts[0]);
    EXPECT_EQ(2026, receiver.dates[0].GetYear());
    EXPECT_EQ(12, receiver.dates[0].GetMonth());
    EXPECT_EQ(58, receiver.dates[0].GetSecond());
    EXPECT_EQ(2u, receiver.languages[0]);
    EXPECT_EQ(9u, receiver.values[0]);
    EXPECT_TRUE(Has(Lines(), u"サーバーからメッセージが到着しました : maintenance at noon (2026-12-31 23:59:58)"));

    // Month 13 does not cost the receiver its message. The push is still delivered, and only the
    // date falls back to zero, both in the record and in the logged line.
    const Bytes month13 = Push(13);
    ASSERT_EQ(ManagementTextPushResult::Delivered,
              ReadManagementTextPush(month13.data(), int(month13.size()), GetSystemHeapAllocator(), &receiver));
    EXPECT_EQ(0u, receiver.dates[1].GetFileTime());
    EXPECT_EQ(0, receiver.dates[1].GetYear());
    EXPECT_TRUE(Has(Lines(), u"(0000-00-00 00:00:00)"));

    // The same bytes that were delivered above now give NoReceiver, so the result depends on the
    // null receiver alone.
    EXPECT_EQ(ManagementTextPushResult::NoReceiver,
              ReadManagementTextPush(good.data(), int(good.size()), GetSystemHeapAllocator(), nullptr));
    // A missing date makes the whole push unparsable, unlike an impossible one. The receiver is
    // not called, so the count stays at the two earlier deliveries.
    const Bytes undated = Push(12, false);
    EXPECT_EQ(ManagementTextPushResult::Unparsable,
              ReadManagementTextPush(undated.data(), int(undated.size()), GetSystemHeapAllocator(), &receiver));
    EXPECT_TRUE(Has(Lines(), u"テキストメッセージが到着しましたがパースに失敗しました"));
    EXPECT_EQ(2u, receiver.texts.size());
}

TEST_F(ManagementTextPushTest, AMeasurementIsNowMinusTheReturnedStampWhateverWasSent) {
    struct Case {
        zk_uint32 messageId;
        Bytes body;
        bool read;
        zk_int32 elapsed;
    };
    // The fixed current time is 10000, so a stamp of 9000 gives 1000 and one of 10500 gives -500;
    // the result is signed. Id 911 is read only with field 2 present, an empty body fails, and 951
    // fails although its body would do for 909.
    const Case cases[] = {
        {909, WireWriter::Body().VarintField(1, 9000).Bytes(), true, 1000},
        {909, WireWriter::Body().VarintField(1, 10500).Bytes(), true, -500},  // not our stamp: taken anyway
        {910, WireWriter::Body().VarintField(1, 9990).Bytes(), true, 10},
        {911, WireWriter::Body().VarintField(1, 9999).BytesField(2, "short").Bytes(), true, 1},
        {911, WireWriter::Body().VarintField(1, 9999).Bytes(), false, 0},
        {909, Bytes(), false, 0},
        {951, WireWriter::Body().VarintField(1, 9000).Bytes(), false, 0},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so a value from the case before cannot pass for the zero
        // expected of a failed read.
        zk_int32 elapsed = 0;
        EXPECT_EQ(c.read, ReadMeasurementAnswer(c.messageId, c.body.data(), int(c.body.size()), 10000,
                                                GetSystemHeapAllocator(), elapsed))
            << c.messageId;
        EXPECT_EQ(c.elapsed, elapsed) << c.messageId;
    }
    EXPECT_GT(LocalTimeMilliseconds(), 0u);
}

}  // namespace ManagementTextPushTest

namespace ManagementTextPushTest {

class PushDispatchTest : public RPCSystemTest::RPCSystemFixture {};

// The server's pushes arrive under message id 800 on the game connection.
TEST_F(PushDispatchTest, TheTextPushReachesTheReceiverAndOtherIdsTheirHandlers) {
    Start();
    Marn2ClientLib::RequestManager manager;
    Receiver receiver;
    manager.SetTextMessageReceiver(&receiver);
    std::vector<zk_uint32> others;
    ASSERT_TRUE(manager.RegisterPushHandler(923, [&](zk_uint32 id, const zk_uint8*, zk_uint32) { others.push_back(id); }));
    // The start-up registered its recorder under 800; the manager takes what it recorded.
    Deliver(800, RPCSystemTest::IdBytes(0), Push(12));
    // The body holds nothing but field 1, which is enough: the manager picks the handler by that
    // number.
    Deliver(800, RPCSystemTest::IdBytes(0), WireWriter::Body().VarintField(1, 923).Bytes());
    Deliver(800, RPCSystemTest::IdBytes(0), WireWriter::Body().VarintField(1, 999).Bytes());
    // A lone 0xFF is a varint byte that announces another byte, and none follows, so the body
    // cannot be parsed.
    Deliver(800, RPCSystemTest::IdBytes(0), Bytes{0xFF});
    // Drops the lines written so far, so that the checks below see only what the dispatch logs.
    Lines();
    for (const Bytes& body : pushes) manager.DispatchPush(body.data(), zk_uint32(body.size()));
    ASSERT_EQ(1u, receiver.texts.size());
    EXPECT_EQ("maintenance at noon", receiver.texts[0]);
    EXPECT_EQ(std::vector<zk_uint32>{923}, others);
    const std::vector<std::u16string> lines = Lines();
    EXPECT_TRUE(Has(lines, u"サーバーから知らないプッシュメッセージが送られてきました. req_id=999"));
    EXPECT_TRUE(Has(lines, u"サーバーからのプッシュメッセージのパースに失敗しました"));
}

}  // namespace ManagementTextPushTest
