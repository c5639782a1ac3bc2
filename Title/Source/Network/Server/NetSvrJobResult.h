// The result word of every online job: cancelled bit 0, code bits 1-8 (0 success, 255 no result
// yet), subcode bits 9-16, detail bits 17-24. Bits 25-31 are never written by the setters, so
// whatever a word held there travels with it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

struct NetSvrJobResult {
    zk_uint32 word = 0;

    static constexpr zk_uint32 kCancelledMask = 0x1;
    static constexpr zk_uint32 kCodeShift = 1;
    static constexpr zk_uint32 kSubcodeShift = 9;
    static constexpr zk_uint32 kDetailShift = 17;
    static constexpr zk_uint32 kFieldMask = 0x01FFFFFF;

    static constexpr NetSvrJobResult Make(zk_uint32 cancelled, zk_uint32 code, zk_uint32 subcode, zk_uint32 detail) {
        return NetSvrJobResult{(cancelled & 1) | ((code & 0xFF) << kCodeShift) | ((subcode & 0xFF) << kSubcodeShift) |
                               ((detail & 0xFF) << kDetailShift)};
    }
    static constexpr NetSvrJobResult Success() { return NetSvrJobResult{0}; }
    static constexpr NetSvrJobResult Failure() { return Make(0, 1, 1, 0); }
    static constexpr NetSvrJobResult Cancelled() { return Make(1, 1, 1, 0); }
    static constexpr NetSvrJobResult None() { return Make(0, 255, 2, 0); }
    static constexpr NetSvrJobResult Pending() { return Make(0, 254, 2, 0); }
    static constexpr NetSvrJobResult FailureWithDetail(zk_uint32 detail) { return Make(0, 1, 1, detail); }
    static constexpr NetSvrJobResult StartError(zk_int32 error) { return Make(0, zk_uint32(error), 1, 0); }

    constexpr bool IsCancelled() const { return (word & kCancelledMask) != 0; }
    constexpr zk_uint32 GetCode() const { return (word >> kCodeShift) & 0xFF; }
    constexpr zk_uint32 GetSubcode() const { return (word >> kSubcodeShift) & 0xFF; }
    constexpr zk_uint32 GetDetail() const { return (word >> kDetailShift) & 0xFF; }
    constexpr bool IsSuccess() const { return GetCode() == 0; }
    constexpr bool IsCode3() const { return GetCode() == 3; }
    constexpr bool IsCode7() const { return GetCode() == 7; }
    constexpr bool HasDetail() const { return GetDetail() != 0; }
    constexpr bool HasResult() const { return GetCode() != 255; }

    // Writes the four fields and keeps bits 25-31 of this word.
    void Assign(NetSvrJobResult fields) { word = (word & ~kFieldMask) | (fields.word & kFieldMask); }
    void SetCancelled(bool on) { word = on ? (word | kCancelledMask) : (word & ~kCancelledMask); }

    constexpr bool operator==(const NetSvrJobResult& other) const { return word == other.word; }
};
