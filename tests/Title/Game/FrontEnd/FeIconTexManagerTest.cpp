// The icon texture manager and its proxies: icons shared and freed by key and owner bits, the
// look-up's three answers, registration with the layout texture container, the full table, failed
// loads (whose proxies never touch the icon that fills the slot next), the registration names and
// the panic of a proxy that cannot be made.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Fixtures/PanicText.h"
#include "Framework/Resource/TextureTestSupport.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Framework/Source/Resource/TextureFileResourceObject.h"
#include "Framework/Source/Memory/HeapMemory.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeItemInventoryFake.h"
#include "Title/Game/FrontEnd/support/FeLocalPlayerMenuSourceFake.h"
#include "Title/Source/Game/FrontEnd/Ex/FexComponentProxy.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemIcon.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"
#include "Title/Source/Game/FrontEnd/Layout/FrontEndLayoutModule.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace FeIconTexManagerTest {

// Gives each test its own icon manager on a fresh resource manager, with a fake draw system, and
// plays the part of the file loader through Deliver.
class FeIconTexManagerTest : public ::testing::Test {
protected:
    // Class registration is needed once per process run of the suite. It comes before any test
    // because File looks resources up by their runtime class.
    static void SetUpTestSuite() {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        RegisterTitleFrontEndLayoutModule();
    }
    void SetUp() override {
        // The draw system is set before the manager exists and taken away after it is destroyed,
        // so it is there for the manager's whole life.
        SetDrawSystem(&draw);
        manager = FeIconTexManager::Create(ZKKR::GetFallbackHeap(), &resources, ZKKR::GetFallbackHeap());
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // Some tests have already destroyed the manager by the time this runs, so Destroy must
        // accept being called again.
        FeIconTexManager::Destroy();
        draw.EndFrame();
        SetDrawSystem(nullptr);
    }
    // Finds a file that an earlier Acquire has asked for; the path has to match the one the
    // manager built from the key.
    TextureFileResourceObject* File(const char16_t* path) const {
        return static_cast<TextureFileResourceObject*>(
            resources.Find(path, ZKRF::GetRuntimeClassOf<TextureFileResourceObject>()));
    }
    // The icon's file as the loader finishes it: a texture, then state 2.
    Texture* Deliver(const char16_t* path) {
        TextureFileResourceObject* file = File(path);
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return nullptr;
        zk_uint8 dds[] = {'D', 'D', 'S', ' '};
        EXPECT_TRUE(file->OnFileRead(dds, sizeof(dds)));
        // The state changes after the data has been read, so a file that reports itself loaded
        // already has its texture.
        file->SetLoadState(kResourceLoadLoaded);
        return file->GetTexture();
    }
    // Names in the container have neither folder nor extension, so the lookup takes IC_0000000100
    // and not the path.
    static Texture* Registered(const char16_t* name) {
        return FeLayoutSystem::GetTextureContainer()->FindTexture(name);
    }

    TextureTestSupport::FakeDrawSystem draw;
    FeLayoutTestSupport::SystemOnHeap layout;
    AppResourceManager resources{ZKKR::GetFallbackHeap(), ZKKR::GetFallbackHeap()};
    FeIconTexManager* manager = nullptr;
    // A key is a kind and an id. For kind 1 the id is padded to ten digits, so 100 becomes
    // IC_0000000100.
    const FeIconKey sword{1, 100};
    static constexpr const char16_t* kSwordPath = u"menu:/tex/Icon/IC_0000000100.tpf";
};

