// Stand-in for: front end — the common operator's number window
// The number window of the common operator that menu dialogs drive (two texts, a count and its
// maximum, its placement, and hit tests on its parts). The front end's manager hands out its
// common operator's (FeManager::GetCommonNumSelectScene); until the common operator lands there is
// none, and tests give a fake common operator recording windows. Delete when the common operator
// lands.
//
// Contract: main thread only; the windows belong to the common operator, never to a dialog.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeCommonItemNumSelect {
public:
    virtual void SetPlacement(zk_uint8 layoutVariant, zk_float32 x, zk_float32 y) = 0;
    virtual void SetFirstText(const zk_wchar* text) = 0;
    virtual void SetSecondText(const zk_wchar* text) = 0;
    virtual void SetValue(zk_int32 count, zk_int32 maximum) = 0;
    virtual void Place() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
    // Whether the point lies on the part at the path of part ids in the window's layout.
    virtual bool HitTestPart(const zk_uint32* path, zk_uint32 depth, zk_float32 x, zk_float32 y) const = 0;

protected:
    ~FeCommonItemNumSelect() = default;
};
