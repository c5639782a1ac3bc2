/*
 * Checks the graphics settings record from its XML form through validation, presets and change
 * masks to the file on disk and the user folder that holds it. Settings travel from word/value
 * entries to XML bytes, into a record, and through Validate, which swaps refused values for
 * others. The tests that touch the disk work in a temporary folder reached through environment
 * variables, so they depend on process-wide state. The default full-screen size and the current
 * record are shared in the same way, and the tests that set them put them back.
 */
#include "Title/Source/Graphics/Draw/GraphicsConfig.h"

#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/GraphicsConfigWriter.h"
#include "Fixtures/ScopedEnv.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Graphics/Draw/UserFolder.h"

namespace GraphicsConfigTest {

using ZKTest::GraphicsConfigEntries;

// Builds the XML in memory and parses it, so the parsing tests need no disk. A failed load is
// reported but still returns the record, since a fatal assertion cannot be used in a function that
// returns a value.
GraphicsConfig LoadEntries(const GraphicsConfigEntries& entries) {
    const std::vector<std::uint8_t> bytes = ZKTest::WriteGraphicsConfigXml(entries);
    GraphicsConfig config;
    EXPECT_TRUE(config.LoadFromMemory(bytes.data(), bytes.size(), ZKKR::GetFallbackHeap()));
    return config;
}

// Callback for nftw. A non-zero result ends the walk, so the first entry that cannot be removed
// leaves the rest in place.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// A fresh folder under /tmp with XDG_CONFIG_HOME (and HOME) pointed into it for one test.
class UserFolderScope {
public:
    UserFolderScope() {
        char pattern[] = "/tmp/zkgfx-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        // If the folder could not be made, root stays empty, and the destructor's prefix test then
        // fails and skips the deletion.
        root = made != nullptr ? made : "";
        // The "config" folder is only named here, not created, so the code under test has to make
        // it as well as its own folder inside.
        m_config.emplace("XDG_CONFIG_HOME", (root + "/config").c_str());
        m_home.emplace("HOME", root.c_str());
    }
    ~UserFolderScope() {
        m_config.reset();
        m_home.reset();
        // The 11 characters compared are the whole fixed prefix, so nothing outside it can be
        // deleted. FTW_DEPTH visits contents before their folder, which remove needs because it
        // only takes empty folders. FTW_PHYS keeps the walk from following symbolic links, one of
        // which a test below creates. At most 16 folders are held open at once.
        if (root.compare(0, 11, "/tmp/zkgfx-") == 0) ::nftw(root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    std::string root;

private:
    // Optional because the values depend on root, which is known only once the constructor body
    // has run.
    std::optional<ZKTest::ScopedEnv> m_config, m_home;
};

// Cuts each UTF-16 unit down to one char, so it is exact for ASCII only. The test with a non-ASCII
// folder name compares wide strings instead.
std::string Narrow(const ZKTX::ZKWString& wide) { return std::string(wide.begin(), wide.end()); }

TEST(GraphicsConfigTest, LoadTakesKnownWordsAndValidateKeepsAllowedOnes) {
    struct Case {
        const char16_t* element;
        const char16_t* text;
        // A member pointer lets one loop check whichever field the row's element should set.
        zk_int32 GraphicsConfig::*field;
        zk_int32 loaded;
        // Differs from the loaded value where a word is known but not allowed for that field: LOW
        // texture quality loads as 1 and validates to 2, while a DISABLE shadow quality stays 0.
        zk_int32 validated;
    };
    // Loading is lenient: an unknown word, a malformed number or an unknown element leaves the
    // default. "19x0" gives 1280, not 19, and 99999999999, too large for 32 bits, gives 720 rather
    // than a clipped or wrapped number.
    const Case cases[] = {
        {u"TextureQuality", u"LOW", &GraphicsConfig::textureQuality, 1, 2},
        {u"TextureQuality", u"HIGH", &GraphicsConfig::textureQuality, 3, 3},
        {u"ShadowQuality", u"DISABLE", &GraphicsConfig::shadowQuality, 0, 0},
        {u"EffectsQuality", u"DISABLE", &GraphicsConfig::effectsQuality, 0, 2},
        {u"ChangeAllSettings", u"LOW", &GraphicsConfig::preset, 1, 1},
        {u"ChangeAllSettings", u"DISABLE", &GraphicsConfig::preset, 0, 5},
        // A level element knows no switch word, a switch element no level word.
        {u"ModelQuality", u"ON", &GraphicsConfig::modelQuality, 2, 2},
        {u"FullScreen", u"ON", &GraphicsConfig::fullScreen, 1, 1},
        {u"FullScreen", u"LOW", &GraphicsConfig::fullScreen, 0, 0},
        {u"FullScreen", u"YES", &GraphicsConfig::fullScreen, 0, 0},
        {u"Antialiasing", u"OFF", &GraphicsConfig::antialiasing, 0, 0},
        {u"Antialiasing", u"MEDIUM", &GraphicsConfig::antialiasing, 1, 1},
        {u"Resolution-WindowScreenWidth", u"1920", &GraphicsConfig::windowWidth, 1920, 1920},
        {u"Resolution-WindowScreenWidth", u"19x0", &GraphicsConfig::windowWidth, 1280, 1280},
        {u"Resolution-FullScreenHeight", u"99999999999", &GraphicsConfig::fullScreenHeight, 720, 720},
        {u"Unknown", u"HIGH", &GraphicsConfig::textureQuality, 2, 2},
    };
    for (const Case& c : cases) {
        GraphicsConfig config = LoadEntries({{c.element, c.text}});
        EXPECT_EQ(config.*c.field, c.loaded) << Narrow(ZKTX::ZKWString(c.element));
        // Null lists switch the size check off, so a width such as 1920 is kept without any mode
        // offering it.
        config.Validate(nullptr, nullptr);
        EXPECT_EQ(config.*c.field, c.validated) << Narrow(ZKTX::ZKWString(c.element));
    }

    // No field allows ULTRA.
    GraphicsConfigEntries ultra;
    for (const char16_t* level : {u"ChangeAllSettings", u"TextureQuality", u"ShadowQuality", u"EffectsQuality",
                                  u"AnisotropicFiltering", u"WaterSurfaceQuality", u"High-qualityCharacterRendering",
                                  u"ModelQuality"})
        ultra.emplace_back(level, u"ULTRA");
    GraphicsConfig config = LoadEntries(ultra);
    // Shows that loading does accept ULTRA as 4, so the return to the defaults below is the work
    // of Validate.
    EXPECT_EQ(config.textureQuality, 4);
    config.Validate(nullptr, nullptr);
    EXPECT_TRUE(config == GraphicsConfig());

    // A document cut short leaves the defaults, even after elements that were complete.
    std::vector<std::uint8_t> broken = ZKTest::WriteGraphicsConfigXml({{u"TextureQuality", u"HIGH"}});
    broken.resize(broken.size() - 30);
    // Makes the record differ from the defaults first; otherwise a load that did nothing would
    // pass the comparison.
    config.textureQuality = 3;
    // A broken document still counts as a successful load; the caller sees only default values.
    EXPECT_TRUE(config.LoadFromMemory(broken.data(), broken.size(), ZKKR::GetFallbackHeap()));
    EXPECT_TRUE(config == GraphicsConfig());
}

TEST(GraphicsConfigTest, ValidateAgainstModeLists) {
    const GraphicsResolution windows[] = {{800, 600}, {1280, 720}};
    const GraphicsResolution fulls[] = {{1920, 1080}};
    const GraphicsModeList windowList{windows, 2};
    const GraphicsModeList fullList{fulls, 1};
    // An empty list is not the same as a null one: null skips the check, while an empty list
    // offers nothing and so refuses every size.
    const GraphicsModeList empty{nullptr, 0};

    GraphicsConfig config;
    config.windowWidth = 1024;
    config.windowHeight = 768;
    config.fullScreenWidth = 1920;
    config.fullScreenHeight = 1080;
    config.fullScreen = 1;
    GraphicsConfig unchecked = config;
    unchecked.Validate(nullptr, nullptr);
    EXPECT_TRUE(unchecked == config);

    // 1024x768 is not in the window list, so width and height are replaced together by 1280x720.
    // 1920x1080 is offered, so it stays and full screen stays on.
    config.Validate(&windowList, &fullList);
    EXPECT_EQ(config.windowWidth, 1280);
    EXPECT_EQ(config.windowHeight, 720);
    EXPECT_EQ(config.fullScreenWidth, 1920);
    EXPECT_EQ(config.fullScreen, 1);

    // This default lives outside the record. It is put back straight after the one call that needs
    // it, before the checks, so that other tests see 1280x720 again.
    SetDefaultFullScreenResolution(2560, 1440);
    config.Validate(&windowList, &empty);
    SetDefaultFullScreenResolution(1280, 720);
    EXPECT_EQ(config.fullScreenWidth, 2560);
    EXPECT_EQ(config.fullScreenHeight, 1440);
    // With no full-screen mode to offer, validation also turns full screen off, besides replacing
    // the size.
    EXPECT_EQ(config.fullScreen, 0);
}

TEST(GraphicsConfigTest, ApplyingAChangeValidatesAgainstTheListsOnlyForNewSizes) {
    const GraphicsResolution windows[] = {{1280, 720}};
    const GraphicsModeList windowList{windows, 1};
    GraphicsConfig current;
    GraphicsConfig pending = current;
    pending.windowWidth = 1000;
    pending.textureQuality = 1;
    // The change is reported as asked; the new window size is not offered and falls back.
    EXPECT_EQ(ApplyChangedGraphicsConfig(current, pending, &windowList, &windowList),
              GraphicsConfig::kChangeWindowSize | GraphicsConfig::kChangeTexture);
    EXPECT_EQ(current.windowWidth, 1280);
    // The asked value 1 is not allowed and becomes 2, which is what the record held before, so the
    // mask can report a change that leaves the value as it was.
    EXPECT_EQ(current.textureQuality, 2);
    // Sizes unchanged: no lists, so a size the lists lack stays.
    current.fullScreenWidth = 3000;
    // Copied after the width is set, so both records hold 3000 and the sizes count as unchanged.
    // Had the list been consulted, 3000 would have been refused, as it offers only 1280x720.
    pending = current;
    pending.textureQuality = 3;
    pending.fullScreen = 1;
    EXPECT_EQ(ApplyChangedGraphicsConfig(current, pending, &windowList, &windowList),
              GraphicsConfig::kChangeTexture | GraphicsConfig::kChangeFullScreen);
    EXPECT_EQ(current.fullScreenWidth, 3000);
    EXPECT_EQ(current.fullScreen, 1);
}

TEST(GraphicsConfigTest, PresetsAndChangeMask) {
    GraphicsConfig config;
    config.preset = GraphicsConfig::kLow;
    config.ApplyPreset();
    // A preset does not simply copy its own level into each field: low gives texture 2, shadow 0
    // and effects 1.
    EXPECT_EQ(config.textureQuality, 2);
    EXPECT_EQ(config.shadowQuality, 0);
    EXPECT_EQ(config.effectsQuality, 1);
    EXPECT_EQ(config.ssao, 0);
    const GraphicsConfig low = config;
    config.preset = GraphicsConfig::kHigh;
    config.ApplyPreset();
    EXPECT_EQ(config.modelQuality, 3);
    EXPECT_EQ(config.antialiasing, 1);
    // Every level and switch but full screen and automatic quality differs.
    EXPECT_EQ(config.CompareMask(low), 0x7FF8u);
    const GraphicsConfig high = config;
    config.preset = GraphicsConfig::kCustom;
    config.ApplyPreset();
    // The custom preset leaves the other fields alone. Only the preset now differs, which the mask
    // ignores and the equality operator does not.
    EXPECT_EQ(config.CompareMask(high), 0u);
    EXPECT_FALSE(config == high);

    config = GraphicsConfig();
    config.windowHeight = 1;
    config.fullScreenWidth = 1;
    config.fullScreen = 1;
    config.autoQuality = 0;
    // These are the four bits the preset comparison left out. A change of height alone, or of
    // width alone, is enough to mark a size as changed.
    EXPECT_EQ(config.CompareMask(GraphicsConfig()), 0x1u | 0x2u | 0x4u | 0x8000u);
}

TEST(GraphicsConfigTest, DerivedValuesFollowTheCurrentRecord) {
    GraphicsConfig config;
    config.shadowQuality = 3;
    config.modelQuality = 2;
    config.effectsQuality = 1;
    SetCurrentGraphicsConfig(&config);
    EXPECT_EQ(ShadowQualityAdd(0), 0);
    // With shadow quality 3 an input of 4 gains 10; without a current record it gains 5 and gives
    // 9. An input of 0 stays 0 instead of becoming 10.
    EXPECT_EQ(ShadowQualityAdd(4), 14);
    EXPECT_EQ(ModelQualityStepA(), 5);
    EXPECT_EQ(ModelQualityStepB(), 10);
    EXPECT_EQ(EffectsLodBias(), 0.0f);
    // Clears the process-wide record before the local one goes out of scope, and at the same time
    // sets up the checks of the values used when there is none.
    SetCurrentGraphicsConfig(nullptr);
    EXPECT_EQ(ShadowQualityAdd(4), 9);
    EXPECT_EQ(EffectsLodBias(), -5.0f);
    EXPECT_EQ(GetApplicationVersion(), 101);
}

TEST(GraphicsConfigTest, SaveWritesTheDocumentAndLoadReadsItBack) {
    UserFolderScope scope;
    ZKTX::ZKWString path;
    ASSERT_TRUE(GetGraphicsConfigPath(path));
    EXPECT_EQ(Narrow(path), scope.root + "/config/GreyvaultII/GraphicsConfig.xml");
    struct stat info;
    // Nothing has been saved yet, so asking for the path must itself have created the folder, open
    // to its owner only.
    ASSERT_EQ(::stat((scope.root + "/config/GreyvaultII").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    GraphicsConfig config;
    config.windowWidth = 1600;
    config.windowHeight = 900;
    config.preset = GraphicsConfig::kHigh;
    config.ApplyPreset();
    config.fullScreen = 1;
    config.motionBlur = 0;
    // Leaves only allowed values in the record, which the round trip below relies on; the null
    // lists let 1600x900 through.
    config.Validate(nullptr, nullptr);
    ASSERT_TRUE(config.Save(path.c_str(), ZKKR::GetFallbackHeap()));

    std::ifstream file(Narrow(path), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::u16string text;
    // Joins the bytes low one first: 0xFF, 0xFE becomes 0xFEFF, the byte order mark. The casts to
    // unsigned char stop bytes of 0x80 and above from being sign-extended, and the bound skips a
    // stray last byte, which the size check then reports.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             static_cast<unsigned char>(bytes[i + 1]) << 8));
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(text.compare(0, 1, u"\xFEFF"), 0);
    const std::u16string head = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<config>";
    EXPECT_EQ(text.compare(1, head.size(), head), 0);
    // The nineteen elements in writing order.
    const char16_t* order[] = {u"<Resolution-WindowScreenWidth>1600<",
                               u"<Resolution-WindowScreenHeight>900<",
                               u"<Resolution-FullScreenWidth>1280<",
                               u"<Resolution-FullScreenHeight>720<",
                               u"<ChangeAllSettings>HIGH<",
                               u"<TextureQuality>HIGH<",
                               u"<ShadowQuality>HIGH<",
                               u"<EffectsQuality>HIGH<",
                               u"<AnisotropicFiltering>HIGH<",
                               u"<WaterSurfaceQuality>HIGH<",
                               u"<High-qualityCharacterRendering>HIGH<",
                               u"<ModelQuality>HIGH<",
                               u"<FullScreen>ON<",
                               u"<Auto-detectBestRenderingSettings>ON<",
                               u"<Antialiasing>ON<",
                               u"<MotionBlur>OFF<",
                               u"<CameraMotionBlur>ON<",
                               u"<DepthOfField>ON<",
                               u"<SSAO>ON<"};
    // Each search starts where the last element was found, so an element written too early is
    // missed and fails the test. The closing "<" in each pattern makes the value match in full, so
    // 16000 would not pass for 1600.
    size_t at = 0;
    for (const char16_t* element : order) {
        const size_t found = text.find(element, at);
        ASSERT_NE(found, std::u16string::npos) << Narrow(ZKTX::ZKWString(element));
        at = found;
    }

    GraphicsConfig loaded;
    ASSERT_TRUE(loaded.Load(path.c_str(), ZKKR::GetFallbackHeap()));
    EXPECT_TRUE(loaded == config);

    // A value without a word is written as empty text, which reads back as the default.
    config.shadowQuality = 9;
    ASSERT_TRUE(config.Save(path.c_str(), ZKKR::GetFallbackHeap()));
    ASSERT_TRUE(loaded.Load(path.c_str(), ZKKR::GetFallbackHeap()));
    EXPECT_EQ(loaded.shadowQuality, 2);

    // Something other than a file in its place reads as no file. The test holds the FIFO open
    // itself, with a document waiting in it, so a load that opened it blocking cannot hang here and
    // one that read it would pick up the window size.
    const std::string fifo = scope.root + "/fifo.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // On Linux, opening a FIFO for both reading and writing does not wait for another end, and the
    // open descriptor keeps the written bytes in it.
    const int fifoFd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifoFd, 0);
    const std::vector<std::uint8_t> waiting = ZKTest::WriteGraphicsConfigXml(ZKTest::FullGraphicsConfigEntries(1600, 900, 1920, 1080));
    // Linux writes up to 4096 bytes to a pipe in one piece, so the write below cannot be cut short
    // by its size.
    ASSERT_LT(waiting.size(), 4096u);
    ASSERT_EQ(::write(fifoFd, waiting.data(), waiting.size()), static_cast<ssize_t>(waiting.size()));
    for (const std::string& odd : {fifo, scope.root}) {
        const ZKTX::ZKWString wide(std::u16string(odd.begin(), odd.end()).c_str());
        EXPECT_TRUE(loaded.Load(wide.c_str(), ZKKR::GetFallbackHeap()));
        EXPECT_TRUE(loaded == GraphicsConfig());
    }
    // One byte more than was written, so the read shows that the load neither took nor added
    // anything. Because the descriptor is non-blocking, an emptied FIFO makes the read fail rather
    // than hang.
    std::vector<std::uint8_t> left(waiting.size() + 1);
    EXPECT_EQ(::read(fifoFd, left.data(), left.size()), static_cast<ssize_t>(waiting.size()));
    ::close(fifoFd);

    // A save that cannot be written fails and leaves the file as it was.
    const ZKTX::ZKWString missing(u"/nonexistent-folder/GraphicsConfig.xml");
    EXPECT_FALSE(config.Save(missing.c_str(), ZKKR::GetFallbackHeap()));
    // A folder where the new file would be written blocks the write whatever the user's rights.
    ASSERT_EQ(::mkdir((Narrow(path) + ".tmp").c_str(), 0700), 0);
    // A default record has width 1280, so reading back 1600 proves that the earlier file survived.
    GraphicsConfig other;
    EXPECT_FALSE(other.Save(path.c_str(), ZKKR::GetFallbackHeap()));
    ASSERT_TRUE(loaded.Load(path.c_str(), ZKKR::GetFallbackHeap()));
    EXPECT_EQ(loaded.windowWidth, 1600);
}

// A configuration home named outside the basic plane (a four-byte UTF-8 character) is the folder the
// settings and sub-folders land in, not a shortened or re-encoded name beside it.
TEST(GraphicsConfigTest, UserFolderKeepsANameOutsideTheBasicPlane) {
    UserFolderScope scope;
    // The last character takes two units in UTF-16, so the name must survive the conversion to
    // wide text and back. The folder lies under root and is removed with it.
    const std::string home = scope.root + "/cfg-\xC3\xA9\xF0\x9F\x98\x80";
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    ZKTX::ZKWString path;
    ASSERT_TRUE(GetGraphicsConfigPath(path));
    EXPECT_EQ(path.c_str(), std::u16string(u"") + plat::win32::WidePath(home) + u"/GreyvaultII/GraphicsConfig.xml");
    GraphicsConfig config;
    config.windowWidth = 1600;
    config.windowHeight = 900;
    ASSERT_TRUE(config.Save(path.c_str(), ZKKR::GetFallbackHeap()));
    struct stat info;
    // Looks the file up by the original UTF-8 bytes, so a name that was altered the same way on
    // saving and loading would still be caught.
    EXPECT_EQ(::stat((home + "/GreyvaultII/GraphicsConfig.xml").c_str(), &info), 0);
    GraphicsConfig loaded;
    ASSERT_TRUE(loaded.Load(path.c_str(), ZKKR::GetFallbackHeap()));
    EXPECT_EQ(loaded.windowWidth, 1600);

    ASSERT_TRUE(GetUserSubFolder(path, u"save"));
    EXPECT_EQ(::stat((home + "/GreyvaultII/save").c_str(), &info), 0);
}

TEST(GraphicsConfigTest, UserFolderNeverFallsBackElsewhere) {
    UserFolderScope scope;
    ZKTX::ZKWString path;
    ASSERT_TRUE(GetUserSubFolder(path, u"save"));
    EXPECT_EQ(Narrow(path), scope.root + "/config/GreyvaultII/save/");
    struct stat info;
    ASSERT_EQ(::stat((scope.root + "/config/GreyvaultII/save").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The separators "/" and "\\" are refused as well as the dot names, so a sub-folder is always
    // a single level. The path still holds the previous answer on the first pass, which shows that
    // a failure clears it.
    for (const char16_t* bad : {u"", u".", u"..", u"a/b", u"..\\x"}) {
        EXPECT_FALSE(GetUserSubFolder(path, bad));
        EXPECT_TRUE(path.empty());
    }
    // Without a name the answer is the user folder itself.
    ASSERT_TRUE(GetUserSubFolder(path, nullptr));
    EXPECT_EQ(Narrow(path), scope.root + "/config/GreyvaultII/");

    // Without XDG_CONFIG_HOME the home's ".config" is used.
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_TRUE(GetUserFolder(path));
    EXPECT_EQ(Narrow(path), scope.root + "/.config/GreyvaultII/");
    // Relative or missing variables give no folder at all, not the working directory.
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    ::setenv("HOME", "also-relative", 1);
    EXPECT_FALSE(GetUserFolder(path));
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(GetGraphicsConfigPath(path));
    GraphicsConfig config;
    // The path is empty after the failed lookup, and Save must fail on it rather than write
    // somewhere else.
    EXPECT_FALSE(config.Save(path.c_str(), ZKKR::GetFallbackHeap()));

    // A link in place of the folder is not followed.
    ::setenv("XDG_CONFIG_HOME", (scope.root + "/linked").c_str(), 1);
    ASSERT_EQ(::mkdir((scope.root + "/linked").c_str(), 0700), 0);
    // The link's target is a real folder with the same 0700 mode, so the refusal comes from the
    // link itself and not from a missing or unsuitable target.
    ASSERT_EQ(::mkdir((scope.root + "/elsewhere").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((scope.root + "/elsewhere").c_str(), (scope.root + "/linked/GreyvaultII").c_str()), 0);
    EXPECT_FALSE(GetUserFolder(path));
}

}  // namespace GraphicsConfigTest