TEST_F(FeIconTexManagerTest, AnOwnerBitCountsOnceAndBitlessHoldersEachTime) {
    EXPECT_TRUE(manager->Acquire(sword, FeIconTexManager::kOwnerHudEquipment));
    EXPECT_TRUE(manager->Acquire(sword, FeIconTexManager::kOwnerHudEquipment));
    // The same owner bit was given twice but counts as one reference, because the bit can only be
    // set once.
    EXPECT_EQ(manager->GetReferenceCount(sword), 1);
    EXPECT_TRUE(manager->Acquire(sword, 0));
    EXPECT_TRUE(manager->Acquire(sword, 0));
    // The owner bit gives 1 and the two holders without a bit add 1 each, making 3.
    EXPECT_EQ(manager->GetReferenceCount(sword), 3);
    EXPECT_EQ(manager->GetOwnerBits(sword), FeIconTexManager::kOwnerHudEquipment);
    ResourceObject* file = File(kSwordPath);
    ASSERT_NE(file, nullptr);
    // Three references share a single use of the file: the slot holds the file, not the individual
    // holders.
    EXPECT_EQ(file->GetUseCount(), 1u);
    // Release gives back holders without a bit, so two calls take the count from 3 to 1 and leave
    // the owner's reference in place.
    EXPECT_TRUE(manager->Release(sword));
    EXPECT_TRUE(manager->Release(sword));
    EXPECT_EQ(manager->GetReferenceCount(sword), 1);
    // This drops the last reference, which frees the slot and gives back its one use of the file.
    manager->ReleaseOwner(FeIconTexManager::kOwnerHudEquipment);
    EXPECT_EQ(manager->GetUsedSlotCount(), 0);
    EXPECT_EQ(file->GetUseCount(), 0u);
    EXPECT_FALSE(manager->Release(sword));
    // No icon and no such key.
    EXPECT_FALSE(manager->Acquire({1, 0}, 0));
    // Id 0 stands for no icon, so it can neither be held nor released.
    EXPECT_FALSE(manager->Release({1, 0}));
}

TEST_F(FeIconTexManagerTest, ALookupAnswersNoneLoadingThenTheTextureWhichTheUpdateRegisters) {
    Texture* texture = nullptr;
    EXPECT_EQ(manager->Lookup(sword, texture), FeIconTexManager::kLookupNone);
    EXPECT_EQ(manager->Lookup({1, 0}, texture), FeIconTexManager::kLookupNone);
    ASSERT_TRUE(manager->Acquire(sword, 0));
    EXPECT_EQ(manager->Lookup(sword, texture), FeIconTexManager::kLookupLoading);
    manager->Update();
    // The update has run, but the file is still loading, so there is no texture to register.
    EXPECT_EQ(Registered(u"IC_0000000100"), nullptr);
    Texture* loaded = Deliver(kSwordPath);
    ASSERT_NE(loaded, nullptr);
    // The lookup finds the texture as soon as the file has loaded; only the registration under a
    // name waits for the next update.
    EXPECT_EQ(LookupIcon(sword, texture), FeIconTexManager::kLookupLoaded);
    EXPECT_EQ(texture, loaded);
    manager->Update();
    EXPECT_EQ(Registered(u"IC_0000000100"), loaded);
    EXPECT_TRUE(manager->Release(sword));
    // Releasing the last reference removes the name at once, without an update, so the container
    // does not keep a texture whose slot is free.
    EXPECT_EQ(Registered(u"IC_0000000100"), nullptr);
    FeIconTexManager::Destroy();
    // The free function can be called with no manager at all and then answers 0.
    EXPECT_EQ(LookupIcon(sword, texture), 0);
}

