// The character the title shows, over a world in play: making it (held once, out of the physics
// world and hidden, the game manager's title character), letting it go (a second one, an explicit
// deletion, the context's release), a save slot's summary dressing it and filling the progress
// record, and what the flow's new game and top menu write into the progress record.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Game/Character/Core/Manager/ModelWorldTest.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Equip/EquipSet.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCtrl.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleContext.h"
#include "Title/Source/Game/FrontEnd/Title/FeTitleFlowServices.h"
#include "Title/Source/Game/SaveData/PlayerStatusRecord.h"
#include "Title/Source/Game/SaveData/SaveSlotSummaryTable.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace FeTitleShownCharacterTest {

using ZKTest::ChrParamRow;
using Table = SaveSlotSummaryTable;

class FeTitleShownCharacter : public ChrParamTableTestSupport::ModelWorldTest {
protected:
    void SetUp() override {
        ModelWorldTest::SetUp();
        if (HasFatalFailure()) return;
        model = LoadModel("c0100");
        ASSERT_NE(model, nullptr);
        context = FeTitleContext::Create(nullptr, 0, 0, ZKKR::GetDefaultHeap());
        ASSERT_NE(context, nullptr);
        progress = game->GetGameDataManager() != nullptr ? game->GetGameDataManager()->GetPlayerStatus() : nullptr;
        ASSERT_NE(progress, nullptr);
    }
    void TearDown() override {
        FeTitleContext::Destroy(ZKKR::GetDefaultHeap());
        ModelWorldTest::TearDown();
    }
    // The resident player body (row 100) with a resource entry carrying the loaded model.
    void InstallResident() {
        ChrParamRow row(100, ZKTest::kChrMainRowSize);
        row.I32(0, 1).I32(8, 100).I32(16, 2).I32(20, -1).I32(32, 4).F32(44, 400.0f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable({row})));
        characters->GetResourceList()->AddEntry(100, 1, 1, 100, nullptr, 0, 0, false);
        characters->GetResourceList()->FindEntry(100)->modelData = model;
    }
    CharacterCtrl* Shown() const {
        CharacterCtrlBase* base = context->previewCharacter.GetCharacter();
        return base != nullptr ? CharacterCtrl::CastFrom(base) : nullptr;
    }
    bool IsPending(const CharacterCtrlBase* character) const {
        for (const CharacterCtrlBase* pending : characters->GetPendingList())
            if (pending == character) return true;
        return false;
    }
    // A summary entry: name, character value, flags and equipment id 777 at position 6.
    static std::vector<zk_uint8> Entry(const std::u16string& name, zk_uint16 value, zk_uint8 flags) {
        std::vector<zk_uint8> entry(Table::kEntrySize, 0);
        for (size_t i = 0; i < name.size() && i < 33; ++i)
            ZKUT::StoreLittleEndian16(entry.data() + Table::kNameAt + 2 * i, static_cast<zk_uint16>(name[i]));
        ZKUT::StoreLittleEndian16(entry.data() + Table::kCharacterValueAt, value);
        entry[Table::kFlagsAt] = flags;
        ZKUT::StoreLittleEndian32(entry.data() + Table::kEquipAt + 4 * 6, 777);
        return entry;
    }

    AppFlverModelData* model = nullptr;
    FeTitleContext* context = nullptr;
    PlayerStatusRecord* progress = nullptr;
};

TEST_F(FeTitleShownCharacter, TheTitleMakesOneHeldHiddenCharacterOutOfTheWorldAndLetsEachGo) {
    InstallResident();
    context->CreatePreviewCharacter();
    CharacterCtrl* first = Shown();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first->GetName()), u"TitlePreview_000100");
    EXPECT_EQ(first->GetHoldCount(), 1);
    EXPECT_EQ(game->GetTitlePreviewCharacter(), first);
    // It is nobody's local player and meets no play: out of the physics world, not shown.
    EXPECT_EQ(characters->FindLocalPlayer(), nullptr);
    ASSERT_NE(first->GetPhysicsCtrl(), nullptr);
    ASSERT_NE(first->GetPhysicsCtrl()->GetProxy(), nullptr);
    EXPECT_FALSE(first->GetPhysicsCtrl()->GetProxy()->IsInWorld());

    // A second making lets the first go.
    context->CreatePreviewCharacter();
    CharacterCtrl* second = Shown();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(IsPending(first));
    EXPECT_EQ(game->GetTitlePreviewCharacter(), second);

    context->DeletePreviewCharacter();
    EXPECT_TRUE(context->previewCharacter.IsEmpty());
    EXPECT_EQ(game->GetTitlePreviewCharacter(), nullptr);
    EXPECT_TRUE(IsPending(second));

    // The context's release lets the one it still shows go.
    context->CreatePreviewCharacter();
    CharacterCtrl* third = Shown();
    ASSERT_NE(third, nullptr);
    FeTitleContext::Destroy(ZKKR::GetDefaultHeap());
    EXPECT_EQ(game->GetTitlePreviewCharacter(), nullptr);
    EXPECT_TRUE(IsPending(third));
}

