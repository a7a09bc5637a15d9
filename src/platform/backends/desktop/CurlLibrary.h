// libcurl, opened at run time rather than linked. Linked, it and the ~25
// libraries it pulls in (TLS, Kerberos, LDAP, SSH, IDN...) were loaded and
// bound before main() in every process, about half of the start's dynamic
// linking, though a run fetches nothing before its menu shows and an offline
// or headless run nothing at all. Here the first request starts loading it on
// a thread of its own; the requests wait for it (the frame does not). It stays
// loaded for the process.
#pragma once
#include <curl/curl.h>

#include <string>

namespace cr::net {

struct CurlApi {
  CURLcode (*global_init)(long flags) = nullptr;
  void (*global_cleanup)() = nullptr;
  CURLM* (*multi_init)() = nullptr;
  CURLMcode (*multi_cleanup)(CURLM*) = nullptr;
  CURLMcode (*multi_add_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_remove_handle)(CURLM*, CURL*) = nullptr;
  CURLMcode (*multi_perform)(CURLM*, int*) = nullptr;
  CURLMsg* (*multi_info_read)(CURLM*, int*) = nullptr;
  CURL* (*easy_init)() = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
};

// Starts loading libcurl in the background (once per process; later calls do nothing).
void preloadCurl();
// libcurl's functions, loading it here if no preload began and waiting for
// one that has; nullptr when it cannot be loaded (the reason in `error`).
const CurlApi* curlApi(std::string* error = nullptr);
// Without waiting: the functions once loaded; nullptr while loading (or not
// started) and when it cannot be loaded, which sets `failed` and `error`.
const CurlApi* loadedCurlApi(bool& failed, std::string* error = nullptr);

}  // namespace cr::net
