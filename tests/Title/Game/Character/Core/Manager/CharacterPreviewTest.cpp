// The manager's cut-scene characters: the menu previews of the resident character by purpose
// (what each wears and is called, which are cached, what makes them fail), the cut-scene
// characters' kinds, and the equipment assemblies the creators give their characters.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/FlverModelLoader.h"
#include "Fixtures/GameInPlay.h"
#include "Fixtures/HeadlessDrawDevice.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Platform/D3D9/D3D9Testing.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/Core/Manager/ModelWorldTest.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Core/Manager/ChrCreateRequests.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Source/Game/Character/Core/DemoCharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyCtrl.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmCopyModel.h"
#include "Title/StandIns/GameObjectCreationControl.h"

namespace CharacterPreviewTest {

using ZKTest::ChrParamRow;

// Drives the character manager's creators and reads back what each character was given: its name,
// type, parameter row, allocator and equipment assembly. The fixture loads one model and shares it
// among the resource entries, which a test installs together with the matching rows before it
// creates anything. A local player or a network preview is then made as the source that copying
// previews and cut-scene characters take their assembly from. Item ids and one face byte placed on
// the source show whether its data reached the copy. Registered counts and heap use, compared
// before and after, show that a cached or failed request leaves nothing extra.
class PreviewTest : public ChrParamTableTestSupport::ModelWorldTest {
protected:
    void SetUp() override {
        ModelWorldTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before game and the loader are used.
        if (HasFatalFailure()) return;
        model = LoadModel("c0100");
        ASSERT_NE(model, nullptr);
        faceGen = game->GetFaceGenHeap().GetAllocator();
        ASSERT_NE(faceGen, nullptr);
    }

    // A character row: body value at 8, kind at 16, status index at 20, and what the in-game
    // character's own set-up reads.
    static ChrParamRow Row(zk_uint32 id, zk_int32 body, zk_int32 kind, zk_int32 statusIndex = -1) {
        ChrParamRow row(id, ZKTest::kChrMainRowSize);
        // The status index stays at -1 unless a test passes one; row 11 of the last test does,
        // with 3.
        row.I32(0, 1).I32(8, body).I32(16, kind).I32(20, statusIndex).I32(32, 4).F32(44, 400.0f);
        return row;
    }
    // The rows and, for each, a resource entry carrying the loaded model.
    void Install(const std::vector<ChrParamRow>& players, const std::vector<ChrParamRow>& enemies) {
        // A failed assertion here leaves only this helper and marks the test as failed; the caller
        // goes on to its next line.
        ASSERT_TRUE(tables->Install(ChrParamSlot::ChrParam, ZKTest::WriteChrParamTable(players)));
        ASSERT_TRUE(tables->Install(ChrParamSlot::EnemyParam, ZKTest::WriteChrParamTable(enemies)));
        for (const auto* rows : {&players, &enemies})
            for (const ChrParamRow& row : *rows) {
                const zk_int32 id = static_cast<zk_int32>(row.id);
                characters->GetResourceList()->AddEntry(id, 1, 1, id, nullptr, 0, 0, false);
                // The model is set on the entry by hand, as if its load had finished. Tests put
                // null here again to get an entry whose model is not loaded.
                characters->GetResourceList()->FindEntry(id)->modelData = model;
            }
    }
    // The resident character and a player-bodied one.
    void InstallResident() { Install({Row(100, 100, 2), Row(10, 100, 2)}, {Row(2000, 0, 2)}); }
    // A local player (type 1) whose assembly holds item 777 at position 6.
    CharacterCtrl* MakeLocalPlayer() {
        PlayerCreateRequest request;
        request.characterId = 10;
        request.chrType = 1;
        CharacterCtrl* player = characters->CreatePlayerCharacter(request);
        // Item 777 is a marker: finding it on another character proves that the character took its
        // equipment from this player. A null player or assembly is passed over, and the tests
        // assert on the result themselves.
        if (player != nullptr && player->GetAppearance() != nullptr)
            player->GetAppearance()->GetEquipSet().SetSlotItemById(6, 777, 1);
        return player;
    }
    // Deletion is finished by the pending passes, not by the call itself. Both passes run before a
    // test looks at cached handles, counts or heap use.
    void Delete(CharacterCtrlBase* character) {
        characters->DeleteCharacter(character);
        characters->ProcessPendingDeletes();
        characters->ProcessPendingDeletes();
    }
    // Returns a string so that comparing it with a char16_t literal compares the text and not two
    // addresses.
    static std::u16string Name(const CharacterCtrlBase* character) { return character->GetName(); }

