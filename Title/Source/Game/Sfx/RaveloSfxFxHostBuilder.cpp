/*
 * Builds draw-entity hosts by placement new in storage the caller provides. GetHostSize tells how
 * many bytes an action id needs and Construct builds that id's type in the storage, so the two
 * must agree on the type for each id; both pass ids they do not handle to the base builder. The
 * effect library's own point light has no action id here and goes through BuildLibraryPointLight
 * instead. Adding a kind means changing GetHostSize, the list in GetLargestHostSize and Construct
 * together.
 */
#include "Title/Source/Game/Sfx/RaveloSfxFxHostBuilder.h"

#include <new>

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXPointLightRecord.h"
#include "SfxFramework/Source/DrawEntity/SfxFxBlink.h"
#include "SfxFramework/Source/DrawEntity/SfxFxFlicker.h"
#include "SfxFramework/Source/DrawEntity/SfxFxRadialBlur.h"
#include "SfxFramework/Source/DrawEntity/SfxFxSwordTracer.h"
#include "SfxFramework/Source/DrawEntity/SfxFxTracer.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostDirectionalLight.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostLights.h"
#include "Title/Source/Game/Sfx/SfxFxDrawEntityHostPointWind.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/World/GameWorld.h"

// Walks down from the game world on each call and keeps no pointer, so the answer follows the game
// and map manager of the moment. Construct hands a null answer straight on to the directional
// light's host.
MapFilterManager* RaveloSfxFxHostBuilder::FindMapFilterManager() const {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetFilterManager() : nullptr;
}

// The same walk, ending at the wind system. Construct asks once per point wind host, so a host is
// given the manager that was present when it was built.
MapWindManager* RaveloSfxFxHostBuilder::FindMapWindManager() const {
    const GameWorld* game = GetGameWorld();
    const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
    return maps != nullptr ? maps->GetWindSystem() : nullptr;
}

// Construct does not check the size of its storage, so naming too small a type here would let a
// host write past the end of it. The case labels have to be distinct to compile, which is also why
// the order of the tests in Construct does not matter.
zk_size_t RaveloSfxFxHostBuilder::GetHostSize(zk_uint32 actionId) const {
    switch (actionId) {
        case SfxFxHostAction::kSpotLight: return sizeof(SfxFxDrawEntityHostSpotLight);
        case SfxFxHostAction::kPointLight: return sizeof(SfxFxDrawEntityHostPointLight);
        case SfxFxHostAction::kDirectionalLight: return sizeof(SfxFxDrawEntityHostDirectionalLight);
        case SfxFxHostAction::kFlicker: return sizeof(SfxFxDrawEntityHostFlicker);
        case SfxFxHostAction::kBlink: return sizeof(SfxFxDrawEntityHostBlink);
        case SfxFxHostAction::kPointWind: return sizeof(SfxFxDrawEntityHostPointWind);
        case SfxFxHostAction::kRadialBlur: return sizeof(SfxFxDrawEntityHostRadialBlur);
        case SfxFxHostAction::kSwordTracer: return sizeof(SfxFxDrawEntityHostSwordTracer);
        case SfxFxHostAction::kTracer: return sizeof(SfxFxDrawEntityHostTracer);
        default: break;
    }
    return SfxFxDrawEntityHostBuilder::GetHostSize(actionId);
}

zk_size_t RaveloSfxFxHostBuilder::GetLargestHostSize() const {
    const zk_size_t base = SfxFxDrawEntityHostBuilder::GetLargestHostSize();
    // The library's point light has no case in GetHostSize, so its size is compared by hand;
    // without this, BuildLibraryPointLight could ask for more than the largest size reported.
    zk_size_t largest =
        base > sizeof(SfxFxDrawEntityHostMarnPointLight) ? base : sizeof(SfxFxDrawEntityHostMarnPointLight);
    for (zk_uint32 id :
         {SfxFxHostAction::kSpotLight, SfxFxHostAction::kPointLight, SfxFxHostAction::kDirectionalLight,
          SfxFxHostAction::kFlicker, SfxFxHostAction::kBlink, SfxFxHostAction::kPointWind,
          SfxFxHostAction::kRadialBlur, SfxFxHostAction::kSwordTracer, SfxFxHostAction::kTracer}) {
        // GetHostSize is called as a virtual, so a derived builder that enlarges one of these
        // kinds is counted too. With 120 as the largest so far, an own size of 136 replaces it and
        // one of 96 changes nothing.
        const zk_size_t own = GetHostSize(id);
        largest = own > largest ? own : largest;
    }
    return largest;
}

