#include "Title/Source/Game/FrontEnd/FeGameOperatorFactory.h"


#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/FileLoadingQueueSet.h"
#include "Framework/Source/Resource/ResourceCategory.h"

#include "Title/Source/Game/FrontEnd/Bonfire/FeOperatorTestBonfire.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeOperatorTestCharaMaking.h"
#include "Title/Source/Game/FrontEnd/Common/FeOperatorCommon.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeEndrollGameWorld.h"
#include "Title/Source/Game/FrontEnd/Endroll/FeOperatorEndroll.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutBndResourceProxy.h"
#include "Title/Source/Game/FrontEnd/FeHudOperator.h"
#include "Title/Source/Game/FrontEnd/NowLoading/FeOperatorNowLoading.h"
#include "Title/Source/Game/FrontEnd/Hud/FeGamePlayerHudSource.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHpGaugeGameWorld.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudGameSources.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudOnlineStatus.h"
#include "Title/Source/Game/FrontEnd/Hud/FeHudScenes.h"
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/ItemUse/FeOperatorItemUseCheck.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPages.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeOperatorNpcMenu.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/InGame/FeOperatorIngame.h"
#include "Title/Source/Game/FrontEnd/Title/FeOperatorTitle.h"
#include "Title/Source/Game/FrontEnd/Title/FeStateTitle.h"
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/World/Data/GameDataPath.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeGameOperators {

// A layout binder of the number through the resource manager (the HUD's, the common operator's):
// its layouts once it has loaded.
class HudBinder : public FeHudOperator::Binder {
public:
    // unregister: the release takes the binder out of the resource manager too (else it only lets
    // the proxy's references go).
    explicit HudBinder(AppResourceManagerBase* resources, zk_int32 number = FeHudOperator::kBinderNumber,
                       zk_int32 mode = FrontendEx::FexLayoutBndResourceProxy::kModeFileBinder, bool unregister = true)
        : m_proxy(number, mode), m_resources(resources), m_unregister(unregister) {}
    void Load(ZKKR::ZKAllocator* allocator) override {
        m_proxy.SetAllocator(allocator);
        m_proxy.Load(m_resources);
    }
    bool IsLoaded() const override { return m_proxy.IsReady(); }
    const FeLayoutFile* GetItem(zk_uint32 item) const override { return m_proxy.GetLayout(item); }
    void Release() override {
        if (m_unregister)
            m_proxy.Release();
        else
            m_proxy = FrontendEx::FexLayoutBndResourceProxy(m_proxy.GetBinderNumber(), m_proxy.GetMode());
    }

private:
    FrontendEx::FexLayoutBndResourceProxy m_proxy;
    AppResourceManagerBase* m_resources;
    bool m_unregister;
};

// What the HUD reads of the game world (the defaults while there is none). The message texts load
// whole as the repository is made, so no load is ever pending.
class HudWorld : public FeHudOperator::World {
public:
    bool IsSaveLoadBusy() const override {
        const GameWorld* world = GetGameWorld();
        const SaveLoadSystem* saves = world != nullptr ? world->GetSaveLoadSystem() : nullptr;
        return saves != nullptr && saves->IsBusy();
    }
    bool HasLocalPlayer() const override {
        const GameWorld* world = GetGameWorld();
        return world != nullptr && world->GetLocalPlayerCharacter() != nullptr;
    }
};

// The binder, the world, the scenes' sources and the scene set go first and are gone last, so the
// HUD operator's destructor can still let its binder and its scenes go.
struct HudParts {
    HudParts(FeManager& manager, AppResourceManagerBase* resources)
        : binder(resources),
          player(&manager),
          scenes(FeHudScenes::Sources{&manager, &player, &online, &lockOn, &talk, &gauges, nullptr, &tolerance, nullptr,
                                      resources}) {}
    HudBinder binder;
    HudWorld world;
    FeGamePlayerHudSource player;
    FeHudOnlineStatus online;
    FeGameLockOnSite lockOn;
    FeGameTalk talk;
    FeHpGaugeGameWorld gauges;
    FeGameTolerance tolerance;
    FeHudScenes scenes;
};

class GameHudOperator : private HudParts, public FeHudOperator {
public:
    GameHudOperator(FeManager& manager, AppResourceManagerBase* resources, ZKKR::ZKAllocator* sceneAllocator,
                    ZKKR::ZKAllocator* binderAllocator)
        : HudParts(manager, resources),
          FeHudOperator(&manager, &binder, &world, &scenes, sceneAllocator, binderAllocator) {
        scenes.SetHud(this);
    }
    ~GameHudOperator() override { Unload(); }
};

FeOperatorBase* MakeFrontend(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                             FeManager& manager) {
    return FeOperatorAllocation::New<GameHudOperator>(allocator, manager, context.resources, allocator,
                                                      context.menuAllocator);
}

FeOperatorBase* MakeTitle(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                          FeManager& manager) {
    return FeOperatorAllocation::New<FeOperatorTitle>(allocator, manager, context.resources, &MakeFeStateTitle);
}

// The language texture binder of the message language, a front-end binder of texture packs
// through the resource manager (found there when another holder has it already). Release takes it
// out of the resource manager, so its textures leave the front end.
class LanguageTextureBinder : public FeOperatorCommon::TextureBinder {
public:
    explicit LanguageTextureBinder(AppResourceManagerBase* resources) : m_resources(resources) {}
    void Load(ZKKR::ZKAllocator* allocator) override {
        if (m_resources == nullptr || m_binder.Get() != nullptr) return;
        ZKTX::ZKWString path;
        if (!GameDataPath::LanguageTextureBinder(path)) return;
        ResourceObject* found =
            m_resources->Find(path.c_str(), ::ZKRF::GetRuntimeClassOf<FeBindResourceFileResourceObject>());
        if (found == nullptr) {
            if (allocator == nullptr) allocator = m_resources->GetResourceAllocator();
            auto* made = new (allocator) FeBindResourceFileResourceObject(path.c_str(), path.c_str(), allocator);
            if (made == nullptr) return;
            made->SetTexturesOnly(true);
            made->SetReadFlags(kFileReadDcx);
            if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path.c_str()));
            m_resources->Register(made);
            found = made;
        }
        m_binder.Assign(found);
    }
    void Release() override {
        if (m_binder.Get() != nullptr) m_resources->Unregister(m_binder.Get());
        m_binder.Reset();
    }
    const ResourceObject* GetBinder() const { return m_binder.Get(); }

