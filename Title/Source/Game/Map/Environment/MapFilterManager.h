// The map's filters and volume fogs. Each area's filter file gives, per filter id, a value for
// every named post-effect filter, and every map part carries a filter id: the filter manager
// switches the renderer's filters to the set of the part the map manager's observer stands on,
// with a one-second blend, and takes overrides from events (fog), cut-scenes (whole sets) and
// effects (a directional-light flash). It also registers each area's volume-fog regions with the
// renderer's volume-fog bank and registers them again when the screen or the settings change.
//
// Contract: main thread only. An area switch rebuilds the filter-set table, O(parts + filters x
// fields); a frame is O(filters x fields); registering an area's fogs is O(fog regions).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Environment/MapFilterTables.h"
#include "Title/Source/Graphics/Draw/AppSystemMessageListener.h"

namespace ZKKR {
class ZKAllocator;
}
class AppLightFilter;
class AppVolumeFogFilter;
class FilterParamFileData;
class MapAreaLayout;
class MapManager;
class MetaInfoRegistry;
class RaveloFilterParamResourceObject;

// What the filter manager reads of the game and what it draws with. Every operation answers from
// the running game (its game manager, event flags, application and draw system); tests override
// them.
class MapFilterEnvironment {
public:
    virtual ~MapFilterEnvironment() = default;
    // The game manager's cut-scene byte is set.
    virtual bool IsCutSceneRunning() const;
    virtual bool GetEventFlag(zk_uint32 flagId) const;
    // Where the system-message listeners are registered; null: no application.
    virtual AppSystemMessageSource* GetApplication() const;
    // The renderer's volume-fog bank and directional-light filter; null: none.
    virtual AppVolumeFogFilter* GetVolumeFogBank() const;
    virtual AppLightFilter* GetLightFilter() const;
    virtual void RequestLightRefresh();
    // The tunable registry whose groups are the filters; null: no filters.
    virtual const MetaInfoRegistry* GetFilterRegistry() const;
    // The map parameter container's MapVolumeFogParam table (a table without data when absent).
    virtual ParamTable GetVolumeFogTable(const MapManager* maps) const;

    // The running game's environment.
    static MapFilterEnvironment* GetGame();
};

// The volume fogs of one area, registered under its map number.
class MapAreaVolumeFogSet {
public:
    // A region's kind data: the MapVolumeFogParam row id (int32) and the fog kind (int32).
    static constexpr zk_uint32 kRegionDataSize = 8;
    // A row: colour bytes at 0-3, two floats at 4 and 8.
    static constexpr zk_size_t kRowSize = 12;
    static constexpr zk_int32 kFogKindCount = 3;

    MapAreaVolumeFogSet(ZKKR::ZKAllocator* allocator, MapManager* maps, MapFilterEnvironment* environment)
        : m_allocator(allocator), m_maps(maps), m_environment(environment) {}

    // Removes the fogs of the current map number, takes the area's map number and area number and
    // registers its fogs. False without an area or a map manager.
    bool Setup(const MapAreaCtrl* area);
    // Registers the fogs of its area again (the renderer has already let them all go).
    void Refresh();
    void Remove();

