// The class library's asynchronous file loading service: free operations on one process-wide
// ZKResourceManagerImpl, made by the first Initialize and destroyed by a successful Finalize.
//
// Operations marked guarded panic "ZKResourceManagerが未初期化です" before Initialize succeeded.
// Clients create load-event queues here and post their requests into them (ZKResourceLoadEvent-
// Queue.h); the application calls only Initialize, Finalize, CreateFileLoadEventQueue,
// SetLoaderThreadPriority and SetEncryptedBinderUtility.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

class FileHandle;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKFileOperator;
class ZKEncryptedBinderLightUtilityInterface;
}  // namespace ZKIO

namespace ZKRS {

class ZKResourceFileLoadEventQueue;
class ZKResourceStreamLoadEventQueue;
class ZKInterpreterFactory;
class ZKResourceInterpreter;

namespace ZKResourceManager {

// Callback of PostCacheLoaderCommand, called on the HDD loader's thread once the command applies.
typedef void (*CacheLoaderCallback)(zk_int32 cacheTag, bool blocked, void* argument);

// allocator: where the private heaps' blocks come from, and the heap used where none is built.
// generalHeapSize, requestHeapSize: 0 builds no private heap. slotCount 0 means 1024. The task
// counts are the capacities of every file and stream queue (0 makes creating such a queue fail).
// A second call while initialised answers true and changes nothing.
bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 generalHeapSize, zk_uint32 requestHeapSize,
                zk_uint32 slotCount, zk_uint32 fileTaskCount, zk_uint32 streamTaskCount);
// True when never initialised; false (still initialised) when the transfer task manager refuses
// to stop.
bool Finalize();
bool IsInitialized();

void Suspend();  // guarded
void Resume();   // guarded
bool IsBusy();
bool IsFileLoadBusy();
bool IsStreamLoadBusy();

// Null when the task count of the kind is 0 or the queue cannot be set up. Guarded.
ZKResourceFileLoadEventQueue* CreateFileLoadEventQueue();
ZKResourceStreamLoadEventQueue* CreateStreamLoadEventQueue();
// Destroys a queue made by the two above and frees it to its heap.
void DestroyLoadEventQueue(ZKResourceFileLoadEventQueue* queue);
void DestroyLoadEventQueue(ZKResourceStreamLoadEventQueue* queue);

void SetLoaderThreadPriority(zk_int32 priority, zk_uint32 idleSleepMicroseconds);  // guarded
ZKKR::ZKAllocator* GetAllocator();
// Free size of the general allocator; 0 before initialisation.
zk_uint32 GetFreeSize();
// Slots times the size of one resource info.
zk_uint32 GetResourceInfoPoolSize();
void SetTransferManagerStrings(const ZKTX::ZKWString& first, const ZKTX::ZKWString& second, zk_uint32 value);
// Ignored before initialisation.
void GetCacheFileName(const zk_wchar* path, bool patch, ZKTX::ZKWString& name);
void PostCacheLoaderCommand(void* cacheTag, bool blocked, CacheLoaderCallback callback, void* argument);
// From now on new tasks terminate at once and the loaders stop reading; the throttle and pause
// calls are ignored.
void RequestTermination();
void SetLoaderThrottle(bool enable, zk_uint32 sleepMicroseconds);
void PauseLoaders(bool pause);
void SetEncryptedBinderUtility(ZKIO::ZKEncryptedBinderLightUtilityInterface* utility);
ZKIO::ZKEncryptedBinderLightUtilityInterface* GetEncryptedBinderUtility();

// Appends; false when the list cannot grow.
bool RegisterInterpreterFactory(ZKInterpreterFactory* factory);
bool UnregisterInterpreterFactory(ZKInterpreterFactory* factory);  // guarded
// The first interpreter a factory makes for the flags byte, asking in list order. Guarded.
ZKResourceInterpreter* FindInterpreter(zk_uint8 flags);

// The disk cache device's operator for the path; null without a manager or a disk cache.
ZKIO::ZKFileOperator* CreateCacheFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text, FileHandle* owner,
                                              ZKKR::ZKAllocator* allocator);

}  // namespace ZKResourceManager
}  // namespace ZKRS
