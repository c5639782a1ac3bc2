// Model bodies for map-object physics tests: a skeleton of named bones in their rest pose, physics
// data with a box body per named bone (mass 0: fixed), and a back-read component that answers
// that data for chosen levels, so a physics component can be given bodies by activating a level.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Fixtures/PXModelBodyFixture.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Object/MapObjPhysicsComponent.h"
#include "Title/Source/Graphics/Animation/Skeleton/BoneTransform.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

namespace MapObjPhysicsTestSupport {

// Answers the physics data of each level it holds (null for the others).
class LevelBackread : public MapBackreadComponent {
public:
    void SetWantedLevel(zk_int32 request) override { (void)request; }
    bool IsReady(zk_int32 level) const override { return level <= 0; }
    bool IsSettled() const override { return true; }
    const void* GetHitResource(zk_int32 level) const override {
        return level >= 0 && level < 3 ? static_cast<const PXModelPhysicsSource*>(levels[level]) : nullptr;
    }
    const PXModelBodyFixture::PhysicsData* levels[3] = {nullptr, nullptr, nullptr};
};

// A model of the bones in their rest pose with bodies of the given masses (one per bone).
struct ObjectModel {
    ObjectModel(const std::vector<std::u16string>& bones, std::initializer_list<float> masses)
        : pose(ZKKR::GetDefaultHeap()) {
        skeleton = PXModelBodyFixture::NewSkeleton(ZKKR::GetDefaultHeap(), bones);
        std::vector<BoneTransform> rest(bones.size(), BoneTransform::Identity());
        pose.Init(skeleton, rest.data());
        zk_size_t i = 0;
        for (const float mass : masses) {
            const std::u16string& name = bones[i++];
            data.Add(std::string(name.begin(), name.end()), 0, mass);
        }
    }
    ~ObjectModel() { ZKUT::DropRef(skeleton); }
    void Give(MapObjPhysicsComponent* physics) { physics->SetModelSource(skeleton, &pose); }

    MdlSkeleton* skeleton = nullptr;
    ModelBonePose pose;
    PXModelBodyFixture::PhysicsData data;
};

}  // namespace MapObjPhysicsTestSupport
