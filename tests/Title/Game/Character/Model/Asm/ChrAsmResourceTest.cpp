// An assembled model's loading slot: part file names, the double buffer with its single waiting
// request and five-update drain, and the heaps it borrows, over rows in a running game's character
// manager and part models of a resource manager that never loads (the tests set load states).
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/BufferHeap.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/CharacterManager.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Manager/ChrHeapSet.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"
#include "Title/Source/Game/Character/Equip/EquipSlot.h"
#include "Title/Source/Game/Character/Model/Asm/ChrAsmResidentResManager.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/WorldModule.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppModelModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ChrAsmResourceTest {

using ZKTest::ChrParamRow;

// Turns a refused name into "(none)", so one string comparison covers both outcomes. A null row is
// passed on as null, for the kinds that need none and for the missing-row case.
std::u16string Name(zk_int32 kind, zk_int32 id, zk_uint8 variant, const ChrParamRow* row, zk_int32 fileVariant) {
    ZKTX::ZKWString out;
    if (!ChrAsmResource::FormatPartName(kind, id, variant, row != nullptr ? row->data.data() : nullptr,
                                        fileVariant, out))
        return u"(none)";
    return std::u16string(out.c_str());
}

// The row has the full size the slot requires, because the code under test reads fields at fixed
// offsets in it.
ChrParamRow WeaponRow(zk_uint32 id, zk_uint8 category, zk_int32 model) {
    ChrParamRow row(id, GetChrParamRequiredRowSize(ChrParamSlot::WeaponParam));
    row.I32(ChrAsmResource::kWeaponModelIdAt, model).U8(ChrAsmResource::kWeaponCategoryAt, category);
    return row;
}

// The model id is signed in the row, but the writer takes unsigned 16-bit values; the cast keeps
// the bits unchanged.
ChrParamRow ArmourRow(zk_uint32 id, zk_uint8 part, zk_int16 model, zk_uint8 female) {
    ChrParamRow row(id, GetChrParamRequiredRowSize(ChrParamSlot::ArmorParam));
    row.U8(ChrAsmResource::kArmourPartAt, part)
        .U8(ChrAsmResource::kArmourFemaleAt, female)
        .U16(ChrAsmResource::kArmourModelIdAt, static_cast<zk_uint16>(model));
    return row;
}

// Weapons and armour take their number from the row, not from the id argument: weapon 1 with model
// 305 gives "WP_0305". Category 3 turns the prefix into "SD". Faces and accessories use the id
// itself, and a face pads it with spaces, so 42 becomes "FC_  42".
TEST(ChrAsmResourceNames, EachKindFormsItsPartName) {
    const ChrParamRow sword = WeaponRow(1, 0, 305);
    const ChrParamRow shield = WeaponRow(2, 3, 12);
    const ChrParamRow body = ArmourRow(3, 2, 40, 1);
    const ChrParamRow helm = ArmourRow(4, 1, 12, 1);
    // File variants 1 and 2 add "_L" to a weapon's name and 3 does not. The face and accessory
    // cases below pass 2 and get no suffix.
    EXPECT_EQ(Name(0, 1, 0, &sword, 2), u"WP_0305_M_L");
    EXPECT_EQ(Name(0, 1, 0, &sword, 3), u"WP_0305_M");
    EXPECT_EQ(Name(0, 2, 0, &shield, 1), u"SD_0012_M_L");
    // The same row gives "_F" for variant 1 and "_M" for variant 0; its female byte is set.
    EXPECT_EQ(Name(1, 3, 1, &body, 0), u"BD_0040_F");
    EXPECT_EQ(Name(1, 3, 0, &body, 0), u"BD_0040_M");
    EXPECT_EQ(Name(1, 4, 1, &helm, 0), u"HD_0012_F");
    EXPECT_EQ(Name(2, 42, 1, nullptr, 0), u"FC_  42_F");
    EXPECT_EQ(Name(2, 7, 0, nullptr, 2), u"FC_   7_M");
    EXPECT_EQ(Name(3, 1000, 0, nullptr, 2), u"AS_1000_M");
    // No row, a part byte or face variant outside its table: no name.
    EXPECT_EQ(Name(0, 1, 0, nullptr, 0), u"(none)");
    // Part byte 6 has no prefix, whereas 1 gives "HD" and 2 gives "BD".
    const ChrParamRow odd = ArmourRow(5, 6, 1, 0);
    EXPECT_EQ(Name(1, 5, 0, &odd, 0), u"(none)");
    EXPECT_EQ(Name(2, 7, 2, nullptr, 0), u"(none)");
}