bool RaveloSfxFxHostBuilder::BuildLibraryPointLight(FX4CG::FXCGNodeExtension* extension,
                                                    const FFX::FXPointLightRecord* record) {
    if (extension == nullptr || record == nullptr) return false;
    // The extension is told before its reserve is asked for, and again with the finished host, so
    // these calls must keep their order around the construction.
    extension->BeforeHostConstruction();
    void* place = extension->GetHostReserve(sizeof(SfxFxDrawEntityHostMarnPointLight));
    if (place == nullptr) return false;
    // The host is given the addresses of the record and of its start tick, not copies, so the
    // record has to stay alive for as long as the host reads them.
    auto* host = new (place)
        SfxFxDrawEntityHostMarnPointLight(GetSystem(), record, &record->startTick, extension->GetInstance());
    extension->AfterHostConstruction(host);
    return true;
}

// The storage must be non-null, suitably aligned and at least GetHostSize(actionId) bytes. Since
// the hosts are made by placement new, they are ended by a destructor call and not by delete.
FX4CG::FXCGDrawEntityHost* RaveloSfxFxHostBuilder::Construct(zk_uint32 actionId, void* place,
                                                             const SfxFxHostArgs& a) {
    if (actionId == SfxFxHostAction::kSpotLight)
        return new (place) SfxFxDrawEntityHostSpotLight(a.system, a.params, a.startTime, a.instance,
                                                        a.allocator, a.releaseList, a.shaderContext);
    if (actionId == SfxFxHostAction::kPointLight)
        return new (place) SfxFxDrawEntityHostPointLight(a.system, a.params, a.startTime, a.instance,
                                                         a.allocator, a.releaseList, a.shaderContext);
    if (actionId == SfxFxHostAction::kDirectionalLight)
        return new (place) SfxFxDrawEntityHostDirectionalLight(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                               a.releaseList, a.shaderContext, FindMapFilterManager());
    if (actionId == SfxFxHostAction::kFlicker)
        return new (place) SfxFxDrawEntityHostFlicker(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                      a.releaseList, a.shaderContext);
    if (actionId == SfxFxHostAction::kBlink) {
        // The blink's cycles draw from the game's shared generator; without a game they take their
        // shortest durations.
        GameWorld* game = GetGameWorld();
        // The generator pointer and the last flag come from the same test, so the host sees either
        // a generator with true or null with false.
        return new (place) SfxFxDrawEntityHostBlink(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                    a.releaseList, a.shaderContext,
                                                    game != nullptr ? &game->GetRandom() : nullptr, game != nullptr);
    }
    if (actionId == SfxFxHostAction::kPointWind)
        return new (place) SfxFxDrawEntityHostPointWind(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                        a.releaseList, a.shaderContext, FindMapWindManager());
    if (actionId == SfxFxHostAction::kRadialBlur)
        return new (place) SfxFxDrawEntityHostRadialBlur(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                         a.releaseList, a.shaderContext);
    if (actionId == SfxFxHostAction::kSwordTracer)
        return new (place) SfxFxDrawEntityHostSwordTracer(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                          a.releaseList, a.shaderContext);
    if (actionId == SfxFxHostAction::kTracer)
        return new (place) SfxFxDrawEntityHostTracer(a.system, a.params, a.startTime, a.instance, a.allocator,
                                                     a.releaseList, a.shaderContext);
    return SfxFxDrawEntityHostBuilder::Construct(actionId, place, a);
}
