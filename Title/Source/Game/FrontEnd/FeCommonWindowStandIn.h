// Stand-in for: front end — the common operator's sort window and number window
// The two windows of the common operator that menu dialogs drive: the sort window (a title, a
// sub-title and up to eleven entries on their layout parts, a highlight) and the number window (two
// texts, a count and its maximum, its placement, and hit tests on its parts). The front end's
// manager hands out those of its common operator (FeManager::GetCommonSortScene,
// FeManager::GetCommonNumSelectScene); until the common operator lands there is none, and tests
// give a fake common operator recording windows. Delete when the common operator lands.
//
// Contract: main thread only; the windows belong to the common operator, never to a dialog.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class FeComponentBase;

class FeSceneCommonSort {
public:
    static constexpr zk_int32 kEntryCount = 11;
    // Texts: null for none.
    virtual void SetTitle(const zk_wchar* text) = 0;
    virtual void SetSubTitle(const zk_wchar* text) = 0;
    // Text slot n (below 12).
    virtual void SetEntryText(zk_int32 n, const zk_wchar* text) = 0;
    // The layout part of entry n (below kEntryCount); null for larger n or without a layout.
    virtual FeComponentBase* GetEntryPart(zk_int32 n) const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsClosed() const = 0;
    virtual void SetHighlight(zk_int32 value) = 0;

protected:
    ~FeSceneCommonSort() = default;
};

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