private:
    AppResourceManagerBase* m_resources;
    ResourceObjectRef m_binder;
};

// The binders and the talk option go first and are gone last, so the common operator's destructor
// can still let its binders and its scenes go.
struct CommonParts {
    explicit CommonParts(AppResourceManagerBase* resources)
        : binder(resources, FeOperatorCommon::kBinderNumber), languageTextures(resources) {}
    HudBinder binder;
    LanguageTextureBinder languageTextures;
    FeGameTalk talk;
};

class GameCommonOperator : private CommonParts, public FeOperatorCommon {
public:
    GameCommonOperator(FeManager& manager, AppResourceManagerBase* resources, ZKKR::ZKAllocator* sceneAllocator,
                       ZKKR::ZKAllocator* binderAllocator)
        : CommonParts(resources),
          FeOperatorCommon(&manager, &binder, &talk, sceneAllocator, binderAllocator, &languageTextures) {}
    ~GameCommonOperator() override { Unload(); }
};

FeOperatorBase* MakeCommon(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                           FeManager& manager) {
    return FeOperatorAllocation::New<GameCommonOperator>(allocator, manager, context.resources, allocator,
                                                         context.menuAllocator);
}

// What the in-game menu reads of the game world. The player's blocking-action and activity
// states, its gesture and notification requests, the menu camera and the load values are not kept
// by the game yet: they answer as an idle player without a camera.
class IngameWorld : public FeInGameMenuWorld {
public:
    bool HasLocalPlayer() const override {
        const GameWorld* world = GetGameWorld();
        return world != nullptr && world->GetLocalPlayerCharacter() != nullptr;
    }
    void RequestSave(zk_int32 code) override {
        GameWorld* world = GetGameWorld();
        if (SaveLoadSystem* saves = world != nullptr ? world->GetSaveLoadSystem() : nullptr)
            saves->RequestSave(static_cast<SaveRequestCode>(code));
    }
    void ReleaseIcons(zk_uint16 ownerBits) override {
        if (FeIconTexManager* icons = FeIconTexManager::Get()) icons->ReleaseOwner(ownerBits);
    }
};

// The menu's two binders (read from the front end's always-mounted copies; binder 2 leaves the
// resource manager on release, binder 40 only loses the operator's references) and the world go
// first and are gone last, so the operator's destructor can still let its binders and scenes go.
struct IngameParts {
    explicit IngameParts(AppResourceManagerBase* resources)
        : menuBinder(resources, FeOperatorIngame::kMenuBinderNumber,
                     FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder),
          textureBinder(resources, FeOperatorIngame::kMenuTextureBinderNumber,
                        FrontendEx::FexLayoutBndResourceProxy::kModeMemoryBinder, false) {}
    HudBinder menuBinder;
    HudBinder textureBinder;
    IngameWorld world;
};

class GameIngameOperator : private IngameParts, public FeOperatorIngame {
public:
    GameIngameOperator(FeManager& manager, AppResourceManagerBase* resources)
        : IngameParts(resources), FeOperatorIngame(&manager, &menuBinder, &textureBinder, &world) {}
    ~GameIngameOperator() override { Unload(); }
};

FeOperatorBase* MakeIngame(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                           FeManager& manager) {
    return FeOperatorAllocation::New<GameIngameOperator>(allocator, manager, context.resources);
}

