/*
 * Runs the fixed sequence that puts a host into a node's reserve: check size and room, gather the
 * arguments, let the extension prepare, construct, and hand the result back to the extension.
 * Derived builders supply sizes and construction through the virtual methods. The defaults answer
 * zero, null and false, so with them BuildHost refuses before BeforeHostConstruction.
 */
#include "SfxFramework/Source/Host/SfxFxDrawEntityHostBuilder.h"

#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXEffectInstance.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXManager.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Manager/FXObjectType.h"
#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"
#include "SfxFramework/Source/Entity/FXCGNodeExtension.h"
#include "SfxFramework/Source/Shader/SfxFxDefaultShaderContext.h"

bool SfxFxDrawEntityHostBuilder::BuildHost(zk_uint32 actionId, FFX::FXEffectInstance* node, FFX::FXParamList* params,
                                           void* owner) {
    FX4CG::FXCGNodeExtension* extension = FX4CG::FXCGNodeExtension::Of(node);
    const zk_size_t size = GetHostSize(actionId);
    if (extension == nullptr || size == 0 || extension->GetHostReserve(size) == nullptr) return false;
    FFX::FXManager* manager = node->root != nullptr ? node->root->manager : nullptr;
    // An adapter of another type gives null here, and the host then receives a null allocator and
    // release list.
    auto* adapter = manager != nullptr ? dynamic_cast<SfxFxAdapterBase*>(manager->GetAdapter()) : nullptr;
    SfxFxHostArgs args;
    args.system = m_system;
    args.params = params;
    // This is the address of the node's running tick, not a copy, so a host reading it depends on
    // the node staying alive.
    args.startTime = &node->totalTick;
    args.instance = node;
    args.allocator = adapter != nullptr ? adapter->GetAllocator() : nullptr;
    args.releaseList = adapter != nullptr ? &adapter->GetReleaseList() : nullptr;
    // The handlers' owner is the system's default shader context.
    args.shaderContext = static_cast<SfxFxDefaultShaderContext*>(owner);
    // Must come before Construct, which builds into the same reserve.
    extension->BeforeHostConstruction();
    FX4CG::FXCGDrawEntityHost* host = Construct(actionId, extension->GetHostReserve(size), args);
    if (host == nullptr) return false;
    extension->AfterHostConstruction(host);
    return true;
}

zk_size_t SfxFxDrawEntityHostBuilder::GetHostSize(zk_uint32) const {
    return 0;
}

zk_size_t SfxFxDrawEntityHostBuilder::GetLargestHostSize() const {
    return 0;
}

bool SfxFxDrawEntityHostBuilder::BuildLibraryPointLight(FX4CG::FXCGNodeExtension*,
                                                        const FFX::FXPointLightRecord*) {
    return false;
}

FX4CG::FXCGDrawEntityHost* SfxFxDrawEntityHostBuilder::Construct(zk_uint32, void*, const SfxFxHostArgs&) {
    return nullptr;
}
