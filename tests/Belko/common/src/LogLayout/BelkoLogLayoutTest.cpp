/*
 * Checks the text a BelkoLogLayout produces for one logging event, the location file it writes
 * beside its lines, and how the logging configuration creates the layout and switches its parts.
 * The format tests drive a layout directly: a fixture event goes in, and the captured bytes are
 * compared whole, so spacing and order count. The last two tests register the module first and
 * reach the layout through the session's repository.
 */
#include "Belko/common/src/LogLayout/BelkoLogLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/Disk/DiskTestFolder.h"
#include "ClassLibrary/Logging/ZKCategoryRepository.h"
#include "ClassLibrary/Logging/ZKLoggingConfiguration.h"
#include "ClassLibrary/Logging/ZKLoggingObjects.h"
#include "Fixtures/LoggingCapture.h"
#include "Fixtures/WideText.h"

namespace BelkoLogLayoutTest {

using Belko::System::BelkoLogLayout;
using ZKLG::ZKLogLevel;

// Owns its event and destroys it at the end of the scope. Pass it by reference: a copy would
// destroy the same event a second time.
struct TestEvent {
    explicit TestEvent(const zk_wchar* file = u"src/a.cpp", zk_int32 line = 12)
        : event(ZKTest::MakeTestEvent(ZKLogLevel::INFO, u"Net", u"hello", nullptr, 0x10)) {
        // Which array the path points to matters to the location test, not just its text, so
        // callers pass literals or static arrays that outlive the event.
        event->filePath = file;
        event->fileLine = line;
    }
    ~TestEvent() { ZKLG::DestroyLoggingEvent(event); }
    ZKLG::ZKLoggingEvent* event;
};

// A failed Format is reported but does not stop the test; the caller then compares whatever bytes
// were written.
std::string Line(BelkoLogLayout& layout, TestEvent& event) {
    ZKTest::CaptureWriter writer;
    EXPECT_TRUE(layout.Format(event.event, &writer));
    return writer.bytes;
}

std::string LevelName() { return ZKTest::Utf8(ZKLogLevel::GetWideDisplayName(ZKLogLevel(ZKLogLevel::INFO))); }

TEST(BelkoLogLayout, TheDefaultLineHoldsLevelDateTimeAndMessageEachWithItsSpace) {
    ZKTest::LoggingSession session;
    BelkoLogLayout layout;
    TestEvent event;
    // The level is followed by two spaces, the message by one, which stays before the newline.
    EXPECT_EQ(Line(layout, event), "[" + LevelName() + "]  2026/03/01 09:05:07.000 hello \n");
}

TEST(BelkoLogLayout, EveryPartAppearsInItsFixedOrder) {
    ZKTest::LoggingSession session;
    BelkoLogLayout layout;
    layout.SetLogLevelNumberEnabled(true);
    layout.SetEventCategoryEnabled(true);
    layout.SetProcessorCategoryEnabled(true);
    layout.SetThreadIDEnabled(true);
    layout.SetNDCEnabled(true);
    layout.SetFilePathEnabled(true);
    layout.SetFileLineEnabled(true);
    layout.SetLocationIDEnabled(true);
    TestEvent event;
    const std::string number = std::to_string(ZKLogLevel::INFO);
    EXPECT_EQ(Line(layout, event), "[" + LevelName() + "]  (" + number +
                                       ")  Net (ROOT) [thread:0x10] 2026/03/01 09:05:07.000 hello [src/a.cpp] (12) <1> \n");
    // A part that is switched off takes its spaces with it, so the line now starts at the
    // category. The location id stays 1 because the same event is formatted again.
    layout.SetDateEnabled(false);
    layout.SetTimeEnabled(false);
    layout.SetLogLevelEnabled(false);
    layout.SetLogLevelNumberEnabled(false);
    EXPECT_EQ(Line(layout, event), "Net (ROOT) [thread:0x10] hello [src/a.cpp] (12) <1> \n");
}

TEST(BelkoLogLayout, ALocationIsWrittenOnceAndTwoCopiesOfOneFileNameAreTwoLocations) {
    ZKTest::LoggingSession session;
    ZKTest::DiskTestFolder folder;
    ZKTest::DiskTestFolder::Disk();
    BelkoLogLayout layout;
    // With the other default parts off, a line is just the id, such as "<1> ".
    layout.SetMessageEnabled(false);
    layout.SetDateEnabled(false);
    layout.SetTimeEnabled(false);
    layout.SetLogLevelEnabled(false);
    layout.SetLocationIDEnabled(true);
    layout.SetFilePath(folder.WideNative("loc.txt").c_str());
    ASSERT_FALSE(layout.GetLocationFileName().empty());
    // Copied, because the next SetFilePath changes what the layout returns.
    const std::u16string name(layout.GetLocationFileName().data(), layout.GetLocationFileName().size());
    EXPECT_EQ(name.compare(0, folder.WideNative("loc_").size(), folder.WideNative("loc_")), 0);
    EXPECT_EQ(name.substr(name.size() - 4), u".txt");

    // Two named arrays have distinct addresses, whereas equal literals may be merged into one.
    static const zk_wchar first[] = u"src/a.cpp";
    static const zk_wchar copy[] = u"src/a.cpp";
    TestEvent a(first, 12), again(first, 12), other(copy, 12), nextLine(first, 13);
    // An id belongs to the pair of path pointer and line: (first, 12) gets 1 both times, (copy,
    // 12) gets 2 and (first, 13) gets 3.
    EXPECT_EQ(Line(layout, a), "<1> \n");
    EXPECT_EQ(Line(layout, again), "<1> \n");
    EXPECT_EQ(Line(layout, other), "<2> \n");
    EXPECT_EQ(Line(layout, nextLine), "<3> \n");

    // A second location file for the same second carries the counter; ids carry on.
    layout.SetFilePath(folder.WideNative("loc.txt").c_str());
    const std::u16string second(layout.GetLocationFileName().data(), layout.GetLocationFileName().size());
    // Narrowing unit by unit works only while the folder's path is plain ASCII.
    std::ifstream in(std::string(name.begin(), name.end()));
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "[00000001] src/a.cpp (12)\n[00000002] src/a.cpp (12)\n[00000003] src/a.cpp (13)\n");
    EXPECT_NE(second, name);

