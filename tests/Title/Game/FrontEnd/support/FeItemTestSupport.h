// What the item reference, property and list tests share: a fake inventory, a local player, an
// installed item menu context and the message texts the item operations read (item names and
// descriptions, the infusion formats, the grade texts and the common texts).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Fixtures/FmgFileSource.h"
#include "Fixtures/FmgWriter.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Text/FeMessageRepository.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"

namespace FeItemTest {

inline std::u16string Str(const ZKTX::ZKWString& text) {
    return std::u16string(text.data(), text.size());
}

class ItemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        source.files[u"menu:/Text/English/common.fmg"] = ZKTest::WriteFmg({
            {650, u"-"},
            {20059202, u"Heavy %s"},
            {20059203, u"Sharp %s"},
            {80030101, u"(none)"},
            {99000001, u"owned"},
        });
        source.files[u"menu:/Text/English/ingamemenu.fmg"] = ZKTest::WriteFmg({
            {2210100, u"-"},
            {2210110, u"S"},
            {2210120, u"A"},
            {2210130, u"B"},
            {2210140, u"C"},
            {2210150, u"D"},
            {2210160, u"E"},
        });
        source.files[u"menu:/Text/English/ItemName.fmg"] = ZKTest::WriteFmg({
            {3250000, u"Blade"},
            {3251000, u"Broken Blade"},
            {1000, u"Sword"},
        });
        source.files[u"menu:/Text/English/SimpleExplanation.fmg"] = ZKTest::WriteFmg({{1000, u"A sword."}});
        source.files[u"menu:/Text/English/DetailedExplanation.fmg"] = ZKTest::WriteFmg({
            {1000, u"A plain sword."},
            {1001, u" "},
        });
        source.files[u"menu:/Text/English/npcMenu.fmg"] = ZKTest::WriteFmg({{29206, u"five"}});
        CreateMessageRepository(nullptr, nullptr, &source, false);
        context.Setup();
        SetFeItemMenuContext(&context);
    }
    void TearDown() override {
        SetFeItemMenuContext(nullptr);
        DestroyMessageRepository();
    }

    // A stored entry's key of the content kind.
    static FeItemSlotKey Key(zk_uint16 slot, zk_uint8 kind = FeItemContent::kInventory) {
        FeItemSlotKey key;
        key.kind = kind;
        key.slot = slot;
        return key;
    }

    ZKTest::FmgFileSource source;
    FakeInventory inventory;
    FeMenuTest::FakeLocalPlayer player;
    FeItemMenuContext context{nullptr, nullptr};
};

}  // namespace FeItemTest