    // One model serves every installed row, so clearing it on one entry does not touch the others.
    AppFlverModelData* model = nullptr;
    ZKKR::ZKAllocator* faceGen = nullptr;
};

TEST_F(PreviewTest, EachPurposeWearsItsAssemblyUnderItsNameOnTheFaceGenHeap) {
    InstallResident();
    // The local player's equipment holds item 555 (sub-kind 3) at position 6: what a copy mask
    // takes.
    CharacterCtrl* player = MakeLocalPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(PlayerCtrl::GameDataOf(player), nullptr);
    ASSERT_NE(player->GetAppearance(), nullptr);
    EquipSetEntry worn;
    worn.ref = EquipSlotRef::Init(3, 555);
    worn.quantity = 1;
    // Overwrites the 777 that MakeLocalPlayer put at position 6, so this test looks for 555 there
    // and 556 at position 7.
    player->GetAppearance()->GetEquipSet().SetSlotItem(6, worn);
    worn.ref = EquipSlotRef::Init(3, 556);
    player->GetAppearance()->GetEquipSet().SetSlotItem(7, worn);
    // Has to exist before the loop, since purpose 7 copies the assembly of this network preview.
    CharacterCtrl* shown = characters->CreateNetPreviewAt({0, 0, 0, 1}, {0, 0, 0, 1}, 0, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetAppearance(), nullptr);

    // The first three values name the character whose assembly is shared; the last two mean a new
    // assembly and say which equipment heap it is made on.
    enum From { kPlayer, kRanking, kShown, kNewPlayerHeap, kNewSecondHeap };
    struct Case {
        zk_int32 purpose;
        const char16_t* name;
        From from;
        // Both flags are compared only for copies. For a newly made assembly the loop moves on
        // before it reaches them, so false there says nothing.
        bool flagA;
        bool flagB;
    };
    // Purpose 4 before 5, which copies it.
    const Case cases[] = {
        {0, u"キャラエディット中央用", kPlayer, false, true},
        {1, u"キャラエディット用小", kPlayer, true, true},
        {2, u"ステータス中央用", kPlayer, false, true},
        {3, u"ステータスバストアップ用", kPlayer, false, false},
        {4, u"ランキング中央用", kNewPlayerHeap, false, false},
        {5, u"ランキングバストアップ用", kRanking, false, false},
        {7, u"召還サイン用", kShown, false, true},
        {8, u"召還サイン自分用", kPlayer, false, true},
        {6, u"セーブデータリスト用", kNewSecondHeap, false, false},
        {-1, u"セーブデータリスト用", kNewSecondHeap, false, false},
    };
    ChrHeapSet* heaps = game->GetPlayerHeapSet();
    ASSERT_NE(heaps, nullptr);
    // Purpose -1 expects the same name and heap as 6, which pins down the answer for a number
    // outside the known purposes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purpose);
        DemoCharacterCtrl* preview = characters->GetPreviewCharacterObject(c.purpose, 3, 4);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(Name(preview), c.name);
        EXPECT_EQ(preview->GetChrType(), 16);
        EXPECT_EQ(preview->GetParamId(), 100);
        EXPECT_EQ(preview->GetAllocator(), faceGen);
        // Turning the preview into a handle and back must give the same object, so the preview can
        // be reached through handles like other characters.
        EXPECT_EQ(GameEntityHandle::FromEntity(preview).GetCharacter(), preview);
        Matrix44 placed;
        preview->GetWorldMatrix(&placed);
        // No position is passed for a preview, so it stands at the identity placement: translation
        // 0 and a first diagonal value of 1.
        EXPECT_EQ(placed.row[3].x, 0.0f);
        EXPECT_EQ(placed.row[0].x, 1.0f);
        ChrAsmCtrl* assembly = preview->GetAppearance();
        ASSERT_NE(assembly, nullptr);
        // The cast tells the two outcomes apart: it is null for an assembly of the preview's own
        // and non-null for one that shares another's.
        auto* copy = dynamic_cast<ChrAsmCopyCtrl*>(assembly);
        if (c.from == kNewPlayerHeap || c.from == kNewSecondHeap) {
            EXPECT_EQ(copy, nullptr);
            EXPECT_EQ(assembly->GetOwner(), preview);
            // Purpose 4 builds its assembly on the players' equipment heap, while 6 and -1 use the
            // shared one.
            EXPECT_EQ(assembly->GetModel()->GetHeapProvider(),
                      c.from == kNewPlayerHeap ? static_cast<ChrEquipHeapInterface*>(&heaps->GetEquipHeaps())
                                               : &heaps->GetSharedEquip());
            // Only the second heap's purposes set the copy mask (every position).
            const bool masked = c.from == kNewSecondHeap;
            // With the mask set, the local player's 555 and 556 come across at positions 6 and 7,
            // with item type 3. Purpose 4 is not masked and keeps the empty value -1.
            EXPECT_EQ(assembly->GetEquipSet().GetMirrorId(6), masked ? 555 : -1);
            EXPECT_EQ(assembly->GetEquipSet().GetEntry(6).ref.itemType, masked ? 3 : kEquipItemTypeNone);
            EXPECT_EQ(assembly->GetEquipSet().GetMirrorId(7), masked ? 556 : -1);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        // Cache slot 2 belongs to purpose 4, since the slot is the purpose minus 2. Purpose 5
        // copies that preview, so its source is read from the cache.
        const CharacterCtrlBase* source =
            c.from == kPlayer ? player
                              : (c.from == kShown ? shown : characters->GetCachedHandle(2).GetCharacter());
        ASSERT_NE(source, nullptr);
        // The copy refers to the source's very assembly, yet its own character is the preview and
        // not the source.
        EXPECT_EQ(copy->GetShareSource(), source->GetAppearance());
        EXPECT_EQ(copy->GetCharacter(), preview);
        // Values A and B are the picture's size, flag A the own face, flag B the head armour.
        EXPECT_NE(copy->GetPreviewTarget(), nullptr);
        ASSERT_NE(copy->GetCopyModel(), nullptr);
        EXPECT_EQ(copy->GetCopyModel()->HasOwnFace(), c.flagA);
        EXPECT_EQ((copy->GetCopyModel()->GetFlags() & ChrAsmCopyModel::kFlagFollowsSlot1) != 0, c.flagB);
        EXPECT_EQ((copy->GetCopyModel()->GetFlags() & ChrAsmCopyModel::kFlagWithoutPreview) != 0, false);
        if (c.from == kPlayer) EXPECT_EQ(copy->GetEquipSet().GetMirrorId(6), 555);
    }
}

TEST_F(PreviewTest, CachedPurposesAnswerTheSameCharacterUntilItIsDeleted) {
    InstallResident();
    ASSERT_NE(MakeLocalPlayer(), nullptr);
    // Going upwards matters: purpose 5 copies the preview of purpose 4, which the step before has
    // created and cached.
    for (zk_int32 purpose = 2; purpose <= 5; ++purpose) {
        SCOPED_TRACE(purpose);
        const GameEntityHandle first = characters->GetPreviewCharacter(purpose, -1, -1);
        ASSERT_FALSE(first.IsEmpty());
        // Purposes 2 to 5 fill cache slots 0 to 3.
        EXPECT_EQ(characters->GetCachedHandle(purpose - 2), first);
        const zk_uint8 registered = characters->GetRegisteredCount();
        const zk_uint32 used = game->GetFaceGenHeap().GetUsedSize();
        // Asks with another picture size on purpose. The cached character still answers, and
        // neither the registered count nor the heap use may move.
        EXPECT_EQ(characters->GetPreviewCharacter(purpose, 7, 7), first);
        EXPECT_EQ(characters->GetRegisteredCount(), registered);
        EXPECT_EQ(game->GetFaceGenHeap().GetUsedSize(), used);
    }
    // Other purposes make a new preview each time.
    const GameEntityHandle a = characters->GetPreviewCharacter(0, -1, -1);
    const GameEntityHandle b = characters->GetPreviewCharacter(0, -1, -1);
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_NE(a, b);

    // Deleting a cached preview clears its handle; the next request makes another.
    const GameEntityHandle status = characters->GetCachedHandle(0);
    // Purpose 2 sits in slot 0. After the delete, the new preview must have a different handle, so
    // the old one cannot be mistaken for it.
    Delete(status.GetCharacter());
    EXPECT_TRUE(characters->GetCachedHandle(0).IsEmpty());
    const GameEntityHandle again = characters->GetPreviewCharacter(2, -1, -1);
    ASSERT_FALSE(again.IsEmpty());
    EXPECT_NE(again, status);
}

TEST_F(PreviewTest, WithoutWhatAPurposeNeedsThereIsNoPreviewAndNothingIsLeft) {
    InstallResident();
    // Measured after the rows and entries are in place but before the first preview, so any rise
    // later on is a leftover of a failed request.
    const zk_uint32 used = game->GetFaceGenHeap().GetUsedSize();
    auto nothingLeft = [&] {
        EXPECT_EQ(characters->GetRegisteredCount(), 0);
        EXPECT_EQ(game->GetFaceGenHeap().GetUsedSize(), used);
    };
    // No local player: the purposes that copy its assembly give nothing.
    for (zk_int32 purpose : {0, 1, 2, 3, 8}) {
        EXPECT_TRUE(characters->GetPreviewCharacter(purpose, -1, -1).IsEmpty()) << purpose;
        EXPECT_EQ(characters->GetPreviewCharacterObject(purpose, -1, -1), nullptr) << purpose;
    }
    nothingLeft();
    // No purpose-4 preview; no network preview, then one that is not player-bodied.
    EXPECT_TRUE(characters->GetPreviewCharacter(5, -1, -1).IsEmpty());
    EXPECT_TRUE(characters->GetPreviewCharacter(7, -1, -1).IsEmpty());
    nothingLeft();
    // Row 2000 has body value 0, so the network preview exists but is not player-bodied, and
    // purpose 7 refuses it as a source.
    NetPreviewRequest enemy;
    enemy.characterId = 2000;
    CharacterCtrl* shown = characters->CreateNetPreviewCharacter(enemy);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetChrType(), 13);
    EXPECT_TRUE(characters->GetPreviewCharacter(7, -1, -1).IsEmpty());
    // The network preview is itself registered, so it has to go before the count can be expected
    // to be 0.
    Delete(shown);
    nothingLeft();

