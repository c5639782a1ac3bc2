// Stand-in for: wind field and wind controls
// The wind field and the wind-control list as the Sfx system drives them, until they land: the
// field keeps its slot count and counts its updates; the list keeps its set-up, counts its
// updates and clears, and makes no wind control (no attachment). Main thread only; O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace FFX {
class FXSfxCtrl;
}

class SfxFxWindField {
public:
    void Resize(zk_int32 slots) { m_slots = slots; }
    zk_int32 GetSlotCount() const { return m_slots; }
    // One update with the frame's update pass (opaque here).
    void Update(void* pass) {
        (void)pass;
        ++m_updates;
    }
    zk_int32 GetUpdates() const { return m_updates; }

private:
    zk_int32 m_slots = 0;
    zk_int32 m_updates = 0;
};

class SfxWindControlList {
public:
    void SetUp(zk_int32 total, SfxFxWindField* field) {
        m_total = total;
        m_field = field;
    }
    void Update(zk_float32 dt) {
        (void)dt;
        ++m_updates;
    }
    void DestroyAll() { ++m_clears; }
    // The wind attachment of a new control, or null (always, for now).
    void* Create(const FFX::FXSfxCtrl* handle, zk_int32 effectId, zk_uint8 windMode) {
        (void)handle;
        (void)effectId;
        (void)windMode;
        return nullptr;
    }
    zk_int32 GetTotal() const { return m_total; }
    SfxFxWindField* GetField() const { return m_field; }
    zk_int32 GetUpdates() const { return m_updates; }
    zk_int32 GetClears() const { return m_clears; }

private:
    zk_int32 m_total = 0;
    SfxFxWindField* m_field = nullptr;
    zk_int32 m_updates = 0;
    zk_int32 m_clears = 0;
};
