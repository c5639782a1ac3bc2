// A slide floor (kind 15; the local player only). Its parameter names a row of the map's
// slide-floor table; while the row is there, the player stepping on tells its target record the
// slide (the region's local z axis and the row's first five values) and counts an entry, and
// stepping off counts an exit. A missing row, or one too short for the five values, makes the
// region do nothing.
//
// Contract: main thread only, as MapGeneralPhantomLocation. The row stays in the map manager's
// loaded table, which outlives the area's locations.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

class MapGeneralSlideLocation : public MapGeneralPhantomLocation {
public:
    static constexpr zk_int32 kValueCount = 5;
    static constexpr zk_size_t kRowBytesRead = kValueCount * sizeof(zk_float32);

    explicit MapGeneralSlideLocation(const MapGeneralLocationSetup& setup);
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // The slide-floor row of the parameter, or null.
    const void* GetSlideRow() const { return m_row; }

    using EventPointChrInsideCheckListener::OnEnter;
    using EventPointChrInsideCheckListener::OnLeave;
    void OnEnter(CharacterCtrlBase* character) override;
    void OnLeave(CharacterCtrlBase* character) override;

private:
    const void* m_row = nullptr;
};
