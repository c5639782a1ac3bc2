// The functions the event-system layer calls back: its memory goes to the library's allocators by
// memory type, its files open through the class library's file system (the event project held in
// memory is served from there, sample-bank files must be registered), and each cue's event reports
// what happens to it. They run on the sound thread and on the layer's own threads, at any time
// after the set-up; a thread of the layer's gets a temporary heap for the length of each call.
#pragma once

#include "ApplicationLibrary/Lyrandel_FMOD/Source/FMOD/LYFileObject.h"
#include "Platform/Fmod/FmodEvent.h"

class FileHandle;

namespace ZKLY {

class LYFmodSoundManager;

// An open file of the layer's: a class-library file and its stream, or the held project in memory
// (LYFileObject's memory, sized by the project).
struct LYFmodFileHandle : LYFileObject {
    FileHandle* file = nullptr;
};

class LYFmodCallback {
public:
    // The manager whose file lists, hook and loader flag the file callbacks consult; null while
    // there is none (a name is then opened only as the held project or with the layer's loader).
    static void SetManager(LYFmodSoundManager* manager);
    // An event project block the layer is about to read: opening its address serves it from
    // memory, bounded by its size. Held from before the layer's load until after it.
    static void HoldProject(const void* data, zk_uint32 size);
    static void DropProject(const void* data);

    // The memory callbacks. Small blocks carry a size prefix of their own in front of the block
    // FMOD sees, since the small-block pools free by size; a failed small reallocation keeps the
    // old block. An allocation that fails stops the program; a reallocation that fails answers null.
    static void* FmodAllocate(unsigned int size, unsigned int type, const char* sourceFile);
    static void* FmodReallocate(void* block, unsigned int size, unsigned int type, const char* sourceFile);
    static void FmodFree(void* block, unsigned int type, const char* sourceFile);

    // The file callbacks: 0, 23 when a file cannot be opened, 22 when a read or seek cannot be
    // served whole.
    static FMOD::FMOD_RESULT FmodFileOpen(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                          void** userData);
    static FMOD::FMOD_RESULT FmodFileClose(void* handle, void* userData);
    static FMOD::FMOD_RESULT FmodFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead,
                                          void* userData);
    static FMOD::FMOD_RESULT FmodFileSeek(void* handle, unsigned int position, void* userData);

    // The callback every cue installs on its event; userData is the cue.
    static FMOD::FMOD_RESULT FmodEventCallback(FMOD::Event* event, int type, void* param1, void* param2,
                                               void* userData);

    static constexpr unsigned int kAlignedTypes = 0x500000;
    static constexpr unsigned int kSampleTypes = 0xC;
    static constexpr unsigned int kStreamFileType = 0x1;
    static constexpr unsigned int kStreamDecodeType = 0x2;
    static constexpr unsigned int kPersistentType = 0x200000;
};

}  // namespace ZKLY
