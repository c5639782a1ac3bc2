/*
 * Tests a keyed CWC cipher object against two references: the core routine's output and the error
 * log. Fixture redirects the root category to a capture, and Messages drains it, so an empty
 * answer means nothing was logged since the previous read. RunObject sends a message through the
 * object, RunCore sends the same key, nonce, header and data through the core, and the tests
 * compare the two results. The working order is SetKey, StartMessage, header, data, tag; the later
 * tests break it and check both the false result and the line logged.
 */
#include "Belko/common/src/Security/CWCObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Belko/common/src/Security/CwcTestSupport.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "Fixtures/LoggingCapture.h"

namespace CWCObjectTest {

using Belko::Security::CWCObject;
typedef std::vector<zk_uint8> Bytes;

// A foreground logging session whose root writes to a capture appender only.
struct Fixture {
    Fixture() {
        // Removing the root's appenders first leaves the capture as its only output, so Messages
        // sees the errors and nothing is written elsewhere.
        ZKLG::ZKCategory* root = session.Repository()->GetRootCategory();
        root->RemoveAllAppenders();
        // Made in the body because it needs the address of log, which is already constructed here.
        // It comes from the log manager's allocator, and Fixture itself never deletes it.
        appender = new (ZKLG::GetLogManager()->GetAllocator()) ZKTest::CaptureAppender(&log, u"capture");
        session.Repository()->AddAppender(appender);
        root->AddAppender(appender);
    }

    // The messages logged since the last call; each must be an error in "Belko.Security".
    std::vector<std::u16string> Messages() {
        // Take empties the capture, so a test that logs twice must read in between to tell the
        // lines apart. A wrong category or level fails the test but the message is still returned.
        std::vector<std::u16string> messages;
        for (const auto& e : log.Take()) {
            EXPECT_EQ(e.category, u"Belko.Security");
            EXPECT_EQ(e.level, ZKLG::ZKLogLevel::ERROR);
            messages.push_back(e.message);
        }
        return messages;
    }

