// Small queries that the event system's query dispatcher and the contact listeners share: an
// event entry's value by id, and a contact seen from one of its two bodies. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

// The third byte of the event manager's entry with the 16-bit id, shifted right by one; 0 when no
// entry has the id or there is no event manager. A binary search over the entries sorted by id.
zk_int32 EventEntryValue(zk_uint16 id);

// A contact between two bodies as one of them sees it.
struct ViewpointContact {
    // The other body; null when the viewer is neither side.
    const void* other = nullptr;
    Vector4 normal{0.0f, 0.0f, 0.0f, 0.0f};
    const void* ownData = nullptr;
    const void* otherData = nullptr;
};

// The contact between p and q (normal n from p's side, pData of p and qData of q) seen from body:
// from p it names q with -n, own pData, other qData; from q it names p with n, own qData, other
// pData; from any other body it names none with n, pData and qData.
ViewpointContact ContactFromViewpoint(const void* body, const void* p, const void* q, const Vector4& n,
                                      const void* pData, const void* qData);
