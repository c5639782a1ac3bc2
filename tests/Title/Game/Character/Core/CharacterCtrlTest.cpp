// The character's set-up and tear-down over the recording stand-ins: the traits that decide foot
// effects, full-body effects and targets, the default components, the order of the set-up steps,
// names, team values and model flags, the navigation search flags; a failing set-up step and
// finalisation release exactly what was made, in order, and give every byte back; the parameter
// rows by id range and the manager's row-size check.
#include "Title/Source/Game/Map/Environment/MapCubeEnvUpdateComponent.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/ChrActionSubRecord.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterResourceList.h"
#include "Title/Source/Game/Character/Damage/ChrAttackDamageCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrDamageAmounts.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFootEffectCtrl.h"
#include "Title/StandIns/SfxEffectTestSupport.h"
#include "Title/Source/Game/Character/Event/ChrEventTriggerCtrl.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Title/Source/Game/Character/Core/ChrInterfaceBuffer.h"
#include "Title/Source/Physics/PXWorld.h"

#include <cstdlib>

#include "Fixtures/ChrParamWriter.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Operator/CharacterLockTargetCtrl.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Operator/ChrKindOperatorStandIns.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Physics/ChrNaviGraphLocationComponent.h"
#include "Title/Source/Game/Character/Core/ChrType.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"
#include "Title/Source/Game/World/Manager/PadOwnershipManager.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Fixtures/GameInPlay.h"
#include "Title/Source/Game/Character/Model/Effect/CharacterSfxSlotCtrl.h"
#include "Title/Source/Game/Sound/EffectRequestList.h"
#include "Title/Source/Game/Character/Core/ChrInterfaceBuffer.h"
#include "Title/Source/Physics/PXWorld.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectCtrl.h"
#include "Fixtures/TestCharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/StandIns/GameObjectCreationControl.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Target/TargetManager.h"
#include "Title/Source/Game/Regulation/WordCheckerHolder.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Entity/GameEntityHandle.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Navigation/NvLocationFinder.h"
#include "Title/Source/Game/Character/Model/ChrModelStandIns.h"
#include "Title/Source/Game/Character/Model/ChrCullingGroupCtrl.h"
#include "Title/Source/Game/Character/Model/Effect/ChrFullBodySfxCtrl.h"
#include "Title/Source/Game/Character/Status/ChrSpEffectSlotWatcher.h"
#include "Title/Source/Game/Character/Status/ChrStatusAbnormalities.h"
#include "Title/Game/Sound/SoundPlaybackTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"
#include "Title/Source/Game/Character/Damage/ChrDeathServices.h"
#include "Title/Source/Game/Character/Model/CharacterModelCtrl.h"
#include "Title/Source/Game/Character/Model/Animation/ChrTimeActServices.h"
#include "Title/Source/Game/Sound/CharacterSoundSlotCtrl.h"
#include "Title/Source/Game/Sound/SoundID.h"
#include "Fixtures/ChrAsmLoggingCtrl.h"
#include "Fixtures/DummyPolyTestModel.h"
#include "Title/Source/Game/Character/Model/Effect/ChrWepSfxCtrl.h"
#include "Title/StandIns/PlacedMapAreas.h"

namespace CharacterCtrlTest {

using GameTestSupport::Lines;
using ZKTest::ChrParamRow;

// A model whose dummy polygons are the listed ids, in entry order.
class DummyModel : public ZKTest::TestCharacterModelCtrl {
public:
    bool FindDummyPoly(DummyPolyMatrixQuery& query, zk_int32 id, const Matrix44& reference) override {
        (void)reference;
        for (zk_size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] != id) continue;
            query.Set(&Entry(), ModelMatrixMath::Identity(), static_cast<zk_uint16>(i));
            return true;
        }
        return false;
    }
    bool GetDummyPoly(DummyPolyMatrixQuery& query, zk_int32 entry, const Matrix44& reference) override {
        (void)reference;
        if (entry < 0 || entry >= static_cast<zk_int32>(ids.size())) return false;
        query.Set(&Entry(), ModelMatrixMath::Identity(), static_cast<zk_uint16>(entry));
        return true;
    }
    static const Flver::MdlDmyEntry& Entry() {
        static const Flver::MdlDmyEntry entry{};
        return entry;
    }
    std::vector<zk_int32> ids;
};

// True when want appears in lines in this order (other lines may come between).
bool InOrder(const Lines& lines, const Lines& want) {
    auto at = lines.begin();
    for (const std::string& line : want) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end()) {
            ADD_FAILURE() << "missing or out of order: " << line;
            return false;
        }
        ++at;
    }
    return true;
}

zk_int32 Count(const Lines& lines, const std::string& line) {
    return static_cast<zk_int32>(std::count(lines.begin(), lines.end(), line));
}

class CharacterTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ZKTest::RegisterGameModules();
        ResetChrStandInControl();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        characters = game->GetCharacterManager();
        ASSERT_NE(characters, nullptr);
        ASSERT_NE(game->GetTargetManager(), nullptr);
        heap = GetGlobalHeapAllocator();
        // Player-range row 1 and enemy-range row 1000: body effects from offset 272, team value at
        // 32, vitals floats at 44, 252 and 280; common row 1 with the height reference and the
        // navigation word.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
        SetTable(ChrParamSlot::ChrParam, {Main(1), Main(999)});
        SetTable(ChrParamSlot::EnemyParam, {Main(1000), Main(999999)});
        SetTable(ChrParamSlot::ChrCommonParam,
                 {ChrParamRow(1, ZKTest::kChrCommonRowSize).F32(148, 1.75f).I32(4, 6)});
        SetTable(ChrParamSlot::ChrMoveParam, {ChrParamRow(1, ZKTest::kChrMoveRowSize)});
        SetTable(ChrStandInTables::kChrModeParam,
                 {ChrParamRow(5, ZKTest::kChrModeRowSize).I32(0, 21).I32(4, 705).I32(8, 706)});
        // The full-body rows the set-up applies; each plays its id + 1 as its sound, so the
        // sounds heard tell which rows were applied.
        std::vector<ChrParamRow> fullBody;
        for (zk_int32 id : {705, 706, 900})
            fullBody.push_back(ChrParamRow(static_cast<zk_uint32>(id), ChrFullBodySfxParamRow::kRowSize)
                                   .I32(0, id * 10)
                                   .I32(24, id + 1));
        SetTable(ChrParamSlot::ChrFullBodySfxParam, fullBody);
        sounds = std::make_unique<SoundPlaybackTestSupport::HeardSounds>();
        ASSERT_TRUE(sounds->IsHeld());
    }
    // The sound ids played since the last call, in order.
    std::vector<zk_int32> TakeSounds() {
        std::vector<zk_int32> ids;
        for (const SoundPlaybackTestSupport::HeardSounds::Played& played : sounds->Sounds())
            ids.push_back(std::atoi(played.name.c_str() + 1));
        // A fresh library: the held one releases no emitter, and it has room for only a few.
        sounds.reset();
        sounds = std::make_unique<SoundPlaybackTestSupport::HeardSounds>();
        return ids;
    }
    void TearDown() override {
        sounds.reset();
        for (CharacterCtrl* character : built) Destroy(character);
        built.clear();
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }

    static ChrParamRow Main(zk_uint32 id) {
        ChrParamRow row(id, ZKTest::kChrMainRowSize);
        row.I32(0, static_cast<zk_int32>(id) + 7)
            .I32(32, 4)
            .F32(44, 400.0f)
            .F32(252, 60.0f)
            .I32(272, 900)
            .F32(280, 30.0f);
        return row;
    }
    // True when the manager keeps the table (its rows are long enough).
    bool SetTable(ChrParamSlot slot, const std::vector<ChrParamRow>& rows) {
        return tables->Install(slot, ZKTest::WriteChrParamTable(rows)) &&
               characters->GetParamTable(slot).IsLoaded();
    }
    bool SetTable(ChrStandInTables::Kind kind, const std::vector<ChrParamRow>& rows) {
        images.push_back(ZKTest::WriteChrParamTable(rows));
        return GetChrStandInTables().SetTable(kind, images.back().data(), images.back().size());
    }

    // A character on the global heap, made as the manager makes one; destroyed at tear-down.
    CharacterCtrl* Make(zk_uint32 slot = 3) {
        CharacterCtrl* character =
            NewGameObject<CharacterCtrl>(heap, "CharacterCtrl", heap, &entry, slot, slot + 1);
        built.push_back(character);
        return character;
    }
    // Built from the record; a record without an operator gets a null operator of its own (a plain
    // operator has no manipulator and fails the build).
    CharacterCtrl* Build(const ChrInitInfo& info, zk_uint32 slot = 3) {
        CharacterCtrl* character = Make(slot);
        EXPECT_TRUE(character->Initialize(WithOperator(info)));
        return character;
    }
    // The system group the game's physics world would hand out next (taken and given back).
    zk_uint32 NextFreeSystemGroup() const {
        PXWorld* physics = game->GetPhysicsWorld();
        if (!physics) return 0;
        const zk_uint32 group = physics->AllocateSystemGroup();
        physics->FreeSystemGroup(group);
        return group;
    }
    ChrInitInfo WithOperator(ChrInitInfo info) {
        if (!info.characterOperator)
            info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
        return info;
    }
    void Destroy(CharacterCtrl* character) {
        character->Finalize();
        DeleteGameObject(heap, character);
    }
    static ChrInitInfo Info(zk_int8 type, zk_int32 paramId = 1) {
        ChrInitInfo info;
        info.type = type;
        info.paramId = paramId;
        return info;
    }
    // A model control on the heap with the dummy polygons, handed over in the creation record.
    DummyModel* Model(std::vector<zk_int32> ids) {
        DummyModel* model = NewGameObject<DummyModel>(heap, "DummyModel");
        model->ids = std::move(ids);
        return model;
    }
    Lines Log() const { return GameCallLog::Lines(); }

    GameManagerImp* game = nullptr;
    CharacterManager* characters = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    ZKKR::ZKAllocator* heap = nullptr;
    CharacterResourceEntry entry;
    std::vector<ZKTest::Bytes> images;
    std::vector<CharacterCtrl*> built;
    std::unique_ptr<SoundPlaybackTestSupport::HeardSounds> sounds;
};

TEST_F(CharacterTest, TypesWithoutBodyEffectsGetNoFootEffectsAndNoFullBodyEffect) {
    for (zk_int8 type = 0; type < ChrType::kCount; ++type) {
        SCOPED_TRACE(static_cast<int>(type));
        TakeSounds();
        CharacterCtrl* character = Build(Info(type));
        const bool bodyEffects = type != 3 && type != 4 && type != 8 && type != 11 && type != 13;
        EXPECT_EQ(character->GetFootEffectCtrl() != nullptr, bodyEffects);
        EXPECT_EQ(TakeSounds(), bodyEffects ? std::vector<zk_int32>{901} : std::vector<zk_int32>{});
        Destroy(character);
        built.pop_back();
    }
}

