/*
 * Turns an opened timeline into text, one labelled value or name per line, walking from the
 * sequence down through its parameters, resources, cuts, tracks with their key blocks, and track
 * groups. DumpMqb drives the walk, and the helpers append to one shared string, so the order of
 * the calls is the order of the lines. Changing a label, a loop bound or that order changes the
 * dump of an unchanged file. Pointers are used to reach the values and never printed, which keeps
 * two dumps comparable.
 */
#include "Fixtures/MqbDump.h"

#include <cstdio>

#include "Title/Source/Game/Demo/MqbReader.h"

namespace ZKTest {

namespace MqbDumpDetail {

void Add(std::string& out, const char* label, double value) {
    char line[96];
    // Nine significant digits are enough to tell any two different finite 32-bit floats apart in
    // the text.
    std::snprintf(line, sizeof line, "%s %.9g\n", label, value);
    out += line;
}

void Name(std::string& out, const MqbReader& reader, const MqbName* name) {
    out += "name ";
    const zk_uint8* p = name->Raw();
    if (reader.IsSingleByteText()) {
        for (int i = 0; i < 64 && p[i] != 0; ++i) out += static_cast<char>(p[i]);
    } else {
        // Two-byte units are put together low byte first and cut to seven bits, so bytes 61 00
        // print as "a". A name filling all 32 units ends at the loop bound without needing a
        // terminator.
        for (int i = 0; i < 32; ++i) {
            const zk_uint16 unit = static_cast<zk_uint16>(p[2 * i] | (p[2 * i + 1] << 8));
            if (unit == 0) break;
            out += static_cast<char>(unit & 0x7F);
        }
    }
    out += '\n';
}

void Param(std::string& out, const MqbReader& reader, const MqbParam* p) {
    if (p == nullptr) {
        out += "param null\n";
        return;
    }
    Name(out, reader, p->Name());
    Add(out, "type", p->Type());
    Add(out, "value", p->IntValue());
    // In the layout MqbWriter produces, the value slot takes bytes 72 to 79 of the record, after
    // the 64-byte name, the type and four zero bytes. Offset 76 is therefore its second half,
    // which an eight-byte value (type 9) also fills.
    Add(out, "value2", MqbField::S32(p, 76));
    if (p->Type() == 10 || p->Type() == 11) {
        Add(out, "length", p->PayloadLength());
        for (zk_uint32 i = 0; i < p->PayloadLength(); ++i) Add(out, "b", p->Payload()[i]);
    }
}

void Key(std::string& out, const MqbReader& reader, const MqbTransformKey* key) {
    if (key == nullptr) return;
    // The size comes from the reader because stored keys differ by version: MqbWriter emits 19
    // floats (76 bytes) before version 145 and 28 (112 bytes) from then on. Target keys are walked
    // with the same size.
    for (zk_uint32 o = 0; o < reader.GetTransformKeySize(); o += 4) Add(out, "k", key->At(o));
}

void Block(std::string& out, const MqbReader& reader, const MqbKeyBlock* block) {
    Add(out, "flags", block->Flags());
    for (zk_int32 i = 0; i < block->TransformKeyCount(); ++i) Key(out, reader, reader.GetTransformKey(block, i));
    for (zk_int32 i = 0; i < block->TargetKeyCount(); ++i) Key(out, reader, reader.GetTargetKey(block, i));
    for (zk_int32 i = 0; i < block->FloatKeyCount(); ++i) {
        const MqbFloatKey* k = reader.GetFloatKey(block, i);
        Add(out, "f", k->Time());
        Add(out, "f", k->Value());
        Add(out, "f", k->InTangent());
        Add(out, "f", k->OutTangent());
    }
    zk_int32 counts[4];
    if (reader.GetNoiseChannelCounts(block, counts) != nullptr)
        for (zk_int32 c : counts) Add(out, "channels", c);
    for (zk_int32 kind = 0; kind < 4; ++kind) {
        const zk_int32 channels = reader.GetNoiseChannelCount(block, kind);
        for (zk_int32 c = 0; c < channels; ++c) {
            const MqbNoiseChannel* channel = reader.GetNoiseChannel(block, kind, c);
            Add(out, "channel", channel->Flags());
            for (zk_uint32 o = 4; o < MqbNoiseChannel::kSize; o += 4) Add(out, "cv", MqbField::F32(channel, o));
        }
        // Keys can exist without a channel record: MqbWriter still counts and stores them when the
        // kind's flag bit is clear. Channel 0 is therefore asked for its key count even when the
        // kind reports no channels.
        const zk_int32 keyChannels = channels > 0 ? channels : 1;
        for (zk_int32 c = 0; c < keyChannels; ++c) {
            const zk_int32 n = reader.GetNoiseKeyCount(block, kind, c);
            for (zk_int32 i = 0; i < n; ++i) {
                const MqbNoiseKey* k = reader.GetNoiseKey(block, kind, c, i);
                for (zk_uint32 o = 0; o < MqbNoiseKey::kSize; o += 4) Add(out, "nk", MqbField::F32(k, o));
            }
        }
    }
}

}  // namespace MqbDumpDetail

std::string DumpMqb(const MqbReader& reader) {
    using namespace MqbDumpDetail;
    std::string out;
    Add(out, "valid", reader.IsValid());
    const MqbSequence* sequence = reader.GetSequence();
    // Without a sequence the dump is just the "valid" line.
    if (sequence == nullptr) return out;
    Add(out, "version", reader.GetVersion());
    Name(out, reader, sequence->Name());
    Add(out, "rate", sequence->FrameRate());
    for (zk_int32 i = 0; i < sequence->ParamCount(); ++i) Param(out, reader, reader.GetSequenceParam(i));
    // The loop runs one step past both ends to record how the accessor answers a bad index. With
    // three resources it asks for -1 to 3, and a null answer becomes a line of its own. Cuts,
    // tracks and groups are probed the same way.
    for (zk_int32 r = -1; r <= reader.GetResourceCount(); ++r) {
        const MqbResource* resource = reader.GetResource(r);
        if (resource == nullptr) {
            out += "resource null\n";
            continue;
        }
        Name(out, reader, resource->Name());
        Add(out, "id", resource->Id());
        Add(out, "type", resource->Type());
        for (zk_int32 i = 0; i < resource->ParamCount(); ++i) Param(out, reader, reader.GetResourceParam(resource, i));
    }
    for (zk_int32 c = -1; c <= reader.GetCutCount(); ++c) {
        const MqbCut* cut = reader.GetCut(c);
        if (cut == nullptr) {
            out += "cut null\n";
            continue;
        }
        Name(out, reader, cut->Name());
        Add(out, "start", cut->StartFrame());
        for (zk_int32 i = 0; i < cut->ParamCount(); ++i) Param(out, reader, reader.GetCutParam(cut, i));
        for (zk_int32 t = -1; t <= cut->TrackCount(); ++t) {
            const MqbTrack* track = reader.GetTrack(cut, c, t);
            if (track == nullptr) {
                out += "track null\n";
                continue;
            }
            // Words 4 to 40 run from the resource index to the parent group in MqbWriter's track
            // record, the parameter count at 36 among them. The word at 0 is left out.
            for (zk_uint32 o = 4; o <= 40; o += 4) Add(out, "tw", MqbField::S32(track, o));
            for (zk_int32 i = 0; i < track->ParamCount(); ++i) Param(out, reader, reader.GetTrackParam(track, i));
            Block(out, reader, reader.GetKeyBlock(track));
        }
        // The group count means nothing before version 130.
        const zk_int32 groups = reader.GetVersion() >= 130 ? cut->GroupCount() : 0;
        // With `groups` at 0 the loop still probes -1 and 0, so older files exercise the accessor
        // too.
        for (zk_int32 g = -1; g <= groups; ++g) {
            const MqbTrackGroup* group = reader.GetTrackGroup(cut, g);
            if (group == nullptr) {
                out += "group null\n";
                continue;
            }
            Add(out, "next", group->NextGroup());
            for (zk_int32 i = 0; i < group->TrackCount(); ++i) {
                const MqbTrack* track = reader.GetGroupTrack(group, i);
                // A member is identified by comparing pointers with the cut's own tracks and
                // printed as its index there, a number that doesn't depend on where the file was
                // loaded.
                for (zk_int32 t = 0; t < cut->TrackCount(); ++t)
                    if (reader.GetTrack(cut, c, t) == track) Add(out, "member", t);
            }
            for (zk_int32 i = 0; i < group->ParamCount(); ++i) Param(out, reader, reader.GetTrackGroupParam(group, i));
        }
    }
    return out;
}

}  // namespace ZKTest
