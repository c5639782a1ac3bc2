// A map filter manager put in a map manager's place of its own, for tests of what the map's
// environment parameter set does to the filters: the six filters a cut-scene names (the event fog
// among them), each with one "Value" field, loaded from a filter file of one set, so every filter
// has its override stack. The map manager gets its own filters back when this goes.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/FilterParamWriter.h"
#include "Title/Graphics/Filter/FilterTestSupport.h"
#include "Title/Source/Game/Map/Environment/MapFilterManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Graphics/Filter/FilterParamFileData.h"
#include "Title/Source/Graphics/Filter/ValueAccessorTable.h"

namespace ZKTest {

class MapFilterOverrides {
public:
    static constexpr const char* kNames[6] = {"カラーグレーディング", "LensSimulation", "カスケードシャドウ",
                                              "フォグ",               "Bloom",          "平行ライト"};

    explicit MapFilterOverrides(MapManager* maps) : m_maps(maps) {
        FilterParamDescription file;
        for (const char* name : kNames) {
            m_fields.AddField(m_fields.AddGroup(name), "Value", 0.0f);
            file.groups.push_back({name, {MakeFilterField<float>("Value", 9, {0.0f}, {0})}});
        }
        file.sets = {{1, 0, 0, 0, 0, 0, 0}};
        m_bytes = WriteFilterParam(file);
        m_data.Init(ZKKR::GetDefaultHeap());
        EXPECT_TRUE(m_data.LoadFromBytes(m_bytes.data(), m_bytes.size()));
        m_environment.registry = m_fields.Registry();
        m_manager = std::make_unique<MapFilterManager>(ZKKR::GetDefaultHeap(), maps, &m_environment);
        m_manager->GetTables().ResetInterpolator(&m_data.GetReader());
        m_previous = maps->GetFilterManager();
        maps->SetFilterManager(m_manager.get());
    }
    ~MapFilterOverrides() {
        m_maps->SetFilterManager(m_previous);
        m_manager.reset();
        m_data.Destroy();
    }
    MapFilterOverrides(const MapFilterOverrides&) = delete;
    MapFilterOverrides& operator=(const MapFilterOverrides&) = delete;

    // The top index of the filter's override stack (-1 when it holds none), its top value and the
    // blend time it last took.
    zk_int32 Depth(const char* filter) const { return State(filter).depthB; }
    zk_int32 Top(const char* filter) const {
        const ValueAccessorTable::KeyState& state = State(filter);
        return state.depthB >= 0 ? state.stackB[state.depthB] : -1;
    }
    zk_float32 Time(const char* filter) const { return State(filter).transitionTime; }
    MapFilterManager& GetManager() { return *m_manager; }

private:
    class Environment : public MapFilterEnvironment {
    public:
        AppSystemMessageSource* GetApplication() const override { return nullptr; }
        AppVolumeFogFilter* GetVolumeFogBank() const override { return nullptr; }
        AppLightFilter* GetLightFilter() const override { return nullptr; }
        void RequestLightRefresh() override {}
        const MetaInfoRegistry* GetFilterRegistry() const override { return registry; }
        ParamTable GetVolumeFogTable(const MapManager*) const override { return ParamTable{nullptr, 0}; }
        const MetaInfoRegistry* registry = nullptr;
    };

    const ValueAccessorTable::KeyState& State(const char* filter) const {
        const MapFilterTables& tables = m_manager->GetTables();
        const ValueAccessorTable::KeyState* state = tables.GetInterpolator().GetKeyState(tables.FindFilter(filter));
        EXPECT_NE(state, nullptr) << filter;
        static const ValueAccessorTable::KeyState kNone = [] {
            ValueAccessorTable::KeyState none{};
            none.depthB = -1;
            return none;
        }();
        return state != nullptr ? *state : kNone;
    }

    MapManager* m_maps;
    MapFilterManager* m_previous = nullptr;
    FilterTestSupport::FloatFields m_fields;
    Bytes m_bytes;
    FilterParamFileData m_data;
    Environment m_environment;
    std::unique_ptr<MapFilterManager> m_manager;
};

}  // namespace ZKTest
