// Parameter tables (".param") as resources: the table's bytes kept in one block, copied into the
// resource's own block or, for a table taken from the regulation binder, referred to where they
// lie. A table that fails ParamTable::CheckImage is refused (load state 3), so every table that
// game code reaches through these resources can be searched without further checks. A copy that
// cannot be allocated fails the load too.
//
// Contract: main thread only; the block is valid while the resource is loaded.
#pragma once

#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/FileResourceObject.h"

class BinderMemoryReader;

class ParamFileResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(ParamFileResourceObject)

    // The block lives on allocator; the copy flag starts true.
    ParamFileResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~ParamFileResourceObject() override;

    // Checks the table; with the copy flag an owned copy, else the caller's bytes referred to.
    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMainMemorySize() const override;
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    // The table's bytes (empty unless loaded).
    const Memory& GetMemory() const { return m_block; }
    Memory& GetMemory() { return m_block; }
    bool IsCopy() const { return m_copy; }
    void SetCopy(bool copy) { m_copy = copy; }
    // Takes a new value, never used before by any table, whenever the table's bytes may have
    // changed (a read, an unload, a patch in place), so a reader that checked the bytes once
    // knows when to check them again.
    zk_uint64 GetGeneration() const { return m_generation; }
    void NoteBytesChanged();

private:
    Memory m_block;
    bool m_copy;
    zk_uint64 m_generation = 0;
};

// Takes its table from the regulation binder when the binder holds a file of the same name
// (referred to, no file read), else reads and copies its file. Looks again on every load. The
// tables that view a binder's bytes are known, so a regulation being replaced or released can
// move them first (RepointAll).
class ParamFileResourceObject_ForRegulation : public ParamFileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(ParamFileResourceObject_ForRegulation)
    using ParamFileResourceObject::ParamFileResourceObject;
    ~ParamFileResourceObject_ForRegulation() override;

    void DoLoad() override;
    bool OnFileRead(void* data, zk_uint32 size) override;
    void DoUnload() override;

    // Whether the table views the regulation's bytes (copy flag 0 with a block).
    bool IsRegulationBacked() const { return !IsCopy() && GetMemory().GetData() != nullptr; }
    // A regulation-backed table takes the bytes of its entry in binder again. False when the
    // table is not backed or binder lacks a stored entry of its name (the table is unchanged).
    bool ReloadFromRegulation(BinderMemoryReader* binder);
    // Every regulation-backed table re-points to its entry in binder (null: none); one the binder
    // cannot serve takes a copy of the bytes it views, so it never views a released regulation.
    // Call before the old regulation's bytes go.
    static void RepointAll(BinderMemoryReader* binder);
    // Whether size bytes may be copied over the regulation bytes at data: when a table views them,
    // only a table that passes the checks every loaded table passes.
    static bool AcceptsPatch(const void* data, const void* bytes, zk_uint32 size);
    // The tables that view data learn that its bytes were patched in place.
    static void NotePatched(const void* data);

private:
    void Track(bool backed);
};

// Registered by name only; no object of it is made.
class ParamDefFileResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(ParamDefFileResourceObject)
    using FileResourceObject::FileResourceObject;
};
