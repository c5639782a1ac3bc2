// The pad mapping set-up: which devices are taken, which rules are made in which order, the custom
// records, the attach switch, and rebuilding; over the input layer's virtual device bank.
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Input/ZKUserInputDeviceImpl.h"
#include "ClassLibrary/Input/ZKUserInputManagerImpl.h"
#include "ClassLibrary/Input/ZKUserInputMapper.h"
#include "Platform/DInput/DInputTesting.h"
#include "Platform/Win32Ui/Win32Ui.h"
#include "Title/Source/Game/Input/PadInputMapping.h"

namespace {

using Pair = std::pair<zk_int32, zk_int32>;

// Reduces the digital rules to destination and source pairs in the order the mapper holds them.
// Comparing the result with a vector therefore checks content and order at once, while a lookup in
// it answers whether one rule is present.
std::vector<Pair> D2D(const ZKUI::ZKUserInputMapper& mapper) {
    std::vector<Pair> out;
    for (const auto* c : mapper.GetD2D()) out.push_back({c->destination, c->source});
    return out;
}

// Gives each test an empty device bank, a fresh manager and a mapping that knows that manager but
// is not set up yet. Each test calls Setup itself, because the attach switch and the custom
// records are passed there.
class PadMapping : public ::testing::Test {
protected:
    void SetUp() override {
        plat::dinput::testing::Reset();
        manager = std::make_unique<ZKUID::ZKUserInputManagerImpl>();
        mapping.SetManager(manager.get());
    }
    // The mapping goes before the manager it points to, and the live count is read only when both
    // are gone, so a device kept by either would show up. Some tests have called Teardown already,
    // so a second call has to be harmless.
    void TearDown() override {
        mapping.Teardown();
        manager.reset();
        EXPECT_EQ(plat::dinput::testing::LiveObjectCount(), 0);
        plat::dinput::testing::Reset();
    }
    ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
    std::unique_ptr<ZKUID::ZKUserInputManagerImpl> manager;
    PadInputMapping mapping;
};

TEST_F(PadMapping, FixedMappingsInOrderThenCustomRecordsThenModifierKeys) {
    // A record is destination, source, modifier. {30, 0, 0} and {31, 13, 0} have sources in the
    // mouse range and must make no digital rule; {27, 14, 0} is the first code past that range.
    // {19, 30, 0} makes a digital rule and an axis rule as well.
    const KeyConfigEntry records[] = {{26, 83, 42}, {30, 0, 0}, {31, 13, 0}, {19, 30, 0}, {27, 14, 0}};
    mapping.Setup(heap, 1, records, 5);
    ASSERT_NE(mapping.GetMapper(), nullptr);
    const ZKUI::ZKUserInputMapper& m = *mapping.GetMapper();

    std::vector<Pair> expected;
    // Each destination takes two sources, added one right after the other: i = 0 gives {12, 8} and
    // {12, 50}, i = 3 gives {15, 11} and {15, 53}.
    for (int i = 0; i < 4; ++i) {
        expected.push_back({12 + i, 8 + i});
        expected.push_back({12 + i, 50 + i});
    }
    // Destinations may have two sources, and a source may feed two destinations: 8 drives 12 in
    // the loop above and 16 here. The last four pairs have a single source each.
    for (Pair p : {Pair{6, 12}, {6, 48}, {7, 13}, {7, 49}, {10, 16}, {10, 46}, {11, 17}, {11, 47}, {4, 15}, {4, 44},
                   {5, 14}, {5, 45}, {16, 8}, {16, 50}, {17, 9}, {17, 51}, {0, 40}, {1, 41}, {2, 42}, {3, 43}})
        expected.push_back(p);
    // Custom records: mouse codes 0 to 13 skipped, 14 and up kept.
    for (Pair p : {Pair{26, 83}, {19, 30}, {27, 14}, {42, 95}, {43, 82}, {44, 109}}) expected.push_back(p);
    // Whole vectors are compared, so a rule that is added, lost or moved fails here. A change to
    // the fixed mappings has to be made in the expected list at the same position.
    EXPECT_EQ(D2D(m), expected);

    // Of the five records only {19, 30, 0} reaches an axis: source 30 pushes axis 1 to -1. The
    // size is asserted first because the lines below index the list.
    ASSERT_EQ(m.GetD2A().size(), 1u);
    EXPECT_EQ(m.GetD2A()[0]->destination, 1);
    EXPECT_EQ(m.GetD2A()[0]->source, 30);
    EXPECT_FLOAT_EQ(m.GetD2A()[0]->value, -1.0f);

    std::vector<Pair> a2a;
    for (const auto* c : m.GetA2A()) a2a.push_back({c->destination, c->source});
    EXPECT_EQ(a2a, (std::vector<Pair>{{2, 6}, {3, 7}, {0, 3}, {1, 4}}));
    std::vector<Pair> a2d;
    for (const auto* c : m.GetA2D()) a2d.push_back({c->destination, c->source});
    EXPECT_EQ(a2d, (std::vector<Pair>{{8, 5}, {9, 5}, {8, 11}, {9, 12}}));
    // These rules combine two analog sources into one digital destination, so each is kept as a
    // triple. Only the count and the two ends of the list are pinned, which still catches a
    // reversed order.
    std::vector<std::tuple<int, int, int>> aa2d;
    for (const auto* c : m.GetAA2D()) aa2d.push_back({c->destination, c->source, c->source2});
    EXPECT_EQ(aa2d.size(), 12u);
    EXPECT_EQ(aa2d[0], std::make_tuple(24, 6, 7)) << "negative X of the right stick first";
    EXPECT_EQ(aa2d[11], std::make_tuple(0, 9, 10));

    // The count includes the two records that made no digital rule: the table holds what was
    // handed in, not what was mapped. The differing pointer shows that the mapping keeps its own
    // table instead of the caller's array.
    EXPECT_EQ(mapping.GetCustomCount(), 5);
    EXPECT_NE(mapping.GetCustomTable(), records);
}

// With the switch at 0 the pad in slot 0 still exists but has neither mapper nor traits, while the
// keyboard gets both from the mapping.
TEST_F(PadMapping, AttachSwitchZeroLeavesThePadsUnboundButNotTheKeyboard) {
    plat::dinput::testing::AddPad({});
    mapping.Setup(heap, 0, nullptr, 0);
    auto* pad = dynamic_cast<ZKUID::ZKUserInputDeviceImpl*>(mapping.GetPad(0));
    auto* keyboard = dynamic_cast<ZKUID::ZKUserInputDeviceImpl*>(mapping.GetKeyboard());
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(pad->GetMapper(), nullptr);
    EXPECT_EQ(pad->GetTraits(), nullptr);
    EXPECT_EQ(keyboard->GetMapper(), mapping.GetMapper());
    EXPECT_EQ(keyboard->GetTraits(), mapping.GetTraits());

    // Rebuild takes no attach argument, so the switch has to survive inside the mapping. The pad
    // is fetched again afterwards because the rebuild replaces the devices and the earlier pointer
    // may no longer be used.
    mapping.Rebuild(nullptr, 0);
    EXPECT_EQ(mapping.GetAttach(), 0) << "kept across a rebuild";
    pad = dynamic_cast<ZKUID::ZKUserInputDeviceImpl*>(mapping.GetPad(0));
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->GetMapper(), nullptr);
}

