// A started animation-network system on a test heap shared between threads, a bundle of the
// scripted test definition with clips for its three sources in both animation sets, the model
// skeleton that matches its rig, and motion controls made on them.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/MorphemeWriter.h"
#include "Fixtures/SharedBufferHeap.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRNetworkDef.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlObj.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionSeams.h"
#include "Title/Source/Graphics/Morpheme/MorphemeSystem.h"

namespace MorphemeMotionTestSupport {

// Bytes in a 16-aligned block, as the game keeps located assets.
class AlignedBytes {
public:
    explicit AlignedBytes(const std::vector<uint8_t>& bytes) : m_size(bytes.size()) {
        m_data = static_cast<uint8_t*>(std::aligned_alloc(16, (bytes.size() + 16) / 16 * 16));
        std::memcpy(m_data, bytes.data(), bytes.size());
    }
    ~AlignedBytes() { std::free(m_data); }
    AlignedBytes(const AlignedBytes&) = delete;
    AlignedBytes& operator=(const AlignedBytes&) = delete;
    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }

private:
    uint8_t* m_data;
    size_t m_size;
};

// The model skeleton of the rig's three bones, "Root" > "Spine" > "Head".
inline MdlSkeleton* MakeTestSkeleton() {
    static const zk_wchar* const names[3] = {u"Root", u"Spine", u"Head"};
    Flver::MdlObjBone bones[3] = {};
    const zk_int16 links[3][3] = {{-1, 1, -1}, {0, 2, -1}, {1, -1, -1}};
    for (int i = 0; i < 3; ++i) {
        bones[i].name = names[i];
        bones[i].parentIndex = links[i][0];
        bones[i].firstChildIndex = links[i][1];
        bones[i].nextSiblingIndex = links[i][2];
    }
    Matrix34 matrices[3];
    for (Matrix34& m : matrices) m = Matrix34{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Flver::MdlObj list;
    list.boneCount = 3;
    list.bones = bones;
    Flver::MdlMtx mtx;
    mtx.count = 3;
    mtx.matrices = matrices;
    void* block = ZKKR::GetDefaultHeap()->AllocateAligned(sizeof(MdlSkeleton), alignof(MdlSkeleton));
    MdlSkeleton* skeleton = new (block) MdlSkeleton(ZKKR::GetDefaultHeap());
    skeleton->AddRef();
    if (!skeleton->BuildFromModel(list, mtx)) {
        skeleton->Unref();
        return nullptr;
    }
    return skeleton;
}

// Node ids and names of the scripted definition.
constexpr zk_uint16 kSpeed = 1;
constexpr zk_uint16 kMode = 2;
constexpr zk_uint16 kTarget = 3;
constexpr zk_uint16 kIdle = 4;
constexpr zk_uint16 kWalk = 5;
constexpr zk_uint16 kRun = 6;
constexpr zk_uint16 kLocomotion = 7;
constexpr zk_int32 kMove = 1;
constexpr zk_int32 kStop = 2;
constexpr zk_uint32 kDefinitionId = 0x500;

class MotionWorld {
public:
    explicit MotionWorld(zk_uint16 numSets = 2) : m_heap(64u << 20), m_system(m_heap.get()) {
        m_system.Initialize();
        const std::vector<uint8_t> bytes = ZKTest::MakeMorphemeTestBundle(kDefinitionId, numSets);
        m_bundle = new (m_heap.get()) MorphemeBundleData(m_heap.get(), nullptr, &m_system);
        m_bundle->AddRef();
        if (!m_bundle->Load(bytes.data(), bytes.size(), 0) || definition() == nullptr) return;
        // Clips with a trajectory (+Z one unit a second) for every source of every set.
        for (zk_uint16 set = 0; set < numSets; ++set) {
            for (zk_uint32 s = 0; s < definition()->getNumAnimSourceNodes(); ++s) {
                const float seed = float(set * 10 + s);
                m_clips.push_back(std::make_unique<AlignedBytes>(
                    ZKTest::WriteMorphemeClip(ZKTest::MakeMorphemeTestClip("nsa", 3, 31, 30.0f, seed))));
                const AlignedBytes& clip = *m_clips.back();
                const MR::AnimSource* anim = MR::AnimSource::locate(clip.data(), clip.size(), "nsa");
                definition()->setAnimSource(set, s, anim, static_cast<uint32_t>(clip.size()));
            }
        }
        m_skeleton = MakeTestSkeleton();
    }
    ~MotionWorld() {
        if (m_skeleton != nullptr) m_skeleton->Unref();
        m_bundle->Unref();
        m_system.Finalize();
    }

    // A motion control set up and updated once, as a character's set-up does it.
    std::unique_ptr<MorphemeMotionCtrl> Make(bool updateOnce = true) {
        auto motion = std::make_unique<MorphemeMotionCtrl>(m_heap.get(), m_heap.get(), &m_system);
        if (!motion->Initialize(m_skeleton, m_bundle, 0)) return nullptr;
        if (updateOnce) motion->UpdateImmediately();
        return motion;
    }

    ZKKR::ZKAllocator* heap() { return m_heap.get(); }
    MorphemeSystem& system() { return m_system; }
    MR::NetworkDef* definition() const { return m_bundle->GetNetworkDef(); }
    MorphemeBundleData* bundle() const { return m_bundle; }
    MdlSkeleton* skeleton() const { return m_skeleton; }

private:
    ZKTest::SharedBufferHeap m_heap;
    MorphemeSystem m_system;
    MorphemeBundleData* m_bundle = nullptr;
    std::vector<std::unique_ptr<AlignedBytes>> m_clips;
    MdlSkeleton* m_skeleton = nullptr;
};

}  // namespace MorphemeMotionTestSupport