TEST_F(FeTitleShownCharacter, WithoutThePlayerBodyNothingIsMadeAndNothingPointsAtIt) {
    context->CreatePreviewCharacter();
    EXPECT_TRUE(context->previewCharacter.IsEmpty());
    EXPECT_EQ(game->GetTitlePreviewCharacter(), nullptr);
    // The flow's services answer as without a character.
    EXPECT_FALSE(FeTitleFlowServices::GetDefaultTitle().HasPreviewCharacter());
    EXPECT_FALSE(FeTitleFlowServices::GetDefaultTitle().IsPreviewModelReady());
}

TEST_F(FeTitleShownCharacter, ASummaryDressesTheCharacterOnlyWithItsStoredAppearanceAndFillsTheProgressRecord) {
    InstallResident();
    struct Case {
        const char* what;
        zk_uint8 flags;
        zk_int32 idAtSix;
    };
    const Case cases[] = {
        {"appearance stored", Table::kFlagUsed | Table::kFlagAppearance, 777},
        // A new character's set holds no id read from anywhere.
        {"no appearance", Table::kFlagUsed, -1},
    };
    for (const Case& c : cases) {
        characters->SetPreviewWord(5);
        const std::vector<zk_uint8> entry = Entry(u"Ashen", 42, c.flags);
        context->ApplySaveSummary(entry.data());
        CharacterCtrl* shown = Shown();
        ASSERT_NE(shown, nullptr) << c.what;
        ASSERT_NE(shown->GetAppearance(), nullptr) << c.what;
        EXPECT_EQ(shown->GetAppearance()->GetEquipSet().GetMirrorId(6), c.idAtSix) << c.what;
        EXPECT_EQ(characters->GetPreviewWord(), 0u) << c.what;
        EXPECT_EQ(std::u16string(progress->GetName()), u"Ashen") << c.what;
        EXPECT_EQ(progress->GetCharacterValue(), 42) << c.what;
    }

    // A name that fills the summary's field is cut to what the record holds.
    const std::u16string longName(40, u'x');
    context->ApplySaveSummary(Entry(longName, 7, Table::kFlagUsed).data());
    EXPECT_EQ(std::u16string(progress->GetName()), std::u16string(31, u'x'));

    // Without a summary a plain character is still shown and the record keeps what it had.
    context->ApplySaveSummary(nullptr);
    EXPECT_NE(Shown(), nullptr);
    EXPECT_EQ(progress->GetCharacterValue(), 7);
}

TEST_F(FeTitleShownCharacter, ANewGameResetsTheProgressRecordAndTheTopMenuEmptiesTheName) {
    FeTitleFlowServices& services = FeTitleFlowServices::GetDefaultTitle();
    progress->SetName(u"Earlier");
    progress->SetRound(5);
    progress->SetCharacterValue(3);
    progress->AddReductionA(1000, 2);
    ASSERT_EQ(progress->GetReductionCount(), 1u);
    characters->SetPlayerAppearanceId(0);

    services.PrepareNewGamePlayer(10, 10);
    EXPECT_EQ(progress->GetCharacterValue(), 10);
    EXPECT_EQ(progress->GetRound(), 1);
    EXPECT_EQ(progress->GetReductionCount(), 0u);
    EXPECT_EQ(characters->GetPlayerAppearanceId(), 10);

    services.ClearLocalPlayerName();
    EXPECT_EQ(progress->GetName()[0], 0);
}

}  // namespace FeTitleShownCharacterTest
