// The login, service-status, server-text, log-upload and measurement messages of the feature
// schema: their wire forms and what each refuses.
#include "Belko/common/src/Marn2/Marn2RequestMessage.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Belko/common/src/Marn2/Marn2MessageTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Fixtures/WireWriter.h"

namespace Marn2LoginMessagesTest {

using namespace Marn2RequestMessage;
using namespace Marn2MessageTestSupport;

// Builds messages on the system heap and checks them in two directions: setters followed by
// Serialize are compared with hand-written bytes, and bodies made with WireWriter go through Parse
// and are read back by accessor. A refusal shows as IsInitialized or Parse returning false because
// a required field is absent, however well formed the rest is. The tests build their own messages
// and share only this id and Concat, which splices the id between literal bytes. The id has 16
// characters, hence the length byte 0x10 after its key in the expected forms.
const char kUserId[] = "0110000100abcdef";

// Grows its own copy of the first part, so a braced list can be passed for it. The middle part
// arrives as a std::string, which leaves out the terminating zero of kUserId.
Bytes Concat(Bytes a, const std::string& b, const Bytes& c) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

TEST(LoginMessages, RequestsWriteTheirFieldsInOrderAndLeaveTheUnsetOnesOut) {
    GetServiceStatus status(Heap());
    status.set_language(5);
    status.set_user_id(kUserId);
    EXPECT_FALSE(status.IsInitialized());
    status.set_app_version(2);
    EXPECT_TRUE(status.IsInitialized());
    // A key is the field number times 8 plus the wire type: 0x08 is field 1 as a varint, 0x12
    // field 2 with a length, 0x20 field 4 as a varint. Field 3 was not set, so nothing stands for
    // it.
    EXPECT_EQ(Serialize(status), Concat({0x08, 0x05, 0x12, 0x10}, kUserId, {0x20, 0x02}));

    RequestQueryLoginServerInfo query(Heap());
    query.set_user_id(kUserId);
    query.set_app_version(0x1234);
    // 0x1234 takes two varint bytes, low seven bits first: 0x34 with the continuation bit is 0xB4,
    // and 0x1234 >> 7 is 0x24.
    EXPECT_EQ(Serialize(query), Concat({0x0A, 0x10}, kUserId, {0x18, 0xB4, 0x24}));

    RequestHandshake handshake(Heap());
    const Bytes key = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // The key starts with a zero byte, so it is passed with its length; read as a C string it
    // would end at once.
    handshake.set_client_key(key.data(), key.size());
    Bytes expected = {0x0A, 0x10};
    expected.insert(expected.end(), key.begin(), key.end());
    EXPECT_EQ(Serialize(handshake), expected);

    RequestWaitForUserLogin wait(Heap());
    wait.set_user_id(kUserId);
    wait.set_value_2(1);
    wait.set_value_3(false);
    wait.set_language(4);
    EXPECT_TRUE(wait.IsInitialized());
    wait.set_value_5(7);
    // value_3 is false yet written as 0x18 0x00: being set decides what goes out, not the value.
    // value_5 is optional, as the message was complete before it.
    EXPECT_EQ(Serialize(wait), Concat({0x0A, 0x10}, kUserId, {0x10, 0x01, 0x18, 0x00, 0x20, 0x04, 0x28, 0x07}));
}

TEST(LoginMessages, AnswersKeepWideValuesAndMissingOptionalFields) {
    // A port above 65535 arrives whole; the caller keeps its low 16 bits. No address reads as 0.
    RequestQueryLoginServerInfoResponse info(Heap());
    ASSERT_TRUE(Parse(info, WireWriter::Body().VarintField(1, 0x12345).Bytes()));
    EXPECT_EQ(info.port(), 0x12345u);
    EXPECT_EQ(static_cast<zk_uint16>(info.port()), 0x2345);
    EXPECT_FALSE(info.has_address());
    EXPECT_EQ(info.address(), 0u);
    ASSERT_TRUE(Parse(info, WireWriter::Body().VarintField(1, 9000).VarintField(2, 0x7F000002).VarintField(3, 4).Bytes()));
    EXPECT_EQ(info.address(), 0x7F000002u);
    // The same object held a port after the previous parse. Parsing clears it first, so the old
    // port cannot stand in for the missing one.
    EXPECT_FALSE(Parse(info, WireWriter::Body().VarintField(2, 0x7F000002).Bytes()));

    // The handshake's answer has no fields: whatever its body holds is skipped.
    RequestHandshakeResponse handshake(Heap());
    EXPECT_TRUE(Parse(handshake, WireWriter::Body().VarintField(1, 3).BytesField(2, "x").Bytes()));

    RequestWaitForUserLoginResponse wait(Heap());
    ASSERT_TRUE(Parse(wait, WireWriter::Body().BytesField(1, "ffff000000000000").VarintField(2, 77).Bytes()));
    EXPECT_EQ(Text(wait.user_id()), "ffff000000000000");
    EXPECT_EQ(wait.player_id(), 77u);
    EXPECT_FALSE(Parse(wait, WireWriter::Body().VarintField(2, 77).Bytes()));

    // The log switch and its level are separate optional fields: one may come without the other.
    GetServiceStatusResponse status(Heap());
    ASSERT_TRUE(Parse(status, WireWriter::Body().VarintField(1, 1).BytesField(2, "m").VarintField(3, 1).Bytes()));
    EXPECT_TRUE(status.has_log_enabled());
    EXPECT_FALSE(status.has_log_level());
    // An empty field 2 meets the requirement; leaving it out, as in the last check, does not. A
    // varint carries an int32 of -1 as 64 set bits, of which the low 32 are kept.
    ASSERT_TRUE(Parse(status, WireWriter::Body().VarintField(1, 2).BytesField(2, "").VarintField(4, 0xFFFFFFFFFFFFFFFFull).Bytes()));
    EXPECT_EQ(status.log_level(), -1);
    EXPECT_FALSE(Parse(status, WireWriter::Body().VarintField(1, 2).Bytes()));
}

TEST(LoginMessages, TheConnectionSettingsNeedAllTenFieldsWhenTheyCome) {
    WireWriter::Body settings;
    for (std::uint32_t field = 1; field <= 10; ++field) settings.VarintField(field, field * 100);
    WireWriter::Body head;
    head.VarintField(1, 1).VarintField(2, 2).VarintField(3, 3);
    GetConnectGameServerPortIdResponse response(Heap());
    EXPECT_TRUE(Parse(response, head.Bytes()));
    ASSERT_TRUE(Parse(response, WireWriter::Body(head).MessageField(4, settings).Bytes()));
    EXPECT_EQ(response.socket_option_setting().heartbeat_retry_count(), 1000u);

    WireWriter::Body nine;
    for (std::uint32_t field = 1; field <= 9; ++field) nine.VarintField(field, 1);
    // The settings are optional as a whole, but once present they are checked too: one missing
    // inner field fails the outer parse.
    EXPECT_FALSE(Parse(response, WireWriter::Body(head).MessageField(4, nine).Bytes()));
}

TEST(ServerMessages, TheTextPushReadsAsAPushAndNeedsItsDate) {
    WireWriter::Body date;
    for (std::uint32_t field = 1; field <= 7; ++field) date.VarintField(field, field == 2 ? 13 : 1);
    WireWriter::Body text;
    text.VarintField(1, 905).BytesField(2, "hello").MessageField(3, date).VarintField(4, 2).VarintField(5, 9);
    ManagementTextMessage message(Heap());
    ASSERT_TRUE(Parse(message, text.Bytes()));
    EXPECT_EQ(message.time().month(), 13u);  // an impossible month is the caller's to refuse
    EXPECT_EQ(message.value_5(), 9u);
    PushRequestHeader header(Heap());
    // The partial parse does not insist on required fields and skips those the header does not
    // know, so the request id can be read from the body of a longer message.
    ASSERT_TRUE(header.ParsePartialFromArray(text.Bytes().data(), int(text.Bytes().size())));
    EXPECT_EQ(header.request_id(), 905u);

    WireWriter::Body undated;
    undated.VarintField(1, 905).BytesField(2, "hello").VarintField(4, 2).VarintField(5, 9);
    EXPECT_FALSE(Parse(message, undated.Bytes()));
}

TEST(ServerMessages, TheLogSwitchNeedsItsLevelAndALineIsLevelThenText) {
    JTLogUploadRequest upload(Heap());
    ASSERT_TRUE(Parse(upload, WireWriter::Body().VarintField(1, 0).VarintField(2, 3).Bytes()));
    EXPECT_FALSE(upload.log_enabled());
    EXPECT_EQ(upload.log_level(), 3);
    EXPECT_FALSE(Parse(upload, WireWriter::Body().VarintField(1, 1).Bytes()));

    JTLoggingMessage line(Heap());
    line.set_log_level(2);
    line.set_text("ab");
    EXPECT_EQ(Serialize(line), (Bytes{0x08, 0x02, 0x12, 0x02, 'a', 'b'}));
}

TEST(ServerMessages, MeasurementsCarryTheStampAndAnyAmountOfData) {
    ServerPing ping(Heap());
    ping.set_time(0x0102);
    EXPECT_EQ(Serialize(ping), (Bytes{0x08, 0x82, 0x02}));

    RequestMeasureUploadBandwidth upload(Heap());
    upload.set_time(1);
    EXPECT_FALSE(upload.IsInitialized());
    upload.set_data("\x01\x02\x03", 3);
    EXPECT_EQ(Serialize(upload), (Bytes{0x08, 0x01, 0x12, 0x03, 1, 2, 3}));

    RequestMeasureDownloadBandwidth download(Heap());
    download.set_time(1);
    download.set_data_size(64);
    EXPECT_EQ(Serialize(download), (Bytes{0x08, 0x01, 0x10, 0x40}));

    // Shorter or longer than asked: the answer is taken as it comes.
    RequestMeasureDownloadBandwidthResponse answer(Heap());
    ASSERT_TRUE(Parse(answer, WireWriter::Body().VarintField(1, 1).BytesField(2, std::string(3, 'x')).Bytes()));
    EXPECT_EQ(answer.data().size(), 3u);
    RequestMeasureUploadBandwidthResponse uploaded(Heap());
    // An empty body is valid wire data; the refusal comes from the required field it lacks.
    EXPECT_FALSE(Parse(uploaded, Bytes{}));
}

}  // namespace Marn2LoginMessagesTest
