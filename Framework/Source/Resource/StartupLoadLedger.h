// The load ledger of the application's own reads: the files the start-up reads whole, outside
// any resource manager (the key configuration table, the font and simple shaders, the model and
// filter shader binders, the filter textures). It counts them as a resource manager's ledger
// counts its loads, keeps the path of each failure and writes one line for it ("<path> failed to
// load: <cause>"), so that a missing or damaged start-up input is named like any other failed
// load and the run report can add these reads to the game's.
//
// Contract: main thread only; process-wide, from the first read to the process's end (tests
// reset it). Each read costs what LoadFileToMemory costs.
#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class Memory;

namespace StartupLoadLedger {

// Most failed paths kept; the count goes on.
constexpr zk_size_t kMaxFailedPaths = 256;

// LoadFileToMemory through the file loading service, noted: a read that fails (or brings no
// data) is a failed load with the read's own cause ("open failed" for a missing file).
bool LoadFile(Memory& memory, const zk_wchar* path);
// A read the caller made itself, noted: loaded, or failed with the cause (a constant text).
void NoteLoaded(const zk_wchar* path);
void NoteFailed(const zk_wchar* path, const char* cause);

zk_uint32 GetRequestedCount();
zk_uint32 GetLoadedCount();
zk_uint32 GetFailedCount();
const std::vector<std::string>& GetFailedPaths();

// Where each failure's line goes; null, the default: nowhere.
typedef void (*LineWriter)(const char* line);
void SetLineWriter(LineWriter writer);
// Forgets every count and path (the writer stays).
void Reset();

}  // namespace StartupLoadLedger
