// User preference registries: user slots and sign-in, stored values, their stream, and the values
// of the built-in keys.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/System/ZKRegistryImpl.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceValues.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/UserRegistryWriter.h"

namespace ZKRegistryImplTest {

using ZKUP::PreferenceType;
using ZKUP::ZKRegistryImpl;

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        const char* old = getenv(name);
        // Remembered apart from the text, because a variable that was set but empty must be told
        // from one that was not set at all. The text is copied before setenv, which may invalidate
        // the pointer getenv returned.
        m_had = old != nullptr;
        if (m_had) m_old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// Owns the value heap and the registries a test makes. User slots are handed out in order of
// construction and given back on destruction, so the order of Make calls decides who is signed in.
class UserRegistryTest : public ::testing::Test {
protected:
    UserRegistryTest() : values(1 << 16) {}
    ~UserRegistryTest() override {
        // Cleared here because the member destructors run only after this body, too late for the
        // count below.
        registries.clear();
        // Every stored block went back to the value heap.
        EXPECT_EQ(values->GetAllocatedBlockCount(), 0u);
    }
    // The registries are held by pointer, so a returned reference stays valid when the vector
    // grows.
    ZKRegistryImpl& Make(ZKUP::UserHandle handle) {
        registries.push_back(std::make_unique<ZKRegistryImpl>(values.get(), handle));
        return *registries.back();
    }
    // A registry that took slot 0 and so is signed in.
    ZKRegistryImpl& SignedIn() {
        ZKRegistryImpl& registry = Make(100);
        // Slot 0 is free only if no other registry is alive, so a test calls this before any Make.
        EXPECT_EQ(registry.GetUserIndex(), 0);
        return registry;
    }
    // Gives back the value and the answer separately, since some built-in keys write a value and
    // still answer false. If Get writes nothing, -12345 comes back.
    static zk_int32 GetInt(ZKRegistryImpl& registry, const char* key, bool* result = nullptr) {
        zk_int32 value = -12345;
        zk_uint32 size = sizeof(value);
        const bool answer = registry.Get(key, ZKUP::kPreferenceInt32, &value, &size);
        if (result != nullptr) *result = answer;
        return value;
    }

