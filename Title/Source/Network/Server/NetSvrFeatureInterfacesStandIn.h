// Stand-in for: online services — the feature interfaces: the break-in and visitor interfaces, which the client interface creates, initialises and destroys but which build no requests yet
// Each keeps its allocator and the place that holds the client, and remembers whether it was
// initialised, so the client interface's set-up and take-down can be followed. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Network/Server/NetSvrFeatureInterfaceBase.h"

namespace ZKKR {
class ZKAllocator;
}
namespace Marn2ClientLib {
class Marn2Client;
}

class NetSvrBreakInInterface : public NetSvrFeatureInterfaceBase {
public:
    using NetSvrFeatureInterfaceBase::NetSvrFeatureInterfaceBase;
};

class NetSvrVisitorInterface : public NetSvrFeatureInterfaceBase {
public:
    using NetSvrFeatureInterfaceBase::NetSvrFeatureInterfaceBase;
};
