// Parameter tables whose rows the game reads at fixed offsets. The regulation that holds the tables
// can come from the server, so a table whose rows are shorter than the bytes read from them is
// refused with a log line: it answers as if it were not loaded. The check runs once for the bytes a
// read, an unload or a patch in place put into the table (the file's generation), so a table
// reloaded into the block its old bytes used is checked again; a view is then O(1) and a row
// look-up one binary search, and every row handed out is bounded by the image.
//
// Contract: main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Framework/Source/Resource/ResourceObject.h"

class ParamFileResourceObject;

// The verdict on one parameter file's bytes, for owners that hold their files themselves.
class ParamRowCheck {
public:
    // The file's table when its bytes pass: every row owns rowSize bytes (0: a sound image is
    // enough); else, and for a null file or one without bytes, the view without data. The bytes
    // are checked when the file's generation is new to this record; a refusal logs
    // "<owner>: <name> refused: ..." once for them.
    ParamTable Check(const ParamFileResourceObject* file, zk_size_t rowSize, const char* owner,
                     const char* name);
    // The next Check checks the bytes again, also when their generation is the one checked.
    void Reset() { m_checked = false; }
    // The row when its rowSize bytes (at least one) lie inside the table's image, else null.
    static const void* Bound(const ParamTable& table, const void* row, zk_size_t rowSize);

private:
    zk_uint64 m_generation = 0;
    bool m_checked = false;
    bool m_accepted = false;
};

// One table held as a counted use of a parameter-file resource, with its verdict.
class CheckedParamTable {
public:
    // name is the table's name in the refusal line; every row must own rowSize bytes (0: only a
    // sound image is required).
    CheckedParamTable(const char* owner, const char* name, zk_size_t rowSize)
        : m_owner(owner), m_name(name), m_rowSize(rowSize) {}
    // A table the owner names later (Describe), for arrays of tables.
    CheckedParamTable() : CheckedParamTable("", "", 0) {}
    CheckedParamTable(const CheckedParamTable&) = delete;
    CheckedParamTable& operator=(const CheckedParamTable&) = delete;

    void Describe(const char* owner, const char* name, zk_size_t rowSize) {
        m_owner = owner;
        m_name = name;
        m_rowSize = rowSize;
        m_check.Reset();
    }

    // Holds the resource (null: none), letting the one held before go unless it is the same; the
    // next view checks the table again.
    void Hold(ParamFileResourceObject* resource);
    void Release() { Hold(nullptr); }
    ParamFileResourceObject* GetResource() const;
    bool IsHeld() const { return m_resource.Get() != nullptr; }
    // Loaded and accepted by the row check.
    bool IsAccepted() const { return View().IsLoaded(); }

    // The accepted table (no data while absent, not loaded, empty, or refused).
    ParamTable View() const;
    // The row of the id in the accepted table, or null.
    const void* FindRow(zk_uint32 id) const;
    // The data of the accepted table's first row, or null.
    const void* GetFirstRow() const;
    zk_size_t GetRowSize() const { return m_rowSize; }

    // Of count tables: how many are held (asked) and how many of those are accepted (loaded).
    static ResourceLoadCount Count(const CheckedParamTable* tables, zk_int32 count);

private:
    const char* m_owner;
    const char* m_name;
    zk_size_t m_rowSize;
    ResourceObjectRef m_resource;
    mutable ParamRowCheck m_check;
};
