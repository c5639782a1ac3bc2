// Stand-in for: effect handles and the Sfx system's effect lists
// What the Sfx system uses of its effect lists until they land: the Sfx parameter tables as a list
// of records by effect id (no "sfxp" table is read yet: AddTable refuses every table, records come
// from AddRecord), the timed fade list and the effect colour controllers (both count their updates
// and what they were given), and the user data record sent to every new effect. Main thread only;
// look-ups are O(records).
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

namespace FFX {
class FXSfxCtrl;
}

// One effect's row of a Sfx parameter table, as the system reads it at creation.
struct SfxParamRecord {
    zk_int32 effectId = 0;
    zk_uint8 windByte = 0;
    zk_int32 windFrameCount = 0;
    zk_float32 windValue = 0.0f;
    zk_float32 areaLightStrength = 0.0f;
    zk_float32 colourScale = 0.0f;
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    zk_uint32 randomFrameRange = 0;
    zk_uint32 baseFrameCount = 0;
    // Non-zero: the effect is drawn in the second view also without high quality.
    zk_uint8 secondViewByte = 0;
};

class SfxParamTableList {
public:
    // A table image; refused (false) until the table reader lands.
    bool AddTable(const void* data, zk_uint32 size);
    void AddRecord(const SfxParamRecord& record) { m_records.push_back(record); }
    // The first record of the id, or null.
    const SfxParamRecord* Find(zk_int32 effectId) const;

private:
    std::vector<SfxParamRecord> m_records;
};

class SfxTimedFadeList {
public:
    void Update(zk_float32 dt);
    void DestroyAll() { m_pending = 0; }
    bool Schedule() {
        ++m_pending;
        return true;
    }
    bool HasPending() const { return m_pending > 0; }
    zk_int32 GetUpdates() const { return m_updates; }

private:
    zk_int32 m_pending = 0;
    zk_int32 m_updates = 0;
};

class SfxEffectColourControllers {
public:
    static constexpr zk_int32 kHandles = 50;
    void Update(zk_float32 dt);
    // False once the pool of handles is used up.
    bool Add(const FFX::FXSfxCtrl* handle);
    void ReturnAll() { m_used = 0; }
    zk_int32 GetUsed() const { return m_used; }
    zk_int32 GetUpdates() const { return m_updates; }

private:
    zk_int32 m_used = 0;
    zk_int32 m_updates = 0;
};

// What every new effect receives: the points (zero), the system's reference position, the wind
// attachment, the start offset in seconds and the counts (zero).
struct SfxUserDataRecord {
    Vector4 points[4] = {};
    const Vector4* referencePosition = nullptr;
    void* windAttachment = nullptr;
    zk_float32 startOffset = 0.0f;
    zk_int32 counts[2] = {0, 0};
};
