// The container description, the stored-size rule, entry names, the title settings and the key
// text, and the constant cipher records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ApplicationLibrary/SaveLoad2/Source/SLCipherContext.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLTitleSettings.h"
#include "ApplicationLibrary/SaveLoad2/Source/win32/Operation/SLContainerOperations.h"
#include "SaveLoadTestSupport.h"

namespace SLContentFormatTest {

using SaveLoad2::SLContentFormat;
using SaveLoadTestSupport::ScopedProperty;

// Each character is cut down to a char, so this suits only ASCII text such as the names and
// settings compared here.
std::string Narrow(const ZKTX::ZKWString& text) { return std::string(text.begin(), text.end()); }

// With a key the stored size is 4 + n rounded up to a multiple of 16, plus 32: for n = 13, 17
// rounds up to 32 and gives 64. Without a key it is n + 16, with no rounding.
TEST(SLStoredSize, OneRuleWithAndWithoutAKey) {
    struct Case {
        zk_uint64 n, withKey;
    };
    // 4 + n a multiple of 16 adds no block: 12 -> 48; 13 and 28 take a second block.
    for (const Case& c : {Case{0, 48}, Case{12, 48}, Case{13, 64}, Case{28, 64}, Case{111292, 111292 + 36}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(SaveLoad2::StoredSize(c.n, SaveLoad2::kEncryptedSizeTerms), c.withKey);
        EXPECT_EQ(SaveLoad2::StoredSize(c.n, SaveLoad2::kPlainSizeTerms), c.n + 16);
    }
    // No size wraps.
    EXPECT_EQ(SaveLoad2::StoredSize(0xFFFFFFFFull, SaveLoad2::kEncryptedSizeTerms), 0x100000020ull + 16);
}

// Index 6 has a name of its own, and from 7 on the three-digit number is the index less 7, so 28
// gives 021 and 255, the last index with a name, gives 248.
TEST(SLContentFormat, EntryNames) {
    ZKTX::ZKWString name;
    EXPECT_TRUE(SaveLoad2::GetEntryName(6, name));
    EXPECT_EQ(Narrow(name), "PRELOAD_DATA");
    EXPECT_TRUE(SaveLoad2::GetEntryName(7, name));
    EXPECT_EQ(Narrow(name), "USER_DATA000");
    EXPECT_TRUE(SaveLoad2::GetEntryName(28, name));
    EXPECT_EQ(Narrow(name), "USER_DATA021");
    EXPECT_TRUE(SaveLoad2::GetEntryName(255, name));
    EXPECT_EQ(Narrow(name), "USER_DATA248");
    // The string still holds "USER_DATA248" when -1 is tried, so finding it empty shows that a
    // refused index clears the output instead of leaving the previous name there.
    for (zk_int32 none : {-1, 0, 5, 256}) {
        EXPECT_FALSE(SaveLoad2::GetEntryName(none, name)) << none;
        EXPECT_TRUE(name.empty());
    }
}

TEST(SLContentFormat, RegisteringEntriesGrowsTheTables) {
    // Set before the format is built, because the default constructor picks up the title ID
    // without being given it.
    const ScopedProperty title(u"Windows.Title.ID", u"TitleA");
    SLContentFormat format;
    EXPECT_EQ(format.GetEntryCount(), 8);
    EXPECT_EQ(Narrow(format.GetTitleId()), "TitleA");
    EXPECT_EQ(Narrow(format.GetExtension()), ".sl2");
    EXPECT_TRUE(format.IsTitleChecksumOn());
    for (zk_int32 i = 0; i < 8; ++i) EXPECT_FALSE(format.HasEntry(i));

    EXPECT_TRUE(format.RegisterEntry(7, 100));
    // The tables start with 8 positions, so index 7 fits without growth. Index 9 below stretches
    // them to 10, which makes the count the highest position plus one and not the number of
    // registered entries.
    EXPECT_EQ(format.GetEntryCount(), 8);
    EXPECT_FALSE(format.RegisterEntry(7, 100));  // already present
    EXPECT_FALSE(format.RegisterEntry(256, 1));
    EXPECT_FALSE(format.RegisterEntry(-1, 1));
    // A declared size of 0 is a valid registration. GetEntrySize also returns 0 for a gap and for
    // an index out of range, so only HasEntry can tell these cases apart.
    EXPECT_TRUE(format.RegisterEntry(9, 0));
    EXPECT_EQ(format.GetEntryCount(), 10);
    EXPECT_TRUE(format.HasEntry(9));
    EXPECT_EQ(format.GetEntrySize(7), 100);
    // The position passed over names no entry.
    EXPECT_FALSE(format.HasEntry(8));
    EXPECT_EQ(format.GetEntrySize(8), 0);
    EXPECT_FALSE(format.HasEntry(10));
    EXPECT_EQ(format.GetEntrySize(300), 0);
    EXPECT_TRUE(format.RegisterEntry(2, 16));  // entries 0 to 5 are described but never written
    EXPECT_TRUE(format.HasEntry(2));
}

TEST(SLContentFormat, APositionPassedOverIsNoEntryToAnyReaderOfTheDescription) {
    // 8 is passed over when 9 grows the tables: it stays absent (a word of 0 would read as a
    // present entry of size 0) until it is registered itself.
    const SLContentFormat gap = SaveLoadTestSupport::MakeFormat({{7, 4}, {9, 0}});
    ASSERT_EQ(gap.GetEntryCount(), 10);
    EXPECT_FALSE(gap.HasEntry(8));
    const zk_uint8 data[4] = {1, 2, 3, 4};
    SaveLoad2::SLSaveContent save(gap);
    // Size and pointer are both acceptable here, so the refusal comes from entry 8 being absent
    // from the description.
    EXPECT_FALSE(save.SetEntryData(8, data, 4));
    SaveLoad2::SLLoadContent load(gap);
    EXPECT_FALSE(load.RequestEntry(8));
    EXPECT_TRUE(load.RequestEntry(9));
    // A new file's size counts the names of 7 and 9 alone (2 * 26 bytes, padded to 64), the record
    // and the declared bytes of 7, and nothing for 9 (declared 0).
    SaveLoad2::SLCipherContext plain;
    ASSERT_TRUE(plain.SetUp(nullptr, ZKKR::GetDefaultHeap()));
    const SaveLoad2::SLContainerReader none;
    // No entry data was set, so the size comes from the description alone. Each name takes 12
    // characters and a terminator, 13 * 2 = 26 bytes, and the last two terms, 4 + 16, are the
    // keyless stored size of entry 7. The total is 64 + 32 + 64 + 20 = 184.
    EXPECT_EQ(SaveLoad2::NeededSize(none, save, plain), 0x40u + 32 + 64 + 4 + 16);
    // Equal to the same registrations; registering 8 later makes another description.
    SLContentFormat filled = gap;
    EXPECT_TRUE(filled == gap);
    EXPECT_TRUE(filled.RegisterEntry(8, 0));
    EXPECT_TRUE(filled.HasEntry(8));
    EXPECT_FALSE(filled == gap);
    // Entry 8 was registered last here but second in the other format, so the order of
    // registration does not affect equality.
    EXPECT_TRUE(filled == SaveLoadTestSupport::MakeFormat({{7, 4}, {8, 0}, {9, 0}}));
}

// Apart from g, each variant starts as a copy of a and differs in one respect, so a failed check
// points at the field responsible.
TEST(SLContentFormat, EqualityComparesTheSwitchesThatActAndTheTables) {
    SLContentFormat a = SaveLoadTestSupport::MakeFormat({{7, 64}, {8, 0}});
    SLContentFormat b = a;
    EXPECT_TRUE(a == b);
    b.SetSwitch5(true);  // stored and compared by nothing
    b.SetSwitch4(false);
    EXPECT_TRUE(a == b);
    SLContentFormat c = a;
    c.SetSwitch2(false);
    EXPECT_FALSE(a == c);
    SLContentFormat d = a;
    d.SetTitleChecksum(false);
    EXPECT_FALSE(a == d);
    SLContentFormat e = a;
    e.SetBaseName(u"OTHER");
    EXPECT_FALSE(a == e);
    SLContentFormat f = a;
    f.RegisterEntry(9, 4);
    EXPECT_FALSE(a == f);
    // Same indices as a, but entry 8 declares 1 byte instead of 0: declared sizes are compared as
    // well as presence.
    SLContentFormat g = SaveLoadTestSupport::MakeFormat({{7, 64}, {8, 1}});
    EXPECT_FALSE(a == g);
    // A plain "true" and the unset default "true" agree: only the value bit counts.
    SLContentFormat h = a;
    h.SetSwitch2(true);
    EXPECT_TRUE(a == h);
}

// Upper and lower case digits give the same 16 bytes, two digits to a byte with the high one
// first.
TEST(SLTitleSettings, KeyTextParsesOnlyThirtyTwoHexadecimalDigits) {
    zk_uint8 key[16];
    const zk_uint8 expected[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_TRUE(SaveLoad2::ParseEncryptionKey(ZKTX::ZKWString(u"00112233445566778899aabbccddeeff"), key));
    EXPECT_EQ(std::memcmp(key, expected, 16), 0);
    EXPECT_TRUE(SaveLoad2::ParseEncryptionKey(ZKTX::ZKWString(u"00112233445566778899AABBCCDDEEFF"), key));
    EXPECT_EQ(std::memcmp(key, expected, 16), 0);
    const zk_uint8 zeros[16] = {};
    // The first two texts have 31 and 33 digits. The next three have the right length but a "g" as
    // the first digit, as the high digit of the ninth byte and as the very last digit, so a parser
    // that skips either half of a byte or stops early is caught.
    for (const char16_t* bad : {u"00112233445566778899aabbccddeef", u"00112233445566778899aabbccddeeff0",
                                u"g0112233445566778899aabbccddeeff", u"0011223344556677g899aabbccddeeff",
                                u"00112233445566778899aabbccddeefg", u"00000000000000000000000000000000", u""}) {
        SCOPED_TRACE(std::string(bad, bad + std::char_traits<char16_t>::length(bad)));
        EXPECT_FALSE(SaveLoad2::ParseEncryptionKey(ZKTX::ZKWString(bad), key));
        // On the first pass the buffer still holds the key parsed above, so this shows that a
        // failed parse wipes the output. A caller that ignores the return value is not left with
        // an older or half-read key.
        EXPECT_EQ(std::memcmp(key, zeros, 16), 0);
    }
}

TEST(SLTitleSettings, TheUndefinedTitleNameTakesTheDefaultName) {
    const ScopedProperty version(u"Windows.Title.Version", u"1.04");
    const ScopedProperty fallback(u"Windows.Title.Name.Default", u"Fallback");
    // Mixed case on purpose. Checking the first and last byte is enough to show that the whole
    // text reached the parser.
    const ScopedProperty key(u"SaveLoad2.Title.EncryptionKey", u"0123456789ABCDEF0123456789abcdef");
    // Keep the first text letter for letter: it is the value that has to be replaced by the
    // default name.
    for (const char16_t* name : {u"Undefied Title Name", u""}) {
        const ScopedProperty title(u"Windows.Title.Name", name);
        SaveLoad2::SLTitleSettings settings;
        SaveLoad2::ReadTitleSettings(settings);
        EXPECT_EQ(Narrow(settings.titleName), "Fallback");
        EXPECT_EQ(Narrow(settings.version), "1.04");
        EXPECT_TRUE(settings.keyValid);
        EXPECT_EQ(settings.key[0], 0x01);
        EXPECT_EQ(settings.key[15], 0xEF);
    }
    // The default name is still set at this point, so this shows that a real title name takes
    // precedence over it.
    const ScopedProperty title(u"Windows.Title.Name", u"Greyvault II");
    SaveLoad2::SLTitleSettings settings;
    SaveLoad2::ReadTitleSettings(settings);
    EXPECT_EQ(Narrow(settings.titleName), "Greyvault II");
}

// The constants must match the registry's records byte for byte, so a change to the registry's key
// or cipher parameters has to be carried over to them.
TEST(SLCipherContext, TheConstantRecordsAreTheRegistrysRecords) {
    EXPECT_EQ(std::memcmp(SaveLoad2::kSaveKeyRecord.bytes, ZKCR::ZKCipherKeyParameter::Make(ZKCR::kKeyGeneratorSerial).bytes, 16), 0);
    EXPECT_EQ(std::memcmp(SaveLoad2::kSaveCipherRecord.bytes, ZKCR::GetAESCipherParameter().bytes, 32), 0);
    EXPECT_EQ(std::memcmp(SaveLoad2::kSavePlainRecord.bytes, ZKCR::GetNullCipherParameter().bytes, 32), 0);
    EXPECT_TRUE(SaveLoad2::kSaveCipherRecord.HasMagic());
    EXPECT_EQ(SaveLoad2::kSaveCipherRecord.GetMode(), ZKCR::kCipherModeCBC);
    EXPECT_EQ(SaveLoad2::kSavePlainRecord.GetAlgorithm(), ZKCR::kCipherAlgorithmNull);

    SaveLoad2::SLCipherContext context;
    const zk_uint8 key[16] = {1};
    ASSERT_TRUE(context.SetUp(key, ZKKR::GetDefaultHeap()));
    EXPECT_TRUE(context.IsEncrypted());
    EXPECT_EQ(context.StoredSizeOf(12), 48u);
    // The same context is set up again, now without a key. The second call has to replace the
    // first state completely: the size for 12 bytes drops from 48 to 12 + 16 = 28.
    ASSERT_TRUE(context.SetUp(nullptr, ZKKR::GetDefaultHeap()));
    EXPECT_FALSE(context.IsEncrypted());
    EXPECT_EQ(context.StoredSizeOf(12), 28u);
    // A keyless context returns no stream, so callers must check for null or ask IsEncrypted
    // first.
    EXPECT_EQ(context.CreateEncryptionStream(ZKKR::GetDefaultHeap()), nullptr);
}

}  // namespace SLContentFormatTest