// Lends one heap per piece; counts what goes out and comes back.
class CountingHeapProvider : public ChrEquipHeapInterface {
public:
    ZKKR::ZKAllocator* AcquireEquipHeap(zk_int32 row) override {
        // Counted before the exhausted check, so a refused request adds to the total as well.
        // Tests that compare this count rely on that.
        ++acquired;
        lastRow = row;
        if (exhausted) return nullptr;
        // The heaps are held through unique_ptr, so growing the vector moves the pointers and not
        // the heaps, and those already lent keep their addresses.
        heaps.push_back(std::make_unique<ZKTest::BufferHeap>(1 << 16, 5300 + acquired));
        return heaps.back()->get();
    }
    // A return is just counted. The heap itself stays in the vector until the provider is
    // destroyed, so tests can still compare its address.
    bool ReleaseEquipHeap(zk_int32, ZKKR::ZKAllocator*) override {
        ++released;
        return true;
    }
    // The slot borrows equipment heaps; the rest of the interface is stubbed to refuse.
    ZKKR::ZKAllocator* AcquireCtrlHeap(zk_int32) override { return nullptr; }
    bool ReleaseCtrlHeap(zk_int32, ZKKR::ZKAllocator*) override { return false; }
    bool OwnsAllocator(ZKKR::ZKAllocator*) const override { return false; }
    bool IsShared() const override { return false; }
    bool ReleaseAll() override { return false; }
    bool IsWeaponHeap(ZKKR::ZKAllocator*) const override { return false; }

    std::vector<std::unique_ptr<ZKTest::BufferHeap>> heaps;
    zk_int32 acquired = 0;
    zk_int32 released = 0;
    zk_int32 lastRow = -9;
    bool exhausted = false;
};

