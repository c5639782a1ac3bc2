// The save-load library: every save and load of the game runs as a session on the library's own
// thread, so the main thread never waits for the disk. The game starts sessions, polls their
// handles once a frame and answers their questions.
#pragma once

#include "ApplicationLibrary/SaveLoad2/Source/SLSessionHandle.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/System/ZKUserPreferenceNotify.h"

namespace ZKKR {
class ZKAllocator;
}

namespace SaveLoad2 {

class SLLoadContent;
class SLSaveContent;

// Stores the allocator, reads the title strings and the save-data key from the system properties,
// starts the session thread, sets the cipher up and listens to the user-preference service. True
// when already initialised; false when a step fails (what was made is undone). Main thread.
bool Initialize(ZKKR::ZKAllocator* allocator);
// Stops listening, cancels the running session and stops the thread, destroys every session and
// the storage records, and forgets the settings. Handles of finished sessions keep their results.
void Finalize();
// Under the manager's lock: cancels the running session when asked (and not cancelled yet) and
// destroys every session queued behind it. True when no session is left.
bool CancelAndPoll(bool cancelRunning);
// A save (or load) of container number saveNumber for a signed-in user, in mode 0, 1 or 2 (see
// SLSessionMode). The empty handle (kind 12) when the library refuses new sessions, is not
// initialised, or the user is not signed in; nothing is started then.
SLSessionHandle StartSave(ZKUP::UserHandle user, zk_int32 saveNumber, SLSaveContent& content, zk_int32 mode);
SLSessionHandle StartLoad(ZKUP::UserHandle user, zk_int32 saveNumber, SLLoadContent& content, zk_int32 mode);
// Accepts new sessions again after a sign-in status change; with clearStorage also forgets every
// user's storage folders.
void Resume(bool clearStorage);
// Changes each time storage folders are forgotten (Resume with clearStorage, a user's sign-out,
// Finalize), so a caller that gave a folder knows when the library no longer holds it.
zk_uint32 GetStorageGeneration();
// True while initialised for a title that enciphers its saves ("SaveLoad2.Title.EncryptionRequired")
// without a valid save-data key: every session then fails without reading or writing an entry.
bool IsKeyMissing();
// Keeps the file at the path (one the library's disk device serves) aside: renamed to the first
// free "<path>.unreadable-N", N from 1, whose path goes to kept. False (kept empty) when the path
// is no disk path, no such name is free or the rename fails. Any thread.
bool KeepFileAside(const zk_wchar* path, ZKTX::ZKWString& kept);

}  // namespace SaveLoad2
