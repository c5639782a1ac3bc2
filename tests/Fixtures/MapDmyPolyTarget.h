// A map object for the dummy-polygon animation player: a one-bone model without meshes whose
// dummy polygons the test places, an animation set with animation 5 (one second long), and an
// entity whose back-read component reports them ready at its top level. The entity owns the
// back-read component; the rest is the target's.
#pragma once

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Fixtures/Binder4Writer.h"
#include "Fixtures/FakeFlverResourceFactory.h"
#include "Fixtures/FlverWriter.h"
#include "Fixtures/ScriptedAnimation.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelData.h"

namespace ZKTest {

class MapDmyPolyTarget {
public:
    static constexpr zk_int32 kAnimationId = 5;

    class Backread : public MapBackreadComponent {
    public:
        const void* GetModelResource(zk_int32 level) const override { return level == -1 ? model : nullptr; }
        const void* GetAnimationResource(zk_int32 level) const override {
            return level == -1 ? animations : nullptr;
        }
        void SetWantedLevel(zk_int32 request) override { (void)request; }
        bool IsReady(zk_int32 level) const override { return ready && level == -1; }
        bool IsSettled() const override { return true; }

        bool ready = true;
        AppFlverModelData* model = nullptr;
        MdlSkeletalAnimationContainer* animations = nullptr;
    };

    // dummies: (id, position) of each dummy polygon.
    explicit MapDmyPolyTarget(const std::vector<std::pair<zk_int16, Vector4>>& dummies)
        : entity(ZKKR::GetDefaultHeap(), MapEntity::kKindObject) {
        ZKKR::ZKAllocator* heap = ZKKR::GetDefaultHeap();
        FlverDescription d;
        FlverBoneDesc root;
        root.name = u"Root";
        d.bones = {root};
        for (const auto& dummy : dummies) {
            FlverDummyDesc desc;
            desc.referenceId = dummy.first;
            desc.position[0] = dummy.second.x;
            desc.position[1] = dummy.second.y;
            desc.position[2] = dummy.second.z;
            d.dummies.push_back(desc);
        }
        Binder4Writer w;
        w.AddEntry("N:\\model\\o1000.flv", WriteFlver(d));
        binder = w.Build();
        model = std::make_unique<AppFlverModelData>(nullptr);
        loaded = model->Load(u"o1000", &factory, binder.bytes.data(), binder.bytes.size());
        animation = new (heap) ScriptedSkeletalAnimation();
        animation->pose = {BoneTransform::Identity()};
        animation->duration = 1.0f;
        animations = std::make_unique<ScriptedAnimationContainer>(heap);
        animations->Add(kAnimationId, animation);
        backread = new (heap) Backread();
        backread->model = loaded ? model.get() : nullptr;
        backread->animations = animations.get();
        entity.AddComponent(backread);
        entity.Initialize(nullptr, MsbPartEntry(), MsbModelEntry());
        GameEntityComponent* components[] = {backread};
        entity.SetComponents(components, 1);
    }
    ~MapDmyPolyTarget() {
        entity.Finalize();
        animations.reset();
        model->Release();
    }

    FakeFlverResourceFactory factory;
    Binder4File binder;
    std::unique_ptr<AppFlverModelData> model;
    bool loaded = false;
    ScriptedSkeletalAnimation* animation = nullptr;
    std::unique_ptr<ScriptedAnimationContainer> animations;
    MapEntity entity;
    Backread* backread = nullptr;
};

}  // namespace ZKTest
