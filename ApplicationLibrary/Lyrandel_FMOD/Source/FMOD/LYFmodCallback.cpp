/*
 * Serves the callbacks through which FMOD allocates memory, reads files and reports events. Each
 * allocation type is mapped to one of the library's allocators, and the same mapping is made again
 * to resize or free the block. A file handle reads either from a project held in memory,
 * recognised by its address, or from a file stream. The manager pointer and the held projects are
 * shared between threads under one mutex, the small-block pools under another. Most callbacks open
 * a ThreadScope first so that a foreign thread has a temporary heap.
 */
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCallback.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "ApplicationLibrary/Lyrandel_FMOD/Include/Lyrandel_FMOD/LYLibraryContext.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/ILYCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodCue.h"
#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFmodSoundManager.h"
#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKFastSmallObjectAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Kernel/ZKTemporaryHeap.h"
#include "ClassLibrary/Core/Kernel/ZKThread.h"
#include "ClassLibrary/Core/System/SettingsTable.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"

namespace ZKLY {

namespace LYFmodCallbackDetail {

// The address is the project's identity as well as its data. Nothing is copied, so the memory must
// stay valid while it is held or a handle still reads from it.
struct HeldProject {
    const void* data;
    zk_uint32 size;
};

// The first mutex guards manager and projects; the pools have their own, so an allocation does not
// wait for a project lookup.
struct Shared {
    std::mutex mutex;
    LYFmodSoundManager* manager = nullptr;
    std::vector<HeldProject> projects;
    // The small-block pools serve one thread at a time; the layer calls from several.
    std::mutex poolMutex;
};

Shared& State() {
    // Built on first use, which the language makes thread-safe, so the callbacks depend on no
    // static initialisation order.
    static Shared shared;
    return shared;
}

// The small blocks' own size prefix, kept 8 bytes so that the block FMOD sees stays 8-aligned.
constexpr zk_uint32 kPrefix = 8;
// Pool blocks must be freed with the alignment they were allocated with, so both sides use this
// constant.
constexpr zk_uint32 kSmallAlignment = 8;

// How a block is allocated, resized and freed. kNone means that no allocator serves the type.
enum class Kind { kNone, kSmall, kAligned, kPlain };

// Where a block comes from. kSmall uses pool and beneath, kAligned and kPlain use allocator, and
// kNone leaves all three null.
struct Choice {
    Kind kind = Kind::kNone;
    ZKKR::ZKAllocator* allocator = nullptr;
    LYSmallBlockPool* pool = nullptr;
    // The heap a small-block pool takes its chunks from, for the failure report.
    ZKKR::ZKAllocator* beneath = nullptr;
};

// A null pool gives kNone, so callers need test only the kind; Plain does the same for a null
// allocator.
Choice Small(LYSmallBlockPool* pool, ZKKR::ZKAllocator* beneath) {
    Choice choice;
    if (pool != nullptr) {
        choice.kind = Kind::kSmall;
        choice.pool = pool;
        choice.beneath = beneath;
    }
    return choice;
}

Choice Plain(ZKKR::ZKAllocator* allocator) {
    Choice choice;
    if (allocator != nullptr) {
        choice.kind = Kind::kPlain;
        choice.allocator = allocator;
    }
    return choice;
}

// Maps FMOD's memory type bits to an allocator. The tests run in order, so a type with both an
// aligned and a sample bit counts as aligned. Freeing and resizing repeat this choice from the
// type alone: the context's allocators must not change while blocks from them are alive, or a
// block would go back to the wrong one.
Choice Choose(unsigned int type) {
    LYLibraryContext& context = GetLibraryContext();
    const Choice fallback = Small(context.fmodSmallBlocks, context.allocators[kLYFmodHeap]);
    if ((type & LYFmodCallback::kAlignedTypes) != 0) {
        // There is no fallback here, as the small-block pool promises only 8-byte alignment.
        Choice choice;
        if (context.allocators[kLYAlignedAllocator] != nullptr) {
            choice.kind = Kind::kAligned;
            choice.allocator = context.allocators[kLYAlignedAllocator];
        }
        return choice;
    }
    if ((type & LYFmodCallback::kSampleTypes) != 0) return fallback;
    if ((type & LYFmodCallback::kStreamFileType) != 0) {
        return context.allocators[kLYStreamFileAllocator] != nullptr ? Plain(context.allocators[kLYStreamFileAllocator])
                                                                      : fallback;
    }
    if ((type & LYFmodCallback::kStreamDecodeType) != 0) {
        return context.allocators[kLYStreamDecodeAllocator] != nullptr
                   ? Plain(context.allocators[kLYStreamDecodeAllocator])
                   : fallback;
    }
    if ((type & LYFmodCallback::kPersistentType) != 0) {
        return context.persistentSmallBlocks != nullptr
                   ? Small(context.persistentSmallBlocks, context.allocators[kLYPersistentHeap])
                   : fallback;
    }
    if (type == 0) return fallback;
    // Type bits that match none of the tests get no allocator; only a type of exactly 0 uses the
    // fallback.
    return Choice();
}

// A thread of the layer's own has none of the class library's per-thread set-up: it gets a
// temporary heap of the configured size for the call, given back before the call returns. Only a
// heap the scope made is given back, and nothing else of the thread's: a scope inside another
// (a callback the layer makes while one runs), or one on a thread that merely was never marked
// (a test's main thread), must not free a heap whose blocks are still in use or the thread's
// other objects. What the thread keeps goes when it ends.
class ThreadScope {
public:
    ThreadScope()
        : owner(ZKKR::ZKThread::IsForeignThread() && ZKKR::ZKTemporaryHeapDetail::FindBlockInSlot() == nullptr) {
        if (!owner) return;
        ZKSY::SettingsTable* settings = GetLibraryContext().settings;
        // Without a settings table the size is the same 0x2000 (8192) that serves as the default
        // for a missing entry.
        const zk_int32 size = settings != nullptr ? settings->GetInt(u"FMODThreadTempHeapSize", 0x2000) : 0x2000;
        ZKKR::ZKThread::SetTemporaryHeapSize(size);
    }
    ~ThreadScope() {
        // Ownership was settled in the constructor and is not asked again, since the thread's slot
        // may have been filled in the meantime.
        if (!owner) return;
        ZKKR::ReleaseTemporaryHeap();
        ZKKR::ZKThread::SetTemporaryHeapSize(0);
    }
    // A copy would give the same heap back twice.
    ThreadScope(const ThreadScope&) = delete;
    ThreadScope& operator=(const ThreadScope&) = delete;

private:
    bool owner;
};

// Puts the requested size in front of the block, because the pool must be told it on freeing and
// FMOD does not pass it. A request for 100 bytes takes 108 from the pool, and the caller gets the
// address 8 bytes in.
void* SmallAllocate(LYSmallBlockPool* pool, unsigned int size) {
    void* raw = nullptr;
    {
        // Held for the pool call only; the prefix is written to a block no other thread knows yet.
        std::lock_guard<std::mutex> guard(State().poolMutex);
        raw = pool->Allocate(static_cast<zk_size_t>(size) + kPrefix, kSmallAlignment);
    }
    if (raw == nullptr) return nullptr;
    const zk_uint32 recorded = size;
    std::memcpy(raw, &recorded, sizeof(recorded));
    return static_cast<zk_uint8*>(raw) + kPrefix;
}

// Valid only for addresses SmallAllocate returned, as it reads the 8 bytes before the block.
zk_uint32 SmallSize(void* block) {
    zk_uint32 size = 0;
    std::memcpy(&size, static_cast<zk_uint8*>(block) - kPrefix, sizeof(size));
    return size;
}

void SmallFree(LYSmallBlockPool* pool, void* block) {
    void* raw = static_cast<zk_uint8*>(block) - kPrefix;
    // Read before the block is freed, as the prefix goes with it. The pool gets the size it
    // allocated: 100 recorded means 108 freed.
    const zk_uint32 size = SmallSize(block);
    std::lock_guard<std::mutex> guard(State().poolMutex);
    pool->Free(raw, static_cast<zk_size_t>(size) + kPrefix, kSmallAlignment);
}

[[noreturn]] void ReportExhausted(const Choice& choice, unsigned int type, unsigned int size, const char* sourceFile) {
    // A pool has no figures of its own here, so the heap beneath it is reported; without a heap
    // the figures are 0.
    ZKKR::ZKAllocator* heap = choice.kind == Kind::kSmall ? choice.beneath : choice.allocator;
    const int heapId = heap != nullptr ? heap->GetHeapId() : 0;
    const int freeSize = heap != nullptr ? static_cast<int>(heap->GetFreeSize()) : 0;
    const int maxFree = heap != nullptr ? static_cast<int>(heap->GetMaxFreeBlockSize()) : 0;
    // The text says that memory allocation inside an FMOD callback failed. The arguments follow
    // the order of the format, each cast to the int that %d expects.
    ZKKR::Panic("Source/FMOD/LYFmodCallback", 916,
                "FMODのCallback内でメモリ確保に失敗しました。type:%d  HeapId: %d allocSize: %d  FreeSize: %d    "
                "MaxFree: %d fmodsourcefile: %s",
                static_cast<int>(type), heapId, static_cast<int>(size), freeSize, maxFree,
                sourceFile != nullptr ? sourceFile : "");
}

// The registration rule of a sample-bank name when the library loads its own files.
bool Registered(LYFmodSoundManager* manager, const char* name) {
    // Only the part after the last separator is looked up: "snd/hit.fsb" asks for "hit.fsb". With
    // both separators both tails must be registered: "a/b\c.fsb" asks for "c.fsb" and for
    // "b\c.fsb".
    const char* backslash = std::strrchr(name, '\\');
    const char* slash = std::strrchr(name, '/');
    if (backslash != nullptr) {
        if (!manager->HasSoundFile(backslash + 1)) return false;
        return slash == nullptr || manager->HasSoundFile(slash + 1);
    }
    if (slash != nullptr) return manager->HasSoundFile(slash + 1);
    return manager->HasSoundFile(name);
}

// The held project at the address, if any.
bool FindHeld(const void* data, zk_uint32* size) {
    Shared& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    for (const HeldProject& held : state.projects) {
        // The pointer is compared, not read, so an ordinary path can be passed as well.
        if (held.data == data) {
            *size = held.size;
            return true;
        }
    }
    return false;
}

// The lock ends before the caller uses the pointer. The manager's methods thus run without it and
// may call back into this code, where taking the mutex a second time would deadlock.
LYFmodSoundManager* Manager() {
    Shared& state = State();
    std::lock_guard<std::mutex> guard(state.mutex);
    return state.manager;
}

// Undoes a placement new into heap memory. The owning heap is found from the address, so the
// caller need not know it, and is looked up before the destructor runs. Null is accepted, which
// lets the failure paths call this for objects never made.
template <class T>
void Discard(T* object) {
    if (object == nullptr) return;
    ZKKR::ZKAllocator* heap = ZKKR::GetAllocatorOf(object);
    object->~T();
    if (heap != nullptr) heap->Free(object);
}

ZKKR::ZKAllocator* FmodHeap() {
    ZKKR::ZKAllocator* heap = GetLibraryContext().allocators[kLYFmodHeap];
    // Used for the file objects; Discard finds the owner by address, so either heap works.
    return heap != nullptr ? heap : ZKKR::GetDefaultHeap();
}

}  // namespace LYFmodCallbackDetail

// Null is allowed: files then open without the hook and registration test, and are not listed as
// open.
void LYFmodCallback::SetManager(LYFmodSoundManager* manager) {
    LYFmodCallbackDetail::Shared& state = LYFmodCallbackDetail::State();
    std::lock_guard<std::mutex> guard(state.mutex);
    state.manager = manager;
}

void LYFmodCallback::HoldProject(const void* data, zk_uint32 size) {
    LYFmodCallbackDetail::Shared& state = LYFmodCallbackDetail::State();
    std::lock_guard<std::mutex> guard(state.mutex);
    // Holding an address twice makes two entries, and the first one's size is what a lookup finds.
    state.projects.push_back(LYFmodCallbackDetail::HeldProject{data, size});
}

void LYFmodCallback::DropProject(const void* data) {
    LYFmodCallbackDetail::Shared& state = LYFmodCallbackDetail::State();
    std::lock_guard<std::mutex> guard(state.mutex);
    for (auto it = state.projects.begin(); it != state.projects.end(); ++it) {
        if (it->data == data) {
            // One entry goes per call, so a project held twice must be dropped twice. Erasing
            // invalidates the iterator, hence the return at once.
            state.projects.erase(it);
            return;
        }
    }
}

void* LYFmodCallback::FmodAllocate(unsigned int size, unsigned int type, const char* sourceFile) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    const Choice choice = Choose(type);
    void* block = nullptr;
    switch (choice.kind) {
        // A type without an allocator gets null quietly; only a chosen allocator that runs out is
        // reported below, and that report does not return.
        case Kind::kNone: return nullptr;
        case Kind::kSmall: block = SmallAllocate(choice.pool, size); break;
        case Kind::kAligned: block = choice.allocator->AllocateAligned(size, 2048); break;
        case Kind::kPlain: block = choice.allocator->Allocate(size); break;
    }
    if (block == nullptr) ReportExhausted(choice, type, size, sourceFile);
    return block;
}

