/*
 * Works out a clip's playing time from a few header fields, without decoding any sound. The first
 * four bytes choose the format: Ogg takes the sample rate from the first page and the sample count
 * from the last usable one, while WAV divides the data size by the byte rate. Both work on byte
 * views, so a big file needs just its two ends in memory. Anything that doesn't fit the format
 * gives no value instead of an error.
 */
#include "platform/audio/ClipLength.h"

#include <array>
#include <fstream>
#include <string>

namespace cr {

namespace {

// The caller must have checked that four bytes exist at `at`. Each goes through unsigned char
// first, or a byte of 0x80 and up would sign-extend and spoil the higher bits. Example: 44 AC 00
// 00 gives 0xAC44, 44100.
uint32_t le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint64_t le64(std::string_view b, size_t at) { return le32(b, at) | static_cast<uint64_t>(le32(b, at + 4)) << 32; }

// The Ogg page checksum: CRC-32, polynomial 0x04c11db7, not reflected, starting at 0.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  return table;
}

// The body is a view into the bytes handed in, so a page must not outlive that buffer.
struct OggPage {
  uint64_t granule;
  uint32_t serial;
  uint8_t flags;
  std::string_view body;
};

// The page that starts at `at`, when it is whole and its checksum holds.
std::optional<OggPage> oggPageAt(std::string_view b, size_t at) {
  // 27 is the fixed part of a page header; its last byte, at offset 26, says how many segment
  // sizes follow.
  if (at + 27 > b.size() || b.substr(at, 4) != "OggS" || b[at + 4] != 0) return std::nullopt;
  size_t segments = static_cast<unsigned char>(b[at + 26]);
  size_t bodyAt = at + 27 + segments;
  if (bodyAt > b.size()) return std::nullopt;
  size_t bodyLen = 0;
  // The body length is the sum of the segment sizes: 255, 255 and 10 make 520 bytes.
  for (size_t i = 0; i < segments; ++i) bodyLen += static_cast<unsigned char>(b[at + 27 + i]);
  if (bodyAt + bodyLen > b.size()) return std::nullopt;
  uint32_t crc = 0;
  const auto& table = crcTable();
  for (size_t i = at; i < bodyAt + bodyLen; ++i) {
    // The checksum was computed with its own four bytes (22 to 25) as zero, so they count as zero
    // here too.
    unsigned char c = (i >= at + 22 && i < at + 26) ? 0 : static_cast<unsigned char>(b[i]);
    crc = (crc << 8) ^ table[((crc >> 24) ^ c) & 0xff];
  }
  if (crc != le32(b, at + 22)) return std::nullopt;
  return OggPage{le64(b, at + 6), le32(b, at + 14), static_cast<uint8_t>(b[at + 5]), b.substr(bodyAt, bodyLen)};
}

std::optional<double> oggSeconds(std::string_view head, std::string_view tail) {
  auto first = oggPageAt(head, 0);
  if (!first || !(first->flags & 0x02)) return std::nullopt;  // the first page begins the stream
  std::string_view id = first->body;
  // The Vorbis identification header: packet type 1, "vorbis", version, channels, rate.
  if (id.size() < 30 || id[0] != 1 || id.substr(1, 6) != "vorbis") return std::nullopt;
  double rate = le32(id, 12);
  if (rate <= 0) return std::nullopt;
  // The stream's last page that ends a packet carries the total sample count.
  for (size_t at = tail.size() >= 27 ? tail.size() - 27 : std::string_view::npos; at != std::string_view::npos;
       at = at ? at - 1 : std::string_view::npos) {
    // A cheap test before the costly checksum. Going backwards, the first page that passes is the
    // last in the file; a chance "OggS" inside sound data fails the checksum.
    if (tail[at] != 'O') continue;
    auto page = oggPageAt(tail, at);
    // A granule of all ones marks a page on which no packet ends, so it holds no count. Otherwise
    // 88200 samples at a rate of 44100 give 2 seconds.
    if (!page || page->serial != first->serial || page->granule == ~uint64_t{0}) continue;
    return static_cast<double>(page->granule) / rate;
  }
  return std::nullopt;
}

std::optional<double> wavSeconds(std::string_view b, uint64_t fileSize) {
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return std::nullopt;
  uint32_t byteRate = 0;
  for (size_t at = 12; at + 8 <= b.size();) {
    std::string_view id = b.substr(at, 4);
    uint64_t size = le32(b, at + 4);
    size_t body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= b.size()) byteRate = le32(b, body + 8);
    if (id == "data") {
      if (byteRate == 0) return std::nullopt;
      // Measured against the whole file, not `b`, which may be just the head of a long one.
      uint64_t present = fileSize > body ? fileSize - body : 0;  // a stream's size field may overstate
      return static_cast<double>(size < present ? size : present) / byteRate;
    }
    // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
    at = body + static_cast<size_t>(size) + (size & 1);
    if (at < body) break;
  }
  return std::nullopt;
}

std::optional<double> parse(std::string_view head, std::string_view tail, uint64_t fileSize) {
  if (head.substr(0, 4) == "OggS") return oggSeconds(head, tail);
  if (head.substr(0, 4) == "RIFF") return wavSeconds(head, fileSize);
  return std::nullopt;
}

}  // namespace

std::optional<double> clipSecondsOf(std::string_view bytes) { return parse(bytes, bytes, bytes.size()); }

std::optional<double> clipSeconds(const std::filesystem::path& file) {
  // The first page and the last pages are enough: an Ogg page is at most 65,307 bytes.
  constexpr uint64_t kHead = 64 * 1024, kTail = 128 * 1024;
  std::error_code ec;
  uint64_t size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  auto readAt = [&](uint64_t from, uint64_t n) {
    std::string s(static_cast<size_t>(n), '\0');
    in.seekg(static_cast<std::streamoff>(from));
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<size_t>(in.gcount()));
    // A short read leaves the stream in a failed state, and the next seek or read would then do
    // nothing.
    in.clear();
    return s;
  };
  // Up to 196,608 bytes the file is read whole, which also keeps `size - kTail` below from
  // wrapping under zero.
  if (size <= kHead + kTail) {
    std::string all = readAt(0, size);
    return clipSecondsOf(all);
  }
  std::string head = readAt(0, kHead), tail = readAt(size - kTail, kTail);
  return parse(head, tail, size);
}

}  // namespace cr
