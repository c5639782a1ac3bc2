// The item-drop watcher: follows the event flag and the area event value that the common event
// parameters name (rows 11, 12 and 13) for the map objects that drop items. It keeps the flag's
// value as the flag manager reports it, and reads and writes the value through the bounded area
// value accessors, so a map that is not loaded or a column outside the map's values reads 0 and
// writes nothing.
//
// Contract: main thread only; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Event/Flag/EventFlagActionCtrl.h"
#include "Title/Source/Game/Event/EventSubManager.h"

class EventClatteryItemDrop : public EventSubManager, public EventFlagActionListener {
public:
    // The rows of "param:/EventCommonParam.param" that name the flag, the value column and the
    // value's map.
    static constexpr zk_int32 kFlagRow = 11;
    static constexpr zk_int32 kColumnRow = 12;
    static constexpr zk_int32 kMapRow = 13;
    // The value row of a map that is not loaded.
    static constexpr zk_uint8 kNoRow = 255;

    // When the event manager initialises: the value row and column, and the watch of the flag (an
    // id of 0 watches nothing).
    void Setup();
    // At map start: Setup again, with the tables and the map loaded, and the flag's value.
    void RefreshFlag();
    void OnFlagChanged(zk_uint8 value) override { m_flagState = value; }
    // The flag state; false without the event manager.
    bool IsFlagOn() const;
    // The event manager's teardown.
    void StopWatching() { Unlisten(); }
    // The world's reset forgets the flag's value; the next map start reads it again.
    void Reset() { m_flagState = 0; }
    // The area value [row][column]: the row and the column's low byte each read as a signed 8-bit
    // number.
    zk_int32 GetCount() const;
    void SetCount(zk_int32 value);

    zk_uint8 GetValueRow() const { return m_valueRow; }
    zk_int32 GetValueColumn() const { return m_valueColumn; }

private:
    zk_uint8 m_flagState = 0;
    zk_uint8 m_valueRow = kNoRow;
    zk_int32 m_valueColumn = 0;
};
