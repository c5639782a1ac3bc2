/*
 * Connects numeric ids in prefab data to plain functions. Templates fix a byte offset or an
 * operation number at compile time, so the tables can hold bare function pointers without extra
 * state. The two register functions walk the tables and hand each pair to the registry, which
 * evaluation can then use to read event fields or reach the context's handler.
 */
#include "Title/Source/Game/World/Entity/PrefabEventAccessors.h"

#include "ClassLibrary/Core/Util/ZKSpanReader.h"
#include "Title/Source/Game/Prefab/PfEvaluationRegistry.h"
#include "Title/Source/Game/Prefab/PrefabActionHandler.h"

namespace PrefabEventAccessors {

// A field outside the record (a program may name an accessor of another event's record) reads 0.
template <zk_uint32 Offset>
zk_uint32 ReadByte(const void* record, zk_uint32 size) {
    // The reader gets the record's actual size, which is what bounds the read. The byte is widened
    // unsigned: 0xFF answers 255.
    ZKUT::ZKSpanReader reader(record, size);
    reader.Seek(Offset);
    return reader.ReadU8();
}

// A float field answered as its 32-bit pattern.
template <zk_uint32 Offset>
zk_uint32 ReadFloat(const void* record, zk_uint32 size) {
    // No numeric conversion takes place: a stored 1.0f answers 0x3F800000, so the consumer must
    // reinterpret the bits.
    ZKUT::ZKSpanReader reader(record, size);
    reader.Seek(Offset);
    return reader.ReadU32LE();
}

template <zk_int32 Operation>
zk_int32 Forward(const PrefabEvaluationContext& context, const PrefabLib::PfPrefabAttribute& item, zk_uint32 eventId,
                 const void* arguments) {
    // Without a handler the action is dropped and answers 0. The item travels as an untyped
    // address, which EntityPrefabActionHandler casts back to an attribute.
    return context.handler != nullptr ? context.handler->Action(Operation, 0, &item, eventId, arguments) : 0;
}

struct Accessor {
    zk_uint32 id;
    PrefabLib::PfEventAccessor read;
};

// Offset 0 recurs under several ids, so an id is meaningful only with its own event's record. 2203
// reads four bytes from offset 12, while 2004 reads just the byte there.
const Accessor kAccessors[] = {
    {2000, ReadFloat<0>},  {2001, ReadByte<4>},   {2002, ReadByte<5>},   {2003, ReadFloat<8>},
    {2004, ReadByte<12>},  {2005, ReadByte<13>},  {2006, ReadByte<14>},  {2007, ReadByte<15>},
    {2008, ReadByte<16>},  {2009, ReadByte<17>},  {2010, ReadByte<18>},  {2011, ReadByte<19>},
    {2012, ReadByte<20>},  {2013, ReadByte<21>},  {2014, ReadByte<22>},  {2015, ReadByte<23>},
    {2016, ReadByte<24>},  {2020, ReadFloat<28>}, {2100, ReadFloat<0>},  {2200, ReadFloat<0>},
    {2201, ReadFloat<4>},  {2202, ReadByte<8>},   {2203, ReadFloat<12>}, {2204, ReadFloat<16>},
    {2205, ReadFloat<0>},  {2206, ReadByte<4>},   {2207, ReadByte<5>},   {2208, ReadByte<6>},
    {2209, ReadByte<7>},   {2210, ReadByte<8>},   {2211, ReadByte<9>},   {2212, ReadByte<10>},
    {2213, ReadByte<11>},  {2214, ReadFloat<12>}, {2215, ReadByte<16>},  {2300, ReadFloat<0>},
};

struct Forwarder {
    zk_uint32 id;
    PrefabLib::PfActionHandlerFunction forward;
};

// From 5003 on, the operation is the id minus 5000: 5004 calls operation 4, the reaction request.
// 5001 calls operation 2, the state action.
const Forwarder kForwarders[] = {
    {5001, Forward<2>},   {5003, Forward<3>},   {5004, Forward<4>},   {5005, Forward<5>},   {5006, Forward<6>},
    {5007, Forward<7>},   {5008, Forward<8>},   {5009, Forward<9>},   {5010, Forward<10>},  {5011, Forward<11>},
    {5012, Forward<12>},  {5013, Forward<13>},  {5014, Forward<14>},  {5015, Forward<15>},  {5016, Forward<16>},
};

}  // namespace PrefabEventAccessors

// Stops the build when the table and the count in the header differ, so a new row needs both
// changed.
static_assert(sizeof PrefabEventAccessors::kAccessors / sizeof PrefabEventAccessors::kAccessors[0] ==
              kPrefabEventAccessorCount);

bool RegisterPrefabEventAccessors(PrefabLib::PfEvaluationRegistry& registry) {
    // The registry call stands left of the &&, so the remaining entries are still registered after
    // one fails.
    bool all = true;
    for (const PrefabEventAccessors::Accessor& accessor : PrefabEventAccessors::kAccessors)
        all = registry.RegisterEventAccessor(accessor.id, accessor.read) && all;
    return all;
}

bool RegisterPrefabFunctionForwarders(PrefabLib::PfEvaluationRegistry& registry) {
    bool all = true;
    for (const PrefabEventAccessors::Forwarder& forwarder : PrefabEventAccessors::kForwarders)
        all = registry.RegisterActionHandler(forwarder.id, forwarder.forward) && all;
    return all;
}