TEST_F(PadMapping, TheBindingKeyCodesReadTheKeyboardByItsOwnCodes) {
    EXPECT_FALSE(mapping.IsKeyboardCodeDown(82)) << "no keyboard yet";
    mapping.Setup(heap, 1, nullptr, 0);
    auto* keyboard = dynamic_cast<ZKUID::ZKUserInputDeviceImpl*>(mapping.GetKeyboard());
    ASSERT_NE(keyboard, nullptr);
    // The state is written straight into the device, so no Update is needed before the codes are
    // read.
    keyboard->SetDigital(82, true);  // left Control
    // 197 must read as pressed, while its neighbour 198 is in the list of released codes below;
    // together they pin the upper end of the range.
    keyboard->SetDigital(197, true);
    EXPECT_TRUE(mapping.IsKeyboardCodeDown(82));
    EXPECT_TRUE(mapping.IsKeyboardCodeDown(197));
    EXPECT_FALSE(mapping.IsKeyboardCodeDown(83));
    // Mouse codes and codes outside the keyboard's range read released.
    for (const zk_int32 code : {-1, 0, 7, 53, 198, 255, 100000}) EXPECT_FALSE(mapping.IsKeyboardCodeDown(code)) << code;
    keyboard->SetDigital(82, false);
    EXPECT_FALSE(mapping.IsKeyboardCodeDown(82));
    // Code 197 was still held on the keyboard, so the released reading after this comes from the
    // keyboard being gone and not from a key state.
    mapping.Teardown();
    EXPECT_FALSE(mapping.IsKeyboardCodeDown(197));
}

