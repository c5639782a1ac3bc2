// Reads every answer an opened timeline gives through the reader's accessors into lines of text,
// so two files can be compared accessor by accessor (and a fuzz target touches every field).
#pragma once

#include <string>

class MqbReader;

namespace ZKTest {
std::string DumpMqb(const MqbReader& reader);
}
