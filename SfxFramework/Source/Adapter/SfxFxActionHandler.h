// The framework's action handlers: library actions the library leaves to its host build the
// draw-entity hosts of a node (lights, the tracer particle appearance and, for the game's handler,
// sword tracers, flicker, blink, tracers, point wind, radial blur and directional light). The
// preprocessor the framework installs behaves as the library's own. O(1) per action.
#pragma once

#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXActionHandler.h"
#include "ApplicationLibrary/FFX/FXLibrary/Source/Ahandler/FXBasicActionHandlerPreprocessor.h"

class SfxFxAdapterBase;

// The action ids that build a host.
namespace SfxFxHostAction {
constexpr zk_uint32 kSpotLight = 11000;
constexpr zk_uint32 kPointLight = 11001;
constexpr zk_uint32 kTracerParticle = 18000;
constexpr zk_uint32 kSwordTracer = 20000;
constexpr zk_uint32 kFlicker = 20001;
constexpr zk_uint32 kBlink = 20002;
constexpr zk_uint32 kTracer = 20003;
constexpr zk_uint32 kPointWind = 20004;
constexpr zk_uint32 kRadialBlur = 20005;
constexpr zk_uint32 kDirectionalLight = 20006;
}  // namespace SfxFxHostAction

// Builds the host of an action for a node; true when it was built. owner: the handler's shader
// context.
class SfxFxHostBuilder {
public:
    virtual ~SfxFxHostBuilder() = default;
    virtual bool BuildHost(zk_uint32 actionId, FFX::FXEffectInstance* node, FFX::FXParamList* params,
                           void* owner) = 0;
};

class SfxFxActionHandler : public FFX::FXActionHandler {
public:
    // owner: the default shader context the hosts draw with.
    SfxFxActionHandler(FFX::FXManager* manager, SfxFxAdapterBase* adapter, void* owner, SfxFxHostBuilder* hosts);
    // Spot and point lights and the tracer particle appearance; false for every other id.
    bool HandleAction(const zk_uint32* actionId, FFX::FXEffectInstance* instance, FFX::FXParamList* params) override;
    void* GetOwner() const { return m_owner; }

protected:
    bool Build(zk_uint32 actionId, FFX::FXEffectInstance* instance, FFX::FXParamList* params);

private:
    void* m_owner;
    SfxFxHostBuilder* m_hosts;
};

class RaveloSfxFxActionHandler : public SfxFxActionHandler {
public:
    using SfxFxActionHandler::SfxFxActionHandler;
    // 20000 ... 20006 build the game's hosts; every other id goes to the base handler.
    bool HandleAction(const zk_uint32* actionId, FFX::FXEffectInstance* instance, FFX::FXParamList* params) override;
};

class SfxFxActionHandlerPreprocessor : public FFX::FXBasicActionHandlerPreprocessor {};
