/*
 * Packs named byte blobs into one checksummed file and unpacks them again. The writer puts zeros
 * where the body size and checksum go, appends the entries and then fills both in. The reader
 * checks the whole header, including the checksum, before it parses any entry. Both sides apply
 * the same name rule and size limits. A failure sets the error text and gives an empty result;
 * success leaves the text untouched.
 */
#include "engine/packages/content_package.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

constexpr std::uint8_t kMagic[4] = {'C', 'P', 'K', 'G'};
constexpr std::uint16_t kFormatVersion = 1;

// The xor comes before the multiply, as FNV-1a requires; swapping them gives different sums. The
// product wraps at 32 bits, and empty input returns the start value.
std::uint32_t Fnv1a(std::span<const std::uint8_t> bytes) {
  std::uint32_t h = 2166136261u;
  for (std::uint8_t b : bytes) {
    h ^= b;
    h *= 16777619u;
  }
  return h;
}

// Low byte first: 0x0102 is stored as 02 01.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
}

// Overwrites four bytes that must already be in the vector; nothing is appended or checked.
void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xff);
}

// The caller makes sure that four bytes exist at this offset. Widening before the shift keeps a
// top byte of 0x80 or more from overflowing a signed int.
std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

bool IsGoodName(std::string_view name) {
  return !name.empty() && name.size() <= ContentPackage::kMaxNameBytes &&
         std::none_of(name.begin(), name.end(), [](char c) {
           // Without the cast, bytes from 0x80 up could be negative and count as control bytes. As
           // it is they pass, so UTF-8 names work.
           auto u = static_cast<unsigned char>(c);
           return u < 0x20 || u == 0x7f;
         });
}

// Walks the body entry by entry; every read is checked against what is left.
class BodyReader {
 public:
  explicit BodyReader(std::span<const std::uint8_t> body) : body_(body) {}
  std::size_t left() const { return body_.size() - at_; }
  std::size_t offset() const { return at_; }
  bool Read(std::size_t n, std::span<const std::uint8_t>& out) {
    // Comparing with what is left avoids a sum that could wrap. A failed read changes neither the
    // position nor the output.
    if (n > left()) return false;
    out = body_.subspan(at_, n);
    at_ += n;
    return true;
  }

 private:
  std::span<const std::uint8_t> body_;
  std::size_t at_ = 0;
};

// The returns assign the message and then yield false through the comma operator. Messages count
// entries from 1, while the index starts at 0.
bool ReadEntry(BodyReader& reader, std::size_t index, PackageEntry& entry, std::string& error) {
  const std::string which = "entry " + std::to_string(index + 1);
  std::span<const std::uint8_t> field;
  if (!reader.Read(1, field)) return error = which + ": cut off before its name", false;
  // Kept in its own variable because the next Read replaces the field.
  const std::size_t nameBytes = field[0];
  if (!reader.Read(nameBytes, field)) return error = which + ": cut off in its name", false;
  entry.name.assign(field.begin(), field.end());
  if (!IsGoodName(entry.name))
    return error = which + ": the name is empty, longer than " + std::to_string(ContentPackage::kMaxNameBytes) +
                   " bytes or holds control bytes",
           false;
  if (!reader.Read(4, field)) return error = which + " '" + entry.name + "': cut off before its size", false;
  const std::size_t dataBytes = GetU32(field, 0);
  // Checked before the data is read, so an oversized entry is reported as such and not as a
  // cut-off file.
  if (dataBytes > ContentPackage::kMaxEntryBytes)
    return error = which + " '" + entry.name + "': " + std::to_string(dataBytes) + " bytes, more than the " +
                   std::to_string(ContentPackage::kMaxEntryBytes) + " allowed",
           false;
  if (!reader.Read(dataBytes, field))
    return error = which + " '" + entry.name + "': cut off in its data (" + std::to_string(dataBytes) +
                   " bytes promised, " + std::to_string(reader.left()) + " left)",
           false;
  entry.data.assign(field.begin(), field.end());
  return true;
}

