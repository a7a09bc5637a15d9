// Names that content uses to reach files (sprites, clips, scenes, resources,
// animations) stay inside the content folder: a name is relative, uses "/" only
// as a separator, and has no empty, "." or ".." part, no backslash and no
// control character. A part is at most 200 bytes, so with an extension added it
// is still a valid file name (a longer one makes file system calls throw).
#pragma once
#include <string_view>

namespace cr {

inline bool isSafeContentName(std::string_view name) {
  if (name.empty() || name.size() > 512 || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == ".." || part.size() > 200) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  return true;
}

}  // namespace cr
