/*
 * Checks a session search result: building it, copying it and passing it through its binary form.
 * That form is a six-byte version header, the property list, the zero-terminated owner name, the
 * eight-byte owner id, a two-byte size and the session data. The fixture builds results with Make
 * and moves them through memory streams with Write and Read, while
 * SessionMessageWriter::SearchData supplies bytes for comparison and for the malformed cases.
 * PlayerDataManager has to be started before an owner id can be made, which SetUp takes care of.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTSessionSearchResult.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ApplicationLibrary/Tessaline2/JTRefusingAllocator.h"
#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/SessionMessageWriter.h"

namespace JTSessionSearchResultTest {

using JTTestSupport::SessionLibraryTest;
using JTTestSupport::Text;
using SessionMessageWriter::Bytes;
using SessionMessageWriter::PropertyListBuilder;
using ZKJT::JTSessionSearchResult;

// Its bytes are not symmetric, so a reversed byte order shows up in the comparison: least
// significant first it reads 42 00 00 00 01 00 10 01.
constexpr zk_uint64 kOwner = 0x0110000100000042ull;

class JTSessionSearchResultTest : public SessionLibraryTest {
protected:
    // The base fixture comes first; the manager must be running before a test body calls Owner(),
    // which goes through GetInstance().
    void SetUp() override {
        SessionLibraryTest::SetUp();
        ZKJTD::PlayerDataManager::Start();
    }
    ZKJT::JTOnlineIDHandle Owner(zk_uint64 steamId = kOwner) {
        zk_uint8 bytes[8];
        // Takes the id apart from the low end, the order in which it also stands in the search
        // data: byte 0 is 0x42, byte 7 is 0x01.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<zk_uint8>(steamId >> (8 * i));
        return ZKJTD::PlayerDataManager::GetInstance()->CreateOnlineIDFromBinary(bytes, 8);
    }
    static ZKJT::JTSessionPropertyList SlotCount() {
        ZKJT::JTSessionPropertyList list;
        list.push_back(ZKJT::JTSessionProperty(ZKJT::PropertyID_TotalSlotCount, static_cast<zk_int32>(4), 0));
        return list;
    }
    // Empty data is passed as a null pointer with size 0, and withId set to false passes a default
    // handle. These are the two incomplete results the writer has to refuse.
    JTSessionSearchResult Make(const Bytes& data, const char16_t* owner = u"Oscar", bool withId = true) {
        return JTSessionSearchResult(
            SlotCount(), ZKTX::ZKWString(owner), withId ? Owner() : ZKJT::JTOnlineIDHandle(),
            data.empty() ? nullptr : data.data(), static_cast<zk_uint32>(data.size()));
    }
    // The search data through a stream of the given room; empty when the write failed.
    Bytes Write(const JTSessionSearchResult& result, zk_uint32 room = 2048, bool* ok = nullptr) {
        std::vector<zk_uint8> buffer(room);
        ZKIO::ZKMemoryOutputStream stream(buffer.data(), room);
        const bool written = result.WriteSearchData(stream);
        if (ok != nullptr) *ok = written;
        return Bytes(buffer.begin(), buffer.begin() + stream.GetSize());
    }
    bool Read(JTSessionSearchResult& result, const Bytes& bytes) {
        ZKIO::ZKMemoryInputStream stream(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        return result.ReadSearchData(stream);
    }
    int Errors() const {
        int count = 0;
        // The comparison adds 1 for an error line and 0 for others.
        for (const JTTestSupport::LogLine& line : log.Lines()) count += line.level == ZKJT::LOG_LEVEL_ERROR;
        return count;
    }
};

TEST_F(JTSessionSearchResultTest, SearchDataBytesAndRoundTrip) {
    const Bytes lobby = {1, 2, 3, 4, 5, 6, 7, 8};
    const JTSessionSearchResult result = Make(lobby);
    const Bytes expected = SessionMessageWriter::SearchData(
        PropertyListBuilder().Int32(0x80000001u, 4).Build(), u"Oscar", kOwner, lobby);
    const Bytes written = Write(result);
    ASSERT_EQ(written, expected);
    // The owner id goes least significant byte first; the size is big-endian.
    const std::size_t idAt = 6 + 11 + 12;
    EXPECT_EQ(Bytes(written.begin() + idAt, written.begin() + idAt + 10),
              Bytes({0x42, 0, 0, 0, 1, 0, 0x10, 1, 0x00, 0x08}));

    JTSessionSearchResult back;
    ASSERT_TRUE(Read(back, written));
    EXPECT_TRUE(back.IsValid());
    ZKTX::ZKWString name;
    EXPECT_EQ(Text(*back.GetOwnerName(&name)), u"Oscar");
    ZKJT::JTOnlineIDHandle id;
    EXPECT_EQ(back.GetOwnerOnlineID(&id)->Get(), Owner().Get());
    ZKJT::JTSessionPropertyList properties;
    ASSERT_EQ(back.GetProperties(&properties)->size(), 1u);
    EXPECT_EQ(properties[0].GetInt32(), 4);
    zk_uint8 data[8] = {};
    ASSERT_TRUE(back.GetSessionData(data, 8));
    EXPECT_EQ(Bytes(data, data + 8), lobby);
    // Writing the result that was read must give the same bytes again, so no part was lost or
    // changed on the way in.
    EXPECT_EQ(Write(back), expected);
}

TEST_F(JTSessionSearchResultTest, CopiesAreDeepAndGetSessionDataNeedsTheExactSize) {
    JTSessionSearchResult copy;
    {
        const JTSessionSearchResult original = Make({9, 8, 7});
        copy = original;
        const JTSessionSearchResult constructed(original);
        EXPECT_EQ(constructed.GetVersion(), 100);
        EXPECT_EQ(constructed.GetSessionDataSize(), 3u);
    }
    // The filler shows what was touched: the refused calls must leave it alone, and the good one
    // must stop after three bytes.
    zk_uint8 data[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // A larger buffer is refused just like a smaller one; callers have to ask GetSessionDataSize()
    // first.
    EXPECT_FALSE(copy.GetSessionData(data, 4));
    EXPECT_FALSE(copy.GetSessionData(data, 2));
    EXPECT_FALSE(copy.GetSessionData(nullptr, 3));
    EXPECT_EQ(data[0], 0xEE);
    ASSERT_TRUE(copy.GetSessionData(data, 3));
    EXPECT_EQ(Bytes(data, data + 4), Bytes({9, 8, 7, 0xEE}));
    EXPECT_EQ(copy.GetVersion(), 100);
}

TEST_F(JTSessionSearchResultTest, WriterRefusals) {
    bool ok = true;
    // Without session data: nothing, and no line.
    EXPECT_TRUE(Write(Make({}), 2048, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(JTSessionSearchResult().IsValid());
    // Must be checked before the cases below, since their error lines add up in the same log.
    EXPECT_EQ(Errors(), 0);

    EXPECT_TRUE(Write(Make({1}, u"Oscar", false), 2048, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count(u"オーナーオンラインIDのバイナリ取得ができませんでした"), 1);

    // 6 + 11 + 12 + 8 + 2 = 39 bytes around the data: 985 bytes of data fill the 1024 exactly.
    EXPECT_EQ(Write(Make(Bytes(985, 0x5A)), 2048, &ok).size(), 1024u);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(Write(Make(Bytes(986, 0x5A)), 2048, &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.Count(u"セッション情報の出力ができませんでした"), 1);

    // A target too small for the whole receives nothing.
    EXPECT_TRUE(Write(Make({1, 2}), 32, &ok).empty());
    EXPECT_FALSE(ok);

    // A stream without a buffer counts as not open and is refused with its own line.
    ZKIO::ZKMemoryOutputStream closed;
    EXPECT_FALSE(Make({1}).WriteSearchData(closed));
    EXPECT_EQ(log.Count(u"ストリームが開かれていません"), 1);
}

TEST_F(JTSessionSearchResultTest, ReaderRefusesMalformedData) {
    const Bytes properties = PropertyListBuilder().Int32(1, 1).Build();
    // 41 bytes: 6 + 11 + 12 + 8 + 2 and two bytes of data. The cuts below are counted from this
    // layout, so a change to the properties or the name moves them.
    const Bytes good = SessionMessageWriter::SearchData(properties, u"Oscar", kOwner, {1, 2});
    const std::u16string longest(255, u'n');
    struct Case {
        const char* what;
        Bytes bytes;
        // The line that tells at which part the reader gave up.
        const char16_t* line;
    };
    // The cases follow the layout from front to back. A cut header is reported as a version
    // mismatch; the name cut leaves three letters and no terminator; the id cut leaves seven of
    // eight bytes; "size missing" has one of the two size bytes.
    const std::vector<Case> cases = {
        {"other version", SessionMessageWriter::SearchData(properties, u"Oscar", kOwner, {1}, 101),
         u"バージョン番号が不一致です"},
        {"header cut", Bytes(good.begin(), good.begin() + 5), u"バージョン番号が不一致です"},
        {"property list cut", Bytes(good.begin(), good.begin() + 9),
         u"プロパティの読み込みができませんでした"},
        {"owner name unterminated", Bytes(good.begin(), good.begin() + 6 + 11 + 6),
         u"オーナー名の読み込みができませんでした"},
        {"owner name of 257 units",
         SessionMessageWriter::SearchData(properties, longest + u"xx", kOwner, {1}),
         u"オーナー名の読み込みができませんでした"},
        {"owner id cut", Bytes(good.begin(), good.begin() + 6 + 11 + 12 + 7),
         u"オーナーオンラインIDの読み込みができませんでした"},
        {"size missing", Bytes(good.begin(), good.begin() + 6 + 11 + 12 + 8 + 1),
         u"セッション情報の読み込みができませんでした"},
        {"data cut", Bytes(good.begin(), good.end() - 1), u"セッション情報の読み込みができませんでした"},
        {"size zero", SessionMessageWriter::SearchData(properties, u"Oscar", kOwner, {}),
         u"セッションデータサイズ：0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several cases expect the same line, so without clearing, the count of 1 would fail from
        // the second of them on.
        log.Clear();
        JTSessionSearchResult result;
        EXPECT_FALSE(Read(result, c.bytes));
        EXPECT_FALSE(result.IsValid());
        EXPECT_EQ(log.Count(c.line), 1);
    }
    // 255 units and the terminator fill the name's bound exactly.
    JTSessionSearchResult result;
    // The bound is 256 units including the terminator; the case above with 257 letters goes past
    // it.
    ASSERT_TRUE(Read(result, SessionMessageWriter::SearchData(properties, longest, kOwner, {1})));
    ZKTX::ZKWString name;
    EXPECT_EQ(result.GetOwnerName(&name)->size(), 255u);
}

TEST_F(JTSessionSearchResultTest, RunsOutOfMemorySoftly) {
    // Created while memory is still available, so the failures below come from the result's own
    // copies and not from the handle.
    const ZKJT::JTOnlineIDHandle owner = Owner();
    JTTestSupport::RefusingLibraryAllocator heap;
    const ZKJT::JTSessionPropertyList properties = SlotCount();
    const Bytes lobby = {1, 2, 3};
    heap.Refuse(true);
    // What cannot be copied stays empty, with its line.
    const JTSessionSearchResult result(properties, ZKTX::ZKWString(u"Oscar"), owner, lobby.data(), 3);
    EXPECT_FALSE(result.IsValid());
    EXPECT_EQ(log.Count(u"ネットワークメモリ不足です。"), 2);
    ZKJT::JTSessionPropertyList copied;
    // Lifted before the properties are fetched: an empty list now means that the constructor kept
    // none, not that copying them out failed.
    heap.Refuse(false);
    EXPECT_TRUE(result.GetProperties(&copied)->empty());

    heap.Refuse(true);
    JTSessionSearchResult read;
    // The property list in these bytes is empty, so there is no property to store. The log was not
    // cleared, so one new line makes 2 + 1 = 3.
    EXPECT_FALSE(
        Read(read, SessionMessageWriter::SearchData(PropertyListBuilder().Build(), u"Oscar", kOwner, lobby)));
    EXPECT_EQ(log.Count(u"ネットワークメモリ不足です。"), 3);
    EXPECT_FALSE(read.IsValid());
    heap.Refuse(false);
}

}  // namespace JTSessionSearchResultTest