// Unlike FmodAllocate, this reports no exhaustion: null goes back to the caller. The type must be
// the one the block was allocated with, since it alone selects the allocator.
void* LYFmodCallback::FmodReallocate(void* block, unsigned int size, unsigned int type, const char* /*sourceFile*/) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    const Choice choice = Choose(type);
    switch (choice.kind) {
        case Kind::kNone: return nullptr;
        case Kind::kSmall: {
            // The pool has no resize, so a new block is made, filled and swapped for the old one.
            // A null block makes this a plain allocation.
            void* fresh = SmallAllocate(choice.pool, size);
            // The caller keeps its old block when there is no new one.
            if (fresh == nullptr) return nullptr;
            if (block != nullptr) {
                const zk_uint32 old = SmallSize(block);
                // The smaller size is copied: 100 bytes resized to 40 copy 40, and resized to 300
                // copy 100, leaving the rest unset.
                std::memcpy(fresh, block, old < size ? old : size);
                SmallFree(choice.pool, block);
            }
            return fresh;
        }
        // The alignment repeats the one FmodAllocate used, so a moved block keeps it.
        case Kind::kAligned: return choice.allocator->ReallocateAligned(block, size, 2048);
        case Kind::kPlain: return choice.allocator->Reallocate(block, size);
    }
    return nullptr;
}

