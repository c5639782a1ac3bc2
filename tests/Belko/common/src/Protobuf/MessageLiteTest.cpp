#include "Belko/common/src/Protobuf/MessageLite.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "Belko/common/src/Protobuf/TestMessages.h"

namespace MessageLiteTest {

using ProtobufTestMessages::Empty;
using ProtobufTestMessages::Every;
using google_custom_ns::protobuf::MessageLite;
typedef std::vector<zk_uint8> Bytes;

// Appends a varint length.
void AppendLength(Bytes& b, size_t n) {
    while (n >= 0x80) {
        b.push_back(static_cast<zk_uint8>(n | 0x80));
        n >>= 7;
    }
    b.push_back(static_cast<zk_uint8>(n));
}

bool Parse(Every& m, const Bytes& b) {
    return m.ParseFromArray(b.data(), int(b.size()));
}

TEST(MessageLite, FieldlessMessageIsZeroBytesAndParsesFromNothing) {
    Empty e;
    EXPECT_EQ(e.ByteSize(), 0);
    EXPECT_TRUE(e.ParseFromArray(nullptr, 0));
    EXPECT_TRUE(e.SerializeToArray(nullptr, 0));
}

TEST(MessageLite, NegativeInt32TakesTenBytesAndEveryKindRoundTrips) {
    Every m;
    m.i32 = -5;
    m.has = 1;
    Bytes b = m.Serialize();
    EXPECT_EQ(b.size(), 11u);
    Every back;
    ASSERT_TRUE(Parse(back, b));
    EXPECT_EQ(back.i32, -5);

    m.u32 = 0xFFFFFFFFu;
    m.u64 = 0xFFFFFFFFFFFFFFFFull;
    m.flag = true;
    m.f32 = 1.5f;
    m.text = "text";
    m.blob = std::string("a\0b", 3);
    m.child.reset(new Every());
    m.child->has = 1;
    m.child->i32 = 7;
    m.numbers = {1, 300, 70000};
    m.group.reset(new Every());
    m.group->has = 1 | 32;
    m.group->text = "in group";
    m.has = 0x1FF;
    b = m.Serialize();
    ASSERT_TRUE(Parse(back, b));
    EXPECT_EQ(back.Serialize(), b);
    EXPECT_EQ(back.blob.size(), 3u);
    EXPECT_EQ(back.group->text, "in group");
    Bytes short_(b.begin(), b.end() - 1);
    EXPECT_FALSE(Parse(back, short_));
    Bytes small(b.size() - 1);
    EXPECT_FALSE(m.SerializeToArray(small.data(), int(small.size())));
}

TEST(MessageLite, UnknownFieldsAndForeignWireTypesAreSkippedAndNotWrittenAgain) {
    // field 1 = 3; field 20 varint; field 21 fixed64; field 22 bytes; field 23 group holding a
    // varint; field 24 fixed32; field 2 with the length-delimited wire type.
    const Bytes b = {0x08, 3, 0xA0, 0x01, 0x7F, 0xA9, 0x01, 1, 2, 3, 4, 5, 6, 7, 8, 0xB2, 0x01, 2, 9, 9,
                     0xBB, 0x01, 0x08, 1, 0xBC, 0x01, 0xC5, 0x01, 1, 2, 3, 4, 0x12, 1, 0x55};
    Every m;
    ASSERT_TRUE(Parse(m, b));
    EXPECT_EQ(m.i32, 3);
    EXPECT_EQ(m.has, 1u);
    EXPECT_EQ(m.Serialize(), (Bytes{0x08, 3}));
}

TEST(MessageLite, ZeroOrEndGroupTagMidBodyAndMissingRequiredFail) {
    Every m;
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x00, 0x10, 2}));
    EXPECT_TRUE(m.ParsePartialFromArray(Bytes{0x08, 1}.data(), 2));
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x54, 0x10, 2}));  // end of group 10 at the top level
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x1C}));           // end of a group never started (field 3)
    const Bytes missing = {0x10, 2};
    EXPECT_FALSE(Parse(m, missing));
    EXPECT_TRUE(m.ParsePartialFromArray(missing.data(), int(missing.size())));
    EXPECT_EQ(m.u32, 2u);
    // A sub-message lacking its required field fails the whole parse.
    EXPECT_FALSE(Parse(m, {0x08, 1, 0x42, 2, 0x10, 1}));
}

TEST(MessageLite, PackedRepeatedUint32IsAccepted) {
    Every m;
    ASSERT_TRUE(Parse(m, {0x08, 0, 0x48, 5, 0x4A, 4, 1, 0xAC, 0x02, 3}));
    EXPECT_EQ(m.numbers, (std::vector<zk_uint32>{5, 1, 300, 3}));
    EXPECT_FALSE(Parse(m, {0x08, 0, 0x4A, 3, 1, 0xAC}));  // block ends inside a varint
}

