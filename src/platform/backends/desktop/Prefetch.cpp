// The desktop's read-ahead of the content folder (prefetchContent,
// platform/core/PlatformServices.h): posix_fadvise on each file.
#include "platform/core/PlatformServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <thread>

#include "platform/content/ContentFile.h"

namespace cr {

namespace {

void adviseWillNeed(const std::filesystem::path& file) {
  // O_NONBLOCK: a FIFO or device put where content belongs must not hold this thread.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    const off_t len =
        static_cast<off_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(st.st_size), caps::kImageBytes));
    ::posix_fadvise(fd, 0, len, POSIX_FADV_WILLNEED);
  }
  ::close(fd);
}

void prefetch(const std::filesystem::path& dir) {
  // What the start reads first goes first: the scenes, resources and
  // animations the content check reads, then the art, then the sounds.
  for (const char* sub : {"scenes", "resources", "animations", "art", "audio"}) {
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(dir / sub, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec)) adviseWillNeed(it->path());
  }
}

}  // namespace

void prefetchContent(const std::filesystem::path& contentDir) {
  try {
    std::thread([dir = contentDir] { prefetch(dir); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the start reads its files as it goes.
  }
}

}  // namespace cr