    ZKTest::LoggingSession session;
    ZKTest::CaptureLog log;
    ZKTest::CaptureAppender* appender = nullptr;
};

const zk_uint8 kKey[16] = {0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x0F};
// Only the first byte is given; the other fifteen are zero.
const zk_uint8 kOtherKey[16] = {1};
const zk_uint8 kNonce[11] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

using CwcTestSupport::Message;

// One message through the object: header in two calls, then the data; the output and the tag.
Message RunObject(CWCObject& object, const Bytes& input, bool encrypt) {
    const zk_uint8 header[7] = {'h', 'e', 'a', 'd', 'e', 'r', '!'};
    // The 0xCC filler makes output bytes that the object failed to write show up in the
    // comparison. The checks below are EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    Message out{Bytes(input.size(), 0xCC), Bytes(16)};
    EXPECT_TRUE(object.StartMessage(kNonce));
    EXPECT_TRUE(object.AddHeader(header, 3));
    EXPECT_TRUE(object.AddHeader(header + 3, 4));
    const zk_uint32 n = static_cast<zk_uint32>(input.size());
    EXPECT_TRUE(encrypt ? object.Encrypt(n, out.data.data(), input.data()) : object.Decrypt(n, out.data.data(), input.data()));
    EXPECT_TRUE(object.ComputeTag(out.tag.data()));
    return out;
}

// The same message straight through the core.
Message RunCore(const zk_uint8* key, const Bytes& input) {
    // These seven characters, without the terminator, must stay equal to the header array in
    // RunObject, or the tags no longer match.
    return CwcTestSupport::RunCore(key, 16, kNonce, reinterpret_cast<const zk_uint8*>("header!"), 7, input);
}

// The plain text is 19 bytes, one full 16-byte cipher block and three bytes more, so a partial
// last block is covered too.
TEST(CWCObject, EncryptAndDecryptCopyTheInputAndRoundTrip) {
    Fixture f;
    CWCObject object;
    ASSERT_TRUE(object.SetKey(kKey, 16));
    const Bytes plain = {'l', 'o', 'g', 'i', 'n', ' ', 'r', 'e', 'q', 'u', 'e', 's', 't', ' ', '#', '2', 0, 1, 2};
    const Message sealed = RunObject(object, plain, true);
    const Message expected = RunCore(kKey, plain);
    EXPECT_EQ(sealed.data, expected.data);
    EXPECT_EQ(sealed.tag, expected.tag);
    // No SetKey comes before this second message: the key outlives a message, and StartMessage
    // alone begins the next one. The tag must equal the sealing one because it is computed over
    // the ciphertext in both directions.
    const Message opened = RunObject(object, sealed.data, false);
    EXPECT_EQ(opened.data, plain);
    EXPECT_EQ(opened.tag, sealed.tag);

    // In place: output and input the same buffer.
    Bytes buffer = plain;
    ASSERT_TRUE(object.StartMessage(kNonce));
    ASSERT_TRUE(object.AddHeader(reinterpret_cast<const zk_uint8*>("header!"), 7));
    ASSERT_TRUE(object.Encrypt(static_cast<zk_uint32>(buffer.size()), buffer.data(), buffer.data()));
    EXPECT_EQ(buffer, expected.data);
    EXPECT_TRUE(f.Messages().empty());
}

// A second SetKey must return false without logging, unlike the other refusals in these tests.
// Since the result alone would not show which key is in force, the tag of a 33-byte message is
// compared with the core's under the expected key.
TEST(CWCObject, SetKeyOnAKeyedObjectFailsSilentlyAndKeepsTheKey) {
    Fixture f;
    CWCObject* object = new (GetSystemHeapAllocator()) CWCObject();
    // The object is counted and on the heap so that the Unref at the end can destroy it while it
    // still holds a key.
    object->AddRef();
    ASSERT_TRUE(object->SetKey(kKey, 16));
    EXPECT_FALSE(object->SetKey(kOtherKey, 16));
    EXPECT_TRUE(f.Messages().empty());
    const Bytes plain(33, 0x5A);
    EXPECT_EQ(RunObject(*object, plain, true).tag, RunCore(kKey, plain).tag);

    EXPECT_TRUE(object->ClearKey());
    EXPECT_FALSE(object->IsKeyed());
    // After ClearKey the same call that was refused above succeeds, and the tag now follows the
    // new key.
    ASSERT_TRUE(object->SetKey(kOtherKey, 16));
    EXPECT_EQ(RunObject(*object, plain, true).tag, RunCore(kOtherKey, plain).tag);
    EXPECT_TRUE(f.Messages().empty());
    EXPECT_EQ(object->Unref(), 0);  // destroyed keyed: the context goes with it
}

TEST(CWCObject, ARefusedKeyLogsTheRoutinesCodeAndLeavesTheObjectUnkeyed) {
    Fixture f;
    CWCObject object;
    const zk_uint8 key[20] = {};
    // The accepted lengths are 16, 24 and 32 bytes, so 20 is refused by the routine with -1, and
    // that code ends up in the logged line.
    EXPECT_FALSE(object.SetKey(key, 20));
    EXPECT_FALSE(object.IsKeyed());
    EXPECT_EQ(f.Messages(), std::vector<std::u16string>{u"CWCモードの初期化に失敗しました ret=-1"});
    // A refused key needs no ClearKey afterwards; the object takes a valid one straight away.
    EXPECT_TRUE(object.SetKey(key, 16));
    EXPECT_TRUE(f.Messages().empty());
}

TEST(CWCObject, EveryOperationOnAnUnkeyedObjectLogsAndFails) {
    Fixture f;
    CWCObject object;
    zk_uint8 buffer[16] = {};
    // The lambdas share one object that stays unkeyed, and their arguments are otherwise usable,
    // so the missing key is the only reason to fail. ClearKey belongs to the list: clearing
    // nothing is an error here, not a silent success.
    const std::function<bool()> operations[] = {
        [&] { return object.ClearKey(); },
        [&] { return object.StartMessage(kNonce); },
        [&] { return object.AddHeader(buffer, 4); },
        [&] { return object.Encrypt(4, buffer, buffer); },
        [&] { return object.Decrypt(4, buffer, buffer); },
        [&] { return object.ComputeTag(buffer); },
    };
    for (size_t i = 0; i < std::size(operations); ++i) {
        EXPECT_FALSE(operations[i]()) << i;
        // Reading inside the loop drains the capture, so exactly one line per operation is
        // required.
        EXPECT_EQ(f.Messages(), std::vector<std::u16string>{u"初期化されていません"}) << i;
    }
}

// A step the CWC routine refuses logs that step's own line with the routine's code.
TEST(CWCObject, AFailingStepLogsItsOwnLine) {
    Fixture f;
    zk_uint8 buffer[16] = {};
    // StartMessage is made to fail with a null nonce; the other four fail because no message has
    // been started. The lines differ, so a step that logs another step's text is caught.
    const struct {
        std::function<bool(CWCObject&)> step;
        const char16_t* line;
    } cases[] = {
        {[&](CWCObject& o) { return o.StartMessage(nullptr); }, u"CWC暗号化メッセージの初期化に失敗しました ret=-1"},
        {[&](CWCObject& o) { return o.AddHeader(buffer, 4); }, u"ヘッダの署名に失敗しました ret=-1"},
        {[&](CWCObject& o) { return o.Encrypt(4, buffer, buffer); }, u"データの暗号化に失敗しました ret=-1"},
        {[&](CWCObject& o) { return o.Decrypt(4, buffer, buffer); }, u"データの複合化に失敗しました ret=-1"},
        {[&](CWCObject& o) { return o.ComputeTag(buffer); }, u"署名検証結果の取得に失敗しました ret=-1"},
    };
    for (const auto& c : cases) {
        CWCObject object;
        ASSERT_TRUE(object.SetKey(kKey, 16));  // keyed, but no message started
        EXPECT_FALSE(c.step(object));
        EXPECT_EQ(f.Messages(), std::vector<std::u16string>{c.line});
    }
    // Header data after the payload is refused too.
    CWCObject object;
    ASSERT_TRUE(object.SetKey(kKey, 16));
    ASSERT_TRUE(object.StartMessage(kNonce));
    // Encrypting four bytes closes the header phase, so the AddHeader below fails although a
    // message is open and the key is set.
    ASSERT_TRUE(object.Encrypt(4, buffer, buffer));
    EXPECT_FALSE(object.AddHeader(buffer, 4));
    EXPECT_EQ(f.Messages(), std::vector<std::u16string>{u"ヘッダの署名に失敗しました ret=-1"});
}

}  // namespace CWCObjectTest
