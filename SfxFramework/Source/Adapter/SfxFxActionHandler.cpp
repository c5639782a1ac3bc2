/*
 * Routes effect actions to the host builder in two layers: the game's handler takes its own id
 * range first and passes every other id down to the framework's handler. Both build through one
 * shared helper. The result says whether the action was taken, which is not always whether a host
 * was built.
 */
#include "SfxFramework/Source/Adapter/SfxFxActionHandler.h"

#include "SfxFramework/Source/Adapter/SfxFxAdapterBase.h"

SfxFxActionHandler::SfxFxActionHandler(FFX::FXManager* manager, SfxFxAdapterBase* adapter, void* owner,
                                       SfxFxHostBuilder* hosts)
    : FFX::FXActionHandler(manager, adapter), m_owner(owner), m_hosts(hosts) {}

bool SfxFxActionHandler::Build(zk_uint32 actionId, FFX::FXEffectInstance* instance, FFX::FXParamList* params) {
    return m_hosts != nullptr && m_hosts->BuildHost(actionId, instance, params, m_owner);
}

bool SfxFxActionHandler::HandleAction(const zk_uint32* actionId, FFX::FXEffectInstance* instance,
                                      FFX::FXParamList* params) {
    switch (*actionId) {
        case SfxFxHostAction::kSpotLight:
        case SfxFxHostAction::kPointLight:
            // A light counts as taken even when no host was built, so the result of Build is
            // dropped.
            Build(*actionId, instance, params);
            return true;
        // The particle entity and its data either both exist or the action is not taken.
        case SfxFxHostAction::kTracerParticle: return Build(*actionId, instance, params);
        default: return false;
    }
}

bool RaveloSfxFxActionHandler::HandleAction(const zk_uint32* actionId, FFX::FXEffectInstance* instance,
                                            FFX::FXParamList* params) {
    // Inclusive at both ends: 20000 and 20006 are taken here, 20007 goes on.
    if (*actionId >= SfxFxHostAction::kSwordTracer && *actionId <= SfxFxHostAction::kDirectionalLight) {
        Build(*actionId, instance, params);
        return true;
    }
    return SfxFxActionHandler::HandleAction(actionId, instance, params);
}