    // The heap gives nothing; the model is not loaded; the resident entry is missing.
    GetGameObjectCreationControl().failCreation = {"DemoCharacterCtrl"};
    EXPECT_TRUE(characters->GetPreviewCharacter(4, -1, -1).IsEmpty());
    // Cleared at once so that the next failures come from the missing model and the missing entry,
    // not from the refused creation.
    GetGameObjectCreationControl().failCreation.clear();
    characters->GetResourceList()->FindEntry(100)->modelData = nullptr;
    EXPECT_TRUE(characters->GetPreviewCharacter(4, -1, -1).IsEmpty());
    // A failed request for a cached purpose must leave its slot empty; otherwise later requests
    // would be answered with a character that was never finished.
    EXPECT_TRUE(characters->GetCachedHandle(2).IsEmpty());
    characters->GetResourceList()->ReleaseEntry(100);
    EXPECT_TRUE(characters->GetPreviewCharacter(6, -1, -1).IsEmpty());
    nothingLeft();
}

TEST_F(PreviewTest, CutSceneCharactersAreNamedAndDressedByTheirSourceOrRowKind) {
    ChrParamRow generate(2004, 68);
    // The same byte of a generate row is set in the last test to force equipment on a character.
    generate.U8(8, 1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NPCGenerateParam, ZKTest::WriteChrParamTable({generate})));
    // The three enemies differ in row kind, the value at offset 16: 2000 has 0, 2002 has 2 and
    // 2004 has 4. The kind decides how they are dressed when no source is given.
    Install({Row(100, 100, 2), Row(10, 100, 2)}, {Row(2000, 0, 0), Row(2002, 0, 2), Row(2004, 0, 4)});
    CharacterCtrl* player = MakeLocalPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetAppearance(), nullptr);
    // A face byte of the player's appearance block that a copied face carries.
    constexpr zk_int32 kFaceByte = 10;
    constexpr zk_uint8 kPlayersFace = 77;
    zk_uint8 face[ChrAsmAppearanceBlock::kSize];
    // The block is set as a whole, so it is read first and written back with one byte changed; the
    // rest of the player's appearance stays as it was.
    player->GetAppearance()->GetAppearance(face);
    face[kFaceByte] = kPlayersFace;
    player->GetAppearance()->SetAppearance(&face);
    Matrix44 placement = Matrix44::Identity();
    placement.row[3] = {1, 2, 3, 1};

    struct Case {
        zk_int32 id;
        bool withSource;
        const char16_t* name;
        bool assembly;
        // The player's face: copied onto a cut-scene character of row kind 0, or the source's
        // through a copy.
        bool playersFace;
    };
    // Without a source, kind 2 gets no assembly, kind 4 gets one of its own without the player's
    // face, and kind 0 copies the local player's equipment ids and face. With a source, even 2002
    // gets an assembly, as a copy. The names carry the id in six digits: 10 becomes 000010.
    const Case cases[] = {
        {2002, false, u"DemoChr_c002002", false, false},
        {2004, false, u"DemoNpc", true, false},
        {2000, false, u"DemoEquipIdCopied[Player_000010]", true, true},
        {2002, true, u"DemoAsmCopied[Player_000010]", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameCallLog::Clear();
        GameEntityHandle out;
        const GameEntityHandle handle =
            characters->CreateDemoCharacter(out, c.id, placement, false, 0, c.withSource ? player : nullptr);
        // The handle is both returned and written to out, and the two must agree.
        EXPECT_EQ(handle, out);
        auto* character = static_cast<DemoCharacterCtrl*>(handle.GetCharacter());
        ASSERT_NE(character, nullptr);
        EXPECT_EQ(Name(character), c.name);
        EXPECT_EQ(character->GetChrType(), 16);
        EXPECT_EQ(character->GetParamId(), c.id);
        // Unlike the menu previews, these characters come from the manager's own allocator and not
        // from the face heap.
        EXPECT_EQ(character->GetAllocator(), characters->GetAllocator());
        Vector4 position;
        character->GetPosition(&position);
        // The placement's translation is (1, 2, 3), so a y of 2 shows that it was applied.
        EXPECT_EQ(position.y, 2.0f);
        ChrAsmCtrl* assembly = character->GetAppearance();
        EXPECT_EQ(assembly != nullptr, c.assembly);
        if (c.withSource) {
            ASSERT_NE(dynamic_cast<ChrAsmCopyCtrl*>(assembly), nullptr);
            EXPECT_EQ(assembly->GetEquipSet().GetMirrorId(6), 777);
        } else if (assembly != nullptr) {
            // Both the kind 0 and the kind 4 character build their assembly on the shared
            // equipment heap, even though kind 0 takes its contents from the player.
            EXPECT_EQ(assembly->GetModel()->GetHeapProvider(), &game->GetPlayerHeapSet()->GetSharedEquip());
        }
        if (assembly != nullptr) {
            zk_uint8 block[ChrAsmAppearanceBlock::kSize];
            assembly->GetAppearance(block);
            // Compared as a truth value, so the test also fails when the player's face turns up on
            // a character that should not have it.
            EXPECT_EQ(block[kFaceByte] == kPlayersFace, c.playersFace);
        }
    }

    // The ground key variant keeps the key; a source hiding its head leaves the copy's head empty.
    DemoCharacterCtrl* source = characters->GetPreviewCharacterObject(0, -1, -1);
    ASSERT_NE(source, nullptr);
    source->GetCharacterModelCtrl()->SetModelFlags(0x20000);
    GameEntityHandle out;
    characters->CreateDemoCharacter(out, 2002, placement, true, 9, source);
    auto* keyed = static_cast<DemoCharacterCtrl*>(out.GetCharacter());
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(keyed->GetGroundGroupKey(), 9);
    auto* keyedCopy = dynamic_cast<ChrAsmCopyCtrl*>(keyed->GetAppearance());
    ASSERT_NE(keyedCopy, nullptr);
    ASSERT_NE(keyedCopy->GetCopyModel(), nullptr);
    // The flag must be clear as well as the part absent: a copy that still followed slot 1 could
    // take a head later on.
    EXPECT_EQ(keyedCopy->GetCopyModel()->GetFlags() & ChrAsmCopyModel::kFlagFollowsSlot1, 0);
    EXPECT_EQ(keyedCopy->GetCopyModel()->GetPart(1), nullptr);
    EXPECT_EQ(source->GetAppearance()->GetEquipSet().GetMirrorId(6), 777) << "the source keeps its head";

    // No row, no entry or a failed initialisation: nothing is left.
    const zk_uint8 registered = characters->GetRegisteredCount();
    characters->GetResourceList()->FindEntry(2002)->modelData = nullptr;
    for (zk_int32 id : {5, 1000000, 2002}) {
        // Starts as the player's handle, so finding it empty afterwards proves that the failed
        // call overwrote it.
        GameEntityHandle none = GameEntityHandle::FromEntity(player);
        EXPECT_TRUE(characters->CreateDemoCharacter(none, id, placement, false, 0).IsEmpty()) << id;
        EXPECT_TRUE(none.IsEmpty()) << id;
    }
    EXPECT_EQ(characters->GetRegisteredCount(), registered);
}