TEST_F(FeIconTexManagerTest, IconFilesComeFromTheirKindsFoldersUnderTheirFileNames) {
    // The kind chooses the folder and the number format: id 3 of kind 20 gets four digits and a
    // suffix, id 42 of kind 13 gets nine digits, and kind 6 gets ten.
    const struct {
        FeIconKey key;
        const char16_t* path;
        const char16_t* name;
    } cases[] = {
        {{20, 3}, u"menu:/tex/09/IC_FG_0003_M.tpf", u"IC_FG_0003_M"},
        {{15, 7}, u"menu:/tex/Icon/effect/EI_0007.tpf", u"EI_0007"},
        {{13, 42}, u"menu:/tex/Icon/bonfire_area/IC_AREA_000000042.tpf", u"IC_AREA_000000042"},
        {{6, 60156000}, u"menu:/tex/Icon/IC_0060156000.tpf", u"IC_0060156000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.kind);
        ASSERT_TRUE(manager->Acquire(c.key, 0));
        Texture* loaded = Deliver(c.path);
        manager->Update();
        EXPECT_EQ(Registered(c.name), loaded);
    }
    // The name is what lies between the last separator and the extension. 22 characters fit and 23
    // are refused, as are an empty name and a null path. Both kinds of slash separate, and a dot
    // in a folder name does not start the extension.
    const struct {
        const char16_t* path;
        const char16_t* name;
    } names[] = {{u"menu:/tex/Icon/abcdefghijklmnopqrstuv.tpf", u"abcdefghijklmnopqrstuv"},
                 {u"menu:/tex/Icon/abcdefghijklmnopqrstuvw.tpf", nullptr},
                 {u"menu:/tex/Icon/.tpf", nullptr},
                 {u"x\\y.z\\IC_1", u"IC_1"},
                 {nullptr, nullptr}};
    for (const auto& n : names) {
        // The buffer is left uninitialised, so the comparison after a refusal also proves that the
        // function writes an empty string in that case.
        zk_wchar name[FeIconTexManager::kNameCapacity];
        EXPECT_EQ(FeIconTexManager::MakeRegistrationName(n.path, name), n.name != nullptr);
        EXPECT_EQ(std::u16string(name), std::u16string(n.name != nullptr ? n.name : u""));
    }
}

TEST_F(FeIconTexManagerTest, A161stDistinctIconIsRefusedWhile160AreHeld) {
    // The ids start at 1 because 0 means no icon. Each id is a new key, so each takes a slot of
    // its own.
    for (zk_int32 id = 1; id <= FeIconTexManager::kSlotCount; ++id) ASSERT_TRUE(manager->Acquire({1, id}, 0)) << id;
    EXPECT_FALSE(manager->Acquire({1, 161}, 0));
    EXPECT_TRUE(manager->Acquire({1, 160}, 0));  // one already held still counts
    // Key 7 had a single reference, so releasing it frees its slot, and 161, refused before, now
    // fits.
    EXPECT_TRUE(manager->Release({1, 7}));
    EXPECT_TRUE(manager->Acquire({1, 161}, 0));
    // One slot was freed and one filled again, so the table is back at 160. The second reference
    // to 160 took no extra slot.
    EXPECT_EQ(manager->GetUsedSlotCount(), FeIconTexManager::kSlotCount);
}

TEST_F(FeIconTexManagerTest, ProxiesCountOnceEachAndResolveOnceTheFileHasLoaded) {
    FeIconProxy* first = MakeIconProxy(sword, ZKKR::GetFallbackHeap());
    FeIconProxy* second = MakeIconProxy(sword, ZKKR::GetFallbackHeap());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each proxy holds a reference without an owner bit, so two proxies of one key count as 2.
    EXPECT_EQ(manager->GetReferenceCount(sword), 2);
    EXPECT_EQ(first->GetTexture(), nullptr);
    manager->Update();
    // An update alone changes nothing while the file is loading; the proxy keeps answering null,
    // and its user has to cope with that.
    EXPECT_EQ(first->GetTexture(), nullptr);
    Texture* loaded = Deliver(kSwordPath);
    manager->Update();
    EXPECT_EQ(first->GetTexture(), loaded);
    // Dropping one proxy gives back one reference. The icon stays registered because the other
    // proxy still holds it.
    second->Unref();
    EXPECT_EQ(manager->GetReferenceCount(sword), 1);
    EXPECT_EQ(Registered(u"IC_0000000100"), loaded);
    first->Unref();
    EXPECT_EQ(manager->GetUsedSlotCount(), 0);
    // No manager, or an icon that cannot be held: no proxy.
    EXPECT_EQ(MakeIconProxy({1, 0}, ZKKR::GetFallbackHeap()), nullptr);
    // The manager goes only after both proxies have been dropped, so no proxy is left pointing to
    // it.
    FeIconTexManager::Destroy();
    EXPECT_EQ(MakeIconProxy(sword, ZKKR::GetFallbackHeap()), nullptr);
}

TEST_F(FeIconTexManagerTest, AFailedLoadIsReleasedOnceAndItsProxiesLeaveTheNextIconOfTheKeyAlone) {
    ResourceObjectRef watcher;
    FeIconProxy* stale = MakeIconProxy(sword, ZKKR::GetFallbackHeap());
    ASSERT_NE(stale, nullptr);
    TextureFileResourceObject* file = File(kSwordPath);
    // A second use of the file keeps the object alive after the manager lets go, so that its use
    // count can still be read.
    watcher.Assign(file);
    ASSERT_EQ(file->GetUseCount(), 2u);
    // Failure is only a state of the file here; the manager notices it in the following update and
    // frees the slot, although the proxy still exists.
    file->SetLoadState(kResourceLoadFailed);
    manager->Update();
    EXPECT_EQ(file->GetUseCount(), 1u);  // the slot's use, once
    EXPECT_EQ(manager->GetUsedSlotCount(), 0);
    // The proxy outlives its icon and must answer null from now on rather than look into the freed
    // slot.
    EXPECT_EQ(stale->GetTexture(), nullptr);
    Texture* texture = nullptr;
    EXPECT_EQ(manager->Lookup(sword, texture), FeIconTexManager::kLookupNone);

    // Somebody asks for the key again: the same slot, filled anew.
    watcher.Reset();
    ASSERT_TRUE(manager->Acquire(sword, 0));
    // The key starts afresh as loading, with nothing carried over from the failed attempt.
    EXPECT_EQ(manager->Lookup(sword, texture), FeIconTexManager::kLookupLoading);
    // The old proxy's reference went with the failed load. If it were released again by key, the
    // new holder's count would drop from 1 to 0 and the icon would be freed under it.
    stale->Unref();
    EXPECT_EQ(manager->GetReferenceCount(sword), 1);
    Texture* loaded = Deliver(kSwordPath);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(manager->Lookup(sword, texture), FeIconTexManager::kLookupLoaded);
}

TEST_F(FeIconTexManagerTest, AProxyThatCannotBeMadeAfterItsIconWasHeldStops) {
    FeLayoutTestSupport::FailingAllocator none(ZKKR::GetFallbackHeap());
    // With a budget of zero the allocator fails at once, so the icon is already held when making
    // the proxy fails.
    none.budget = 0;
    EXPECT_EQ(ZKTest::PanicText([&] { MakeIconProxy(sword, &none); }), "pIcon == NULL!");
    // EXPECT_DEATH runs the block in a child process, so the changed panic mode does not reach the
    // other tests. The pattern includes the reported source position and has to follow when that
    // position moves.
    EXPECT_DEATH(
        {
            ZKKR::SetPanicMode(ZKKR::kPanicCoreDump);
            MakeIconProxy(sword, &none);
        },
        "Title/Source/Game/FrontEnd/FeIconTexManager\\(705\\)");
}

TEST_F(FeIconTexManagerTest, TheHudEquipmentBitReloadsTheLocalPlayersEquipmentIcons) {
    FeMenuTest::FakeLocalPlayer player;
    const FeIconKey shield{3, 200};
    const FeIconKey owned{FeIconTexManager::kOwnedItemIconKind, FeIconTexManager::kOwnedItemIconId};
    ASSERT_TRUE(manager->Acquire(sword, FeIconTexManager::kOwnerHudEquipment));
    ASSERT_TRUE(manager->Acquire({1, 300}, 4));
    // This icon now has two owner bits and so two references; releasing one of them must not free
    // it.
    ASSERT_TRUE(manager->Acquire({1, 300}, FeIconTexManager::kOwnerHudEquipment));
    // Each piece of equipment is an icon key with an owner kind. Kind 0 asks for nothing beyond
    // the icon itself.
    player.equipment = {{sword, 0}, {shield, 0}};
    // The bit is first taken from the icons that have it, then given to those of the current
    // equipment. The sword drops to 0 and comes back to 1, and the shield is new.
    manager->ReleaseOwnerAndReload(FeIconTexManager::kOwnerHudEquipment);
    EXPECT_EQ(manager->GetReferenceCount(sword), 1);
    EXPECT_EQ(manager->GetOwnerBits(shield), FeIconTexManager::kOwnerHudEquipment);
    EXPECT_EQ(manager->GetOwnerBits({1, 300}), 4) << "the other holder keeps it";
    EXPECT_EQ(manager->GetReferenceCount(owned), 0) << "no item of owner kind 2";

    // The shield now has the owner kind that calls for the additional owned-item icon, and the
    // sword is no longer equipped.
    player.equipment = {{shield, FeIconTexManager::kOwnedItemOwnerKind}};
    manager->ReleaseOwnerAndReload(FeIconTexManager::kOwnerHudEquipment);
    EXPECT_EQ(manager->GetReferenceCount(sword), 0) << "no longer equipped";
    EXPECT_EQ(manager->GetReferenceCount(shield), 1);
    EXPECT_EQ(manager->GetOwnerBits(owned), FeIconTexManager::kOwnerHudEquipment);

    // Any other bits only release.
    manager->ReleaseOwnerAndReload(4);
    EXPECT_EQ(manager->GetReferenceCount({1, 300}), 0);
    EXPECT_EQ(manager->GetReferenceCount(shield), 1);
    // The reload happens for the HUD bit alone. Combined with 4 the call only releases, so the
    // table ends up empty although the player still has the shield equipped.
    manager->ReleaseOwnerAndReload(FeIconTexManager::kOwnerHudEquipment | 4);
    EXPECT_EQ(manager->GetUsedSlotCount(), 0);
}

// A component that keeps the texture proxy it is given, as an image does.
class IconImage : public FeComponentLinked {
public:
    // Drops the proxy still held, so that its icon reference does not outlive the component.
    ~IconImage() override { Keep(nullptr); }
    bool HitTest(float, float) const override { return false; }
    void Update(float, zk_uint8, const FeMatrix34&) override {}
    void DrawShapes() override {}
    void DrawTexts() override {}
    // The proxy arrives with a reference that now belongs to the component; null is allowed and
    // clears what was held.
    void SetReplacementTextureOnChild(FeTextureProxy* proxy, zk_uint32 quad, zk_uint32 child) override {
        Keep(proxy);
        quadIndex = quad;
        childIndex = child;
        ++calls;
    }
    // Takes over the given reference and adds none. The old proxy is dropped first, so handing in
    // the one already held needs a further reference for it.
    void Keep(FeTextureProxy* proxy) {
        if (held != nullptr) held->Unref();
        held = proxy;  // the caller's reference
    }
    FeTextureProxy* held = nullptr;
    zk_uint32 quadIndex = 0;
    zk_uint32 childIndex = 0;
    zk_int32 calls = 0;
};

TEST_F(FeIconTexManagerTest, AnImagePropertyShowsAnIconOnceItsFileHasLoaded) {
    // Backing store of 4 MiB for the menu heap. It is declared before the heap so that it is freed
    // after it.
    std::unique_ptr<unsigned char[]> block(new unsigned char[0x400000]);
    RegularHeapMemory menu{26};
    ASSERT_TRUE(menu.CreateOnBuffer(block.get(), 0x400000, "Menu"));
    ASSERT_NE(CreateFeHeaps(&menu), nullptr);
    {
        // The inner block ends the image, and with it any proxy it holds, before the heaps below
        // are destroyed.
        IconImage image;
        FrontendEx::ComponentHolder component(&image);
        // The last two arguments are the quad and the child, in that order; different values would
        // expose a swap.
        component.Image.SetIcon(sword, 1, 2);
        ASSERT_NE(image.held, nullptr);
        EXPECT_EQ(image.quadIndex, 1u);
        EXPECT_EQ(image.childIndex, 2u);
        EXPECT_EQ(manager->GetReferenceCount(sword), 1) << "the component holds the one reference";
        EXPECT_EQ(image.held->GetTexture(), nullptr) << "still loading";
        Texture* loaded = Deliver(kSwordPath);
        manager->Update();
        // The image is still holding the same proxy and resolves the texture through it, so the
        // icon need not be set again after loading.
        EXPECT_EQ(image.held->GetTexture(), loaded);

        // No icon clears what the component shows; a missing component takes nothing.
        component.Image.SetIcon({1, 0}, 0, 0);
        // An icon that cannot be held leads to a null proxy, and setting it makes the component
        // drop the old one together with its reference.
        EXPECT_EQ(image.held, nullptr);
        EXPECT_EQ(manager->GetReferenceCount(sword), 0);
        // A holder without a component has nobody to take a proxy over, so no reference may be
        // left behind.
        FrontendEx::ComponentHolder().Image.SetIcon(sword, 0, 0);
        EXPECT_EQ(manager->GetReferenceCount(sword), 0);
    }
    // The front-end heaps were made from the menu heap, so they have to go before it is released.
    DestroyFeHeaps();
    menu.Release();
}

// A slot's part: what the slot made of it.
class SlotPart : public FeComponentLinked {
public:
    bool HitTest(float, float) const override { return false; }
    void Update(float, zk_uint8, const FeMatrix34&) override {}
    void DrawShapes() override {}
    void DrawTexts() override {}
    bool IsHidden() const override { return hidden; }
    void SetHidden(bool h) override { hidden = h; }
    void SetFrame(float f, bool stopped) override {
        frame = f;
        frameStopped = stopped;
    }
    // Copies up to the length or the first zero character, whichever comes first. A null text
    // empties the copy but still counts as a call.
    void SetTextCopy(const zk_wchar* t, zk_uint32 length) override {
        text.clear();
        for (zk_uint32 i = 0; t != nullptr && i < length && t[i] != 0; ++i) text.push_back(t[i]);
        texts++;
    }
    void SetReplacementTextureObjectOnChild(Texture* t, zk_uint32 quad, zk_uint32 child) override {
        texture = t;
        quadIndex = quad;
        childIndex = child;
    }
    bool hidden = false;
    float frame = 0.0f;
    bool frameStopped = false;
    std::u16string text;
    zk_int32 texts = 0;
    Texture* texture = nullptr;
    // Starts at 9 and not 0, so that a quad or child index of 0 written by the slot can be told
    // from one never written.
    zk_uint32 quadIndex = 9;
    zk_uint32 childIndex = 9;
};

// An item's icon shows once the icon manager holds its texture; a slot shows the item's
// condition or amount by its type and hides everything for no item.
TEST_F(FeIconTexManagerTest, AnItemsIconAndSlotFollowTheItem) {
    FeItemTest::FakeInventory inventory;
    FeItemMenuContext context{nullptr, nullptr};
    context.Setup();
    // The context is installed for global use while being a local variable, which is why the test
    // sets it back to null at its end.
    SetFeItemMenuContext(&context);
    // This local hides the fixture's key of the same name. The item is in slot 5 with icon id 100
    // and type 0, and its icon is held below under kind 6.
    FeStoredEntry& sword = inventory.AddStored(10, 5, 100, 0);
    sword.condition = 51;  // a fifth of full
    sword.flags = 0x2;
    const FeItemReference item = FeItemReference::FromSlot(FeItemSlotKey{FeItemContent::kInventory, 5});
    ASSERT_TRUE(item.IsValid());

    SlotPart icon, mark, gauge, amount, state;
    // Hidden beforehand, to show that a call without an item leaves the component as it was.
    icon.hidden = true;
    EXPECT_EQ(SetItemIcon(&icon, FeItemReference(), 0), FeIconTexManager::kLookupNone) << "no item";
    EXPECT_TRUE(icon.hidden);
    EXPECT_EQ(SetItemIcon(nullptr, item, 0), FeIconTexManager::kLookupNone);
    EXPECT_EQ(SetItemIcon(&icon, item, 3), FeIconTexManager::kLookupNone) << "nobody holds the icon";
    // A valid item makes the component visible even though no texture can be given to it yet.
    EXPECT_FALSE(icon.hidden);
    ASSERT_TRUE(manager->Acquire({6, 100}, 0));
    const FeItemSlotComponents slot{&icon, &mark, &gauge, &amount, &state};
    // 0 means the slot is not finished and has to be set again later; 1 below means it is done.
    EXPECT_EQ(SetItemSlot(item, slot, 3), 0) << "the icon's file is loading";
    EXPECT_EQ(icon.texture, nullptr);
    Texture* loaded = Deliver(u"menu:/tex/Icon/IC_0000000100.tpf");
    // No manager update lies between the delivery and this call, since the lookup goes to the
    // loaded file itself.
    EXPECT_EQ(SetItemSlot(item, slot, 3), 1);
    EXPECT_EQ(icon.texture, loaded);
    EXPECT_EQ(icon.childIndex, 3u);
    EXPECT_EQ(icon.quadIndex, 0u);
    EXPECT_TRUE(amount.hidden);
    EXPECT_FALSE(gauge.hidden);
    EXPECT_TRUE(mark.hidden);
    // 51 / 255 is 0.2, so the frame is 1 + 9 * 0.8 = 8.2. Full condition gives frame 1 and zero
    // gives frame 10.
    EXPECT_FLOAT_EQ(gauge.frame, 1.0f + 9.0f * (1.0f - 51.0f / 255.0f));
    EXPECT_TRUE(gauge.frameStopped);
    EXPECT_FALSE(state.hidden) << "the equipped mark";

    sword.condition = 0;
    sword.flags = 0;
    SetItemSlot(item, slot, 3);
    EXPECT_FALSE(mark.hidden) << "zero condition";
    // Condition 0 gives 1 + 9 * 1 = 10, the last frame of the gauge, and is also the case in which
    // the mark appears.
    EXPECT_FLOAT_EQ(gauge.frame, 10.0f);
    EXPECT_TRUE(state.hidden);

    // Goods show their amount instead of a gauge; other types neither.
    FeStoredEntry& herb = inventory.AddStored(10, 6, 100, 6);
    const FeItemReference goods = FeItemReference::FromSlot(FeItemSlotKey{FeItemContent::kInventory, 6});
    SetItemSlot(goods, slot, 0);
    EXPECT_TRUE(gauge.hidden);
    EXPECT_TRUE(mark.hidden);
    EXPECT_FALSE(amount.hidden);
    // The amount was written once, by this call; the earlier calls for the item with a condition
    // left the text alone.
    EXPECT_EQ(amount.texts, 1);
    // The entry is changed in place and the reference reads it afresh, so the same goods reference
    // now sees type 9.
    herb.type = 9;
    SetItemSlot(goods, slot, 0);
    EXPECT_TRUE(amount.hidden);
    EXPECT_TRUE(gauge.hidden);
    // No item, or one without an icon: all five hidden, and the slot is done.
    herb.iconId = 0;
    // Both are made visible first, so that the check below proves they were hidden by this call.
    // The other three are hidden already.
    state.hidden = icon.hidden = false;
    EXPECT_EQ(SetItemSlot(goods, slot, 0), 1);
    for (const SlotPart* part : {&icon, &mark, &gauge, &amount, &state}) EXPECT_TRUE(part->hidden);
    // With no item the slot counts as done, and the five components may be null.
    EXPECT_EQ(SetItemSlot(FeItemReference(), FeItemSlotComponents{}, 0), 1);

    FeIconTexManager::Destroy();
    EXPECT_EQ(SetItemIcon(&icon, item, 0), 0) << "no icon manager";
    SetFeItemMenuContext(nullptr);
}

}  // namespace FeIconTexManagerTest
