// The word filter: the sealed definition file, the holder's checker and FilterText, over the
// word-filter engine.
#include <gtest/gtest.h>

#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClassRegistry.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/BufferHeap.h"
#include "Fixtures/SealedBlockWriter.h"
#include "Fixtures/WordFilterWriter.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Regulation/RegulationModule.h"
#include "Title/Source/Game/Regulation/WordCheckerFileCap.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/WordFilter/WCManager.h"
#include "Title/Source/WordFilter/WCRule.h"

namespace WordFilterTest {

using ZKTest::Bytes;

// Follows the word filter from a sealed file to masked text. A lexicon is sealed under kKey,
// LoadableFileCap opens it, WordCheckerHolder builds a checker from the loaded file, and
// FilterText masks with that checker. The key, the holder, the language folder and the engine's
// lexicon and rule counts are global state, so the fixture sets the key before each test and
// undoes key, holder and folder afterwards. The last two tests need none of this and run without
// the fixture.
constexpr zk_uint8 kKey[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};

// Loads from bytes the test gives, completing the read as the loading service would, so the
// resource reaches its loaded or failed state.
class LoadableFileCap : public WordCheckerFileCap {
public:
    using WordCheckerFileCap::WordCheckerFileCap;
    void Complete(Bytes bytes) {
        // Has to come before RequestLoad, which leads to DoLoad, and that reads m_bytes.
        m_bytes = std::move(bytes);
        RequestLoad();
    }
    // Completes the read on the spot, so the load state is final by the time Complete returns.
    void DoLoad() override { OnReadComplete(m_bytes.data(), m_bytes.size(), nullptr); }

private:
    Bytes m_bytes;
};

class WordFilter : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed before any load: the file is opened with this key while the read completes.
        WordCheckerFileCap::SetWordFilterKey(kKey);
        ZKTest::RegisterWordFilterClasses();
    }
    void TearDown() override {
        // The holder goes first because it may still refer to the file. Several tests have already
        // destroyed it by now, so this call must also work without a holder.
        WordCheckerHolder::Destroy(ZKKR::GetFallbackHeap());
        // Null when the test loaded nothing or has already given up its reference.
        if (file != nullptr) file->Release();
        WordCheckerFileCap::SetWordFilterKey(nullptr);
        // Back to the default folder, which the path checks expect to be English.
        WordCheckerHolder::SetLanguageFolder(nullptr);
    }
    // The fixture tracks a single file and takes one reference on it. A test that loads again must
    // first release the earlier file and clear the pointer, as the loop over cases does.
    LoadableFileCap* Load(const Bytes& bytes) {
        file = new (ZKKR::GetFallbackHeap()) LoadableFileCap(u"title:/NGWord/English/win32OnlyNgWord.bin", ZKKR::GetFallbackHeap());
        file->AddReference();
        file->Complete(bytes);
        return file;
    }
    // A text lexicon of id 1 with the words.
    static Bytes Words(std::vector<std::u16string> words) {
        ZKTest::WordFilterEntry lexicon;
        lexicon.lines = std::move(words);
        const std::vector<std::uint8_t> text = ZKTest::WriteWordFilterText(lexicon);
        return Bytes(text.begin(), text.end());
    }

    LoadableFileCap* file = nullptr;
};

TEST_F(WordFilter, TextPassesUnchangedUntilACheckerMasksSomething) {
    // The old content shows that FilterText overwrites its output even when there is nothing to
    // mask.
    std::u16string out = u"old";
    FilterText(out, u"a bad word");
    EXPECT_EQ(out, u"a bad word");  // no holder

    WordCheckerHolder* holder = WordCheckerHolder::Create(ZKKR::GetFallbackHeap());
    ASSERT_NE(holder, nullptr);
    FilterText(out, u"a bad word");
    EXPECT_EQ(out, u"a bad word");  // holder without checker

    holder->SetFile(Load(ZKTest::WriteSealedBlock(kKey, 3, Words({u"bad", u"ugly"}))));
    // SetFile only hands the file over; the words count once Build has run.
    EXPECT_EQ(holder->GetWordCount(), 0u);
    ASSERT_TRUE(holder->Build());
    EXPECT_EQ(holder->GetWordCount(), 2u);
    // The file's lexicon and the built-in to-lower rule.
    EXPECT_EQ(WordChecker::GetLexiconCount(), 1u);
    ASSERT_EQ(WordChecker::GetRuleCount(), 1u);
    // The cast tells the to-lower rule apart from any other rule that might be registered under
    // the filter's id.
    EXPECT_NE(dynamic_cast<WordChecker::detail::WCToLowerRule*>(WordChecker::detail::FindRule(WordCheckerHolder::kFilterId)), nullptr);
    // "Bad" and "UGLY" match the lower-case words through the to-lower rule. Each masked character
    // becomes one asterisk, so the length stays the same, and text that does not match keeps its
    // case.
    FilterText(out, u"a bad word, a Bad one, UGLY");
    EXPECT_EQ(out, u"a *** word, a *** one, ****");
    FilterText(out, u"fine");
    EXPECT_EQ(out, u"fine");

    holder->Unload();
    EXPECT_EQ(holder->GetChecker(), nullptr);
    // Unload also takes the lexicon and the rule out of the engine's global lists, and the holder
    // is back to passing text through.
    EXPECT_EQ(WordChecker::GetLexiconCount(), 0u);
    EXPECT_EQ(WordChecker::GetRuleCount(), 0u);
    FilterText(out, u"a bad word");
    EXPECT_EQ(out, u"a bad word");
}