void LYFmodCallback::FmodFree(void* block, unsigned int type, const char* /*sourceFile*/) {
    using namespace LYFmodCallbackDetail;
    const Choice choice = Choose(type);
    // No block was ever handed out for such a type, so there is nothing to give back.
    if (choice.kind == Kind::kNone) return;
    ThreadScope scope;
    if (block == nullptr) return;
    if (choice.kind == Kind::kSmall) {
        SmallFree(choice.pool, block);
    } else {
        choice.allocator->Free(block);
    }
}

// Tries the held projects first, then the file system. The name may be the address of project
// data, so it must not be treated as a string until FindHeld has said no. Every failure is
// answered as file not found, and the handle is written only on success.
FMOD::FMOD_RESULT LYFmodCallback::FmodFileOpen(const char* name, int /*unicode*/, unsigned int* fileSize, void** handle,
                                               void** /*userData*/) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    if (name == nullptr || handle == nullptr) return FMOD::kResultFileNotFound;
    LYFmodSoundManager* manager = Manager();
    ZKKR::ZKAllocator* heap = FmodHeap();
    zk_uint32 size = 0;
    if (FindHeld(name, &size)) {
        // The project held in memory, handed over by its address; its size bounds every read and
        // the test of its first bytes too: the block is data, not a terminated name.
        constexpr zk_uint32 kTagBytes = 5;
        // The size is tested first so that the comparison stays inside the project. Five bytes are
        // compared: the four letters and the zero after them.
        if (size < kTagBytes || std::memcmp(name, "FEV1", kTagBytes) != 0) return FMOD::kResultFileNotFound;
        void* place = heap->Allocate(sizeof(LYFmodFileHandle));
        if (place == nullptr) return FMOD::kResultFileNotFound;
        LYFmodFileHandle* made = new (place) LYFmodFileHandle();
        made->memory = reinterpret_cast<const zk_uint8*>(name);
        made->memorySize = size;
        if (manager != nullptr) manager->AddOpenFile(made);
        *handle = made;
        return FMOD::kResultOk;
    }
    // "FEV1" at an address that is not a held project has no size to bound it.
    if (std::strcmp(name, "FEV1") == 0) return FMOD::kResultFileNotFound;
    ZKTX::ZKWString wide;
    // Each byte becomes one wide character. The step through unsigned char keeps bytes from 0x80
    // up from being sign-extended where char is signed.
    for (const char* c = name; *c != 0; ++c) wide.push_back(static_cast<zk_wchar>(static_cast<unsigned char>(*c)));
    if (manager != nullptr) {
        const bool hooked = manager->InvokeFileOpenHook(name, wide.c_str());
        // A hook that took the file bypasses the registration test, which otherwise applies only
        // while the manager uses its own loader.
        if (!hooked && manager->UsesOwnLoader() && !Registered(manager, name)) return FMOD::kResultFileNotFound;
    }
    void* filePlace = heap->Allocate(sizeof(FileHandle));
    if (filePlace == nullptr) return FMOD::kResultFileNotFound;
    FileHandle* file = new (filePlace) FileHandle(wide.c_str(), GetLibraryAllocator());
    if (!file->IsOpen()) {
        // The object was constructed even though the open failed, so it needs its destructor as
        // well as its memory freed.
        Discard(file);
        return FMOD::kResultFileNotFound;
    }
    // Memory for the handle is taken before the stream is built, so once the stream is open no
    // later allocation can fail and leave it to be undone.
    void* handlePlace = heap->Allocate(sizeof(LYFmodFileHandle));
    void* streamPlace = handlePlace != nullptr ? heap->Allocate(sizeof(ZKIO::ZKFileInputStream)) : nullptr;
    ZKIO::ZKFileInputStream* stream =
        streamPlace != nullptr ? new (streamPlace) ZKIO::ZKFileInputStream(file, false) : nullptr;
    if (stream == nullptr || !stream->IsOpen()) {
        Discard(stream);
        // No handle has been constructed in this memory yet, so it is freed directly. The stream
        // goes before the file it was built on.
        if (handlePlace != nullptr) heap->Free(handlePlace);
        Discard(file);
        return FMOD::kResultFileNotFound;
    }
    LYFmodFileHandle* made = new (handlePlace) LYFmodFileHandle();
    made->file = file;
    made->stream = stream;
    if (manager != nullptr) manager->AddOpenFile(made);
    if (fileSize != nullptr) *fileSize = static_cast<unsigned int>(file->GetSize());
    *handle = made;
    return FMOD::kResultOk;
}