TEST_F(PadMapping, NoRecordsWithACountMakeNoTableAndRebuildReplacesEverything) {
    // A count of 5 without records must not be believed: the table stays null and the count is
    // stored as 0, so nobody walks five entries of a null table.
    mapping.Setup(heap, 1, nullptr, 5);
    EXPECT_EQ(mapping.GetCustomTable(), nullptr);
    EXPECT_EQ(mapping.GetCustomCount(), 0);
    // The number of digital rules without any custom record, used as the baseline for both
    // rebuilds below.
    const size_t fixed = mapping.GetMapper()->GetD2D().size();

    mapping.SetButtonSwap(true);
    const KeyConfigEntry records[] = {{22, 70, 0}};
    // The single record adds one digital rule and, for destination 22, one rule on axis 3. The
    // button swap set just before falls back to false, so a caller that wants it has to set it
    // again after a rebuild.
    mapping.Rebuild(records, 1);
    EXPECT_FALSE(mapping.GetButtonSwap()) << "the saved settings write it again";
    EXPECT_EQ(mapping.GetMapper()->GetD2D().size(), fixed + 1);
    ASSERT_EQ(mapping.GetMapper()->GetD2A().size(), 1u);
    EXPECT_EQ(mapping.GetMapper()->GetD2A()[0]->destination, 3);
    // Going back to exactly the baseline shows that a rebuild replaces the custom rules instead of
    // adding to them.
    mapping.Rebuild(nullptr, 0);
    EXPECT_EQ(mapping.GetMapper()->GetD2D().size(), fixed);
    EXPECT_TRUE(mapping.GetMapper()->GetD2A().empty());

    mapping.Teardown();
    EXPECT_EQ(mapping.GetMapper(), nullptr);
    EXPECT_EQ(mapping.GetKeyboard(), nullptr);
    EXPECT_EQ(mapping.GetAttach(), 1);
    // Nothing to forward to: every slot is empty and the message makes or keeps no device.
    for (zk_int32 slot = 0; slot < PadInputMapping::kPadCount; ++slot) EXPECT_EQ(mapping.GetPad(slot), nullptr);
    // The counts are compared before and after the message instead of with zero, because the
    // manager is still alive at this point.
    const size_t devices = plat::dinput::testing::Devices().size();
    const int32_t live = plat::dinput::testing::LiveObjectCount();
    mapping.ForwardWindowMessage(nullptr, WM_DEVICECHANGE, 0, 0);
    EXPECT_EQ(plat::dinput::testing::Devices().size(), devices);
    EXPECT_EQ(plat::dinput::testing::LiveObjectCount(), live);
}

