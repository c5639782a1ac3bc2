// Members of a schema that an item memory manager can keep within its budget, and the wrapper kinds with which a
// schema declares typed members. Without a manager every operation is the kind's own.
#pragma once

#include <cstdint>

#include "KWLibBin/CArrayItem.h"
#include "KWLibBin/CChunk.h"
#include "KWLibBin/CChunkItem.h"
#include "KWLibBin/CGenericItem.h"
#include "KWLibBin/CItemManager.h"

namespace KWLibBin {

template <class Kind>
class CManagerClient : public Kind {
public:
    ~CManagerClient() override {
        if (manager) manager->Unregister(this);
        delete info;
    }
    // Registers the item with the manager under a new record owned by the given chunk.
    // A null manager detaches the item: it leaves its old manager and drops its record.
    virtual void SetManager(CChunk* owner, CItemManager* itemManager) {
        if (manager) manager->Unregister(this);
        delete info;
        info = nullptr;
        manager = itemManager;
        if (!manager) return;
        info = new CItemManagementInfo;
        if (!info) {
            manager = nullptr;
            return;
        }
        info->SetOwner(owner);
        manager->Register(this, info);
    }
    void Touch() override {
        if (manager) manager->MakeResident(this, info, 0);
    }
    bool Read(CStream& stream, CChunk* chunk, bool swap) override {
        if (manager && manager->GetSourceStream() == &stream) manager->NoteSourcePosition(this, info);
        return Kind::Read(stream, chunk, swap);
    }
    bool Write(CStream& stream, bool swap) override {
        if (manager) manager->MakeResident(this, info, 0);
        return Kind::Write(stream, swap);
    }

    CItemManager* GetManager() const { return manager; }
    CItemManagementInfo* GetInfo() const { return info; }

protected:
    CItemManager* manager = nullptr;
    CItemManagementInfo* info = nullptr;
};

// Attaches a manager to a held chunk that can take one; a null manager detaches it.
void AttachManagerTo(CChunk* chunk, CItemManager* itemManager);

class CChunkItemWrapper : public CManagerClient<CL_ITEM_CHUNK> {
public:
    void SetManager(CChunk* owner, CItemManager* itemManager) override;
};

// A chunk member of a schema: only a nested chunk of class T is accepted, and the owning chunk's
// typed place follows the held chunk.
template <class T>
class CL_ITEM_CHUNK_WRAPPER : public CChunkItemWrapper {
public:
    explicit CL_ITEM_CHUNK_WRAPPER(T** typedPlace = nullptr) : place(typedPlace) {}
    void SetChunk(CChunk* nested) override {
        CChunkItemWrapper::SetChunk(nested);
        if (place) *place = dynamic_cast<T*>(nested);
    }
    void Reset(bool release) override {
        CChunkItemWrapper::Reset(release);
        if (place) *place = nullptr;
    }
    bool AcceptsChunk(const CChunk* nested) const override { return dynamic_cast<const T*>(nested) != nullptr; }
    T* GetTypedChunk() const { return dynamic_cast<T*>(chunk); }

private:
    T** place;
};

class CChunkArrayItemWrapper : public CManagerClient<CL_ITEM_CHUNK_ARRAY_VARIABLE> {
public:
    void SetManager(CChunk* owner, CItemManager* itemManager) override;
};

template <class T>
class CL_ITEM_CHUNK_ARRAY_VARIABLE_WRAPPER : public CChunkArrayItemWrapper {
public:
    bool AcceptsChunk(const CChunk* nested) const override { return dynamic_cast<const T*>(nested) != nullptr; }
    T* GetTypedChunk(std::int32_t index) const { return dynamic_cast<T*>(GetChunkAt(index)); }
};

template <class Kind>
class CAnyChunkItemWrapper : public CManagerClient<Kind> {
public:
    void SetManager(CChunk* owner, CItemManager* itemManager) override {
        CManagerClient<Kind>::SetManager(owner, itemManager);
        for (std::int32_t i = this->GetCount() - 1; i >= 0; --i) AttachManagerTo(this->GetChunkAt(i), itemManager);
    }
};

// Clear gives a fresh value of the recorded size: what the manager uses when a released member has
// nothing to be read from.
template <class T, class Kind>
class CGenericStringItemWrapper : public CManagerClient<Kind> {
public:
    void Clear() override { this->Resize(this->count); }
};

template <class T, class Kind>
class CArrayItemWrapper : public CManagerClient<Kind> {
public:
    void Clear() override { this->Resize(this->count); }
};

template <class T, class Kind>
class CGenericItemWrapper : public Kind {};

extern template class CManagerClient<CL_ITEM_CHUNK>;
extern template class CManagerClient<CL_ITEM_ANYCHUNK>;
extern template class CManagerClient<CL_ITEM_CHUNK_ARRAY_VARIABLE>;
extern template class CManagerClient<CL_ITEM_TEXT_VARIABLE>;
extern template class CManagerClient<CL_ITEM_U8_ARRAY_FIXED>;
extern template class CManagerClient<CL_ITEM_U8_ARRAY_VARIABLE>;
extern template class CManagerClient<CL_ITEM_S32_ARRAY_VARIABLE>;
extern template class CManagerClient<CL_ITEM_F32_ARRAY_VARIABLE>;

}  // namespace KWLibBin
