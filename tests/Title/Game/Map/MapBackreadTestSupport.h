// A map entity's levels as tests set them: a back-read component whose load state the test
// chooses (3 and up: level 0 loaded, 6 and up: level 1, 9 and up: level 2) and which records the
// part calls that reach it (SetPartState, TestPartState, NotifyPart).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntity.h"

namespace ZKTest {

class FakeBackread : public MapBackreadComponent {
public:
    void SetWantedLevel(zk_int32 request) override { requests.push_back(request); }
    bool IsReady(zk_int32 level) const override { return level == readyLevel; }
    bool IsSettled() const override {
        ++settledQuestions;
        return settled;
    }
    void SetLoadState(zk_uint8 loadState) { state = static_cast<zk_uint8>((state & 0xF0) | (loadState & 0x0F)); }

    std::vector<zk_int32> requests;
    zk_int32 readyLevel = 0;
    bool settled = true;
    mutable zk_int32 settledQuestions = 0;
};

// Holds the load state and sets it on the fake back-read component of every entity it was given
// to (each entity owns and deletes its fake). The entities must outlive it.
class BackreadLevels {
public:
    void Set(zk_uint8 loadState) {
        m_loadState = loadState;
        for (const Given& given : m_given)
            if (given.entity->GetBackreadComponent() == given.backread) given.backread->SetLoadState(loadState);
    }
    // Attaches a fake to a bare entity and hands it over as the entity factory would; the
    // entity's area, matrix and draw groups stay as they were. Given again, the entity keeps the
    // fake it has.
    FakeBackread* GiveTo(MapEntity* entity) {
        for (const Given& given : m_given)
            if (given.entity == entity && entity->GetBackreadComponent() == given.backread) return given.backread;
        auto* backread = new (ZKKR::GetDefaultHeap()) FakeBackread();
        backread->SetLoadState(m_loadState);
        const Matrix44 matrix = entity->GetMatrix();
        const zk_uint64 groups[2] = {entity->drawGroups[0], entity->drawGroups[1]};
        const MsbPartEntry* part = entity->GetLayoutPartRecord();
        const MsbPartEntry record = part != nullptr ? *part : MsbPartEntry();
        const MsbModelEntry model = entity->GetModelEntry();
        entity->AddComponent(backread);
        entity->Initialize(entity->GetArea(), record, model);
        entity->SetMatrix(matrix);
        entity->drawGroups[0] = groups[0];
        entity->drawGroups[1] = groups[1];
        GameEntityComponent* components[] = {backread};
        entity->SetComponents(components, 1);
        m_given.push_back({entity, backread});
        return backread;
    }

private:
    struct Given {
        MapEntity* entity;
        FakeBackread* backread;
    };
    zk_uint8 m_loadState = 0;
    std::vector<Given> m_given;
};

}  // namespace ZKTest
