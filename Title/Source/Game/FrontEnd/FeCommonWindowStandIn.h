// Stand-in for: front end — the common operator's sort window
// The sort window of the common operator that menu dialogs drive: a title, a sub-title and up to
// eleven entries on their layout parts, a highlight. The front end's manager hands out that of its
// common operator (FeManager::GetCommonSortScene); until the sort scene lands there is none, and
// tests give a fake common operator recording windows. Delete when the sort scene lands.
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