TEST_F(CharacterTest, ACharacterDeletedWithLiveHitAndFootEffectsReleasesThemAndTheyPlayOut) {
    // The foot-effect row the common row names (its word at 0x348 is 0) shows effect 7003 on material 1.
    ASSERT_TRUE(SetTable(ChrParamSlot::FootEffectSfxParam, {ChrParamRow(0, 128).I32(0, 7003)}));
    RaveloSfxSystem* sfx = game->GetSfxSystem();
    ASSERT_NE(sfx, nullptr);
    CharacterCtrl* character = Build(Info(1));
    ChrFootEffectCtrl* foot = character->GetFootEffectCtrl();
    ChrDamageActionCtrl* damage =
        character->GetActionCtrl() != nullptr ? character->GetActionCtrl()->GetDamageActionCtrl() : nullptr;
    ASSERT_NE(foot, nullptr);
    ASSERT_NE(damage, nullptr);
    character->GetAttributeRecord()->groundMaterialWords[0] = 1;
    foot->EmitFootEffect(0xFF, 0, true, false);
    ASSERT_NE(SfxEffectTestSupport::LastLiveEffectOf(sfx, 7003), nullptr);
    EXPECT_EQ(characters->GetFootEffectCount(), 1);
    // A hit effect the character keeps (it follows the character while it emits).
    FX4CG::FXCGSfxCtrl kept;
    ASSERT_TRUE(sfx->CreateSfxAtMatrix(&kept, 7004, Matrix44::Identity(), 2, 4, false));
    damage->GetHitEffects()->Add(static_cast<FX4CG::FXCGSfxCtrl&&>(kept), {0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_EQ(damage->GetHitEffects()->GetCount(), 1);
    FFX::FXEffectInstance* hit = SfxEffectTestSupport::LastLiveEffectOf(sfx, 7004);
    ASSERT_NE(hit, nullptr);
    Destroy(character);
    built.pop_back();
    // Both play on by themselves; nothing of the character is left linked to them, so they end
    // and are freed without touching it (the sanitizer build sees any such write).
    EXPECT_EQ(SfxEffectTestSupport::LiveEffectsOf(sfx, 7003), 1);
    EXPECT_EQ(SfxEffectTestSupport::LiveEffectsOf(sfx, 7004), 1);
    SfxEffectTestSupport::DeleteEveryEffect(sfx);
    EXPECT_EQ(SfxEffectTestSupport::LiveEffectsOf(sfx, 7003), 0);
}

TEST_F(CharacterTest, TargetsFollowTheRoleTheModeAndTheModelsLockPoints) {
    struct Case {
        const char* what;
        zk_int8 type;
        zk_uint8 mode;
        std::vector<zk_int32> dummies;
        bool noLockPoints;
        zk_uint32 targets;
    };
    const Case cases[] = {
        {"plain, no dummies", 14, 0, {}, false, 1},
        {"lock points 221-223", 1, 0, {220, 221, 222, 223}, false, 4},
        {"the search stops at the first gap", 1, 0, {221, 223, 224}, false, 2},
        {"all nine", 14, 0, {221, 222, 223, 224, 225, 226, 227, 228, 229}, false, 10},
        {"main-row byte 304", 1, 0, {221, 222}, true, 1},
        {"ghost", 3, 0, {221, 222}, false, 0},
        {"mode 18", 1, 18, {221}, false, 0},
        {"mode 19", 1, 19, {221}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTable(ChrParamSlot::ChrParam, {Main(1).U8(304, c.noLockPoints ? 1 : 0)});
        ChrInitInfo info = Info(c.type);
        info.mode = c.mode;
        info.modelCtrl = Model(c.dummies);
        CharacterCtrl* character = Build(info);
        ASSERT_EQ(character->GetTargetCount(), c.targets);
        for (zk_uint32 i = 0; i < c.targets; ++i) {
            EXPECT_EQ(character->GetTarget(i)->GetLockPointIndex(), static_cast<zk_int32>(i));
            EXPECT_EQ(character->GetTarget(i)->GetCharacterWord(), ChrHandle().Assign(character).GetWord());
        }
        EXPECT_EQ(game->GetTargetManager()->GetCount(), c.targets);
        // A full list takes no eleventh target.
        if (c.targets == 10) EXPECT_FALSE(character->AddTarget(character->GetTarget(0)));
        // Pre-destruction releases them: the manager's next update drops them.
        character->PreDestroy();
        EXPECT_EQ(character->GetTargetCount(), 0u);
        EXPECT_EQ(game->GetTargetManager()->GetCount(), c.targets);
        game->GetTargetManager()->Update();
        EXPECT_EQ(game->GetTargetManager()->GetCount(), 0u);
        Destroy(character);
        built.pop_back();
    }
}

TEST_F(CharacterTest, ARecordWithoutComponentsGetsTheDefaultsAndPreMadeOnesAreKept) {
    // Without an operator the record gets a plain one, which has no manipulator: the build fails
    // and gives back everything it made.
    CharacterCtrl* operatorless = Make();
    const zk_uint32 freeBefore = heap->GetFreeSize();
    GameCallLog::Clear();
    EXPECT_FALSE(operatorless->Initialize(Info(14)));
    game->GetTargetManager()->Update();  // the released targets leave the table's heap
    EXPECT_EQ(heap->GetFreeSize(), freeBefore);
    EXPECT_EQ(operatorless->GetOperator(), nullptr);

    CharacterCtrl* plain = Build(Info(14));
    EXPECT_NE(plain->GetModelCtrl(), nullptr);
    EXPECT_NE(plain->GetActionCtrl(), nullptr);
    EXPECT_NE(plain->GetOperator(), nullptr);
    EXPECT_NE(plain->GetGameParamCalculator(), nullptr);
    ASSERT_NE(plain->GetLockTargetCtrl(), nullptr);
    EXPECT_EQ(plain->GetLockTargetCtrl()->GetOwner(), plain);
    EXPECT_EQ(plain->GetAppearance(), nullptr);

    ChrInitInfo info = Info(14);
    info.modelCtrl = Model({});
    info.characterOperator = NewGameObject<ChrNullOperator>(heap, "ChrNullOperator");
    info.lockTargetCtrl = NewGameObject<CharacterLockTargetCtrl>(heap, "CharacterLockTargetCtrl", heap);
    ChrAsmLoggingCtrl appearance;
    info.appearance = &appearance;
    CharacterCtrl* given = Build(info, 4);
    EXPECT_EQ(given->GetModelCtrl(), info.modelCtrl);
    EXPECT_EQ(given->GetOperator(), info.characterOperator);
    EXPECT_EQ(given->GetLockTargetCtrl(), info.lockTargetCtrl);
    EXPECT_EQ(given->GetAppearance(), &appearance);
    // The weapon effects are made with the character's model and the appearance's model.
    ASSERT_NE(given->GetWepSfxCtrl(), nullptr);
    EXPECT_EQ(given->GetWepSfxCtrl()->GetBodyModel(), info.modelCtrl);
    EXPECT_EQ(given->GetWepSfxCtrl()->GetAsmModel(), appearance.GetModel());
    // The appearance is only borrowed: finalisation tells it and lets go, also of the equipped
    // state that was the appearance's.
    EXPECT_EQ(given->GetEquipData(), &appearance.GetEquipData());
    given->Finalize();
    EXPECT_EQ(given->GetEquipData(), nullptr);
    DeleteGameObject(heap, given);
    built.pop_back();
    EXPECT_TRUE(GameTestSupport::Contains(Log(), "ChrAsmCtrl.Finalize"));
}

TEST_F(CharacterTest, TheWeaponEffectsStillPlayingAreStoppedWhenTheCharacterIsReleased) {
    ASSERT_NE(game->GetSfxSystem(), nullptr);
    ChrInitInfo info = Info(14);
    auto* body = NewGameObject<ZKTest::DummyPolyTestModel>(heap, "DummyPolyTestModel");
    for (zk_int32 k = 0; k < 2; ++k) body->Place(160 + k, {static_cast<zk_float32>(k), 0.0f, 0.0f, 1.0f});
    info.modelCtrl = body;
    CharacterCtrl* character = Build(info);
    ChrWepSfxCtrl* weapons = character->GetWepSfxCtrl();
    ASSERT_NE(weapons, nullptr);
    ChrWepSfxRequest chain;
    chain.step = 1.0f;
    weapons->SetEffect(0, 0, 4400, chain);
    weapons->Update(0.1f);
    ASSERT_EQ(weapons->GetEntries().size(), 1u);
    FX4CG::FXCGSfxCtrl playing = weapons->GetEntries()[0].handle;
    ASSERT_TRUE(playing.IsEmitting());
    Destroy(character);
    built.pop_back();
    EXPECT_FALSE(playing.IsEmitting());
}

TEST_F(CharacterTest, TheSetUpMakesAnEffectRequestListWithTwoFreeEntries) {
    CharacterCtrl* character = Build(Info(14));
    EffectRequestList* effects = character->GetTimeActEffectRequests();
    ASSERT_NE(effects, nullptr);
    int entries = 0;
    for (const EffectRequestList::Entry* entry = effects->GetHead(); entry != nullptr; entry = entry->next) {
        EXPECT_EQ(entry->flags, EffectRequestList::kPermanent);
        ++entries;
    }
    EXPECT_EQ(entries, EffectRequestList::kPermanentEntries);
}

TEST_F(CharacterTest, TimeActSoundsPlayInTheCharactersSlotsWhileTheirTracksKeepThem) {
    CharacterCtrl* character = Build(Info(14));
    sounds->Clear();  // the set-up's full-body sound
    CharacterSoundSlotCtrl* slots = character->GetSoundSlotCtrl();
    SoundRequestList* requests = character->GetTimeActSoundRequests();
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(requests, nullptr);
    ChrTimeActServices* services = GetChrTimeActServices();
    ASSERT_TRUE(services->IsSoundSystemUp());
    AppSoundID step;
    AppSoundID held;
    ChrTimeActSoundComposition composition;
    composition.typeValue = 1230;
    composition.soundId = 55;
    composition.value = 3;
    bool second = true;
    ASSERT_TRUE(services->ComposeSoundId(composition, &step, &second));
    EXPECT_STREQ(step.GetName(), "c123006085");
    EXPECT_FALSE(second);
    // A material sound takes the ground material as its type; 11 asks for a second sound.
    composition.material = 11;
    ASSERT_TRUE(services->ComposeSoundId(composition, &held, &second));
    EXPECT_STREQ(held.GetName(), "c123006165");
    EXPECT_TRUE(second);
    services->ComposeDirectSoundId(40, 2, 2, &held);
    EXPECT_STREQ(held.GetName(), "s000000062");

    const zk_int32 handle = services->PlaySoundAt(character, {1.0f, 2.0f, 3.0f, 1.0f}, step, false);
    const zk_int32 kept = services->PlayAttached(character, held, -1, false);
    EXPECT_EQ(handle, 123006085);
    EXPECT_EQ(kept, 62);
    ASSERT_EQ(sounds->Sounds().size(), 2u);
    EXPECT_EQ(sounds->Sounds()[0].name, "c123006085");
    EXPECT_EQ(sounds->Sounds()[0].group, static_cast<zk_uint32>(Sound::kGroupGameStopped));
    const zk_int16 stepSlot = static_cast<zk_int16>(handle & 0x3FFF);
    ASSERT_NE(slots->FindSlot(stepSlot), nullptr);
    ASSERT_NE(slots->FindSlot(62), nullptr);
    // A request counts as touched in the frame it is made; then the track touches only the first,
    // and the other one's request ends and stops its slot.
    requests->Update();
    services->TrackSound(character, handle);
    requests->Update();
    EXPECT_NE(slots->FindSlot(stepSlot), nullptr);
    EXPECT_EQ(slots->FindSlot(62), nullptr);
    requests->Update();
    EXPECT_EQ(slots->FindSlot(stepSlot), nullptr);
    // A sound that plays on after its event is let go, not stopped.
    const zk_int32 onward = services->PlaySoundAt(character, {0.0f, 0.0f, 0.0f, 1.0f}, step, true);
    EXPECT_EQ(onward, handle);
    requests->Update();
    services->TrackSound(character, onward);
    requests->Update();
    zk_int32 detached = 0;
    for (AppSoundSlotCtrl::Node* node = slots->GetHead(); node != nullptr; node = node->next)
        if (node->IsInUse() && node->IsDetached()) ++detached;
    EXPECT_EQ(detached, 1);
}

TEST_F(CharacterTest, DeathAndDamageSoundsPlayAtTheCharacter) {
    CharacterCtrl* character = Build(Info(14, 1));
    sounds->Clear();  // the set-up's full-body sound
    const Vector4 at = {1.0f, 0.0f, 2.0f, 1.0f};
    // Type value 1: sound group 0. A bank sound is "s" of the id, another the motion sound of it.
    GetChrDeathServices().PlaySound(character, 5, true, at);
    GetChrDeathServices().PlaySound(character, 5, false, at);
    GetChrDamagePlayServices().PlaySound(character, 0, at);
    std::vector<std::string> names;
    for (const auto& played : sounds->Sounds()) names.push_back(played.name);
    EXPECT_EQ(names, (std::vector<std::string>{"s000000005", "c000006005", "s000000000"}));
}

TEST_F(CharacterTest, TheDeathFadeRunsOnTheCharactersModelAndPutsOutItsLight) {
    CharacterCtrl* character = Build(Info(14, 1));
    CharacterModelCtrl* model = character->GetCharacterModelCtrl();
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->IsFading());
    GetChrDeathServices().FadeModel(character, 2.0f, 1);
    EXPECT_TRUE(model->IsFading());
    EXPECT_FLOAT_EQ(model->GetFadeRemaining(), 2.0f);
    // A fade out keeps the model drawn (the body's removal hides it).
    const zk_float32 step = 1.0f;
    model->Update(&step);
    EXPECT_FLOAT_EQ(model->GetFadeRemaining(), 1.0f);
    EXPECT_EQ(model->GetModel().drawEnabled, 1);
    GetChrDeathServices().FadeModel(nullptr, 2.0f, 1);
    // The light the dying character carries goes out with the fade; its carried mark stays.
    ChrStatusRecord* status = character->GetStatusRecord();
    status->lightFlags = ChrStatusRecord::kLightFlagCarried;
    status->lightLevel = 2;
    GetChrDeathServices().ClearLightByte(character);
    EXPECT_EQ(status->lightLevel, 0);
    EXPECT_EQ(status->lightFlags, ChrStatusRecord::kLightFlagCarried);
    GetChrDeathServices().ClearLightByte(nullptr);
}

TEST_F(CharacterTest, SharedStatusAbnormalitiesLiveUntilTheirLastHolderLetsGo) {
    const zk_uint32 freeBefore = heap->GetFreeSize();
    ChrStatusAbnormalities* shared = ChrStatusAbnormalities::Create(heap);  // the test's reference
    ASSERT_NE(shared, nullptr);
    ChrInitInfo info = Info(14);
    info.statusAbnormalities = shared;
    CharacterCtrl* first = Build(info);
    CharacterCtrl* second = Build(info, 4);
    EXPECT_EQ(first->GetStatusAbnormalities(), shared);
    EXPECT_EQ(shared->GetRefCount(), 3);
    EXPECT_EQ(first->GetSpEffectOwner()->GetWatcher(), shared);
    // The last character to be set up has its effect slots bound.
    EXPECT_EQ(shared->GetEffectController(), second->GetSfxSlotCtrl());
    Destroy(first);
    Destroy(second);
    built.clear();
    EXPECT_EQ(shared->GetRefCount(), 1);
    EXPECT_EQ(shared->GetEffectController(), nullptr);
    shared->Unref();
    game->GetTargetManager()->Update();  // the released targets leave the table's heap
    EXPECT_EQ(heap->GetFreeSize(), freeBefore);
}

TEST_F(CharacterTest, SetUpRunsTheStepsInOrder) {
    ChrInitInfo info = Info(1);
    info.fadeTime = 0.5f;
    info.modelCtrl = Model({221});
    GameCallLog::Clear();
    CharacterCtrl* character = Build(info);
    EXPECT_TRUE(InOrder(Log(), {
                                   "CharacterModelCtrl.Initialize",
                                   "ChrNaviGraphLocationComponent.Start",
                                   "ChrNullOperator.Initialize",
                                   "CharacterModelCtrl.StartFade 0",
                                   "EventManager.OnCharacterCreated",
                               }));
    // What the steps leave behind.
    ASSERT_NE(character->GetSetupRecord(), nullptr);
    EXPECT_EQ(character->GetSetupRecord()->GetName(), std::string("ChrSetupRecord"));
    EXPECT_EQ(character->GetParamKey(), 8u);
    EXPECT_EQ(character->GetModelCtrl()->stateByte, 10);
    EXPECT_EQ(character->GetModelCtrl()->readyByte, 1);
    EXPECT_EQ(character->GetModelCtrl()->GetFadeDuration(), 0.5f);
    EXPECT_EQ(character->GetModelCtrl()->GetFadeOut(), 0);
    // The model controller runs the fade in.
    ASSERT_EQ(character->GetCharacterModelCtrl(), character->GetModelCtrl());
    EXPECT_TRUE(character->GetCharacterModelCtrl()->IsFading());
    EXPECT_FLOAT_EQ(character->GetCharacterModelCtrl()->GetFadeRemaining(), 0.5f);
    EXPECT_EQ(character->GetAttributeRecord()->heightReference, 1.75f);
    EXPECT_EQ(character->GetAttributeRecord()->teamValue, 4);
    EXPECT_EQ(character->GetVitalLimit(), 400);
    EXPECT_EQ(character->GetVitalValue(), 400);
    EXPECT_EQ(character->GetStatusAbnormalities()->GetEffectController(), character->GetSfxSlotCtrl());
    ASSERT_NE(character->GetSpEffectSlotWatcher(), nullptr);
    EXPECT_EQ(character->GetSpEffectSlotWatcher()->CountEntries(), ChrSpEffectSlotWatcher::kPooledCount);
    EXPECT_EQ(character->GetCullingGroupCtrl()->GetMode(6), ChrCullingGroupCtrl::kModeRemove);
    EXPECT_EQ(character->GetCullingGroupCtrl()->GetMask(0), 1u);
    EXPECT_TRUE(character->GetSpEffectOwner()->IsAttached());
    ASSERT_NE(character->GetEventTriggerCtrl(), nullptr);
    EXPECT_EQ(character->GetEventTriggerCtrl()->GetOwner(), character);
    ASSERT_NE(character->GetAttackDamageCtrl(), nullptr);
    EXPECT_EQ(character->GetAttackDamageCtrl()->GetOwner()->GetCharacter(), character);
    EXPECT_NE(character->GetAttackDamageCtrl()->GetHitCtrl(), nullptr);
    // Its owner view reads the lock-on control: the homing-range parameter before any search.
    const ChrAttackOwner* attackOwner = character->GetAttackDamageCtrl()->GetOwner();
    EXPECT_TRUE(attackOwner->HasLockOnCtrl());
    EXPECT_EQ(attackOwner->GetLockOnParameter(1), -1.0f);
    EXPECT_EQ(attackOwner->GetLockOnParameter(0), 30.0f);
    EXPECT_EQ(attackOwner->GetLockedTarget(), nullptr);
    // The registrations: the character, its physics user data and its location component reach
    // their bases through the runtime classes.
    EXPECT_EQ(character->GetPhysicsUserData()->GetEntity(), character);
    EXPECT_TRUE(ZKRF::IsInChain(character->GetPhysicsUserData()->GetRuntimeClass(),
                                ZKRF::GetRuntimeClassOf<PXUserDataGameEntity>()));
    EXPECT_STREQ(character->GetRuntimeClass()->GetName(), "CharacterCtrl");
    EXPECT_TRUE(character->IsKindOf<CharacterCtrlBase>());
    EXPECT_EQ(character->FindComponent<NaviGraphLocationComponent>(), character->GetNaviLocationComponent());
    EXPECT_NE(character->FindComponent<ChrCollideNotifyComponent>(), nullptr);
    EXPECT_NE(character->FindComponent<MapCubeEnvUpdateComponent>(), nullptr);
    EXPECT_EQ(character->GetInterfaceBuffer()->count, 0);
}

TEST_F(CharacterTest, NamesAreTheRecordsThePlaceholderOrUnknownForTheBase) {
    CharacterCtrl* unnamed = Build(Info(14));
    EXPECT_EQ(std::u16string(unnamed->GetName()), u"?\u8B0E?");
    ChrInitInfo info = Info(14);
    info.name.assign(u"Boss_c5310");
    CharacterCtrl* named = Build(info, 4);
    EXPECT_EQ(std::u16string(named->GetName()), u"Boss_c5310");
    const CharacterCtrlBase base(nullptr, 1, 1);
    EXPECT_EQ(std::u16string(base.GetName()), u"unknown");
}

TEST_F(CharacterTest, TeamValuesAndModelFlagsFollowTypeAndMode) {
    struct Case {
        const char* what;
        zk_int8 type;
        zk_uint8 mode;
        zk_int32 teamValue;
        bool plainModel;  // flag bit 1 kept, no value 13
    };
    const Case cases[] = {
        {"type 8 in mode 0", 8, 0, 15, false},
        {"type 11 in mode 0", 11, 0, 15, false},
        {"type 7 (body effects) in mode 0", 7, 0, 4, true},
        {"mode 5 takes the mode row", 14, 5, 21, true},
        {"mode 6 without a row", 14, 6, 0, true},
        {"ghost: the mode row of mode 0 is none", 3, 0, 0, false},
        {"mode 18", 14, 18, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChrInitInfo info = Info(c.type);
        info.mode = c.mode;
        CharacterCtrl* character = Build(info);
        EXPECT_EQ(character->GetAttributeRecord()->teamValue, c.teamValue);
        const CharacterModelCtrl* model = character->GetModelCtrl();
        EXPECT_EQ(model->GetRenderItemFlags(), c.plainModel ? 15 : 13);
        EXPECT_EQ(model->GetModelFlags(), c.plainModel ? 15 : 13);
        Destroy(character);
        built.pop_back();
    }
    // The model flag: value 32 and no full-body effect; mode 5's row gives the effect and the
    // second one.
    ChrInitInfo flagged = Info(14);
    flagged.modelFlag = 1;
    TakeSounds();
    CharacterCtrl* character = Build(flagged);
    EXPECT_EQ(character->GetModelCtrl()->GetModelFlags(), 32);
    EXPECT_EQ(character->GetModelCtrl()->GetRenderItemFlags(), 15 | 32);
    EXPECT_TRUE(TakeSounds().empty());
    ChrInitInfo moded = Info(14);
    moded.mode = 5;
    Build(moded, 4);
    EXPECT_EQ(TakeSounds(), (std::vector<zk_int32>{706, 707}));
}

TEST_F(CharacterTest, KindAndLinkOfTheStatusRecord) {
    ChrInitInfo info = Info(14);
    info.kindValue = 7;
    EXPECT_EQ(Build(info)->GetStatusRecord()->kind, 7);
    info.kindMode = 1;
    EXPECT_EQ(Build(info, 4)->GetStatusRecord()->kind, 15);
    info.kindMode = 2;
    EXPECT_EQ(Build(info, 5)->GetStatusRecord()->kind, 16);
    // Classes 0-5 as given; others from the main row's byte 72.
    SetTable(ChrParamSlot::ChrParam, {Main(1).U8(72, 4).U8(38, 1)});
    info.kindMode = 0;
    info.classValue = 2;
    EXPECT_EQ(Build(info, 6)->GetStatusRecord()->classValue, 2);
    info.classValue = 9;
    CharacterCtrl* fromRow = Build(info, 7);
    EXPECT_EQ(fromRow->GetStatusRecord()->classValue, 4);
    EXPECT_TRUE(fromRow->GetStatusRecord()->GetStatusFlag(ChrStatusFlag::MainRowByte38Set));
}

TEST_F(CharacterTest, APlacementOrLinkEntityThatPassesTheMapTestLinksTheCharacter) {
    // Area slot 2 holds the placement entity (index 0, built by the area) and the entity it links
    // to (index 1).
    MapAreaCtrl area;
    area.slot = 2;
    area.buildStep = 12;
    MapEntity placed, linked;
    ASSERT_TRUE(placed.Initialize(&area, MsbPartEntry(), MsbModelEntry()));
    for (MapEntity* entity : {&placed, &linked}) {
        entity->SetPartType(1);
        entity->SetAreaSlot(2);
    }
    linked.SetIndex(1);
    MapEntityTable table;
    table.entries = {&placed, &linked};
    area.entityTable = &table;
    MapManager* maps = game->GetMapManager();
    ZKTest::SetMapAreaCtrl(maps, 2, &area);
    placed.linkEntity = &linked;
    placed.linkFlag = true;
    linked.passesLinkTest = true;

    ChrInitInfo info = Info(14);
    info.placementReference = 2;  // slot 2, index 0
    CharacterCtrl* character = Build(info);
    EXPECT_EQ(character->GetPlacementReference(), 2);
    EXPECT_EQ(character->GetStatusRecord()->kind, 17);
    EXPECT_EQ(character->GetStatusRecord()->linkedMapEntity, &linked);
    EXPECT_EQ(character->GetStatusRecord()->linkState, 2);
    EXPECT_EQ(character->GetAttributeRecord()->areaValue, 2);

    // Only with kind mode 0, and only through an entity that passes the test.
    info.kindMode = 1;
    EXPECT_EQ(Build(info, 4)->GetStatusRecord()->linkState, 0);
    info.kindMode = 0;
    linked.passesLinkTest = false;
    CharacterCtrl* unlinked = Build(info, 5);
    EXPECT_EQ(unlinked->GetStatusRecord()->kind, 0);
    EXPECT_EQ(unlinked->GetStatusRecord()->linkedMapEntity, nullptr);

    // Link mode 2 without a placement looks at the record's link entity.
    linked.passesLinkTest = true;
    ChrInitInfo byLink = Info(14);
    byLink.linkMode = 2;
    byLink.linkEntity = GameEntityHandle::FromMapEntity(&linked);
    EXPECT_EQ(Build(byLink, 6)->GetStatusRecord()->linkedMapEntity, &linked);
    byLink.linkMode = 0;
    EXPECT_EQ(Build(byLink, 7)->GetStatusRecord()->linkedMapEntity, nullptr);
    for (CharacterCtrl* made : built) Destroy(made);
    built.clear();
    ZKTest::SetMapAreaCtrl(maps, 2, nullptr);
}

TEST_F(CharacterTest, TheNavigationSearchFlagsAreTheSizeClassIndexOfTheCommonRowPlus0x28) {
    ASSERT_NE(game->GetNavigationSystem(), nullptr);
    CharacterCtrl* character = Build(Info(14));
    ChrNaviGraphLocationComponent* location = character->GetNaviLocationComponent();
    ASSERT_NE(location, nullptr);
    ASSERT_NE(location->GetFinder(), nullptr);
    // Size class 6 is class index 5.
    EXPECT_EQ(location->GetFinder()->GetSearchFlags(), 0x2Du);
    EXPECT_TRUE(location->IsStarted());
    EXPECT_EQ(location->GetUpdateGroup(), NaviGraphLocationComponent::kActiveUpdateGroup);
    EXPECT_EQ(character->GetNaviLocationId(), location->GetLocationValue());
    // Without a common row the finder keeps the flags it was made with.
    CharacterCtrl* rowless = Build(Info(14, 500), 4);
    EXPECT_EQ(rowless->GetNaviLocationComponent()->GetFinder()->GetSearchFlags(), 0x67F8u);
    Destroy(character);
    Destroy(rowless);
    built.clear();
    // The finders handed back go with the system's next update; the cost updater stays.
    game->GetNavigationSystem()->Update(0.0f);
    EXPECT_EQ(game->GetNavigationSystem()->GetEntityCount(), 1);
}

TEST_F(CharacterTest, AFailingStepReleasesWhatWasMadeInReleaseOrderAndEveryByte) {
    struct Case {
        // A set-up that fails, or (for the attack control, which fails when its hit controller
        // cannot be made, and the effect records, whose step fails without them) a creation
        // that fails.
        const char* failing;
        // Lines that must not appear (components set up after the failing step).
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"CharacterDamageCtrl", {"CharacterModelCtrl.StartFade 0"}},
        {"ChrVitals", {}},
        {"ChrSpEffectSlotWatcher", {"ChrNullOperator.Initialize"}},
        {"ChrSpEffectRecord", {"ChrNullOperator.Initialize"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        const bool byCreation = std::string(c.failing) != "ChrVitals";
        GetChrStandInControl().failingSetups = {c.failing};
        GetGameObjectCreationControl().failCreation.clear();
        if (byCreation) GetGameObjectCreationControl().failCreation = {c.failing};
        CharacterCtrl* character = Make();
        const zk_uint32 freeBefore = heap->GetFreeSize();
        const zk_uint32 nextGroup = NextFreeSystemGroup();
        GameCallLog::Clear();
        EXPECT_FALSE(character->Initialize(WithOperator(Info(1))));
        EXPECT_FALSE(character->IsPreDestroyed());
        game->GetTargetManager()->Update();  // the released targets leave the table's heap
        EXPECT_EQ(heap->GetFreeSize(), freeBefore);
        EXPECT_EQ(NextFreeSystemGroup(), nextGroup) << "the physics registration went back";
        EXPECT_TRUE((game->GetTargetManager()->GetCount() == 0));
        const Lines log = Log();
        for (const std::string& line : c.absent) EXPECT_FALSE(GameTestSupport::Contains(log, line)) << line;
        // A second finalisation (the destructor's) finds nothing left.
        GameCallLog::Clear();
        Destroy(character);
        built.pop_back();
        EXPECT_EQ(Count(Log(), "CharacterModelCtrl.Destroy"), 0);
    }
    // The attack-damage case in full: told in the stop order, then released in the release order.
    GetChrStandInControl().failingSetups.clear();
    GetGameObjectCreationControl().failCreation = {"CharacterDamageCtrl"};
    GameCallLog::Clear();
    EXPECT_FALSE(Make()->Initialize(WithOperator(Info(1))));
    EXPECT_TRUE(InOrder(Log(), {
                                   "ChrNullOperator.ShutdownManipulators",
                                   "CharacterModelCtrl.ReleaseRenderItem",
                                   "ChrNullOperator.ReleaseManipulators",
                                   "CharacterModelCtrl.Release",
                                   "ChrNullOperator.Destroy",
                                   "CharacterModelCtrl.Destroy",
                               }));
}

// Each character takes a system group of the game's physics world as its physics registration,
// which its bodies' filters carry, and gives it back when it is finalised.
TEST_F(CharacterTest, EachCharacterRegistersItsOwnSystemGroupWithThePhysicsWorld) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    const zk_uint32 first = NextFreeSystemGroup();
    ASSERT_NE(first, 0u);
    CharacterCtrl* a = Build(Info(1), 3);
    CharacterCtrl* b = Build(Info(1), 4);
    EXPECT_EQ(a->GetPhysicsRegistration(), first);
    EXPECT_NE(b->GetPhysicsRegistration(), 0u);
    EXPECT_NE(b->GetPhysicsRegistration(), first);
    EXPECT_EQ(a->GetCollisionSystemGroup(), a->GetPhysicsRegistration());
    EXPECT_EQ(b->GetCollisionSystemGroup(), b->GetPhysicsRegistration());
    a->Finalize();
    EXPECT_EQ(a->GetPhysicsRegistration(), 0u);
    EXPECT_EQ(NextFreeSystemGroup(), first);
    // The group goes to the next character; a second finalisation of the first gives nothing back
    // a second time, so the new owner keeps it.
    CharacterCtrl* c = Build(Info(1), 5);
    EXPECT_EQ(c->GetPhysicsRegistration(), first);
    a->Finalize();
    EXPECT_NE(NextFreeSystemGroup(), first);
    EXPECT_NE(NextFreeSystemGroup(), b->GetPhysicsRegistration());
}

TEST_F(CharacterTest, FinalizeRunsPreDestroyOnceAndTheDestructorDoesNotRepeatIt) {
    CharacterCtrl* character = Build(Info(1));
    game->GetPadOwnershipManager()->SetOwner(character);
    GameCallLog::Clear();
    character->Finalize();
    Lines log = Log();
    EXPECT_EQ(Count(log, "CharacterModelCtrl.ReleaseRenderItem"), 1);
    EXPECT_TRUE(InOrder(log, {"EventManager.OnCharacterRemoved", "CharacterModelCtrl.ReleaseRenderItem",
                              "CharacterModelCtrl.Release"}));
    EXPECT_FALSE(character->IsPreDestroyed());
    EXPECT_EQ(game->GetPadOwnershipManager()->GetOwner(), nullptr);
    GameCallLog::Clear();
    built.pop_back();
    DeleteGameObject(heap, character);
    EXPECT_EQ(Count(Log(), "CharacterModelCtrl.ReleaseRenderItem"), 0);
    EXPECT_EQ(Count(Log(), "CharacterModelCtrl.Release"), 0);
    EXPECT_EQ(entry.usageCount, 0);

    // Pre-destroyed but never finalised: the destructor finalises.
    CharacterCtrl* dropped = Build(Info(1));
    EXPECT_EQ(entry.usageCount, 1);
    dropped->PreDestroy();
    GameCallLog::Clear();
    built.pop_back();
    DeleteGameObject(heap, dropped);
    EXPECT_EQ(Count(Log(), "CharacterModelCtrl.ReleaseRenderItem"), 0);
    EXPECT_EQ(Count(Log(), "CharacterModelCtrl.Release"), 1);
}

TEST_F(CharacterTest, ComponentsThatCouldNotBeMadeAreSkippedAndTheRestReleased) {
    GetGameObjectCreationControl().failCreation = {"CharacterOperator", "ChrFootEffectCtrl", "ChrWepSfxCtrl",
                                            "ChrCullingGroupCtrl", "ChrNaviGraphLocationComponent"};
    const zk_uint32 freeBefore = heap->GetFreeSize();
    CharacterCtrl* character = Make();
    built.pop_back();
    ASSERT_TRUE(character->Initialize(Info(1)));
    EXPECT_EQ(character->GetOperator(), nullptr);
    EXPECT_EQ(character->GetFootEffectCtrl(), nullptr);
    EXPECT_EQ(character->GetWepSfxCtrl(), nullptr);
    EXPECT_EQ(character->GetManipulatorOwner(), nullptr);
    GameCallLog::Clear();
    character->Finalize();
    // Finalisation also drops the contact component, whose reaction it released.
    EXPECT_EQ(character->FindComponent<ChrCollideNotifyComponent>(), nullptr);
    DeleteGameObject(heap, character);
    game->GetTargetManager()->Update();  // the released targets leave the table's heap
    EXPECT_EQ(heap->GetFreeSize(), freeBefore);
    EXPECT_EQ(Count(Log(), "CharacterOperator.Destroy"), 0);
}

TEST_F(CharacterTest, ParamRowsByIdRange) {
    CharacterCtrl* character = Make();
    const void* chr999 = characters->GetChrParam(999);
    const void* enemy1000 = characters->GetChrParam(1000);
    const void* enemy999999 = characters->GetChrParam(999999);
    ASSERT_TRUE(chr999 && enemy1000 && enemy999999);
    EXPECT_EQ(character->LoadParamRows(999), chr999);
    EXPECT_EQ(character->LoadParamRows(1000), enemy1000);
    EXPECT_EQ(character->LoadParamRows(999999), enemy999999);
    EXPECT_EQ(character->GetMainRow(), enemy999999);
    // Out of both ranges: nothing, and the rows stay.
    EXPECT_EQ(character->LoadParamRows(1000000), nullptr);
    EXPECT_EQ(character->GetMainRow(), enemy999999);

    // Common and move ids from the main row's words at 8 and 12 when above 0, else the id itself.
    SetTable(ChrParamSlot::ChrParam, {Main(1).I32(8, 2).I32(12, 3), Main(4).I32(8, -5)});
    SetTable(ChrParamSlot::ChrCommonParam,
             {ChrParamRow(2, ZKTest::kChrCommonRowSize), ChrParamRow(4, ZKTest::kChrCommonRowSize)});
    SetTable(ChrParamSlot::ChrMoveParam,
             {ChrParamRow(3, ZKTest::kChrMoveRowSize), ChrParamRow(4, ZKTest::kChrMoveRowSize)});
    character->LoadParamRows(1);
    EXPECT_EQ(character->GetCommonRow(), characters->GetChrCommonParam(2));
    EXPECT_EQ(character->GetMoveRow(), characters->GetChrMoveParam(3));
    character->LoadParamRows(4);
    EXPECT_EQ(character->GetCommonRow(), characters->GetChrCommonParam(4));
    EXPECT_EQ(character->GetMoveRow(), characters->GetChrMoveParam(4));
}

TEST_F(CharacterTest, TablesWithRowsShorterThanTheOffsetsReadAreRefused) {
    struct Case {
        ChrParamSlot slot;
        zk_uint32 size;
    };
    const Case cases[] = {
        {ChrParamSlot::ChrParam, 868},
        {ChrParamSlot::EnemyParam, 868},
        {ChrParamSlot::ChrCommonParam, 896},
        {ChrParamSlot::EnemyCommonParam, 896},
        {ChrParamSlot::ChrMoveParam, 764},
        {ChrParamSlot::EnemyMoveParam, 764},
        {ChrParamSlot::GroundMaterialParam, 52},
        {ChrParamSlot::GrabParam, 120},
        {ChrParamSlot::GuardLevelMotionParam, 7},
        {ChrParamSlot::LockOnParam, 32},
        {ChrParamSlot::LockTargetParam, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<zk_int32>(c.slot));
        EXPECT_EQ(GetChrParamRequiredRowSize(c.slot), c.size);
        // Two rows so the first is bounded by the second's data, the second by the file's end.
        EXPECT_TRUE(SetTable(c.slot, {ChrParamRow(1, c.size), ChrParamRow(1000, c.size)}));
        EXPECT_FALSE(SetTable(c.slot, {ChrParamRow(1, c.size - 1), ChrParamRow(1000, c.size)}));
        EXPECT_FALSE(SetTable(c.slot, {ChrParamRow(1, c.size), ChrParamRow(1000, c.size - 1)}));
        EXPECT_EQ(characters->GetParamTable(c.slot).FindRow(1), nullptr);
    }
    // The mode table of the stand-ins keeps the same rule.
    EXPECT_TRUE(SetTable(ChrStandInTables::kChrModeParam, {ChrParamRow(1, 12), ChrParamRow(5, 12)}));
    EXPECT_FALSE(SetTable(ChrStandInTables::kChrModeParam, {ChrParamRow(1, 11), ChrParamRow(5, 12)}));
    EXPECT_EQ(GetChrStandInTables().FindModeRow(1), nullptr);
    // A character over refused tables keeps the null-row paths: no rows, no key, no vitals.
    CharacterCtrl* character = Build(Info(1));
    EXPECT_EQ(character->GetMainRow(), nullptr);
    EXPECT_EQ(character->GetCommonRow(), nullptr);
    EXPECT_EQ(character->GetParamKey(), 0xFFFFFFFFu);
    EXPECT_EQ(character->GetVitalLimit(), 0);
}

TEST(ParamTableRowSize, EachRowMustOwnTheBytesUpToTheNextStart) {
    using ZKTest::ParamTableDescription;
    using ZKTest::ParamTableRow;
    auto table = [](std::vector<zk_uint32> sizes, bool named) {
        ParamTableDescription description;
        description.namedRows = named;
        for (zk_size_t i = 0; i < sizes.size(); ++i) {
            ParamTableRow row;
            row.id = static_cast<zk_uint32>(i);
            row.data.assign(sizes[i], 0);
            row.name = named ? "n" : "";
            description.rows.push_back(row);
        }
        return ZKTest::WriteParamTable(description).bytes;
    };
    struct Case {
        const char* what;
        ZKTest::Bytes image;
        bool holds16;
    };
    ZKTest::Bytes garbage(10, 0xFF);
    ParamTableDescription shared;
    ParamTableRow a;
    a.id = 1;
    a.data.assign(20, 0);
    shared.rows.push_back(a);
    shared.rows.push_back(a);
    shared.rows[1].id = 2;
    const ZKTest::ParamTableFile sharedFile = ZKTest::WriteParamTable(shared);
    shared.rows[1].dataOffset = sharedFile.dataOffsets[0];
    const Case cases[] = {
        {"rows of 16", table({16, 16, 16}, false), true},
        {"a short middle row", table({16, 15, 16}, false), false},
        {"a short last row before the names", table({16, 15}, true), false},
        {"names follow full rows", table({16, 16}, true), true},
        {"no rows", table({}, true), true},
        {"two rows on one offset", ZKTest::WriteParamTable(shared).bytes, true},
        {"not a table", garbage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ParamTable::CheckRowSize(c.image.data(), c.image.size(), 16), c.holds16);
    }
}

}  // namespace CharacterCtrlTest
