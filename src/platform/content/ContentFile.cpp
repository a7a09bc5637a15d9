/*
 * Checks and reads files, refusing those that are not regular or exceed a byte cap.
 * checkRegularFile() judges by path, readRegularFile() by the descriptor it opened; both share
 * checkStat() and report failure as false plus a text in error.
 */
#include "platform/content/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cr {

namespace {

std::string tooLarge(unsigned long long size, std::size_t cap) {
  return "the file is " + std::to_string(size) + " bytes, more than the " + std::to_string(cap) + " allowed";
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

bool checkStat(const struct stat& st, std::size_t maxBytes, std::string& error) {
  if (!S_ISREG(st.st_mode)) {
    error = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = tooLarge(static_cast<unsigned long long>(st.st_size), maxBytes);
    return false;
  }
  return true;
}

}  // namespace

bool checkRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& error, std::size_t* bytes) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (!checkStat(st, maxBytes, error)) return false;
  if (bytes) *bytes = static_cast<std::size_t>(st.st_size);
  return true;
}

// A headBytes below maxBytes returns at most that many bytes, though the cap still applies to the
// size of the whole file. On failure out is left empty.
bool readRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out, std::string& error,
                     std::size_t headBytes) {
  out.clear();
  // Non-blocking, so that opening a FIFO returns at once; the type is then checked
  // on what was opened, so nothing can be swapped in between.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (!checkStat(st, maxBytes, error)) {
    ::close(fd);
    return false;
  }
  // Read to the cap and one byte more: a file that grows past it is refused too.
  const std::size_t want = headBytes < maxBytes ? headBytes : maxBytes + 1;
  // The spare byte lets a 100-byte file end without regrowing: one read fills 100 of 101, the next
  // returns 0.
  out.resize(std::min<std::size_t>(want, static_cast<std::size_t>(st.st_size) + 1));
  std::size_t got = 0;
  while (got < want) {
    // Reached when the file holds more than fstat reported; the buffer grows, but never past want.
    if (got == out.size()) out.resize(std::min(want, out.size() * 2 + 4096));
    ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(got);
  // With a cap of 1000, want is 1001, so a 1001st byte proves the file too large.
  if (headBytes >= maxBytes && got > maxBytes) {
    error = tooLarge(got, maxBytes);
    out.clear();
    return false;
  }
  return true;
}

// Does not follow links, so a dangling link exists; a path that cannot be examined counts as
// missing.
bool pathExists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
}

}  // namespace cr