    // Declared before the registries so that it is destroyed after them; they return their blocks
    // to it.
    ZKTest::BufferHeap values;
    std::vector<std::unique_ptr<ZKRegistryImpl>> registries;
};

TEST_F(UserRegistryTest, FourRegistriesTakeTheUserSlotsAndOnlyTheFirstIsSignedIn) {
    // One registry more than there are slots: the fifth gets index -1.
    for (zk_int32 i = 0; i < 5; ++i) Make(200 + i);
    for (zk_int32 i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(GetInt(*registries[i], "User.UserIndex"), i < 4 ? i : -1);
        EXPECT_EQ(GetInt(*registries[i], "User.SigninStatus"), i == 0 ? 1 : 0);
    }
    EXPECT_EQ(ZKUP::GetUserSlotTable().handles[2], 202);
    // A destroyed registry gives its slot back to the next one.
    registries.erase(registries.begin() + 1);
    // Handle 201 held slot 1. The fifth registry did not move up into the gap, so the new one
    // finds slot 1 free while 0, 2 and 3 are still taken.
    EXPECT_EQ(Make(300).GetUserIndex(), 1);
}

TEST_F(UserRegistryTest, StoredValuesNeedASignedInUserAndSigningOutErasesThem) {
    ZKRegistryImpl& registry = Make(100);
    // Gets slot 1, as slot 0 is taken above, and therefore starts signed out.
    ZKRegistryImpl& other = Make(101);
    const zk_int32 value = 7;
    EXPECT_FALSE(other.Set("Game.Level", ZKUP::kPreferenceInt32, &value, 4));
    other.OnUserStateChanged(100, 1);  // another user's change
    EXPECT_FALSE(other.Set("Game.Level", ZKUP::kPreferenceInt32, &value, 4));
    // The handle is now the registry's own, and state 1 signs it in; state 0 further down signs it
    // out again.
    other.OnUserStateChanged(101, 1);
    EXPECT_TRUE(other.Set("Game.Level", ZKUP::kPreferenceInt32, &value, 4));
    EXPECT_TRUE(other.Contains("Game.Level"));
    EXPECT_EQ(GetInt(other, "Game.Level"), 7);
    other.OnUserStateChanged(101, 0);
    EXPECT_FALSE(other.Contains("Game.Level"));
    // Built-in keys are found without ever having been stored.
    EXPECT_TRUE(registry.Contains("User.Language"));
    EXPECT_FALSE(registry.Contains("Game.Level"));
}

TEST_F(UserRegistryTest, WritesToBuiltInKeysAreRefused) {
    ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
    ZKRegistryImpl& registry = SignedIn();
    const zk_int32 value = 5;
    EXPECT_FALSE(registry.Set("User.Language", ZKUP::kPreferenceInt32, &value, 4));
    // Still 1, the number for ja_JP, and not the 5 offered above.
    EXPECT_EQ(GetInt(registry, "User.Language"), 1);
    EXPECT_FALSE(registry.Set("User.UserIndex", ZKUP::kPreferenceInt32, &value, 4));
}

TEST_F(UserRegistryTest, AStoredKeyKeepsItsTypeAndTheSizeOfItsType) {
    ZKRegistryImpl& registry = SignedIn();
    const zk_int32 value = 0x01020304;
    ASSERT_TRUE(registry.Set("Game.Level", ZKUP::kPreferenceInt32, &value, 4));
    EXPECT_FALSE(registry.Set("Game.Level", ZKUP::kPreferenceInt32, &value, 2));
    // A float has four bytes as well, so only the type can cause this refusal.
    EXPECT_FALSE(registry.Set("Game.Level", ZKUP::kPreferenceFloat, &value, 4));
    EXPECT_EQ(GetInt(registry, "Game.Level"), value);

    const std::vector<zk_uint8> shortText = ZKTest::UserRegistryWide(u"ab");
    const std::vector<zk_uint8> longText = ZKTest::UserRegistryWide(u"abcdefgh");
    // Sizes count bytes with the terminator: two letters make 3 * 2 = 6, eight letters make 9 * 2
    // = 18. Text, unlike an integer, may be replaced by a value of another length.
    ASSERT_TRUE(registry.Set("Game.Name", ZKUP::kPreferenceWide, shortText.data(), 6));
    ASSERT_TRUE(registry.Set("Game.Name", ZKUP::kPreferenceWide, longText.data(), 18));
    zk_uint32 size = 0;
    // A null buffer turns the read into a size query.
    EXPECT_TRUE(registry.Get("Game.Name", ZKUP::kPreferenceWide, nullptr, &size));
    EXPECT_EQ(size, 18u);
}

TEST_F(UserRegistryTest, ReadsOfStoredValues) {
    ZKRegistryImpl& registry = SignedIn();
    const zk_int32 value = 0x01020304;
    ASSERT_TRUE(registry.Set("Game.Level", ZKUP::kPreferenceInt32, &value, 4));
    zk_uint8 buffer[8];
    zk_uint32 size = 0;

    // Too small: the buffer is zeroed and the size becomes 0.
    std::memset(buffer, 0xEE, sizeof(buffer));
    // Only the two bytes the caller declared may be cleared; buffer[2] lies beyond them and has to
    // keep its fill.
    size = 2;
    EXPECT_FALSE(registry.Get("Game.Level", ZKUP::kPreferenceInt32, buffer, &size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(buffer[0] | buffer[1], 0);
    EXPECT_EQ(buffer[2], 0xEE);

    // Another type: buffer and size stay.
    std::memset(buffer, 0xEE, sizeof(buffer));
    size = 8;
    EXPECT_FALSE(registry.Get("Game.Level", ZKUP::kPreferenceFloat, buffer, &size));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(buffer[0], 0xEE);

    // An absent key zeroes what was given.
    size = 8;
    EXPECT_FALSE(registry.Get("Game.Missing", ZKUP::kPreferenceInt32, buffer, &size));
    EXPECT_EQ(size, 0u);
    // All eight bytes given are cleared, not just the four an Int32 would take.
    EXPECT_EQ(buffer[7], 0);
    EXPECT_FALSE(registry.Get("Game.Missing", ZKUP::kPreferenceInt32, nullptr, &size));

    // Through a type pointer.
    const PreferenceType type = ZKUP::kPreferenceInt32;
    // On input the size is the room in the buffer, on return the bytes of the value: 8 becomes 4.
    size = 8;
    EXPECT_TRUE(registry.Get("Game.Level", &type, buffer, &size));
    EXPECT_EQ(size, 4u);
}

TEST_F(UserRegistryTest, KeysWithTheSameHashStayApart) {
    // Guards the premise: if the hash changed and these keys no longer collided, the rest would
    // pass without testing anything.
    ASSERT_EQ(ZKUP::HashPreferenceKey("Key.avgu"), ZKUP::HashPreferenceKey("Key.aAAa"));
    ZKRegistryImpl& registry = SignedIn();
    const zk_int32 first = 1, second = 2;
    ASSERT_TRUE(registry.Set("Key.avgu", ZKUP::kPreferenceInt32, &first, 4));
    ASSERT_TRUE(registry.Set("Key.aAAa", ZKUP::kPreferenceInt32, &second, 4));
    EXPECT_EQ(GetInt(registry, "Key.avgu"), 1);
    EXPECT_EQ(GetInt(registry, "Key.aAAa"), 2);
    registry.OnUserStateChanged(100, 0);
    EXPECT_FALSE(registry.Contains("Key.avgu"));
}

// ---- The stream ----

TEST_F(UserRegistryTest, SaveWritesEveryStoredValueAndLoadRestoresThem) {
    ZKRegistryImpl& source = SignedIn();
    const zk_int32 level = -3;
    const zk_uint8 flag = 1;
    const std::vector<zk_uint8> name = ZKTest::UserRegistryWide(u"Aria");
    ASSERT_TRUE(source.Set("Game.Level", ZKUP::kPreferenceInt32, &level, 4));
    ASSERT_TRUE(source.Set("Game.Flag", ZKUP::kPreferenceBool, &flag, 1));
    ASSERT_TRUE(source.Set("Game.Name", ZKUP::kPreferenceWide, name.data(), static_cast<zk_uint32>(name.size())));
    // The 86 bytes saved below do not fit in the first 64, so the stream also has to grow while
    // Save writes.
    ZKIO::ZKMemoryOutputStream out(values.get(), 64, true, 0);
    EXPECT_TRUE(source.Save(&out));
    const std::vector<zk_uint8> saved(out.GetData(), out.GetData() + out.GetSize());
    // A 4-byte entry count, then for each entry the key length, the key with its terminator, the
    // type, the value size and the value. That makes 4 + 27 + 23 + 32 = 86.
    EXPECT_EQ(saved.size(), 4u + (4 + 11 + 4 + 4 + 4) + (4 + 10 + 4 + 4 + 1) + (4 + 10 + 4 + 4 + 10));
    EXPECT_EQ(saved[0], 3);

    ZKRegistryImpl& target = Make(101);  // signed out: Load does not look
    const zk_int32 stale = 9;
    // Signed in so that Game.Stale can be stored. Load has to replace what is there, not merge
    // into it.
    target.OnUserStateChanged(101, 1);
    ASSERT_TRUE(target.Set("Game.Stale", ZKUP::kPreferenceInt32, &stale, 4));
    ZKIO::ZKMemoryInputStream in(saved.data(), static_cast<zk_uint32>(saved.size()));
    ASSERT_TRUE(target.Load(&in));
    EXPECT_FALSE(target.Contains("Game.Stale"));
    EXPECT_EQ(GetInt(target, "Game.Level"), -3);
    zk_uint8 readFlag = 0;
    zk_uint32 size = 1;
    EXPECT_TRUE(target.Get("Game.Flag", ZKUP::kPreferenceBool, &readFlag, &size));
    EXPECT_EQ(readFlag, 1);
    std::vector<zk_uint8> readName(name.size());
    size = static_cast<zk_uint32>(readName.size());
    EXPECT_TRUE(target.Get("Game.Name", ZKUP::kPreferenceWide, readName.data(), &size));
    EXPECT_EQ(readName, name);
}

TEST_F(UserRegistryTest, SaveOfOneEntryIsLaidOutFieldByField) {
    ZKRegistryImpl& registry = SignedIn();
    const zk_int32 level = 0x11223344;
    ASSERT_TRUE(registry.Set("K", ZKUP::kPreferenceInt32, &level, 4));
    ZKIO::ZKMemoryOutputStream out(values.get(), 64, true, 0);
    ASSERT_TRUE(registry.Save(&out));
    const std::vector<zk_uint8> saved(out.GetData(), out.GetData() + out.GetSize());
    // Compared with the fixture's writer first and then with bytes spelled out by hand, so a
    // mistake shared by Save and the writer would still show.
    EXPECT_EQ(saved, ZKTest::WriteUserRegistryStream({{"K", 1, ZKTest::UserRegistryInt32(level)}}));
    // One entry, key length 2 for K and its terminator, type 1, value size 4, and each number with
    // its lowest byte first.
    EXPECT_EQ(saved, (std::vector<zk_uint8>{1, 0, 0, 0, 2, 0, 0, 0, 'K', 0, 1, 0, 0, 0, 4, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
    // A sink that takes nothing: Save says so.
    zk_uint8 tiny[3];
    // Three bytes cannot hold even the 4-byte entry count.
    ZKIO::ZKMemoryOutputStream full(tiny, sizeof(tiny));
    EXPECT_FALSE(registry.Save(&full));
}

TEST_F(UserRegistryTest, LoadRefusesStreamsThatPromiseMoreThanTheyHold) {
    for (const auto& [name, bytes] : ZKTest::MakeUserRegistryCorpus()) {
        SCOPED_TRACE(name);
        // A new registry for each stream, so that entries loaded from an earlier one cannot
        // influence the checks.
        ZKRegistryImpl registry(values.get(), ZKUP::kInvalidUserHandle);
        ZKIO::ZKMemoryInputStream in(bytes.data(), static_cast<zk_uint32>(bytes.size()));
        // The corpus streams Load must accept. Any other name is expected to be refused, so a
        // sound stream added to the corpus has to be named here too.
        const bool sound = name == "empty" || name == "valid" || name == "repeated-key" || name == "empty-value";
        EXPECT_EQ(registry.Load(&in), sound);
        // A refused stream leaves nothing behind, not even the entries before the damage.
        if (!sound) {
            EXPECT_FALSE(registry.Contains("Game.Volume"));
        }
        if (name == "repeated-key") {
            EXPECT_EQ(GetInt(registry, "Game.Volume"), 20);
        }
        if (name == "valid") {
            EXPECT_TRUE(registry.Contains("Game.Seed"));
        }
    }
    // Every cut of a sound stream is refused.
    const std::vector<zk_uint8> valid = ZKTest::WriteUserRegistryStream(
        {{"Game.Volume", 1, ZKTest::UserRegistryInt32(80)}, {"Game.Name", 5, ZKTest::UserRegistryWide(u"Aria")}});
    // The count at the front exposes a cut between entries: the first ends at 4 + 28 = 32, and a
    // cut there holds Game.Volume whole, but the count still promises two. Cut 0 lacks even the
    // count.
    for (zk_size_t cut = 0; cut < valid.size(); ++cut) {
        ZKRegistryImpl registry(values.get(), ZKUP::kInvalidUserHandle);
        ZKIO::ZKMemoryInputStream in(valid.data(), static_cast<zk_uint32>(cut));
        EXPECT_FALSE(registry.Load(&in)) << cut;
        EXPECT_FALSE(registry.Contains("Game.Volume")) << cut;
    }
}

// ---- Built-in values ----

TEST_F(UserRegistryTest, LanguageAndRegionFollowTheSystemLanguage) {
    struct Case {
        const char* lang;
        zk_int32 language;
        zk_int32 region;
        bool known;
    };
    // An unknown language falls back to 0, which is also the answer for en_US, so only the
    // returned bool tells the two apart.
    const Case cases[] = {
        {"en_US.UTF-8", 0, 100, true}, {"en_GB.UTF-8", 18, 33, true}, {"pt_BR.UTF-8", 17, 12, true},
        {"zh_TW.UTF-8", 7, 98, true},  {"zh_CN.UTF-8", 8, 18, true},  {"tr_TR.UTF-8", 19, 96, true},
        {"el_GR.UTF-8", 0, 108, false},
    };
    // One registry serves all the cases, so the values have to follow LANG at each read and can
    // not be kept from the first.
    ZKRegistryImpl& registry = SignedIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ScopedEnvironment lang("LANG", c.lang);
        bool result = !c.known;
        EXPECT_EQ(GetInt(registry, "User.Language", &result), c.language);
        EXPECT_EQ(result, c.known);
        result = !c.known;
        EXPECT_EQ(GetInt(registry, "User.Region", &result), c.region);
        EXPECT_EQ(result, c.known);
    }
}

TEST_F(UserRegistryTest, EveryBuiltInKeyAnswersASizeQuery) {
    ZKRegistryImpl& registry = SignedIn();
    const ZKUP::BuiltinPreference* builtins = ZKUP::GetBuiltinPreferences();
    for (zk_uint32 i = 0; i < ZKUP::kBuiltinPreferenceCount; ++i) {
        const std::string key = builtins[i].key;
        SCOPED_TRACE(key);
        EXPECT_TRUE(registry.Contains(key.c_str()));
        // Its size depends on the login name; a test of its own covers it.
        if (key == "User.OnlineName") continue;
        zk_uint32 size = 99;
        const bool empty = key == "User.Presence" || key == "User.Achievement" || key == "User.Motto";
        // The type asked for is Int32 even for the boolean keys, which still answer true with size
        // 1: a size query here does not check the type.
        EXPECT_EQ(registry.Get(key.c_str(), ZKUP::kPreferenceInt32, nullptr, &size), !empty);
        const bool boolean = key.find("Privilege") != std::string::npos || key == "User.Controller.Vibration" ||
                             key == "User.Voice.Muted" || key == "User.Action.AutoAim" ||
                             key == "User.Action.AutoCenter" || key == "User.Action.YAxisInversion";
        EXPECT_EQ(size, empty ? 0u : boolean ? 1u : 4u);
    }
    // Keys match by their exact spelling; one letter more and the key is not found.
    EXPECT_TRUE(registry.Contains("User.Privilege.UserCreatedContentFriendsOny"));
    EXPECT_FALSE(registry.Contains("User.Privilege.UserCreatedContentFriendsOnly"));
}

TEST_F(UserRegistryTest, FixedValuesAreWrittenButAnswerFalse) {
    ZKRegistryImpl& registry = SignedIn();
    bool result = true;
    // False does not mean that nothing was written. The same answer comes from the refusals below,
    // so a caller can not tell the two apart by it.
    EXPECT_EQ(GetInt(registry, "User.Voice.Volume", &result), 100);
    EXPECT_FALSE(result);
    EXPECT_EQ(GetInt(registry, "User.GameDifficulty", &result), 1);

    // Too small or of another type: nothing is written.
    zk_uint8 bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // One byte short of an Int32. Buffer and size stay as they are, whereas a stored value that
    // does not fit zeroes both.
    zk_uint32 size = 3;
    EXPECT_FALSE(registry.Get("User.UserIndex", ZKUP::kPreferenceInt32, bytes, &size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(bytes[0], 0xEE);
    size = 4;
    EXPECT_FALSE(registry.Get("User.Voice.Volume", ZKUP::kPreferenceBool, bytes, &size));
    EXPECT_EQ(bytes[0], 0xEE);

    // This and the next two variables start with something other than the fixed value, so a read
    // that wrote nothing would be noticed.
    zk_uint8 inversion = 1;
    size = 1;
    EXPECT_FALSE(registry.Get("User.Action.YAxisInversion", ZKUP::kPreferenceBool, &inversion, &size));
    EXPECT_EQ(inversion, 0);
    zk_uint8 autoAim = 0;
    EXPECT_FALSE(registry.Get("User.Action.AutoAim", ZKUP::kPreferenceBool, &autoAim, &size));
    EXPECT_EQ(autoAim, 1);
    float reputation = 5.0f;
    size = 4;
    EXPECT_FALSE(registry.Get("User.Reputation", ZKUP::kPreferenceFloat, &reputation, &size));
    EXPECT_EQ(reputation, 0.0f);

    // Keys without a value zero whatever they are given; the motto only for text.
    std::memset(bytes, 0xEE, sizeof(bytes));
    size = 4;
    EXPECT_FALSE(registry.Get("User.Presence", ZKUP::kPreferenceInt32, bytes, &size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(bytes[3], 0);
    std::memset(bytes, 0xEE, sizeof(bytes));
    size = 4;
    EXPECT_FALSE(registry.Get("User.Motto", ZKUP::kPreferenceInt32, bytes, &size));
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_FALSE(registry.Get("User.Motto", ZKUP::kPreferenceWide, bytes, &size));
    EXPECT_EQ(bytes[0], 0);
}

TEST_F(UserRegistryTest, OnlineNameIsTheLoginNameOfASignedInUser) {
    ScopedEnvironment user("USER", "player1");
    ZKRegistryImpl& registry = SignedIn();
    ZKRegistryImpl& signedOut = Make(101);
    zk_uint32 size = 0;
    EXPECT_TRUE(registry.Get("User.OnlineName", ZKUP::kPreferenceWide, nullptr, &size));
    // Seven letters and the terminator are 8 units or 16 bytes, and the query adds 2 more. The
    // read below reports the 16 bytes it wrote.
    EXPECT_EQ(size, 2u * 8 + 2);
    // A size query answers true even when signed out, though the read at the end of this test is
    // refused.
    EXPECT_TRUE(signedOut.Get("User.OnlineName", ZKUP::kPreferenceWide, nullptr, &size));
    EXPECT_EQ(size, 514u);

    zk_wchar name[32];
    size = sizeof(name);
    EXPECT_TRUE(registry.Get("User.OnlineName", ZKUP::kPreferenceWide, name, &size));
    EXPECT_EQ(std::u16string(name), u"player1");
    EXPECT_EQ(size, 16u);
    // Cut to the room, always terminated.
    size = 6;
    // Six bytes are three units: two letters and the terminator.
    EXPECT_TRUE(registry.Get("User.OnlineName", ZKUP::kPreferenceWide, name, &size));
    EXPECT_EQ(std::u16string(name), u"pl");
    EXPECT_EQ(size, 6u);
    // No room for the terminator: nothing is written.
    for (const zk_uint32 tiny : {0u, 1u}) {
        name[0] = u'X';
        size = tiny;
        EXPECT_FALSE(registry.Get("User.OnlineName", ZKUP::kPreferenceWide, name, &size));
        EXPECT_EQ(size, tiny);
        EXPECT_EQ(name[0], u'X');
    }
    size = sizeof(name);
    // There is ample room this time, so the refusal comes from the type alone.
    EXPECT_FALSE(registry.Get("User.OnlineName", ZKUP::kPreferenceInt32, name, &size));
    // Signed out: zeroed and empty.
    EXPECT_FALSE(signedOut.Get("User.OnlineName", ZKUP::kPreferenceWide, name, &size));
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(name[0], 0);
}

}  // namespace ZKRegistryImplTest
