// A collision's brightness: one of the two values of its hit-group row (byte 0 for mode 0, byte 1
// for mode 1), switched by the event commands of its hit group.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"

class MapHitBrightnessComponent : public MapEntityComponent {
public:
    // The hit-group row (not owned; null or short rows read as 0) and the number of its bytes.
    explicit MapHitBrightnessComponent(const void* row = nullptr, zk_size_t rowBytes = 0)
        : MapEntityComponent(-1),
          m_row(static_cast<const zk_uint8*>(row)),
          m_rowBytes(row != nullptr ? rowBytes : 0) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void OnAttached() override { m_brightness = ReadRow(0); }

    // Modes 0 and 1 take their row byte; any other mode is ignored.
    void SetMode(zk_int32 mode) {
        if (mode == 0 || mode == 1) m_brightness = ReadRow(static_cast<zk_size_t>(mode));
    }
    zk_uint8 GetBrightness() const { return m_brightness; }

private:
    zk_uint8 ReadRow(zk_size_t at) const { return at < m_rowBytes ? m_row[at] : 0; }

    const zk_uint8* m_row = nullptr;
    zk_size_t m_rowBytes = 0;
    zk_uint8 m_brightness = 0;
};