// Sets up one weapon slot that borrows from the counting provider and loads through the
// installer's resource manager. No file is read, so a part model stays unloaded until a test sets
// its state.
class ChrAsmResourceSlotTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        RegisterTitleAppModelModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam,
                                    ZKTest::WriteChrParamTable({WeaponRow(100, 0, 100), WeaponRow(200, 0, 200),
                                                                WeaponRow(300, 0, 300), WeaponRow(400, 0, 0)})));
        // The owner is filled before Init, and what it points to must outlive the slot.
        owner.heapProvider = &heaps;
        owner.fileVariant = 0;
        owner.resources = &tables->GetResources();
        owner.characters = game->GetCharacterManager();
        slot = std::make_unique<ChrAsmResource>();
        ASSERT_TRUE(slot->Init(owner, ChrAsmResource::kKindWeapon, ChrEquipHeapInterface::kRowWeapon, false));
    }
    void TearDown() override {
        // The slot goes first, since it may still hold part models of the installer's resources.
        slot.reset();
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    // The part model the other buffer waits for.
    AppFlverModelResourceObject* Requested() const {
        // Gives null when no model of that name was requested. The look-up is by class too, which
        // makes the downcast below valid.
        ResourceObject* found = tables->GetResources().Find(
            Name(slot->GetRequestedId()).c_str(), ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>());
        return static_cast<AppFlverModelResourceObject*>(found);
    }
    // Puts one digit before "00", so 300 becomes "WP_0300_M". This holds just for the ids 100, 200
    // and so on up to 900, with a model id equal to the weapon id.
    static std::u16string Name(zk_int32 weaponId) {
        const std::u16string digits = std::u16string(u"0") + static_cast<char16_t>(u'0' + weaponId / 100) + u"00";
        return u"WP_" + digits + u"_M";
    }
    // Plays the loader's part and then the owner's. The slot must report itself ready before Swap,
    // and a failed load counts as ready too. An ASSERT here ends the helper, not the calling test.
    void LoadAndSwap(ResourceLoadState state) {
        AppFlverModelResourceObject* model = Requested();
        ASSERT_NE(model, nullptr);
        model->SetLoadState(state);
        ASSERT_TRUE(slot->IsRequestReady());
        slot->Swap();
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    CountingHeapProvider heaps;
    ChrAsmResourceOwner owner;
    std::unique_ptr<ChrAsmResource> slot;
};

TEST_F(ChrAsmResourceSlotTest, TheSameRequestTwiceLoadsOnceUnderItsFolder) {
    ASSERT_TRUE(slot->Request(100, 0));
    // The same id is already in flight, so the repeat borrows no second heap and leaves nothing
    // waiting.
    ASSERT_TRUE(slot->Request(100, 0));
    EXPECT_EQ(heaps.acquired, 1);
    EXPECT_EQ(heaps.lastRow, ChrEquipHeapInterface::kRowWeapon);
    EXPECT_FALSE(slot->HasPending());
    EXPECT_TRUE(slot->IsInFlight());
    AppFlverModelResourceObject* model = Requested();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(std::u16string(model->GetPath()), u"parts:/model/parts/weapon/WP_0100_M.bnd");
    // The model is created on the heap the provider lent, so that heap must not go back while the
    // model is alive.
    EXPECT_EQ(model->GetHeap(), heaps.heaps[0]->get());
    EXPECT_FALSE(slot->IsRequestReady());
}

TEST_F(ChrAsmResourceSlotTest, OnlyTheLastRequestWaitsAndIsIssuedAfterTheSwapAndTheDrain) {
    ASSERT_TRUE(slot->Request(100, 0));
    ASSERT_TRUE(slot->Request(200, 0));
    ASSERT_TRUE(slot->Request(300, 0));
    EXPECT_TRUE(slot->HasPending());
    // There is room for one waiting request, so 300 overwrites 200, which is never issued. A
    // waiting request borrows no heap, and the count stays at 1.
    EXPECT_EQ(slot->GetPendingId(), 300);
    EXPECT_EQ(heaps.acquired, 1);
    LoadAndSwap(kResourceLoadLoaded);
    EXPECT_EQ(slot->GetCurrentId(), 100);
    EXPECT_TRUE(slot->IsCurrentLoaded());
    EXPECT_NE(slot->GetCurrentParamRow(), nullptr);
    // The buffer the first part replaced was never used, but it drains all the same.
    for (zk_int32 tick = 0; tick < ChrAsmResource::kDrainTicks; ++tick) {
        slot->RetryPending();
        EXPECT_EQ(heaps.acquired, 1) << tick;
        EXPECT_TRUE(slot->HasPending()) << tick;
        slot->Tick();
    }
    slot->RetryPending();
    EXPECT_FALSE(slot->HasPending());
    EXPECT_EQ(heaps.acquired, 2);
    // Both buffers are now in use: 300 is loading while 100 is still shown.
    EXPECT_EQ(slot->GetRequestedId(), 300);
    EXPECT_EQ(slot->GetCurrentId(), 100);
    // Swapping 300 in drains 100 and then gives its heap back.
    LoadAndSwap(kResourceLoadLoaded);
    EXPECT_EQ(slot->GetCurrentId(), 300);
    for (zk_int32 tick = 0; tick < ChrAsmResource::kDrainTicks; ++tick) slot->Tick();
    // One heap has come back, that of part 100. The empty buffer drained earlier had none to
    // return.
    EXPECT_EQ(heaps.released, 1);
    EXPECT_EQ(tables->GetResources().Find(u"WP_0100_M", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>()),
              nullptr);
}

// A failed file must not block the slot, so the request counts as ready and can be swapped in. The
// id becomes current while the loaded check stays false.
TEST_F(ChrAsmResourceSlotTest, AFailedLoadIsReadyAndShowsNoLoadedPart) {
    ASSERT_TRUE(slot->Request(100, 0));
    LoadAndSwap(kResourceLoadFailed);
    EXPECT_EQ(slot->GetCurrentId(), 100);
    EXPECT_FALSE(slot->IsCurrentLoaded());
}

TEST_F(ChrAsmResourceSlotTest, NoModelIdsNeverReachTheManagerAndAnExhaustedProviderMakesTheRequestWait) {
    // Neither id has a file, so the request is in flight and ready at once without a heap or a
    // model. ReleaseAll clears the slot so that the second id starts from the same state.
    for (zk_int32 id : {ChrAsmResource::kNoModelId, ChrAsmResource::kBareId}) {
        ASSERT_TRUE(slot->Request(id, 0));
        EXPECT_TRUE(slot->IsInFlight());
        EXPECT_TRUE(slot->IsRequestReady());
        EXPECT_EQ(slot->GetRequestedId(), id);
        EXPECT_EQ(slot->GetCurrentResource(), nullptr);
        slot->ReleaseAll();
    }
    EXPECT_EQ(heaps.acquired, 0);
    heaps.exhausted = true;
    // Request returns true although no heap was lent: the request was accepted and now waits, with
    // nothing in flight. RetryPending issues it once a heap can be had.
    ASSERT_TRUE(slot->Request(100, 1));
    EXPECT_TRUE(slot->HasPending());
    EXPECT_FALSE(slot->IsInFlight());
    heaps.exhausted = false;
    slot->RetryPending();
    EXPECT_FALSE(slot->HasPending());
    EXPECT_TRUE(slot->IsInFlight());
    // One refused attempt and one granted.
    EXPECT_EQ(heaps.acquired, 2);
}

TEST_F(ChrAsmResourceSlotTest, AWeaponWithAResidentModelWaitsForItToo) {
    ChrParamRow shared = WeaponRow(500, 0, 500);
    // Type 5 leads to the type row below, whose byte 54 is 24, so the weapon's resident model goes
    // by its own id, 500.
    shared.I32(16, 5);
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponParam, ZKTest::WriteChrParamTable({shared})));
    ASSERT_TRUE(tables->Install(ChrParamSlot::WeaponTypeParam,
                                ZKTest::WriteChrParamTable({ChrParamRow(5, GetChrParamRequiredRowSize(
                                                                               ChrParamSlot::WeaponTypeParam))
                                                                .U8(54, 24)})));
    ASSERT_TRUE(slot->Request(500, 0));
    ChrAsmResidentResManager* residents = game->GetCharacterManager()->GetResidentResources();
    ASSERT_NE(residents, nullptr);
    // The resident was made by the slot's request; the test only looks it up.
    ChrAsmResidentResource* resident = residents->FindResident(500);
    ASSERT_NE(resident, nullptr);
    ResourceObject* own = tables->GetResources().Find(u"WP_0500_M", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>());
    ASSERT_NE(own, nullptr);
    own->SetLoadState(kResourceLoadLoaded);
    // The resident copy ("WP_0500_M_A") has not loaded yet.
    ASSERT_NE(resident->GetCurrentResource(), nullptr);
    EXPECT_EQ(std::u16string(resident->GetCurrentResource()->GetName()), u"WP_0500_M_A");
    // Its own part is loaded, yet the slot is not ready: a swap now would show the weapon without
    // its resident model.
    EXPECT_FALSE(slot->IsRequestReady());
    resident->GetCurrentResource()->SetLoadState(kResourceLoadLoaded);
    EXPECT_TRUE(slot->IsRequestReady());
    slot->Swap();
    // The swap brings the resident along with the part, so both become current together.
    EXPECT_EQ(slot->GetResidentData(), resident);
}

