/*
 * Turns a Winsock error number into its constant's name by scanning a fixed table and falling back
 * to a placeholder text.
 */
#include "Belko/common/src/Communication/CSNW/WinsockErrorName.h"

namespace CSNWD {

namespace WinsockErrorNameDetail {

struct Entry {
    zk_int32 code;
    // Points at a string literal, so the pointer handed to callers stays valid for the whole
    // process and must not be freed.
    const zk_wchar* name;
};

// The codes the client's logs name; others (WSAEINTR among them) are unknown to it.
constexpr Entry kNames[] = {
    {996, u"WSA_IO_INCOMPLETE"},      {997, u"WSA_IO_PENDING"},      {10013, u"WSAEACCES"},
    {10014, u"WSAEFAULT"},            {10022, u"WSAEINVAL"},         {10035, u"WSAEWOULDBLOCK"},
    {10036, u"WSAEINPROGRESS"},       {10037, u"WSAEALREADY"},       {10038, u"WSAENOTSOCK"},
    {10040, u"WSAEMSGSIZE"},          {10042, u"WSAENOPROTOOPT"},    {10043, u"WSAEPROTONOSUPPORT"},
    {10044, u"WSAESOCKTNOSUPPORT"},   {10047, u"WSAEAFNOSUPPORT"},   {10048, u"WSAEADDRINUSE"},
    {10049, u"WSAEADDRNOTAVAIL"},     {10050, u"WSAENETDOWN"},       {10054, u"WSAECONNRESET"},
    {10055, u"WSAENOBUFS"},           {10056, u"WSAEISCONN"},        {10057, u"WSAENOTCONN"},
    {10058, u"WSAESHUTDOWN"},         {10060, u"WSAETIMEDOUT"},      {10061, u"WSAECONNREFUSED"},
    {10065, u"WSAEHOSTUNREACH"},      {10091, u"WSASYSNOTREADY"},    {10092, u"WSAVERNOTSUPPORTED"},
    {10093, u"WSANOTINITIALISED"},    {10103, u"WSAECANCELLED"},     {10107, u"WSASYSCALLFAILURE"},
    {11001, u"WSAHOST_NOT_FOUND"},    {11002, u"WSATRY_AGAIN"},      {11004, u"WSANO_DATA"},
};

}  // namespace WinsockErrorNameDetail

const zk_wchar* GetWinsockErrorName(zk_int32 code) {
    // Codes are unique in the table, so entry order does not change the result: 10054 passes
    // seventeen entries, then returns WSAECONNRESET.
    for (const WinsockErrorNameDetail::Entry& entry : WinsockErrorNameDetail::kNames)
        if (entry.code == code) return entry.name;
    // The result is never null; 0 and 10004 (WSAEINTR), for example, both end here.
    return u"<unknown>";
}

}  // namespace CSNWD
