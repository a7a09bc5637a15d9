// The bounds every HTTP client keeps (the desktop's libcurl client and the
// browser's fetch client): timeouts, the low-speed abort, body and image caps,
// the redirect limit and the user agent. The app sets them once when it opens
// its client.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/net/ImageDecoder.h"

namespace cr::net {

struct HttpOptions {
  std::chrono::milliseconds connectTimeout{10000};  // to open the connection
  std::chrono::milliseconds totalTimeout{30000};    // whole request, redirects included
  long lowSpeedBytesPerSecond = 1;                  // abort when slower than this ...
  std::chrono::seconds lowSpeedWindow{10};          // ... for this long (whole seconds)
  std::size_t maxBodyBytes = 1u << 20;              // text answers, bytes after decompression
  std::size_t maxDiscardedBytes = 64u << 10;        // fire-and-forget answers are read up to this, then dropped
  ImageLimits image;                                // image answers: bytes and pixels
  long maxRedirects = 5;
  // Text and image answers come over https only, and a redirect never leaves
  // https, unless the address is http on this host: a local test server
  // (loopback only, see mayFetchOverHttp). Fire-and-forget reports may be http.
  std::string plainHttpHost;
  std::string userAgent = "ChillyRolls/1.0";
};

}  // namespace cr::net
