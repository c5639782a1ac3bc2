/*
 * Serialises a filter parameter description in two stages. One pass over the groups fills a
 * separate buffer per section, taking each offset from the current size of the buffer it points
 * into. Then a header sized by the version is laid down, the buffers are appended behind it, and
 * their start positions are stored in its words. Words are written byte by byte, lowest first,
 * whatever the host's byte order.
 */
#include "Fixtures/FilterParamWriter.h"

namespace ZKTest {

namespace FilterParamWriterDetail {

void PutWord(Bytes& out, zk_int32 value) {
    const zk_uint32 v = static_cast<zk_uint32>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<zk_uint8>(v >> (8 * i)));
}

// Overwrites four bytes that must already exist, unlike PutWord, which appends.
void SetWord(Bytes& out, zk_size_t at, zk_int32 value) {
    const zk_uint32 v = static_cast<zk_uint32>(value);
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<zk_uint8>(v >> (8 * i));
}

// No padding follows the terminator, so the next record can start at an odd offset.
void PutName(Bytes& out, const std::string& name) {
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

}  // namespace FilterParamWriterDetail

Bytes WriteFilterParam(const FilterParamDescription& d) {
    using namespace FilterParamWriterDetail;
    const bool keyed = d.version >= 1;
    Bytes groupIndex, groups, fieldIndex, fields, values, keys, sets, declared, declaredKeys;
    zk_int32 declaredEntries = 0;
    for (size_t g = 0; g < d.groups.size(); ++g) {
        const FilterParamGroup& group = d.groups[g];
        // Taken before the record is appended, so it is the record's start. A first group named
        // "ab" takes 4 + 4 + 3 bytes, which puts the second at 11.
        PutWord(groupIndex, static_cast<zk_int32>(groups.size()));
        PutWord(groups, static_cast<zk_int32>(group.fields.size()));
        // The group's first slot in the field index, in bytes: after a group of two fields the
        // next one gets 8.
        PutWord(groups, static_cast<zk_int32>(fieldIndex.size()));
        PutName(groups, group.name);
        for (const FilterParamField& field : group.fields) {
            PutWord(fieldIndex, static_cast<zk_int32>(fields.size()));
            PutWord(fields, static_cast<zk_int32>(values.size()));
            // Version 0 records have no key offset, so the name starts at byte 8 of the record
            // instead of 12.
            if (keyed) PutWord(fields, static_cast<zk_int32>(keys.size()));
            fields.push_back(field.typeCode);
            fields.push_back(field.count);
            fields.push_back(0);
            fields.push_back(0);
            PutName(fields, field.name);
            values.insert(values.end(), field.values.begin(), field.values.end());
            // The count rules, not the key list: count 3 with keys {7} writes 7, 1, 2, and keys
            // beyond the count are dropped.
            if (keyed)
                for (zk_int32 v = 0; v < field.count; ++v)
                    PutWord(keys, v < static_cast<zk_int32>(field.keys.size()) ? field.keys[v] : v);
        }
        if (d.version == 2 && group.declares) {
            PutWord(declared, static_cast<zk_int32>(g));
            PutWord(declared, static_cast<zk_int32>(group.declaredKeys.size()));
            PutWord(declared, static_cast<zk_int32>(declaredKeys.size()));
            for (zk_int32 key : group.declaredKeys) PutWord(declaredKeys, key);
            ++declaredEntries;
        }
    }
    for (const Bytes& set : d.sets) sets.insert(sets.end(), set.begin(), set.end());

    // The version 1 header has one more word than version 0, for the key base; version 2 adds
    // three for the declared keys.
    Bytes out(d.version == 0 ? 0x2C : d.version == 1 ? 0x30 : 0x3C, 0);
    for (size_t i = 0; i < 4 && i < d.magic.size(); ++i) out[i] = static_cast<zk_uint8>(d.magic[i]);
    SetWord(out, 0x04, d.version);
    SetWord(out, 0x0C, static_cast<zk_int32>(d.groups.size()));
    SetWord(out, 0x10, static_cast<zk_int32>(d.sets.size()));
    // Appends a section and answers its base, so the order of the calls below is the order in the
    // file. An empty section still gets a base, the same as that of the section after it.
    auto place = [&out](const Bytes& section) {
        const zk_int32 at = static_cast<zk_int32>(out.size());
        out.insert(out.end(), section.begin(), section.end());
        return at;
    };
    SetWord(out, 0x14, place(groupIndex));
    SetWord(out, 0x18, place(groups));
    SetWord(out, 0x1C, place(fieldIndex));
    SetWord(out, 0x20, place(fields));
    SetWord(out, 0x24, place(values));
    if (keyed) {
        SetWord(out, 0x28, place(keys));
        SetWord(out, 0x2C, place(sets));
    } else {
        // Without a key section the set table's base moves up into the word that holds the key
        // base in later versions.
        SetWord(out, 0x28, place(sets));
    }
    if (d.version == 2) {
        SetWord(out, 0x30, declaredEntries);
        SetWord(out, 0x34, place(declared));
        SetWord(out, 0x38, place(declaredKeys));
    }
    return out;
}

}  // namespace ZKTest