bool CheckHeader(std::span<const std::uint8_t> bytes, std::string& error) {
  // Has to be first: all the fixed offsets read below lie within these 16 bytes.
  if (bytes.size() < ContentPackage::kHeaderBytes)
    return error = "too short for a content package (" + std::to_string(bytes.size()) + " bytes)", false;
  if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    return error = "not a content package (no CPKG mark)", false;
  if (const auto v = GetU16(bytes, 4); v != kFormatVersion)
    return error = "content package format " + std::to_string(v) + " is not known", false;
  if (GetU16(bytes, 6) > ContentPackage::kMaxEntries)
    return error = "more than " + std::to_string(ContentPackage::kMaxEntries) + " entries", false;
  const std::size_t bodyBytes = GetU32(bytes, 8);
  if (bodyBytes > ContentPackage::kMaxBodyBytes)
    return error = "the body of " + std::to_string(bodyBytes) + " bytes is larger than the " +
                   std::to_string(ContentPackage::kMaxBodyBytes) + " allowed",
           false;
  // Can't wrap, thanks to the first check. A 100-byte file has 84 body bytes, so a header that
  // promises 80 is refused with 4 bytes left over.
  const std::size_t have = bytes.size() - ContentPackage::kHeaderBytes;
  if (have < bodyBytes)
    return error = "cut off: " + std::to_string(bodyBytes) + " body bytes promised, " + std::to_string(have) + " there",
           false;
  if (have > bodyBytes) return error = std::to_string(have - bodyBytes) + " bytes after the body", false;
  // By now the bytes after the header are exactly the promised body, so the sum covers all of it
  // and nothing else.
  if (Fnv1a(bytes.subspan(ContentPackage::kHeaderBytes)) != GetU32(bytes, 12))
    return error = "damaged: the body does not match its checksum", false;
  return true;
}

}  // namespace

const PackageEntry* ContentPackage::Find(std::string_view name) const {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const PackageEntry& e) { return e.name == name; });
  // Points into the entries vector, so it is good only until that vector changes.
  return it == entries.end() ? nullptr : &*it;
}

std::vector<std::uint8_t> WriteContentPackage(std::span<const PackageEntry> entries, std::string& error) {
  // This limit also makes the 16-bit cast of the count below lossless.
  if (entries.size() > ContentPackage::kMaxEntries) {
    error = "more than " + std::to_string(ContentPackage::kMaxEntries) + " entries";
    return {};
  }
  std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
  PutU16(out, kFormatVersion);
  PutU16(out, static_cast<std::uint16_t>(entries.size()));
  PutU32(out, 0);  // body size and checksum, set below
  PutU32(out, 0);
  std::set<std::string_view> names;
  for (const PackageEntry& e : entries) {
    // insert reports false in second for a name already seen. The name limit of 64 also lets the
    // length fit its single byte.
    if (!IsGoodName(e.name) || e.data.size() > ContentPackage::kMaxEntryBytes || !names.insert(e.name).second) {
      error = "entry '" + e.name + "' has a bad or repeated name or too much data";
      return {};
    }
    out.push_back(static_cast<std::uint8_t>(e.name.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    PutU32(out, static_cast<std::uint32_t>(e.data.size()));
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  // An entry "a" with 3 data bytes takes 1 + 1 + 4 + 3 = 9 body bytes, so the file is 25 bytes
  // long.
  const std::size_t bodyBytes = out.size() - ContentPackage::kHeaderBytes;
  if (bodyBytes > ContentPackage::kMaxBodyBytes) {
    error = "the body is larger than " + std::to_string(ContentPackage::kMaxBodyBytes) + " bytes";
    return {};
  }
  SetU32(out, 8, static_cast<std::uint32_t>(bodyBytes));
  // Computed after the last entry is in. It covers only the body, so the header fields don't
  // affect it.
  SetU32(out, 12, Fnv1a(std::span(out).subspan(ContentPackage::kHeaderBytes)));
  return out;
}

std::optional<ContentPackage> ReadContentPackage(std::span<const std::uint8_t> bytes, std::string& error) {
  if (!CheckHeader(bytes, error)) return std::nullopt;
  // CheckHeader has limited this to kMaxEntries, so a damaged count can't cause a huge allocation.
  const std::size_t count = GetU16(bytes, 6);
  BodyReader reader(bytes.subspan(ContentPackage::kHeaderBytes));
  ContentPackage package;
  package.entries.resize(count);
  // These views point into the names of package.entries. The vector got its full size beforehand,
  // so the strings don't move while the set is in use.
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < count; ++i) {
    if (!ReadEntry(reader, i, package.entries[i], error)) return std::nullopt;
    if (!names.insert(package.entries[i].name).second) {
      error = "entry '" + package.entries[i].name + "' appears twice";
      return std::nullopt;
    }
  }
  // The count and the body size are separate fields; a count lower than the entries present would
  // otherwise go unnoticed.
  if (reader.left() != 0) {
    error = std::to_string(reader.left()) + " bytes after the last entry";
    return std::nullopt;
  }
  return package;
}

}  // namespace engine
