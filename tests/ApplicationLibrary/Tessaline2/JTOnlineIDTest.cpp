/*
 * Exercises the identifier handles that a SteamOnlineIDDataManager gives out for 64-bit Steam IDs.
 * The fixture packs an ID into eight bytes and passes them to CreateFromBinary, and the tests then
 * compare the text form, the bytes, the object address, the reference count or the log. The
 * manager keeps a reference of its own to an identifier, so a second request for the same ID finds
 * the same object, and released identifiers are still there for CleanUp to remove. Log lines are
 * mostly matched together with their level, so changing either one breaks a test.
 */
#include "ApplicationLibrary/Tessaline2/Source/JTOnlineID.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ApplicationLibrary/Tessaline2/JTTestSupport.h"

namespace JTOnlineIDTest {

using JTTestSupport::SessionLibraryTest;
using JTTestSupport::Text;

class JTOnlineIDTest : public SessionLibraryTest {
protected:
    ZKJT::JTOnlineIDHandle Create(const void* data, zk_uint32 size) {
        ZKJT::JTOnlineIDHandle handle;
        manager.CreateFromBinary(&handle, data, size, 0);
        return handle;
    }
    // Packs the ID low byte first: 0x12345 becomes 45 23 01 00 00 00 00 00. The shifts fix that
    // order whatever the host's own byte order is.
    ZKJT::JTOnlineIDHandle Create(zk_uint64 steamId) {
        zk_uint8 bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<zk_uint8>(steamId >> (8 * i));
        return Create(bytes, 8);
    }

