// The animation module's TimeAct data behind the resource system's TimeAct resources: once
// installed, a TimeAct file resource keeps a TimeActData, so a file it accepts has passed every
// record check and its lookups are ready.
#pragma once

class TimeActData;
struct TimeActDataOps;

namespace TimeActResourceData {
// The operations over TimeActData (create on an allocator, Load, Unload, GetSize, destroy).
const TimeActDataOps& GetOps();
// Installs them as the TimeAct resources' data; done by the module's start-up registration.
void Install();
// The TimeActData of a TimeAct resource's data pointer while these operations are installed (the
// data was made by them), else null; null for null.
TimeActData* GetData(void* held);
}  // namespace TimeActResourceData