// Closes in the reverse order of opening: the stream first, then the file beneath it. Closing a
// null handle succeeds.
FMOD::FMOD_RESULT LYFmodCallback::FmodFileClose(void* handle, void* /*userData*/) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    LYFmodFileHandle* file = static_cast<LYFmodFileHandle*>(handle);
    if (file == nullptr) return FMOD::kResultOk;
    // A memory handle owns nothing but itself; the project's bytes belong to whoever held it.
    if (file->memory == nullptr) {
        if (file->stream != nullptr) file->stream->Close();
        Discard(file->stream);
        if (file->file != nullptr) file->file->Close();
        Discard(file->file);
    }
    LYFmodSoundManager* manager = Manager();
    // Taken off the manager's list before it is destroyed, so the list does not keep a dangling
    // pointer.
    if (manager != nullptr) manager->RemoveOpenFile(file);
    Discard(file);
    return FMOD::kResultOk;
}

FMOD::FMOD_RESULT LYFmodCallback::FmodFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                               void* /*userData*/) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    LYFmodFileHandle* file = static_cast<LYFmodFileHandle*>(handle);
    // A null buffer is accepted only when nothing is to be read.
    if (file == nullptr || (buffer == nullptr && size != 0)) return FMOD::kResultEndOfFile;
    if (file->memory != nullptr) {
        // Bounded by the project: a read past its end gives what is there and reports the end.
        const zk_uint32 available = file->cursor < file->memorySize ? file->memorySize - file->cursor : 0;
        // With 120 bytes, the cursor at 50 and 100 asked for, 70 are copied, the cursor moves to
        // 120 and the end is reported.
        const zk_uint32 count = size < available ? size : available;
        // Skipped for an empty read, where the buffer may be null, which memcpy does not allow.
        if (count != 0) std::memcpy(buffer, file->memory + file->cursor, count);
        file->cursor += count;
        if (bytesRead != nullptr) *bytesRead = count;
        return count == size ? FMOD::kResultOk : FMOD::kResultEndOfFile;
    }
    if (file->stream == nullptr) return FMOD::kResultEndOfFile;
    zk_uint32 total = 0;
    // The stream may give less than asked, so reading goes on until the request is filled: 1000
    // bytes may come as 600 and then 400. A result below 1 ends it.
    while (total < size) {
        const zk_int32 got = file->stream->Read(static_cast<zk_uint8*>(buffer) + total, size - total);
        if (got < 1) return FMOD::kResultEndOfFile;
        total += static_cast<zk_uint32>(got);
    }
    if (bytesRead != nullptr) *bytesRead = size;
    return FMOD::kResultOk;
}