    ZKJTD::SteamOnlineIDDataManager manager;
};

TEST_F(JTOnlineIDTest, TextAndBinaryForms) {
    struct Case {
        zk_uint64 steamId;
        const char16_t* text;
        zk_uint8 binary[8];
    };
    for (const Case& c : {Case{0x12345, u"0000000000012345", {0x45, 0x23, 0x01, 0, 0, 0, 0, 0}},
                          Case{255, u"00000000000000ff", {0xff, 0, 0, 0, 0, 0, 0, 0}},
                          Case{0x0110000100000001ull, u"0110000100000001", {1, 0, 0, 0, 1, 0, 0x10, 1}}}) {
        const ZKJT::JTOnlineIDHandle id = Create(c.steamId);
        ASSERT_TRUE(id.IsValid());
        ZKTX::ZKWString text;
        EXPECT_EQ(Text(*id.GetText(&text)), c.text);
        EXPECT_EQ(Text(*id.Get()->GetText(&text, 3)), c.text);
        zk_uint8 binary[32];
        // The 0xEE fill lets binary[8] show that GetBinary stopped after eight bytes although size
        // offered 32.
        std::memset(binary, 0xEE, sizeof(binary));
        zk_uint32 size = sizeof(binary);
        ASSERT_TRUE(id.GetBinary(binary, &size));
        EXPECT_EQ(size, 8u);
        EXPECT_EQ(std::memcmp(binary, c.binary, 8), 0);
        EXPECT_EQ(binary[8], 0xEE);
        EXPECT_EQ(static_cast<const ZKJTD::SteamOnlineIDData*>(id.Get())->GetSteamId(), c.steamId);
    }
    EXPECT_EQ(ZKJTD::GetBinarySize(), 8u);
}

TEST_F(JTOnlineIDTest, OneObjectPerSteamId) {
    const ZKJT::JTOnlineIDHandle first = Create(0x12345);
    EXPECT_TRUE(log.Has(u"JTOnlineID(SteamID=0x12345,str=0000000000012345)を追加しました。", ZKJT::LOG_LEVEL_INFO));
    const ZKJT::JTOnlineIDHandle second = Create(0x12345);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(log.Has(u"既に同じJTOnlineID(SteamID=0x12345,str=0000000000012345)があったのでそれを使います。",
                        ZKJT::LOG_LEVEL_DEBUG));
    // first is still held here, so its address cannot be reused and a different pointer really
    // means a different object.
    EXPECT_NE(Create(0x12346).Get(), first.Get());
    EXPECT_TRUE(first.Get()->IsSame(*second.Get()));
}

TEST_F(JTOnlineIDTest, BadBinaryFormsGiveEmptyHandles) {
    const zk_uint8 bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (zk_uint32 size : {7u, 9u}) {
        log.Clear();
        EXPECT_FALSE(Create(bytes, size).IsValid());
        const std::u16string expected =
            u"不正なバイナリデータサイズでJTOnlineIDインスタンスを初期化しようとしました。size=" +
            std::u16string(size == 7 ? u"7" : u"9") + u"byte";
        EXPECT_TRUE(log.Has(expected, ZKJT::LOG_LEVEL_ERROR)) << size;
    }
    log.Clear();
    // A null pointer fails even with the right size of 8, and it has a message of its own.
    EXPECT_FALSE(Create(nullptr, 8).IsValid());
    EXPECT_TRUE(log.Has(u"バイナリデータが無いのでSteamOnlineIDData作成に失敗します。", ZKJT::LOG_LEVEL_ERROR));
    log.Clear();
    const zk_uint8 zeros[8] = {};
    // Eight zero bytes pass the size check, but ID 0 still gives an empty handle, reported at
    // debug level and not as an error.
    EXPECT_FALSE(Create(zeros, 8).IsValid());
    EXPECT_EQ(log.Count(u"", ZKJT::LOG_LEVEL_ERROR), 0);
    EXPECT_TRUE(log.Has(u"無効なユーザIDでSteamOnlineIDDataを作ろうとしました。空のハンドルを返します。", ZKJT::LOG_LEVEL_DEBUG));
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(JTOnlineIDTest, GetBinaryChecksItsArguments) {
    const ZKJT::JTOnlineIDHandle id = Create(0x77);
    zk_uint8 small[4] = {9, 9, 9, 9};
    zk_uint32 size = sizeof(small);
    EXPECT_FALSE(id.GetBinary(small, &size));
    EXPECT_TRUE(log.Has(u"JTOnlineIdHandle::GetBinary()に渡されたバッファサイズが足りません。4/8", ZKJT::LOG_LEVEL_ERROR));
    EXPECT_EQ(small[0], 9);
    EXPECT_EQ(size, 4u);
    // size is still 4, too small for an identifier, yet the null buffer is what gets logged: the
    // null check comes before the size check.
    EXPECT_FALSE(id.GetBinary(nullptr, &size));
    EXPECT_FALSE(id.GetBinary(small, nullptr));
    EXPECT_EQ(log.Count(u"JTOnlineIDHandle::GetBinary(pData,pSize)にNULLが渡されました。", ZKJT::LOG_LEVEL_WARNING), 2);
    log.Clear();
    const ZKJT::JTOnlineIDHandle empty;
    EXPECT_FALSE(empty.GetBinary(small, &size));
    EXPECT_EQ(log.Size(), 0u);
    ZKTX::ZKWString text(u"old");
    EXPECT_TRUE(empty.GetText(&text)->empty());
}

TEST_F(JTOnlineIDTest, CleanUpDropsIdentifiersOnlyTheManagerHolds) {
    ZKJT::JTOnlineIDHandle a = Create(1);
    ZKJT::JTOnlineIDHandle b = Create(2);
    ZKJT::JTOnlineIDHandle c = Create(3);
    ZKJT::JTOnlineIDHandle d = Create(4);
    a.Reset();
    c.Reset();
    d.Reset();
    log.Clear();
    manager.CleanUp();
    // Identifiers 1, 3 and 4 lost their handles, so CleanUp removes three and keeps 2, which b
    // still holds.
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_EQ(log.Count(u"を削除します。", ZKJT::LOG_LEVEL_INFO), 3);
    EXPECT_TRUE(log.Has(u"参照が無くなったのでSteamID(0x3) UserTag(0000000000000003)を削除します。", ZKJT::LOG_LEVEL_INFO));
    EXPECT_EQ(Create(2).Get(), b.Get());
    // Handles copied and assigned keep one reference each.
    ZKJT::JTOnlineIDHandle copy = b;
    // Self-assignment must not lose a reference: the manager, b and copy make 3. Assigning an
    // empty handle then gives back copy's, leaving 2.
    copy = copy;
    EXPECT_EQ(b.Get()->GetReferenceCount(), 3);
    copy = ZKJT::JTOnlineIDHandle();
    EXPECT_EQ(b.Get()->GetReferenceCount(), 2);
}

}  // namespace JTOnlineIDTest
