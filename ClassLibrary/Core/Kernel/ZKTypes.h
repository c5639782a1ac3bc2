// Fixed-width integer and character types shared by the whole class library.
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::int8_t zk_int8;
typedef std::uint8_t zk_uint8;
typedef std::int16_t zk_int16;
typedef std::uint16_t zk_uint16;
typedef std::int32_t zk_int32;
typedef std::uint32_t zk_uint32;
typedef std::int64_t zk_int64;
typedef std::uint64_t zk_uint64;
typedef float zk_float32;
typedef double zk_float64;
typedef std::size_t zk_size_t;
typedef std::uintptr_t zk_uintptr;

// Wide text is UTF-16 everywhere in the system.
typedef char16_t zk_wchar;
