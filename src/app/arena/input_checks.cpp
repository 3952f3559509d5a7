/*
 * Loads a script whole under a size cap, compares a log path with the store's files, and rewrites
 * text for display. The script reader returns false and fills the error, while the log check
 * returns the reason itself. The display filter walks the bytes left to right and asks a helper
 * about multi-byte characters, which returns a length to copy or 0 to escape.
 */
#include "app/arena/input_checks.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace arena_app {
namespace {

namespace fs = std::filesystem;

// The same file: one inode when both exist, else the same absolute path with links resolved
// as far as they go.
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // The equivalence test sees through symbolic and hard links, but it needs both files to exist.
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec) && !ec;
  // A file not yet created can only be compared by path: the part that exists is resolved and the
  // rest is normalised.
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return !ec && ca == cb;
}

// Length of the valid UTF-8 sequence at s[i] that is no C1 control, or 0.
size_t PrintableSequence(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  const size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  // A sequence cut off by the end of the text is refused here, which keeps the reads below in
  // range.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (lead == 0xC2 && byte(i + 1) < 0xA0) return 0;     // U+0080..U+009F, the C1 controls
  if (lead == 0xE0 && byte(i + 1) < 0xA0) return 0;     // overlong
  if (lead == 0xF0 && byte(i + 1) < 0x90) return 0;     // overlong
  if (lead == 0xF4 && byte(i + 1) >= 0x90) return 0;    // past U+10FFFF
  if (lead == 0xED && byte(i + 1) >= 0xA0) return 0;    // surrogates
  return n;
}

void AppendEscaped(std::string& out, unsigned char c) {
  constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    error = "the script '" + path + "' is a folder, not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script '" + path + "'";
    return false;
  }
  // The spare byte tells a file of exactly 4194304 bytes, which passes, from a longer one, which
  // is refused.
  std::vector<char> buffer(kMaxScriptBytes + 1);
  in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  // A file shorter than the buffer sets the end and fail flags, so only the bad flag means a read
  // error.
  if (in.bad()) {
    error = "cannot read the script '" + path + "'";
    return false;
  }
  const auto got = static_cast<size_t>(in.gcount());
  if (got > kMaxScriptBytes) {
    error = "the script '" + path + "' is longer than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
    return false;
  }
  text.assign(buffer.data(), got);
  return true;
}

std::string LogPathProblem(const std::string& logPath, const std::string& storePath) {
  if (storePath.empty()) return {};
  // The empty suffix tests the store itself; the others give names such as settings.db-wal, which
  // SQLite may create only later.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string storeFile = storePath + suffix;
    if (SameFile(logPath, storeFile)) return "the log file '" + logPath + "' is the store's file '" + storeFile + "'";
  }
  return {};
}

std::string TerminalSafe(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += text[i++];
    } else if (c == '\n' || c == '\t') {
      out += text[i++];  // our own messages use them
    } else if (const size_t n = c >= 0x80 ? PrintableSequence(text, i) : 0; n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // Only one byte is escaped before the scan resumes, so in the bytes C3 41 the first becomes
      // \xc3 and the 'A' is kept.
      AppendEscaped(out, c);
      ++i;
    }
  }
  return out;
}

}  // namespace arena_app
