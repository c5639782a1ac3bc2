// Test support for the effect framework's passes and draw routines: a system with settable
// detail, quality and parameter answers, an entity that records each call of its work routine,
// and a draw context that logs the state calls it receives.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Framework/Source/Draw/Context/IDrawContext.h"
#include "SfxFramework/Source/Draw/FXCGDrawContext.h"
#include "SfxFramework/Source/Draw/SfxDrawHolder.h"
#include "SfxFramework/Source/Draw/SfxSystemPassInterface.h"
#include "SfxFramework/Source/Entity/FXCGDrawEntity.h"

namespace SfxPassTestSupport {

// Each getter answers straight from a public field, so a test sets the fields before it runs a
// pass. ResolveSceneTextureFor also notes which context asked.
class FakeSystem : public SfxSystemPassInterface {
public:
    const zk_int32* GetDrawGroupIds() const override { return groupIds; }
    zk_float32 GetDistanceBias() const override { return bias; }
    zk_uint8 GetRawDetailLevel() const override { return rawDetail; }
    zk_uint8 GetHighQualityByte() const override { return highQuality; }
    zk_uint8 GetSwitchB() const override { return switchB; }
    // For an id without an entry the output byte is left as the caller had it, so a caller must
    // test the result first.
    bool FindSecondViewByte(zk_int32 effectId, zk_uint8* secondView) const override {
        auto at = secondViewBytes.find(effectId);
        if (at == secondViewBytes.end()) return false;
        *secondView = at->second;
        return true;
    }
    const SamplerStateDesc* const* GetSamplerHandle() override { return &samplerHandle; }
    ZKGR::ZKTextureBase* GetSceneTextureObject() override { return sceneTexture; }
    ZKGR::ZKTextureBase* ResolveSceneTextureFor(IDrawContext* context) override {
        resolvedFor = context;
        return resolvedTexture;
    }

    // The game's ids.
    zk_int32 groupIds[8] = {39, 40, 54, 38, 44, 49, 27, 34};
    zk_float32 bias = 0.0f;
    zk_uint8 rawDetail = 0;
    zk_uint8 highQuality = 0;
    zk_uint8 switchB = 0;
    std::map<zk_int32, zk_uint8> secondViewBytes;
    // These three values are made-up addresses that serve as recognisable marks. They may be
    // compared or logged but never followed; StateLog prints the sampler one, 0x5A0, as 1440.
    const SamplerStateDesc* samplerHandle = reinterpret_cast<const SamplerStateDesc*>(0x5A0);
    ZKGR::ZKTextureBase* sceneTexture = reinterpret_cast<ZKGR::ZKTextureBase*>(0x7E0);
    ZKGR::ZKTextureBase* resolvedTexture = reinterpret_cast<ZKGR::ZKTextureBase*>(0x7F0);
    IDrawContext* resolvedFor = nullptr;
};

// One call of an entity's work routine.
struct DrawCall {
    const void* entity;
    zk_uint32 headerValue;
    zk_int32 drawGroupId;
    bool hasRenderContext;
    bool hasShaderRecord;
};

// Several entities can share one call list, which then shows the order in which a pass drew them.
// The list belongs to the test and must outlive the entities.
class RecordingEntity : public FX4CG::FXCGDrawEntity {
public:
    RecordingEntity(std::vector<DrawCall>* calls, zk_int32 kind = 18)
        : FX4CG::FXCGDrawEntity(nullptr, nullptr), m_calls(calls), m_kind(kind) {}
    // The first 32 bits of the data block are noted, or 0 when there is no block. The pair and the
    // context's holder may be null and are noted as missing, but the context itself must be given.
    void Draw(FX4CG::FXCGDrawContext* context, void* data, SfxDrawPair* pair) override {
        zk_uint32 value = 0;
        if (data != nullptr) value = *static_cast<const zk_uint32*>(data);
        m_calls->push_back(DrawCall{this, value, context->drawGroupId, pair != nullptr && pair->renderContext != nullptr,
                                    context->holder != nullptr && context->holder->record != nullptr});
    }
    zk_int32 GetKind() const override { return m_kind; }

private:
    std::vector<DrawCall>* m_calls;
    zk_int32 m_kind;
};

// Calls become short texts in the order they arrive, such as "rs 25,1" for a render state, so a
// test can compare whole sequences.
class StateLog : public IDrawContext {
public:
    std::vector<std::string> log;
    void SetRenderState(zk_int32 i, zk_uint32 v) override { log.push_back("rs " + std::to_string(i) + "," + std::to_string(v)); }
    void SetSamplerState(zk_int32 s, zk_int32 i, zk_uint32 v) override {
        log.push_back("ss" + std::to_string(s) + " " + std::to_string(i) + "," + std::to_string(v));
    }
    // The handle is followed once, so the log shows the address of the description and not that of
    // the handle.
    void SetSamplerDesc(zk_int32 s, const SamplerStateDesc* const* handle) override {
        log.push_back("sampler" + std::to_string(s) + " " + std::to_string(reinterpret_cast<zk_uintptr>(*handle)));
    }
    bool SetTexture(zk_int32 s, ZKGR::ZKTextureBase* texture) override {
        log.push_back("tex" + std::to_string(s) + " " + std::to_string(reinterpret_cast<zk_uintptr>(texture)));
        return true;
    }
};

}  // namespace SfxPassTestSupport