TEST(MessageLite, NestingDeeperThanTheRecursionLimitFails) {
    for (const bool group : {false, true}) {
        for (const int depth : {100, 101}) {
            // depth nested sub-messages (field 8) or groups (field 10), innermost holding field 1.
            Bytes b = {0x08, 1};
            for (int i = 0; i < depth; ++i) {
                if (group) {
                    b.insert(b.begin(), 0x53);
                    b.push_back(0x54);
                } else {
                    const Bytes inner = b;
                    b = {0x42};
                    AppendLength(b, inner.size());
                    b.insert(b.end(), inner.begin(), inner.end());
                }
                const Bytes body = b;
                b = {0x08, 1};
                b.insert(b.end(), body.begin(), body.end());
            }
            Every m;
            EXPECT_EQ(Parse(m, b), depth == 100) << group << " " << depth;
        }
    }
    // Skipped groups count too.
    Bytes skipped;
    for (int i = 0; i < 101; ++i) skipped.push_back(0xAB), skipped.push_back(0x01);  // start group 21
    for (int i = 0; i < 101; ++i) skipped.push_back(0xAC), skipped.push_back(0x01);
    skipped.insert(skipped.begin(), {0x08, 1});
    Every m;
    EXPECT_FALSE(Parse(m, skipped));
}

TEST(MessageLite, MergeIntoItselfRaisesTheFatalCheck) {
    Every m;
    try {
        m.MergeFrom(m);
        FAIL() << "no fatal check";
    } catch (const google_custom_ns::protobuf::FatalException& e) {
        EXPECT_STREQ(e.what(), "CHECK failed: (&from) != (this): ");
    }
}

// The entry points and the runtime's own operations reached through the base's table.
TEST(MessageLite, StringAndArraySerialisationAgreeAndTheRuntimesOwnOperationsWork) {
    Every m;
    m.has = 1 | 2 | 32;
    m.i32 = -1;
    m.u32 = 300;
    m.text = std::string("a\0b", 3);
    const Bytes expected = m.Serialize();
    const MessageLite& base = m;

    ZKTX::ZKString text(0, nullptr, 0, GetSystemHeapAllocator());
    text = "old contents";
    ASSERT_TRUE(base.SerializeToString(&text));
    EXPECT_EQ(Bytes(text.begin(), text.end()), expected);
    EXPECT_EQ(text.GetEncoding(), 0);

    Bytes array(expected.size() + 4, 0xEE);
    EXPECT_EQ(base.ByteSize(), int(expected.size()));
    EXPECT_EQ(base.SerializeWithCachedSizesToArray(array.data()), array.data() + expected.size());
    EXPECT_EQ(Bytes(array.begin(), array.begin() + expected.size()), expected);
    EXPECT_EQ(array[expected.size()], 0xEE);

    Empty e;
    EXPECT_TRUE(static_cast<const MessageLite&>(e).SerializeToString(&text));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(std::string(base.InitializationErrorString().c_str()),
              "(cannot determine missing fields for lite message)");
    EXPECT_EQ(std::string(base.GetTypeName().c_str()), "ProtobufTestMessages.Every");

    MessageLite* copy = base.New();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ByteSize(), 0);
    copy->CheckTypeAndMergeFrom(base);
    EXPECT_EQ(static_cast<Every*>(copy)->u32, 300u);
    delete copy;
}

TEST(MessageLite, VersionCheckStopsOnlyForAMismatchNamingTheSource) {
    using google_custom_ns::protobuf::internal::VerifyVersion;
    EXPECT_NO_THROW(VerifyVersion(2005000, 2005000, "a.pb"));
    const int cases[][2] = {{2005000, 2006000}, {2004000, 2004000}};
    for (const auto& c : cases) {
        try {
            VerifyVersion(c[0], c[1], "a.pb");
            ADD_FAILURE() << c[0] << " " << c[1];
        } catch (const google_custom_ns::protobuf::FatalException& e) {
            EXPECT_STREQ(e.GetFilename(), "a.pb");
            EXPECT_NE(std::string(e.what()).find("2005000"), std::string::npos);
        }
    }
}

namespace OnceTest {
int g_runs = 0;
google_custom_ns::protobuf::ProtobufOnceType g_once;
google_custom_ns::protobuf::ProtobufOnceType g_throwing;
void Count() {
    ++g_runs;
    google_custom_ns::protobuf::GoogleOnceInit(&g_once, &Count);  // passed again by its own run
}
void Throw() {
    ++g_runs;
    throw std::runtime_error("failed");
}
}  // namespace OnceTest

TEST(MessageLite, OnceGuardRunsItsFunctionOnceForEveryThread) {
    using google_custom_ns::protobuf::GoogleOnceInit;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([] { GoogleOnceInit(&OnceTest::g_once, &OnceTest::Count); });
    for (std::thread& t : threads) t.join();
    GoogleOnceInit(&OnceTest::g_once, &OnceTest::Count);
    EXPECT_EQ(OnceTest::g_runs, 1);
    // A run that throws leaves the guard to run again.
    EXPECT_THROW(GoogleOnceInit(&OnceTest::g_throwing, &OnceTest::Throw), std::runtime_error);
    EXPECT_THROW(GoogleOnceInit(&OnceTest::g_throwing, &OnceTest::Throw), std::runtime_error);
    EXPECT_EQ(OnceTest::g_runs, 3);
}

}  // namespace MessageLiteTest