    // AA * 1000000 + BB * 10000 + CC * 100 + DD; -1 before Setup.
    zk_int32 GetMapNumber() const { return m_mapNumber; }
    zk_int32 GetAreaNumber() const { return m_areaNumber; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

    // The fog colour a row's four bytes give (byte 3 << 24 | byte 0 << 16 | byte 1 << 8 | byte 2).
    static zk_uint32 PackColour(const zk_uint8* bytes);

private:
    void Register(const MapAreaCtrl& area);

    ZKKR::ZKAllocator* m_allocator;
    MapManager* m_maps;
    MapFilterEnvironment* m_environment;
    zk_int32 m_mapNumber = -1;
    zk_int32 m_areaNumber = -1;
};

class MapFilterManager : public AppSystemMessageListener {
public:
    static constexpr zk_int32 kAreaCount = 42;
    static constexpr const char* kColourGrading = "カラーグレーディング";
    static constexpr const char* kDirectionalLight = "平行ライト";
    static constexpr const char* kFog = "フォグ";
    static constexpr const char* kSsao = "SSAO";
    static constexpr const char* kLensSimulation = "LensSimulation";
    static constexpr const char* kAlpha = "Alpha";
    static constexpr const char* kDofAlpha = "DOF Alpha";
    static constexpr zk_float32 kAreaBlendTime = 1.0f;
    static constexpr zk_int32 kColourGradingValue = 15;
    static constexpr zk_float32 kColourGradingTime = 15.0f;
    static constexpr zk_uint32 kColourGradingFlags[2] = {210010001u, 226010001u};
    static constexpr zk_uint32 kRefreshSettingsMask = 0x1030u;

    // Colour-grading restore and directional-light override states.
    enum : zk_uint8 { kIdle = 0, kStart = 1, kRunning = 2 };
    enum : zk_uint8 { kHolding = 1, kReturning = 2 };

    // maps: the observer, the areas and the fog table (not owned); environment: null for the game.
    MapFilterManager(ZKKR::ZKAllocator* allocator, MapManager* maps,
                     MapFilterEnvironment* environment = nullptr);
    ~MapFilterManager() override;
    MapFilterManager(const MapFilterManager&) = delete;
    MapFilterManager& operator=(const MapFilterManager&) = delete;

    void OnScreenSizeChanged(zk_int32 width, zk_int32 height) override;
    void OnSettingsChanged(zk_uint32 mask) override;

    // Registers with the application's system-message listeners when there is one. True.
    bool Init();
    // Unregisters, empties the filters, both keys -1 and every other state 0.
    void Clear();
    void Update(zk_float32 frameTime);
    // The observer stands in a part of the area with the filter id.
    void SetAreaFilter(zk_int32 mapId, const FilterParamFileData* filterData, zk_int32 filterId,
                       const MapAreaLayout* layout);
    // The area's volume fogs join (once per area number) and leave the renderer.
    void AddArea(const MapAreaCtrl* area);
    void RemoveArea(zk_int32 areaNumber);
    // The renderer's global blend time becomes the time (at least the minimum), then the filter's
    // value or only its blend time is set with it.
    void SetFilterValue(const char* filter, zk_int32 value, zk_float32 blendTime);
    void SetFilterBlendTime(const char* filter, zk_float32 blendTime);
    // An event's fog: pushed only on an empty stack, popped only from a full one.
    void PushFog(zk_int32 value, zk_float32 blendTime) { PushOverride(kFog, value, blendTime); }
    void PopFog(zk_float32 blendTime) { PopOverride(kFog, blendTime); }
    // The same rule for any filter by name (the map's environment parameter set): nothing for a
    // name that is not a filter.
    void PushOverride(const char* filter, zk_int32 value, zk_float32 blendTime);
    void PopOverride(const char* filter, zk_float32 blendTime);
    // A cut-scene's filter set: every filter blends to its target again over the time; immediate
    // switches every filter to the set's values at once. The directional light's fade restarts.
    void ApplyFilterSet(zk_float32 blendTime, zk_int32 filterId, bool immediate);
    void SetAllBlendTimes(zk_float32 blendTime);
    // A cut-scene holds area switches back while it runs; the first switch after it applies.
    void SetLocked(bool locked) { m_tables.SetLocked(locked); }
    // An effect's flash: the directional light holds the value, then returns over the time.
    void OverrideDirectionalLight(zk_int32 value, zk_float32 holdTime, zk_float32 returnTime);
    void ResetColourGrading();

