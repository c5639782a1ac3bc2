// Start-up registration of the effect file's record classes.
#pragma once

namespace FFX {

// Names every record class of an effect file in start-up order (the effect record, the
// definition set, the state map, the parameter list, the state, the parameter record, the
// transition, the action, the six primitive value records, the two expression holders and the
// expression node classes),
// each serialisable one with its no-argument constructor and both "_Serialize" methods, and the
// debugging manager with its base. Runs once.
void RegisterEffectSerializerModule();

}  // namespace FFX