TEST_F(ChrAsmResourceSlotTest, AWeaponWithoutARowReturnsItsHeapAndShowsNoModel) {
    // The heap is borrowed before the missing row is noticed, so it has to be given back: one out,
    // one in. Request reports false but leaves a no-model request in flight, so the slot can move
    // on to showing nothing.
    EXPECT_FALSE(slot->Request(999, 0));
    EXPECT_TRUE(slot->IsInFlight());
    EXPECT_EQ(slot->GetRequestedId(), ChrAsmResource::kNoModelId);
    EXPECT_EQ(heaps.acquired, 1);
    EXPECT_EQ(heaps.released, 1);
}

// The controller hands a changed armour piece to its model, which loads its part file on a lent
// heap: the equipped state takes the piece only when the file is in and its part was built (a
// file without a model builds none), and the next update reports the model assembled.
TEST_F(ChrAsmResourceSlotTest, AControllersArmourReachesItsStateOnceItsPartFileLoaded) {
    // Part byte 2 and model 40 make the file name "BD_0040_M" that is looked up below.
    ASSERT_TRUE(tables->Install(ChrParamSlot::ArmorParam, ZKTest::WriteChrParamTable({ArmourRow(700, 2, 40, 0)})));
    ChrAsmCtrl assembly;
    ChrAsmInitParams record;
    record.heapProvider = &heaps;
    record.appearanceType = 1;
    ASSERT_TRUE(assembly.Initialize(record));
    // The body is armour slot 1 in the equip set and in the equipped state, but part 2 in the
    // model; the two numberings differ by one.
    assembly.GetEquipSet().SetSlotItemById(kEquipSlotArmour + 1, 700, 1);
    assembly.Update(0.0f);
    EXPECT_TRUE(assembly.IsEquipSetPulse());
    // The first update only starts the load. The equipped state keeps its old piece until the file
    // is in, so it does not name a part that cannot be shown yet.
    EXPECT_NE(assembly.GetEquipData().GetArmourId(1), 700);
    ResourceObject* body =
        game->GetResourceManager()->Find(u"BD_0040_M", ZKRF::GetRuntimeClassOf<AppFlverModelResourceObject>());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(heaps.lastRow, ChrEquipHeapInterface::kRowBody);
    assembly.Update(0.0f);
    EXPECT_NE(assembly.GetEquipData().GetArmourId(1), 700);  // still loading
    body->SetLoadState(kResourceLoadLoaded);
    assembly.Update(0.0f);
    EXPECT_EQ(assembly.GetEquipData().GetArmourId(1), 700);
    EXPECT_EQ(assembly.GetModel()->GetPart(2), nullptr);  // the file read holds no model
    // The piece arrives in this update and the assembled pulse follows in the next one, so a
    // caller must not expect both at once.
    EXPECT_FALSE(assembly.IsModelAssembledPulse());
    assembly.Update(0.0f);
    EXPECT_TRUE(assembly.IsModelAssembledPulse());
    // Ends the controller while the game and the heap provider it borrowed from are still there.
    assembly.Finalize();
}

}  // namespace ChrAsmResourceTest
