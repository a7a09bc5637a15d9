// Asks the system to start reading the content folder's files into its page
// cache, on a thread of its own, so a start after the files dropped out of the
// cache (the first after a boot, or after a long while) reads them in
// parallel rather than one small read at a time as the content check and the
// first scene reach them. Only regular files are touched, and none is read by
// this thread itself: the kernel reads ahead while the start goes on.
#pragma once
#include <filesystem>

namespace cr::app {

void prefetchContent(const std::filesystem::path& contentDir);

}  // namespace cr::app
