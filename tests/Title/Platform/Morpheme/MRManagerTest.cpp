// The runtime library: start and stop, the asset registry, the animation formats, the file-name
// table and the animation look-up hook.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixtures/MorphemeRuntimeFixture.h"
#include "Fixtures/MorphemeWriter.h"
#include "Platform/Morpheme/MRManager.h"
#include "Platform/Morpheme/MRNetworkDef.h"

namespace MRManagerTest {

// Drives the static manager through a fixture that brings the memory layer and the library up for
// one scope and ends both when it is destroyed. Definitions and clips are written as bytes,
// located through the manager's entry for their type or format, then registered, counted and
// unregistered. The fixture's count of live blocks shows who owns the memory a located object
// took. The file-name table is the one part tested without the fixture.
TEST(MorphemeManager, StartsOnlyOverTheMemoryLayerAndStopsEverything) {
    EXPECT_FALSE(MR::Manager::initMorphemeLib());  // no memory hooks yet
    EXPECT_EQ(MR::Manager::initDispatcher(), nullptr);
    {
        // The inner scope ends the runtime at its closing brace, so the checks after it see the
        // state left by the shutdown.
        ZKTest::MorphemeRuntimeFixture runtime;
        ASSERT_TRUE(runtime.IsUp());
        EXPECT_TRUE(MR::Manager::isInitialised());
        EXPECT_NE(MR::Manager::getDispatcher(), nullptr);
        // The types that have a locator run from 0 to ASSET_TYPE_LOCATABLE_COUNT - 1. The
        // file-name look-up type has none, as its table goes through its own static locate.
        for (MR::AssetType t = 0; t < MR::ASSET_TYPE_LOCATABLE_COUNT; ++t)
            EXPECT_NE(MR::Manager::getAssetLocator(t), nullptr) << t;
        EXPECT_EQ(MR::Manager::getAssetLocator(MR::ASSET_TYPE_FILENAME_LOOKUP), nullptr);
    }
    // With the library stopped, the getters must answer false or null and not hand out pointers
    // from the ended run.
    EXPECT_FALSE(MR::Manager::isInitialised());
    EXPECT_EQ(MR::Manager::getDispatcher(), nullptr);
    EXPECT_EQ(MR::Manager::getAssetLocator(MR::ASSET_TYPE_NETWORK_DEF), nullptr);
    EXPECT_EQ(MR::Manager::findAnimationFormat("nsa"), nullptr);
}

TEST(MorphemeManager, RegistryKeysByTypeAndIdAndCountsReferences) {
    ZKTest::MorphemeRuntimeFixture runtime;
    const std::vector<uint8_t> bytes = ZKTest::WriteMorphemeNetworkDef(ZKTest::MakeMorphemeTestNetwork());
    // The locator takes a mutable pointer, which the const vector cannot give.
    std::vector<uint8_t> copy = bytes;
    const MR::AssetLocator* locator = MR::Manager::getAssetLocator(MR::ASSET_TYPE_NETWORK_DEF);
    void* def = locator->locate(copy.data(), copy.size());
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(MR::Manager::registerObject(def, MR::ASSET_TYPE_NETWORK_DEF, 7));
    EXPECT_EQ(MR::Manager::getObjectPtrFromObjectID(MR::ASSET_TYPE_NETWORK_DEF, 7), def);
    EXPECT_EQ(MR::Manager::getObjectPtrFromObjectID(3, 7), nullptr);  // same id, other type
    // Registering is not itself a reference: the count starts at 0.
    EXPECT_EQ(MR::Manager::getObjectRefCount(MR::ASSET_TYPE_NETWORK_DEF, 7), 0);
    EXPECT_EQ(MR::Manager::incObjectRefCount(MR::ASSET_TYPE_NETWORK_DEF, 7), 1);
    EXPECT_EQ(MR::Manager::incObjectRefCount(MR::ASSET_TYPE_NETWORK_DEF, 7), 2);
    EXPECT_EQ(MR::Manager::decObjectRefCount(MR::ASSET_TYPE_NETWORK_DEF, 7), 1);
    // Id 8 was never registered. -1 keeps that apart from a registered object with no references.
    EXPECT_EQ(MR::Manager::incObjectRefCount(MR::ASSET_TYPE_NETWORK_DEF, 8), -1);

    // A second object under a taken (type, id) is refused and ended; the first stays.
    const int liveBefore = runtime.LiveBlocks();
    // Locating the same bytes again builds a separate object with one block of its own. The
    // refused registration frees that block, so second must not be used or released after it.
    void* second = locator->locate(copy.data(), copy.size());
    EXPECT_EQ(runtime.LiveBlocks(), liveBefore + 1);
    EXPECT_FALSE(MR::Manager::registerObject(second, MR::ASSET_TYPE_NETWORK_DEF, 7));
    EXPECT_EQ(runtime.LiveBlocks(), liveBefore);
    EXPECT_EQ(MR::Manager::getObjectPtrFromObjectID(MR::ASSET_TYPE_NETWORK_DEF, 7), def);
    // The same id is free under another type; types from 13 on are never registered.
    int raw = 0;
    // The registry holds the address of a local that is destroyed before the fixture, so this
    // entry is taken out again at the end of the test.
    EXPECT_TRUE(MR::Manager::registerObject(&raw, 3, 7));
    EXPECT_FALSE(MR::Manager::registerObject(&raw, 13, 1));
    EXPECT_FALSE(MR::Manager::registerObject(nullptr, 4, 1));
    // The definition under (ASSET_TYPE_NETWORK_DEF, 7) and raw under (3, 7); the refused calls
    // added nothing.
    EXPECT_EQ(MR::Manager::getNumRegisteredObjects(), 2u);

    // The count still stands at 1 here (0, 1, 2, 1), yet the object goes: references do not hold
    // it back. def dangles from this line on.
    EXPECT_TRUE(MR::Manager::unregisterObject(MR::ASSET_TYPE_NETWORK_DEF, 7));
    EXPECT_FALSE(MR::Manager::unregisterObject(MR::ASSET_TYPE_NETWORK_DEF, 7));
    EXPECT_EQ(runtime.LiveBlocks(), 0);  // the definition's tables went with it
    EXPECT_TRUE(MR::Manager::unregisterObject(3, 7));

    // A type whose locator is removed has none.
    MR::Manager::setAssetLocator(5, nullptr);
    EXPECT_EQ(MR::Manager::getAssetLocator(5), nullptr);
}

TEST(MorphemeManager, FiveFormatNamesLocateOurClips) {
    ZKTest::MorphemeRuntimeFixture runtime;
    const char* names[] = {"mba", "asa", "nsa", "qsa", "dwa"};
    // The order of names matters: each name's index is the code its format must carry, and both
    // look-ups must return the same entry.
    for (uint8_t code = 0; code < 5; ++code) {
        const MR::AnimationFormat* format = MR::Manager::findAnimationFormat(names[code]);
        ASSERT_NE(format, nullptr) << names[code];
        EXPECT_EQ(format->code, code);
        EXPECT_EQ(MR::Manager::findAnimationFormat(code), format);
        const std::vector<uint8_t> clip = ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip(names[code], 1, 2, 30.0f));
        // Clips are located only at 16-aligned addresses, which a vector does not promise. The
        // size check has to come before the copy, or a larger clip would overrun this array.
        alignas(16) uint8_t aligned[256];
        ASSERT_LE(clip.size(), sizeof aligned);
        std::memcpy(aligned, clip.data(), clip.size());
        EXPECT_NE(format->locate(aligned, clip.size()), nullptr) << names[code];
    }
    // Names match by exact case, and codes end at 4.
    EXPECT_EQ(MR::Manager::findAnimationFormat("NSA"), nullptr);
    EXPECT_EQ(MR::Manager::findAnimationFormat("hkx"), nullptr);
    EXPECT_EQ(MR::Manager::findAnimationFormat(uint8_t(5)), nullptr);
}