TEST_F(PadMapping, ACustomRecordOnALeftStickDirectionPressesTheButtonAndPushesTheAxis) {
    const int32_t pad = plat::dinput::testing::AddPad({});
    DIJOYSTATE held{};
    held.rgdwPOV[0] = 0xFFFFFFFFu;
    // All axes sit in the middle of DirectInput's default range of 0 to 65535, and the POV value
    // above means centred. The button is then the only input that can push the virtual axis.
    held.lX = held.lY = held.lZ = held.lRx = held.lRy = held.lRz = 0x7FFF;
    held.rgbButtons[30 - 8] = 0x80;  // physical input 30: the pad's 23rd button
    plat::dinput::testing::SetPadState(pad, held);
    const KeyConfigEntry records[] = {{19, 30, 0}};
    mapping.Setup(heap, 1, records, 1);
    ZKUI::ZKUserInputDevice* device = mapping.GetPad(0);
    ASSERT_NE(device, nullptr);
    // Update carries the bank's pad state through the mapper; the virtual values are read only
    // after it.
    ASSERT_TRUE(device->Update(0.016f));
    EXPECT_TRUE(device->GetVirtualDigital(19));
    EXPECT_FLOAT_EQ(device->GetVirtualAnalog(1), -1.0f);

    held.rgbButtons[30 - 8] = 0;
    plat::dinput::testing::SetPadState(pad, held);
    ASSERT_TRUE(device->Update(0.016f));
    EXPECT_FALSE(device->GetVirtualDigital(19));
    // Only the end of the push is checked: the axis must have left -1, whatever its exact resting
    // value is.
    EXPECT_NE(device->GetVirtualAnalog(1), -1.0f);
}

TEST_F(PadMapping, ReapplyingTheKeyConfigurationRebindsTheDeviceSetAndTheMouseTables) {
    const KeyConfigEntry first[] = {{26, 83, 0}};
    // {30, 0, 0} has mouse code 0, so it makes no mapper rule and must turn up in the mouse table
    // of the pad state instead.
    const KeyConfigEntry changed[] = {{27, 84, 0}, {30, 0, 0}};
    PadMappingSource source(&mapping);
    AppPadManager pads(&source);
    // The mapping is set up before the pad manager builds on it through the source, and both get
    // the same records.
    mapping.Setup(heap, 1, first, 1);
    pads.Build(first, 1);

    pads.ReapplyKeyConfig(changed, 2);
    ASSERT_EQ(pads.GetKeyConfigCount(), 2);
    EXPECT_EQ(pads.GetKeyConfigEntries()[0], changed[0]);
    const std::vector<Pair> rules = D2D(*mapping.GetMapper());
    EXPECT_NE(std::find(rules.begin(), rules.end(), Pair{27, 84}), rules.end()) << "the new binding is mapped";
    EXPECT_EQ(std::find(rules.begin(), rules.end(), Pair{26, 83}), rules.end()) << "the old one is gone";
    // Mouse code 0 now gives action 30, which shows that the rebind refreshed the mouse tables
    // along with the mapper.
    EXPECT_EQ(pads.GetState(0).GetMouseAction(0, 0), 30);
    pads.Teardown();
}

// The settings menus read the configuration back through the pad manager and hand it in again:
// the mapping's own table, which the rebind replaces.
TEST_F(PadMapping, ReapplyingTheMappingsOwnTableKeepsEveryBinding) {
    const KeyConfigEntry first[] = {{26, 83, 0}, {27, 84, 42}, {30, 0, 0}};
    PadMappingSource source(&mapping);
    AppPadManager pads(&source);
    mapping.Setup(heap, 1, first, 3);
    pads.Build(first, 3);

    // The argument points into the table that this call replaces, so the entries have to be copied
    // before the old table is released.
    pads.ReapplyKeyConfig(pads.GetKeyConfigEntries(), pads.GetKeyConfigCount());
    ASSERT_EQ(pads.GetKeyConfigCount(), 3);
    // The comparison is with the local array, which the rebind can not touch, and it covers the
    // modifier field too.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pads.GetKeyConfigEntries()[i], first[i]) << i;
    const std::vector<Pair> rules = D2D(*mapping.GetMapper());
    EXPECT_NE(std::find(rules.begin(), rules.end(), Pair{26, 83}), rules.end());
    EXPECT_NE(std::find(rules.begin(), rules.end(), Pair{27, 84}), rules.end());
    EXPECT_EQ(pads.GetState(0).GetMouseAction(0, 0), 30);

    // The same aliasing once more, directly on the mapping, without the pad manager in between.
    mapping.Rebuild(mapping.GetCustomTable(), mapping.GetCustomCount());
    ASSERT_EQ(mapping.GetCustomCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mapping.GetCustomTable()[i], first[i]) << i;
    pads.Teardown();
}

}  // namespace