TEST_F(PreviewTest, CreatorsGiveTheirCharactersAnAssemblyAndAFailedOneStillInitialises) {
    // The status and skin rows both have id 3, the status index given to row 11 below; that index
    // is how the character reaches them.
    ChrParamRow status(3, GetChrParamRequiredRowSize(ChrParamSlot::NpcPlayerStatusParam));
    status.U8(3, 1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerStatusParam, ZKTest::WriteChrParamTable({status})));
    ChrParamRow skin(3, 16);
    skin.U8(0, 5).I32(4, 41);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NpcPlayerSkinParam, ZKTest::WriteChrParamTable({skin})));
    // Generate rows that force equipment (for 11 the status row then supplies it).
    ChrParamRow generate(11, 68), npcGenerate(2005, 68), plainGenerate(2003, 68);
    generate.U8(8, 1);
    npcGenerate.U8(8, 1);
    plainGenerate.U8(8, 1);
    ASSERT_TRUE(tables->Install(ChrParamSlot::NPCGenerateParam,
                                ZKTest::WriteChrParamTable({generate, plainGenerate, npcGenerate})));
    // Row 2001 has no generate row, while 2003 and 2005 have equal ones and differ in kind, 2
    // against 4. A different result for those two can therefore only come from the kind.
    Install({Row(100, 100, 2), Row(11, 100, 2, 3)}, {Row(2001, 0, 3), Row(2003, 0, 2), Row(2005, 0, 4)});
    ChrHeapSet* heaps = game->GetPlayerHeapSet();

    // A player-bodied character in a player slot: its status and skin rows, the players' heaps.
    CharacterCreateRequest npc;
    npc.characterId = 11;
    // Taking a player slot is what puts this character's assembly on the players' equipment heap
    // instead of the shared one.
    npc.usePlayerSlot = 1;
    CharacterCtrl* character = characters->CreateCharacterEntity(npc);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->GetAppearance(), nullptr);
    EXPECT_EQ(character->GetAppearance()->GetOwner(), character);
    EXPECT_EQ(character->GetAppearance()->GetEquipData().GetAppearanceType(), 4);
    EXPECT_EQ(character->GetAppearance()->GetModel()->GetHeapProvider(),
              static_cast<ChrEquipHeapInterface*>(&heaps->GetEquipHeaps()));

    // A boss and an ordinary enemy get none.
    for (zk_int32 id : {2001, 2003}) {
        CharacterCreateRequest enemy;
        enemy.characterId = id;
        character = characters->CreateCharacterEntity(enemy);
        ASSERT_NE(character, nullptr) << id;
        EXPECT_EQ(character->GetAppearance(), nullptr) << id;
    }

    // A network preview that is not player-bodied wears one only as a non-player character, made
    // on the second heap.
    for (zk_int32 id : {2003, 2005}) {
        NetPreviewRequest shown;
        shown.characterId = id;
        character = characters->CreateNetPreviewCharacter(shown);
        ASSERT_NE(character, nullptr) << id;
        // 2003 also has a generate row with the byte set, so that byte alone is not enough: only
        // kind 4 gets an assembly here.
        EXPECT_EQ(character->GetAppearance() != nullptr, id == 2005) << id;
        if (character->GetAppearance() != nullptr) {
            EXPECT_EQ(character->GetAppearance()->GetModel()->GetHeapProvider(),
                      static_cast<ChrEquipHeapInterface*>(&heaps->GetSharedEquip()));
        }
    }

    // A network player's assembly: copy mode 1, values -1, and the request's display flag.
    NetworkPlayerCreateRequest peer;
    peer.characterId = 100;
    peer.chrType = 2;
    peer.valueA = 5;
    peer.displayFlag = 1;
    character = characters->CreateNetworkPlayerCharacter(peer);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->GetAppearance(), nullptr);
    EXPECT_EQ(character->GetAppearance()->displayFlag, 1);

    // A failed assembly leaves the character without one; it is still made.
    // A component that gets no memory fails the initialisation.
    GetGameObjectCreationControl().failCreation = {"ChrAsmModel"};
    PlayerCreateRequest local;
    local.characterId = 100;
    local.chrType = 1;
    character = characters->CreatePlayerCharacter(local);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->GetAppearance(), nullptr);
    // The creation control is reached through a global accessor, so a refusal left in place would
    // carry over into whichever test runs next.
    ResetGameObjectCreationControl();
}

}  // namespace CharacterPreviewTest