TEST_F(WordFilter, OnlyAnAuthenticFileOfAtLeast32BytesLoads) {
    const Bytes empty = ZKTest::WriteSealedBlock(kKey, 1, Bytes());
    // Sealing no content yields exactly the minimum size, which gives the smallest file that loads
    // and, cut by one byte, the largest that is too short.
    ASSERT_EQ(empty.size(), 32u);
    Bytes flipped = ZKTest::WriteSealedBlock(kKey, 1, Words({u"bad"}));
    // Index 33 lies beyond the 32 bytes that an empty block takes up; changing a single bit there
    // is enough to fail the load.
    flipped[33] ^= 1;
    const zk_uint8 otherKey[16] = {7};
    struct Case {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    const Case cases[] = {
        {"32 bytes, matching tag", empty, true},
        {"31 bytes", Bytes(empty.begin(), empty.begin() + 31), false},
        {"flipped ciphertext", flipped, false},
        {"other key", ZKTest::WriteSealedBlock(otherKey, 1, Words({u"bad"})), false},
    };
    for (const Case& c : cases) {
        WordCheckerHolder* holder = WordCheckerHolder::Create(ZKKR::GetFallbackHeap());
        LoadableFileCap* cap = Load(c.bytes);
        EXPECT_EQ(cap->GetLoadState(), c.loads ? kResourceLoadLoaded : kResourceLoadFailed) << c.what;
        // Empty for the good file too, as it was sealed without content; for the others it shows
        // that a failed load leaves no text behind.
        EXPECT_TRUE(cap->GetPlaintext().empty()) << c.what;
        holder->SetFile(cap);
        // Build depends on the file having loaded, not on its words: the empty file still gives a
        // checker.
        EXPECT_EQ(holder->Build(), c.loads) << c.what;
        EXPECT_EQ(holder->GetChecker() != nullptr, c.loads) << c.what;
        WordCheckerHolder::Destroy(ZKKR::GetFallbackHeap());
        file->Release();
        // Without this, TearDown would release the same reference a second time.
        file = nullptr;
    }
}

TEST_F(WordFilter, TheLanguageChoosesTheFolderOfTheNextRequest) {
    LiveResourceManager resources(ZKKR::GetFallbackHeap(), 1000, 500, 0, 7);
    WordCheckerHolder* holder = WordCheckerHolder::Create(ZKKR::GetFallbackHeap());
    ASSERT_NE(holder, nullptr);
    holder->RequestFile(&resources, ZKKR::GetFallbackHeap());
    ASSERT_NE(holder->GetFile(), nullptr);
    EXPECT_EQ(std::u16string(holder->GetFile()->GetPath()), u"title:/NGWord/English/win32OnlyNgWord.bin");
    WordCheckerHolder::SetLanguageFolder("Germany");
    // The held file keeps its path; the folder is read when the next request is made.
    EXPECT_EQ(std::u16string(holder->GetFile()->GetPath()), u"title:/NGWord/English/win32OnlyNgWord.bin");
    holder->RequestFile(&resources, ZKKR::GetFallbackHeap());
    ASSERT_NE(holder->GetFile(), nullptr);
    EXPECT_EQ(std::u16string(holder->GetFile()->GetPath()), u"title:/NGWord/Germany/win32OnlyNgWord.bin");
    // Done here and not left to TearDown, because the manager is a local that no longer exists by
    // then.
    WordCheckerHolder::Destroy(ZKKR::GetFallbackHeap());
}

// The file is the resource manager's: found there by its path, registered when new, taken out
// again when the holder lets go, so nothing of it stays behind. No manager: no file.
TEST_F(WordFilter, TheFileIsRequestedThroughTheResourceManagerAndLeavesItOnRelease) {
    LiveResourceManager resources(ZKKR::GetFallbackHeap(), 1000, 500, 0, 7);
    WordCheckerHolder* holder = WordCheckerHolder::Create(ZKKR::GetFallbackHeap());
    ASSERT_NE(holder, nullptr);
    holder->RequestFile(nullptr, ZKKR::GetFallbackHeap());
    EXPECT_EQ(holder->GetFile(), nullptr);

    // Load uses the path of the default language, so the request below finds this very object in
    // the manager instead of creating a new one.
    LoadableFileCap* registered = Load(ZKTest::WriteSealedBlock(kKey, 1, Words({u"bad"})));
    resources.Register(registered);
    holder->RequestFile(&resources, ZKKR::GetFallbackHeap());
    EXPECT_EQ(holder->GetFile(), registered);
    // The one use is the holder's; it drops to 0 when the holder lets go, separately from the
    // reference count.
    EXPECT_EQ(registered->GetUseCount(), 1u);
    EXPECT_TRUE(holder->Build());
    holder->ReleaseFile();
    EXPECT_EQ(holder->GetFile(), nullptr);
    EXPECT_EQ(resources.Find(u"title:/NGWord/English/win32OnlyNgWord.bin", ZKRF::GetRuntimeClassOf<ResourceObject>()),
              nullptr);
    EXPECT_EQ(registered->GetUseCount(), 0u);
    EXPECT_EQ(registered->GetReferenceCount(), 1u);  // the test's own
    // Out of the manager's lookup but still alive through the test's reference, so it is counted
    // until the release below.
    EXPECT_EQ(resources.GetLiveObjectCount(), 1u);
    file->Release();
    file = nullptr;
    EXPECT_EQ(resources.GetLiveObjectCount(), 0u);
    WordCheckerHolder::Destroy(ZKKR::GetFallbackHeap());
}

// A new holder replaces the old one, whose block goes back to the heap it came from.
TEST_F(WordFilter, ReplacingTheHolderFreesTheOldOneToItsOwnHeap) {
    ZKTest::BufferHeap first(1 << 16, 5101);
    ZKTest::BufferHeap second(1 << 16, 5102);
    ASSERT_NE(WordCheckerHolder::Create(first.get()), nullptr);
    ASSERT_EQ(first->GetAllocatedBlockCount(), 1u);
    // Create receives only the new heap, so the old holder has to be returned to the first heap
    // without the caller naming it.
    WordCheckerHolder* holder = WordCheckerHolder::Create(second.get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(WordCheckerHolder::Get(), holder);
    EXPECT_EQ(first->GetAllocatedBlockCount(), 0u);
    EXPECT_EQ(second->GetAllocatedBlockCount(), 1u);
    WordCheckerHolder::Destroy(second.get());
    EXPECT_EQ(second->GetAllocatedBlockCount(), 0u);
}

TEST(WordFilterDefinition, TheBuiltInFilterIs190BytesOfUtf16WithAMark) {
    const auto filter = WordCheckerHolder::BuiltInFilter();
    // 190 bytes are 95 UTF-16 units: the mark, 93 others and a closing zero at 188 and 189. ASSERT
    // keeps the indexing below within the data.
    ASSERT_EQ(filter.size(), 190u);
    EXPECT_EQ(filter[0], 0xFF);
    EXPECT_EQ(filter[1], 0xFE);
    // 'T' at index 2 is the low byte of the first character, which fits the little-endian mark FF
    // FE before it.
    EXPECT_EQ(filter[2], 'T');
    EXPECT_EQ(filter[188], 0);
    EXPECT_EQ(filter[189], 0);
}

TEST(WordFilterModule, TheFileCapabilityIsAFileResourceByItsRegisteredName) {
    ZKRF::RegisterReflectionModule();
    RegisterFrameworkResourceModule();
    RegisterTitleRegulationModule();
    RegisterTitleRegulationModule();
    // The module was registered twice above; the name must still lead to the one class that
    // GetRuntimeClassOf gives.
    ZKRF::ZKRuntimeClass* cap = ZKRF::FindRuntimeClassByName("WordCheckerFileCap");
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap, ZKRF::GetRuntimeClassOf<WordCheckerFileCap>());
    EXPECT_EQ(cap->GetBaseClass(), ZKRF::GetRuntimeClassOf<FileResourceObject>());
}

}  // namespace WordFilterTest