    // ---- Inspection.
    MapFilterTables& GetTables() { return m_tables; }
    const MapFilterTables& GetTables() const { return m_tables; }
    zk_int32 GetCurrentMapId() const { return m_currentMapId; }
    zk_int32 GetCurrentFilterId() const { return m_currentFilterId; }
    const FilterParamFileData* GetCurrentFilterData() const { return m_currentData; }
    zk_int32 GetPreviousMapId() const { return m_previousMapId; }
    zk_int32 GetPreviousFilterId() const { return m_previousFilterId; }
    // The distinct filter ids of the current area's parts, ascending.
    const std::vector<zk_uint8>& GetAreaFilterIds() const { return m_areaFilterIds; }
    zk_uint8 GetColourGradingState() const { return m_colourGradingState; }
    bool IsColourGradingArmed() const { return m_colourGradingArmed != 0; }
    zk_uint8 GetDirectionalLightState() const { return m_lightState; }
    zk_int32 GetDirectionalLightValue() const { return m_lightValue; }
    zk_float32 GetDirectionalLightHoldTime() const { return m_lightHoldTime; }
    zk_float32 GetDirectionalLightReturnTime() const { return m_lightReturnTime; }
    bool IsPending() const { return m_pending != 0; }
    bool IsRegistered() const { return m_registered != 0; }
    const MapAreaVolumeFogSet* GetVolumeFogSet(zk_int32 areaNumber) const {
        return areaNumber >= 0 && areaNumber < kAreaCount ? m_fogSets[areaNumber] : nullptr;
    }

private:
    void RefreshFogs();
    void UpdateCutSceneAlphas(bool cutScene);
    void UpdateColourGrading(zk_float32 frameTime);
    void UpdateDirectionalLight(zk_float32 frameTime);
    void RestartLightFade();

    ZKKR::ZKAllocator* m_allocator;
    MapManager* m_maps;
    MapFilterEnvironment* m_environment;
    AppSystemMessageSource* m_application = nullptr;
    zk_int32 m_currentMapId = -1;
    const FilterParamFileData* m_currentData = nullptr;
    zk_int32 m_currentFilterId = -1;
    zk_int32 m_previousMapId = -1;
    const FilterParamFileData* m_previousData = nullptr;
    zk_int32 m_previousFilterId = -1;
    std::vector<zk_uint8> m_areaFilterIds;
    MapFilterTables m_tables;
    zk_float32 m_colourGradingTimer = 0.0f;
    zk_float32 m_colourGradingDuration = 0.0f;
    zk_int32 m_colourGradingReturn = 0;
    zk_uint8 m_colourGradingArmed = 0;
    zk_uint8 m_colourGradingState = kIdle;
    zk_float32 m_lightTimer = 0.0f;
    zk_float32 m_lightHoldTime = 0.0f;
    zk_float32 m_lightReturnTime = 0.0f;
    zk_int32 m_lightPrevious = 0;
    zk_int32 m_lightValue = 0;
    zk_uint8 m_lightState = kIdle;
    zk_uint8 m_cutSceneAlphas = 0;
    zk_float32 m_savedSsaoAlpha = 1.0f;
    zk_float32 m_savedDofAlpha = 1.0f;
    zk_uint8 m_pending = 0;
    zk_uint8 m_registered = 0;
    MapAreaVolumeFogSet* m_fogSets[kAreaCount] = {};
};

// The area's filter data from its resource set, set up in build step 0; each frame it hands the
// filter id of the observer's part to the filter manager while the observer stands in this area.
class MapAreaFilterCtrl : public MapAreaComponent {
public:
    MapAreaFilterCtrl() = default;
    // Keeps the filter data of the resource (null: none), the map manager and the layout. True.
    bool Init(const MapAreaLayout* layout, const RaveloFilterParamResourceObject* resource, MapManager* maps);
    void Update(zk_float32 frame, zk_int32 pass) override;

    const FilterParamFileData* GetFilterData() const { return m_data; }
    zk_int32 GetFilterMapId() const { return m_filterMapId; }

private:
    const FilterParamFileData* m_data = nullptr;
    zk_int32 m_filterMapId = -1;
    MapManager* m_maps = nullptr;
    const MapAreaLayout* m_layout = nullptr;
};