FMOD::FMOD_RESULT LYFmodCallback::FmodFileSeek(void* handle, unsigned int position, void* /*userData*/) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    LYFmodFileHandle* file = static_cast<LYFmodFileHandle*>(handle);
    if (file == nullptr) return FMOD::kResultEndOfFile;
    if (file->memory != nullptr) {
        // Reads clamp to the project, so a cursor past its end only reads nothing.
        file->cursor = position;
        return FMOD::kResultOk;
    }
    if (file->stream == nullptr || !file->stream->Seek(position, 0)) return FMOD::kResultEndOfFile;
    return FMOD::kResultOk;
}

FMOD::FMOD_RESULT LYFmodCallback::FmodEventCallback(FMOD::Event*, int type, void* param1, void* param2,
                                                    void* userData) {
    using namespace LYFmodCallbackDetail;
    ThreadScope scope;
    LYFmodCueBase* cue = static_cast<LYFmodCueBase*>(userData);
    // Without a cue there is nothing to mark finished. Recasting the type sends the call to the
    // sound-create case, which answers event failed for a null cue, and so the finished case can
    // use cue unchecked.
    if (type == FMOD::kEventCallbackFinished && cue == nullptr) type = FMOD::kEventCallbackSoundCreate;
    switch (type) {
        case FMOD::kEventCallbackSyncPoint:
            if (cue != nullptr) cue->CallSyncPoint(static_cast<zk_uint32>(reinterpret_cast<std::uintptr_t>(param1)));
            return FMOD::kResultOk;
        case FMOD::kEventCallbackFinished: {
            // A virtual cue that was not stopped goes on: its event comes back when it is audible.
            const zk_uint32 state = cue->GetState();
            // A cue that is not virtual is marked finished, and so is a virtual one that was
            // stopped; virtual and not stopped is the one case left running.
            if ((state & kLYCueVirtual) == 0 || (state & kLYCueStopped) != 0) cue->MarkFinished();
            return FMOD::kResultOk;
        }
        case FMOD::kEventCallbackSoundCreate: {
            if (cue == nullptr || param2 == nullptr) return FMOD::kResultEventFailed;
            FMOD::Sound** out = static_cast<FMOD::Sound**>(param2);
            *out = nullptr;
            // The output was cleared first, so a cue that writes no sound is seen as a failure and
            // not as whatever the caller had there.
            cue->GetProgrammerSound(out);
            return *out != nullptr ? FMOD::kResultOk : FMOD::kResultEventFailed;
        }
        case FMOD::kEventCallbackStarted:
            if (cue == nullptr) return FMOD::kResultEventFailed;
            cue->MarkEventStarted();
            return FMOD::kResultOk;
        default: return FMOD::kResultOk;
    }
}

}  // namespace ZKLY
