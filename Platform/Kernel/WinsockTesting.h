// Test control of the Winsock layer: a host table in place of the resolver, failures forced on
// socket options, and counts of what the layer was asked. Game code never includes this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Kernel/Winsock.h"

namespace plat::winsock::testing {

// Forgets the host table, the forced failures, the option log and the counters. The start-up
// count is left alone.
void Reset();

// From now on getaddrinfo answers names from this table alone: a name gives its addresses
// (host order, in that order); any other name fails with WSAHOST_NOT_FOUND.
void InstallHostTable();
void AddHost(const std::string& name, uint32_t address);
void RemoveHostTable();

// The next setsockopt (or getsockopt) of that level and option fails with the error.
void FailSetOption(int32_t level, int32_t option, int32_t error);
void FailGetOption(int32_t level, int32_t option, int32_t error);
// The next calls of that kind fail with the error, count times.
enum class Call { Socket, Connect, Send, Recv, Shutdown, Close, Listen, Accept, GetSockName, SendTo, RecvFrom, Wait };
void FailCall(Call call, int32_t error, int32_t count = 1);

struct OptionSet {
    SOCKET socket;
    int32_t level;
    int32_t option;
    int32_t value;
};
// Every setsockopt that reached the system (or failed by FailSetOption), in order, and every
// FIONBIO ioctlsocket (level 0, option WS_FIONBIO).
std::vector<OptionSet> TakeOptionLog();

struct Counters {
    int32_t selectCalls = 0;
    int32_t resolverLookups = 0;  // names that reached the system resolver
    int32_t callsOf[12] = {};      // by Call, forced failures included
};
Counters GetCounters();
int32_t GetStartupCount();

}  // namespace plat::winsock::testing
