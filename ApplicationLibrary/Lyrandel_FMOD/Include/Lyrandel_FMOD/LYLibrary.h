// The sound library's lifecycle: the one sound manager, its start from the settings file and its
// end, which also gives back the small-block pools the game handed over.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKIO {
class ZKInputStream;
}
namespace ZKKR {
class ZKAllocator;
}

namespace ZKLY {

class LYFmodSoundManager;

// Creates the manager on first use from the library allocator; null when it cannot be had.
LYFmodSoundManager* GetLibrarySoundManager();
// Hands the event project block to the manager (creating it); null without a manager.
LYFmodSoundManager* SetEventFileData(void* data, zk_uint32 size);
// Loads the settings, reads the event project file, starts the sound thread and posts the RPC,
// mixer and multichannel data. False when the settings or the project cannot be read, or the
// set-up failed.
bool Initialize(ZKIO::ZKInputStream* settingsStream);
// Stops a running manager and destroys the manager (once, also one that never ran), gives back
// the two small-block pools (once each, also when both words hold one pool), clears every
// allocator word and empties the settings.
void Finalize();
// Reads a whole file into a block of the allocator (the library allocator when null). False, with
// nothing held, when the file cannot be opened, is empty or cannot be read whole.
bool LoadWholeFile(const zk_wchar* path, ZKKR::ZKAllocator* allocator, void** block, zk_uint32* size);
bool LoadWholeFile(const char* path, ZKKR::ZKAllocator* allocator, void** block, zk_uint32* size);

}  // namespace ZKLY
