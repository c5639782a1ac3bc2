// One parameter table held as a counted use of a parameter-file resource, whose rows the game
// reads at fixed offsets. The regulation that holds the tables can come from the server, so a
// table whose rows are shorter than the bytes read from them is refused with a log line: its view
// has no data, as if it were not loaded. The check runs once per table image, at the first view
// after the table was (re)loaded or its image changed; a view is then O(1) and a row look-up one
// binary search, and every row handed out is bounded by the image.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/ResourceObject.h"

class ParamFileResourceObject;

class CheckedParamTable {
public:
    // name is the table's name in the refusal line; every row must own rowSize bytes (0: only a
    // sound image is required).
    CheckedParamTable(const char* owner, const char* name, zk_size_t rowSize)
        : m_owner(owner), m_name(name), m_rowSize(rowSize) {}
    CheckedParamTable(const CheckedParamTable&) = delete;
    CheckedParamTable& operator=(const CheckedParamTable&) = delete;

    // Holds the resource (null: none), letting the one held before go unless it is the same; the
    // next view checks the table again.
    void Hold(ParamFileResourceObject* resource);
    void Release() { Hold(nullptr); }
    ParamFileResourceObject* GetResource() const;

    // The accepted table (no data while absent, not loaded, empty, or refused).
    ParamTable View() const;
    // The row of the id in the accepted table, or null.
    const void* FindRow(zk_uint32 id) const;
    zk_size_t GetRowSize() const { return m_rowSize; }

private:
    const char* m_owner;
    const char* m_name;
    zk_size_t m_rowSize;
    ResourceObjectRef m_resource;
    // The image last checked and whether it passed.
    mutable const void* m_checkedData = nullptr;
    mutable zk_size_t m_checkedSize = 0;
    mutable zk_uint16 m_checkedRows = 0;
    mutable bool m_accepted = false;
};