FeOperatorBase* MakeNowLoading(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                               FeManager& manager) {
    return FeOperatorAllocation::New<FeOperatorNowLoading>(allocator, &manager, context.resources);
}

// Slot 3: the item use confirmation.
FeOperatorBase* MakeItemUseCheck(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                                 FeManager& manager) {
    (void)context;
    return FeOperatorAllocation::New<FeOperatorItemUseCheck>(allocator, &manager);
}

// The pages go first and are gone last, so the operator's destructor can still let its scene go
// and the pages' layouts with it.
struct NpcMenuParts {
    explicit NpcMenuParts(AppResourceManagerBase* resources) : pages(resources) {}
    FeNpcMenuPages pages;
};

class GameNpcMenuOperator : private NpcMenuParts, public FeOperatorNpcMenu {
public:
    GameNpcMenuOperator(FeManager& manager, AppResourceManagerBase* resources)
        : NpcMenuParts(resources), FeOperatorNpcMenu(manager.GetNpcMenuResultWord(), &pages) {}
    ~GameNpcMenuOperator() override { Unload(); }
};

// Slot 7: the NPC menu, its pages' binders read through the game's resource manager.
FeOperatorBase* MakeNpcMenu(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                            FeManager& manager) {
    return FeOperatorAllocation::New<GameNpcMenuOperator>(allocator, manager, context.resources);
}

FeOperatorBase* MakeCharaMaking(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                                 FeManager& manager) {
    (void)context;
    return FeOperatorAllocation::New<FeOperatorTestCharaMaking>(allocator, allocator, &manager);
}

// Slot 6: the bonfire menu, its binder read through the front end's resources.
FeOperatorBase* MakeBonfire(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                            FeManager& manager) {
    (void)context;
    return FeOperatorAllocation::New<FeOperatorTestBonfire>(allocator, allocator, &manager);
}

// The roll's world goes first and is gone last, so the operator's destructor can still let the
// music, the guard and the hold go through it.
struct EndrollParts {
    EndrollParts(FeManager& manager, AppResourceManagerBase* resources, ZKKR::ZKAllocator* binderAllocator)
        : world(manager, resources, binderAllocator) {}
    FeEndrollGameWorld world;
};

class GameEndrollOperator : private EndrollParts, public FeOperatorEndroll {
public:
    GameEndrollOperator(FeManager& manager, AppResourceManagerBase* resources, ZKKR::ZKAllocator* binderAllocator)
        : EndrollParts(manager, resources, binderAllocator), FeOperatorEndroll(&world) {}
    ~GameEndrollOperator() override { Unload(); }
};

// Slot 8: the staff roll, its layout binder read through the game's resource manager.
FeOperatorBase* MakeEndroll(const FeGameOperatorFactory::Context& context, ZKKR::ZKAllocator* allocator,
                            FeManager& manager) {
    return FeOperatorAllocation::New<GameEndrollOperator>(allocator, manager, context.resources,
                                                          context.menuAllocator);
}

// What SetFeTitleOperatorMaker set (null: the game's own title).
FeGameOperatorFactory::Maker g_titleMaker = nullptr;

}  // namespace FeGameOperators

FeGameOperatorFactory::Maker SetFeTitleOperatorMaker(FeGameOperatorFactory::Maker maker) {
    FeGameOperatorFactory::Maker previous = FeGameOperators::g_titleMaker;
    FeGameOperators::g_titleMaker = maker;
    return previous;
}

FeGameOperatorFactory::Maker FeGameOperatorFactory::GetMaker(zk_int32 slot) {
    // One row per slot; a kind that has no operator yet keeps its slot empty.
    namespace Slot = FeOperatorSlot;
    static constexpr Maker kMakers[Slot::kCount] = {
        &FeGameOperators::MakeFrontend,                                // 0 frontend (HUD)
        &FeGameOperators::MakeNowLoading,                              // 1 now-loading
        &FeGameOperators::MakeCommon,                                  // 2 common
        &FeGameOperators::MakeItemUseCheck,                            // 3 item-use check
        &FeGameOperators::MakeTitle,                                   // 4 title
        &FeGameOperators::MakeIngame,                                  // 5 in-game menu
        &FeGameOperators::MakeBonfire,                                 // 6 test bonfire
        &FeGameOperators::MakeNpcMenu,                                 // 7 NPC menu
        &FeGameOperators::MakeEndroll,                                 // 8 staff roll
        &FeGameOperators::MakeCharaMaking,                             // 9 character making
    };
    if (slot == Slot::kTitle && FeGameOperators::g_titleMaker != nullptr) return FeGameOperators::g_titleMaker;
    return slot >= 0 && slot < FeOperatorSlot::kCount ? kMakers[slot] : nullptr;
}

FeOperatorBase* FeGameOperatorFactory::Create(zk_int32 slot, ZKKR::ZKAllocator* allocator, FeManager& manager) {
    Maker maker = GetMaker(slot);
    return maker != nullptr ? maker(m_context, allocator, manager) : nullptr;
}