TEST(MorphemeManager, FileNameTableChecksEveryOffsetBeforeUse) {
    // The empty middle name shows that an entry without text gives "", while an index past the end
    // gives null.
    const std::vector<uint8_t> good = ZKTest::WriteMorphemeFileNameTable({"a00_0000.nsa", "", "a00_0002.qsa"});
    const MR::FileNameLookUpTable* table = MR::FileNameLookUpTable::locate(good.data(), good.size());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getNumAnims(), 3u);
    EXPECT_STREQ(table->getFilename(0), "a00_0000.nsa");
    EXPECT_STREQ(table->getFilename(1), "");
    EXPECT_STREQ(table->getFilename(2), "a00_0002.qsa");
    EXPECT_EQ(table->getFilename(3), nullptr);

    struct Patch {
        const char* what;
        size_t offset;
        uint32_t value;
    };
    // The magic is at 0, the count at 4 and the offsets from 8, one for each name. The count
    // 0x40000000 times 4 bytes is 2^32, which a 32-bit size would wrap to 0.
    const Patch patches[] = {
        {"magic", 0, 0},
        {"count past the end", 4, 0x40000000u},
        {"name offset past the end", 8, uint32_t(good.size())},
        {"name offset inside the offsets", 12, 4},
        {"name offset far outside", 16, 0xFFFFFFF0u},
    };
    for (const Patch& p : patches) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + p.offset, &p.value, 4);
        EXPECT_EQ(MR::FileNameLookUpTable::locate(bad.data(), bad.size()), nullptr) << p.what;
    }
    std::vector<uint8_t> unterminated = good;
    while (!unterminated.empty() && unterminated.back() == 0) unterminated.pop_back();  // last name runs to the end
    EXPECT_EQ(MR::FileNameLookUpTable::locate(unterminated.data(), unterminated.size()), nullptr);
    // Seven bytes end inside the count field, so the size must be checked before the count is
    // read.
    EXPECT_EQ(MR::FileNameLookUpTable::locate(good.data(), 7), nullptr);
}

namespace LookUpHook {
uint32_t g_index = 0;
void* g_container = nullptr;
// Records its arguments in globals for the test to compare, and returns null so that no clip is
// needed.
const MR::AnimSource* Request(uint32_t index, void* container) {
    g_index = index;
    g_container = container;
    return nullptr;
}
}  // namespace LookUpHook

TEST(MorphemeManager, LookUpHookReceivesTheIndexAndTheContainer) {
    ZKTest::MorphemeRuntimeFixture runtime;
    EXPECT_EQ(MR::Manager::requestAnimation(3, nullptr), nullptr);  // no hook: nothing
    MR::Manager::setAnimFileHandlingFunctions(LookUpHook::Request, nullptr);
    int container = 0;
    // The container is opaque to the manager: the hook must get the very same address back.
    MR::Manager::requestAnimation(42, &container);
    EXPECT_EQ(LookUpHook::g_index, 42u);
    EXPECT_EQ(LookUpHook::g_container, &container);
}

}  // namespace MRManagerTest
