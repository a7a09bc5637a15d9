/*
 * Finds libcurl with dlopen, fills a table of its function pointers and hands that table out
 * through one process-wide Loader. Whichever of preloadCurl() and curlApi() first wins claim()
 * runs load(); later callers wait for the finished flag or poll it under the same mutex.
 * loadedCurlApi() does not claim, so polling it alone starts no load.
 */
#include "platform/backends/desktop/CurlLibrary.h"

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <type_traits>

namespace cr::net {

namespace {

// The library's file: its ABI has been 4 since 2006.
constexpr const char* kLibraryNames[] = {"libcurl.so.4", "libcurl.so"};

struct Loader {
  std::mutex m;
  std::condition_variable done;
  bool started = false, finished = false;
  CurlApi api;
  bool ok = false;
  std::string error;

  void load() {
    void* lib = nullptr;
    for (const char* name : kLibraryNames)
      if ((lib = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
    CurlApi a;
    std::string why;
    if (lib == nullptr) {
      // dlerror() tells of the latest failure, so with both names missing the text is about
      // libcurl.so.
      const char* e = dlerror();
      why = std::string("cannot load the HTTP library (libcurl): ") + (e ? e : "not found");
    } else {
      // The cast takes its type from the field, so field and symbol name must be paired by hand.
      // One missing symbol fails the whole load, and the first one missing is the one reported.
      auto bind = [&](auto& fn, const char* symbol) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, symbol));
        if (fn == nullptr && why.empty()) why = std::string("the HTTP library (libcurl) has no ") + symbol;
      };
      bind(a.global_init, "curl_global_init");
      bind(a.global_cleanup, "curl_global_cleanup");
      bind(a.multi_init, "curl_multi_init");
      bind(a.multi_cleanup, "curl_multi_cleanup");
      bind(a.multi_add_handle, "curl_multi_add_handle");
      bind(a.multi_remove_handle, "curl_multi_remove_handle");
      bind(a.multi_perform, "curl_multi_perform");
      bind(a.multi_info_read, "curl_multi_info_read");
      bind(a.easy_init, "curl_easy_init");
      bind(a.easy_cleanup, "curl_easy_cleanup");
      bind(a.easy_setopt, "curl_easy_setopt");
      bind(a.easy_getinfo, "curl_easy_getinfo");
      bind(a.easy_strerror, "curl_easy_strerror");
    }
    // The slow work above runs unlocked, so pollers are held up just for these assignments. api is
    // not written again once finished is true, so callers may read it without the lock.
    std::lock_guard lock(m);
    api = a;
    ok = why.empty();
    error = why;
    finished = true;
    done.notify_all();
  }
};

// Never destroyed: a detached loading thread may still use it while the process exits.
Loader& loader() {
  static Loader* l = new Loader;
  return *l;
}

// True when this call is the one that is to load the library.
bool claim() {
  Loader& l = loader();
  std::lock_guard lock(l.m);
  if (l.started) return false;
  l.started = true;
  return true;
}

}  // namespace

void preloadCurl() {
  if (!claim()) return;
  try {
    std::thread([] { loader().load(); }).detach();
  } catch (const std::system_error&) {
    // claim() has already set started, so without this call each curlApi() would wait for good.
    loader().load();  // no thread to be had: load it now
  }
}

const CurlApi* curlApi(std::string* error) {
  if (claim()) loader().load();
  Loader& l = loader();
  std::unique_lock lock(l.m);
  l.done.wait(lock, [&] { return l.finished; });
  if (!l.ok) {
    if (error) *error = l.error;
    return nullptr;
  }
  return &l.api;
}

const CurlApi* loadedCurlApi(bool& failed, std::string* error) {
  Loader& l = loader();
  std::lock_guard lock(l.m);
  failed = l.finished && !l.ok;
  if (failed && error) *error = l.error;
  return l.finished && l.ok ? &l.api : nullptr;
}

}  // namespace cr::net
