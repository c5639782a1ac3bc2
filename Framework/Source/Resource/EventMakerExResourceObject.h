// Event-maker files (".emevd", the special-effect engine's event scripts) as resources: one
// EventMakerRes on the resource's allocator holds the file, copied or, when taken from the
// regulation binder, referred to.
//
// Contract: main thread only. Without an EventMakerRes (its allocation failed) every load fails.
#pragma once

#include "Framework/Source/Resource/FileResourceObject.h"

class EventMakerRes;

class EventMakerExResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(EventMakerExResourceObject)

    EventMakerExResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator);
    ~EventMakerExResourceObject() override;

    // False without data; else whether the event data accepted the file.
    bool OnFileRead(void* data, zk_uint32 size) override;
    zk_uint32 GetMainMemorySize() const override;
    void DoUnload() override;
    void ReleaseData() override { DoUnload(); }

    EventMakerRes* GetEventData() const { return m_eventData; }
    bool IsCopy() const { return m_copy; }
    void SetCopy(bool copy) { m_copy = copy; }

private:
    EventMakerRes* m_eventData;
    bool m_copy;
};

// As ParamFileResourceObject_ForRegulation, for event-maker files.
class EventMakerExResourceObject_ForRegulation : public EventMakerExResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(EventMakerExResourceObject_ForRegulation)
    using EventMakerExResourceObject::EventMakerExResourceObject;
    ~EventMakerExResourceObject_ForRegulation() override;

    void DoLoad() override;
    bool OnFileRead(void* data, zk_uint32 size) override;
    void DoUnload() override;

    // Whether the event data views the regulation's bytes.
    bool IsRegulationBacked() const;
    // Every event file viewing the regulation's bytes takes a copy of them; the regulation calls
    // it before those bytes go. Event files are not re-pointed to a new regulation: they keep the
    // content they loaded.
    static void DetachAll();
    // Whether size bytes may be copied over the regulation bytes at data: when an event file views
    // them, only a well-formed event file.
    static bool AcceptsPatch(const void* data, const void* bytes, zk_uint32 size);
    // Event files viewing the regulation bytes at data locate their sections again; a patch
    // changed them.
    static void Refresh(const void* data);

private:
    void Track(bool backed);
};

// Registered by name only; no object of it is made.
class EventMakerExDbgDefResourceObject : public FileResourceObject {
public:
    ZK_RESOURCE_RUNTIME_CLASS(EventMakerExDbgDefResourceObject)
    using FileResourceObject::FileResourceObject;
};
