// A started animation-network system with a definition that carries every motion sub-component
// member's names (optionally without the jump states, without "DamageFullBody" or without further
// names), clips for every state, the rig's skeleton and motion controls made on them. Needs no
// test framework: the tests, the fuzz targets and the benchmarks share it.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Graphics/Morpheme/MorphemeMotionTestSupport.h"
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrJumpMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPartialIkMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrPassiveActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrRopeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MotionSubTestSupport {

// Which of the members' names the network carries.
struct NetworkOptions {
    bool jumpStates = true;
    bool damageFullBody = true;
    float fadeTime = 0.0f;
    // Further names the network lacks.
    std::vector<std::string> omit;
};

template <size_t N>
void AddNames(std::vector<std::string>* out, const char* const (&names)[N]) {
    for (const char* name : names) out->push_back(name);
}

inline ZKTest::ChrMotionNetworkNames AllMemberNames(const NetworkOptions& options = {}) {
    ZKTest::ChrMotionNetworkNames n;
    n.fadeTime = options.fadeTime;
    AddNames(&n.params, ChrAttackMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrAttackMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrConditionMotionCtrl::kParamNames);
    AddNames(&n.params, ChrDamageMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrDamageMotionCtrl::kRequestNames);
    n.vectorParams.push_back(ChrDamageMotionCtrl::kParamNames[ChrDamageMotionCtrl::kDmgRotation]);
    AddNames(&n.params, ChrDodgeMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrDodgeMotionCtrl::kRequestNames);
    AddNames(&n.statePaths, ChrDodgeMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrEventActionMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrEventActionMotionCtrl::kRequestNames);
    n.vectorParams.push_back("ControlParameters|EventActionLHandIKTarget");
    n.vectorParams.push_back("ControlParameters|EventActionRHandIKTarget");
    AddNames(&n.params, ChrGrabMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrGrabMotionCtrl::kRequestNames);
    AddNames(&n.statePaths, ChrGrabMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrGuardMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrGuardMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrJumpMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrJumpMotionCtrl::kRequestNames);
    if (options.jumpStates) AddNames(&n.statePaths, ChrJumpMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrLadderMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrLadderMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrRopeMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrRopeMotionCtrl::kRequestNames);
    AddNames(&n.params, ChrWalkMotionCtrl::kParamNames);
    AddNames(&n.requests, ChrWalkMotionCtrl::kRequestNames);
    AddNames(&n.statePaths, ChrWalkMotionCtrl::kStatePaths);
    AddNames(&n.params, ChrPartialIkMotionCtrl::kParamNames);
    AddNames(&n.vectorParams, ChrPartialIkMotionCtrl::kVectorParamNames);
    AddNames(&n.params, ChrPassiveActionMotionCtrl::kParamNames);
    n.requests.push_back(ChrPassiveActionMotionCtrl::kDieRequest);
    n.requests.push_back(ChrPassiveActionMotionCtrl::kDefaultRequest);
    std::vector<std::string> omit = options.omit;
    if (!options.damageFullBody) omit.push_back("DamageFullBody");
    for (std::vector<std::string>* list : {&n.params, &n.requests, &n.statePaths}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const std::string& name) {
                                       return std::find(omit.begin(), omit.end(), name) != omit.end();
                                   }),
                    list->end());
    }
    return n;
}

// A system, the bundle of the definition with clips for every state, the skeleton and motion
// controls made on them.
class SubWorld {
public:
    static constexpr zk_uint32 kDefinitionId = 0x700;

    explicit SubWorld(const NetworkOptions& options = {}) : m_heap(64u << 20), m_system(m_heap.get()) {
        m_system.Initialize();
        const ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeChrMotionNetwork(AllMemberNames(options));
        const std::vector<uint8_t> bytes = ZKTest::MakeChrMotionBundle(kDefinitionId, spec);
        m_bundle = new (m_heap.get()) MorphemeBundleData(m_heap.get(), nullptr, &m_system);
        m_bundle->AddRef();
        if (!m_bundle->Load(bytes.data(), bytes.size(), 0) || definition() == nullptr) return;
        for (zk_uint32 s = 0; s < definition()->getNumAnimSourceNodes(); ++s) {
            m_clips.push_back(std::make_unique<MorphemeMotionTestSupport::AlignedBytes>(
                ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 3, 4, 30.0f, float(s)))));
            const MorphemeMotionTestSupport::AlignedBytes& clip = *m_clips.back();
            const MR::AnimSource* anim = MR::AnimSource::locate(clip.data(), clip.size(), "nsa");
            definition()->setAnimSource(0, s, anim, static_cast<uint32_t>(clip.size()));
        }
        m_skeleton = MorphemeMotionTestSupport::MakeTestSkeleton();
    }
    ~SubWorld() {
        if (m_skeleton != nullptr) m_skeleton->Unref();
        m_bundle->Unref();
        m_system.Finalize();
    }
    SubWorld(const SubWorld&) = delete;
    SubWorld& operator=(const SubWorld&) = delete;

    std::unique_ptr<MorphemeMotionCtrl> Make() {
        auto motion = std::make_unique<MorphemeMotionCtrl>(m_heap.get(), m_heap.get(), &m_system);
        if (!motion->Initialize(m_skeleton, m_bundle, 0)) return nullptr;
        motion->UpdateImmediately();
        return motion;
    }
    ZKKR::ZKAllocator* heap() { return m_heap.get(); }
    MR::NetworkDef* definition() const { return m_bundle->GetNetworkDef(); }
    MorphemeBundleData* bundle() const { return m_bundle; }
    MdlSkeleton* skeleton() const { return m_skeleton; }

private:
    ZKTest::SharedBufferHeap m_heap;
    MorphemeSystem m_system;
    MorphemeBundleData* m_bundle = nullptr;
    std::vector<std::unique_ptr<MorphemeMotionTestSupport::AlignedBytes>> m_clips;
    MdlSkeleton* m_skeleton = nullptr;
};

}  // namespace MotionSubTestSupport
