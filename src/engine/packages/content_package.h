#pragma once
// Our content-package file: a fixed header and a list of named entries (bytes).
//
//   offset  size  what
//   0       4     "CPKG"
//   4       2     format version (1), little-endian like every number here
//   6       2     entry count (at most kMaxEntries)
//   8       4     body size: the bytes after the header (at most kMaxBodyBytes)
//   12      4     FNV-1a (32 bit) of the body
//   16      ...   entries: u8 name length (1..kMaxNameBytes), the name (printable, no control
//                 bytes), u32 data size (at most kMaxEntryBytes), the data
//
// Reading checks every size against what is left before it reads, so a cut or damaged file gives
// a clear error text and never a read past the end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PackageEntry {
  std::string name;
  std::vector<std::uint8_t> data;
};

struct ContentPackage {
  static constexpr std::size_t kHeaderBytes = 16;
  static constexpr std::size_t kMaxEntries = 256;
  static constexpr std::size_t kMaxNameBytes = 64;
  static constexpr std::size_t kMaxEntryBytes = 8u * 1024 * 1024;
  static constexpr std::size_t kMaxBodyBytes = 16u * 1024 * 1024;
  static constexpr std::size_t kMaxFileBytes = kHeaderBytes + kMaxBodyBytes;

  std::vector<PackageEntry> entries;

  const PackageEntry* Find(std::string_view name) const;
};

// The file for `entries`; empty (with `error` set) when they break a bound or a name rule.
std::vector<std::uint8_t> WriteContentPackage(std::span<const PackageEntry> entries, std::string& error);

// The package in `bytes`, or nothing with `error` saying what is wrong with the file.
std::optional<ContentPackage> ReadContentPackage(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace engine
