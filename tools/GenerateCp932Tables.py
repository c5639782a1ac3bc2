#!/usr/bin/env python3
"""Writes ClassLibrary/Core/Text/ZKCp932Table.cpp, the code page 932 tables of the text converters.

Usage: tools/GenerateCp932Tables.py [output path]

The mapping comes from Python's standard "cp932" codec (Shift-JIS with the NEC and IBM extensions),
with these overrides:
  * single bytes 0x80, 0xA0 and 0xFD-0xFF decode to '?' (the codec gives them private-use or
    control characters);
  * the user-defined area 0xF040-0xF9FC and every code the codec rejects decode to '?';
  * 0x5C and 0x7E stay U+005C and U+007E.

The encoder table is the inverse of the decoder table, so only characters that decode back to
themselves get a code (no best-fit forms: U+00A5, U+203E, U+301C, U+2212 have none). Where several
codes decode to one character, the encoder takes, in this order of preference:
  1. a JIS X 0208 code (anything outside the three extension ranges below);
  2. an NEC row 13 code (0x8740-0x879C);
  3. an IBM extension code (0xFA40-0xFC4B);
  4. an NEC-selected IBM extension code (0xED40-0xEEFC), which is therefore never chosen while one
     of the others exists.
The script checks this choice against the codec's own encoder wherever that encoder's answer
decodes back to the same character. The only difference allowed is rule 4: the codec prefers the
NEC-selected IBM extension over the IBM extension (373 characters), where the platform's own
conversion, and these tables, take the IBM extension.

Layout of the output (all arrays constant):
  kSingleByte[256]       unit of each byte that is not a lead byte ('?' at lead bytes)
  kLeadRanges[256]       per lead byte: offset into kDoubleByte, first trail byte, trail count
  kDoubleByte[]          units of the trail range of each lead byte; 0 marks an unassigned code
  kEncodePages[256]      per high byte of a unit: offset into kEncodeCodes, first low byte, count
  kEncodeCodes[]         code of each unit of the page's range (below 0x100: one byte); 0 = none
"""

import sys

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))
QUESTION = 0x3F


def decode_single(byte):
    if byte in (0x80, 0xA0) or byte >= 0xFD:
        return QUESTION
    if byte in (0x5C, 0x7E):
        return byte
    try:
        text = bytes([byte]).decode("cp932")
    except UnicodeDecodeError:
        return QUESTION
    return ord(text) if len(text) == 1 else QUESTION


def decode_double(lead, trail):
    code = (lead << 8) | trail
    if 0xF040 <= code <= 0xF9FC:
        return 0
    try:
        text = bytes([lead, trail]).decode("cp932")
    except UnicodeDecodeError:
        return 0
    if len(text) != 1:
        return 0
    unit = ord(text)
    if unit > 0xFFFF or 0xE000 <= unit <= 0xF8FF:
        return 0
    return unit


def preference(code):
    if 0x8740 <= code <= 0x879C:
        return 1
    if 0xFA40 <= code <= 0xFC4B:
        return 2
    if 0xED40 <= code <= 0xEEFC:
        return 3
    return 0


def build():
    single = [decode_single(b) for b in range(256)]
    leads = set(LEADS)
    for lead in LEADS:
        single[lead] = QUESTION

    lead_ranges = [(0, 0, 0)] * 256
    double = []
    decoded = {}  # code -> unit
    for lead in LEADS:
        units = {trail: decode_double(lead, trail) for trail in TRAILS}
        assigned = [t for t in TRAILS if units[t] != 0]
        if not assigned:
            continue
        first, last = assigned[0], assigned[-1]
        lead_ranges[lead] = (len(double), first, last - first + 1)
        for trail in range(first, last + 1):
            unit = units.get(trail, 0)
            double.append(unit)
            if unit:
                decoded[(lead << 8) | trail] = unit

    # Inverse: unit -> chosen code.
    candidates = {}
    for byte in range(256):
        if byte in leads or single[byte] == QUESTION and byte != QUESTION:
            continue
        if byte < 0x80:
            continue  # written as themselves without a look-up
        candidates.setdefault(single[byte], []).append(byte)
    for code, unit in decoded.items():
        candidates.setdefault(unit, []).append(code)
    encode = {}
    for unit, codes in candidates.items():
        if unit < 0x80:
            continue
        encode[unit] = min(codes, key=lambda c: (preference(c), c))

    # Agreement with the codec's encoder where its answer is a true inverse.
    for unit, code in encode.items():
        try:
            raw = chr(unit).encode("cp932")
        except UnicodeEncodeError:
            continue
        theirs = raw[0] if len(raw) == 1 else (raw[0] << 8) | raw[1]
        if raw.decode("cp932") != chr(unit) or theirs == code:
            continue
        if not (preference(code) == 2 and preference(theirs) == 3):
            raise SystemExit("encoder choice differs for U+%04X: %04X vs %04X" % (unit, code, theirs))

    pages = [(0, 0, 0)] * 256
    codes = []
    for high in range(256):
        lows = [low for low in range(256) if (high << 8) | low in encode]
        if not lows:
            continue
        first, last = lows[0], lows[-1]
        pages[high] = (len(codes), first, last - first + 1)
        for low in range(first, last + 1):
            codes.append(encode.get((high << 8) | low, 0))
    return single, lead_ranges, double, pages, codes


def rows(values, per_line=12, fmt="0x%04X"):
    out = []
    for i in range(0, len(values), per_line):
        out.append("    " + ", ".join(fmt % v for v in values[i:i + per_line]) + ",")
    return "\n".join(out)


def ranges(entries):
    out = []
    for i in range(0, 256, 4):
        out.append("    " + " ".join("{%d, 0x%02X, %d}," % e for e in entries[i:i + 4]))
    return "\n".join(out)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "ClassLibrary/Core/Text/ZKCp932Table.cpp"
    single, lead_ranges, double, pages, codes = build()
    text = f"""// Generated by tools/GenerateCp932Tables.py; do not edit. Run the script to regenerate.
//
// Code page 932 (Shift-JIS with the NEC and IBM extensions). Bytes 0x80, 0xA0, 0xFD-0xFF, the
// user-defined area 0xF040-0xF9FC and unassigned codes decode to '?'; 0x5C and 0x7E stay ASCII.
// The encoder is the decoder's inverse. Where several codes decode to one character it takes a
// JIS X 0208 code first, then NEC row 13 (0x8740-0x879C), then the IBM extension (0xFA40-0xFC4B),
// and never the NEC-selected IBM extension (0xED40-0xEEFC) while another exists.
#include "ClassLibrary/Core/Text/ZKCp932Table.h"

namespace ZKTX {{
namespace Cp932 {{

const zk_uint16 kSingleByte[256] = {{
{rows(single, 16)}
}};

const CodeRange kLeadRanges[256] = {{
{ranges(lead_ranges)}
}};

const zk_uint16 kDoubleByte[{len(double)}] = {{
{rows(double)}
}};

const CodeRange kEncodePages[256] = {{
{ranges(pages)}
}};

const zk_uint16 kEncodeCodes[{len(codes)}] = {{
{rows(codes)}
}};

}}  // namespace Cp932
}}  // namespace ZKTX
"""
    with open(output, "w", encoding="ascii", newline="\n") as handle:
        handle.write(text)
    print("wrote %s: %d decoder units, %d encoder entries" % (output, len(double), len(codes)))


if __name__ == "__main__":
    main()