    // A path that climbs out of the folder leaves the layout with no location file, not with the
    // previous one.
    layout.SetFilePath(folder.WideNative("../escape.txt").c_str());
    EXPECT_TRUE(layout.GetLocationFileName().empty());
}

TEST(BelkoLogLayout, TheConfigurationMayCreateItAndSwitchItsParts) {
    ZKTest::LoggingSession session;
    Belko::System::RegisterBelkoLoggingModule();
    EXPECT_TRUE(ZKLG::IsConfigurableClass("BelkoLogLayout"));
    EXPECT_TRUE(ZKLG::IsConfigurableSetter("BelkoLogLayout", "SetLocationIDEnabled"));
    EXPECT_TRUE(ZKLG::IsConfigurableSetter("BelkoLogLayout", "SetFilePath"));
    ZKLG::ZKLayout* layout = session.Repository()->CreateLayout("BelkoLogLayout", u"belko");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<BelkoLogLayout>());
    EXPECT_EQ(static_cast<BelkoLogLayout*>(layout)->GetParts(), BelkoLogLayout::kDefaultParts);
}

TEST(BelkoLogLayout, ALoggingConfigurationSwitchesItsPartsByName) {
    ZKTest::LoggingSession session;
    Belko::System::RegisterBelkoLoggingModule();
    ZKSY::SettingsTable table{GetSystemHeapAllocator()};
    table.Set(u"Core_Logging.Layout.B", u"BelkoLogLayout");
    // Both spellings reach a setter: its full name here, and the name without "Set" on the next
    // line.
    table.Set(u"Core_Logging.Layout.B.SetLocationIDEnabled", u"true");
    table.Set(u"Core_Logging.Layout.B.DateEnabled", u"false");
    EXPECT_TRUE(ZKLG::ConfigureLoggingFromProperties(&table, GetSystemHeapAllocator()));
    auto* layout = dynamic_cast<BelkoLogLayout*>(session.Repository()->GetLayout(u"B"));
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->IsLocationIDEnabled());
    EXPECT_FALSE(layout->IsDateEnabled());
    EXPECT_TRUE(layout->IsTimeEnabled());
}

}  // namespace BelkoLogLayoutTest
