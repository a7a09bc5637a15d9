// HTTP for the game: GET a text body, GET an image decoded to RGBA pixels,
// and fire-and-forget GETs (click tracking). Requests run asynchronously;
// `pump()` is called once per frame from the main loop and runs the
// completion handlers there, so game code never sees another thread. A
// handler never runs inside the call that started its request, only in a
// later pump(); it may start new requests.
//
// `CurlHttpClient` (CurlHttpClient.h) is the real client; `RecordingHttpClient`
// (RecordingHttpClient.h) records requests and plays scripted answers.
// Only http and https addresses are requested, redirects included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cr::net {

struct HttpResponse {
  long status = 0;        // HTTP status of the final answer; 0 when none arrived
  bool error = false;     // no complete answer: network failure, timeout, limit exceeded, address refused
  std::string errorText;  // why, when error is set
  std::string body;       // the body (also of a 404 or 500 answer); empty when error is set

  // A complete answer with status 200.
  bool ok() const { return !error && status == 200; }

  static HttpResponse withStatus(long status, std::string body = {}) { return {status, false, {}, std::move(body)}; }
  static HttpResponse failure(std::string why, long status = 0) { return {status, true, std::move(why), {}}; }
};

// Pixels in rows from the top, 4 bytes per pixel in the order R, G, B, A.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct ImageResponse {
  long status = 0;        // HTTP status of the final answer; 0 when none arrived
  bool error = false;     // set unless an image arrived with a 2xx status and decoded within the limits
  std::string errorText;  // why, when error is set
  DecodedImage image;     // empty when error is set

  bool ok() const { return !error; }

  static ImageResponse withImage(DecodedImage image, long status = 200) { return {status, false, {}, std::move(image)}; }
  static ImageResponse failure(std::string why, long status = 0) { return {status, true, std::move(why), {}}; }
};

// Names one request; 0 names none.
using RequestId = std::uint64_t;

class HttpClient {
 public:
  using ResponseHandler = std::function<void(HttpResponse)>;
  using ImageHandler = std::function<void(ImageResponse)>;

  virtual ~HttpClient() = default;

  // Starts a GET. `onDone` runs exactly once, in a later pump(), unless the
  // request is cancelled or the client destroyed first.
  virtual RequestId get(const std::string& url, ResponseHandler onDone) = 0;
  // Starts a GET of a PNG or JPEG image, decoded within the client's limits.
  virtual RequestId getImage(const std::string& url, ImageHandler onDone) = 0;
  // Starts a GET whose answer and errors are ignored.
  virtual void fireAndForget(const std::string& url) = 0;
  // Drops a request; its handler will not run. False when it is not pending.
  virtual bool cancel(RequestId id) = 0;

  // Advances the transfers without blocking and runs the handlers of those
  // that finished.
  virtual void pump() = 0;
  // Requests started and not yet delivered (fire-and-forget ones included).
  virtual std::size_t pendingCount() const = 0;
};

// True for an absolute http:// or https:// address with a host (scheme
// letters in any case). Everything else is refused by the clients.
bool isHttpUrl(std::string_view url);

// The host of an http(s) address, lower case ("[::1]" keeps its brackets); empty when there is none.
std::string urlHost(std::string_view url);
// True for 127.0.0.1 (any 127.x.y.z), localhost and [::1]: this machine.
bool isLoopbackHost(std::string_view host);
// Whether the catalogue and its icons may be fetched from `url`: an https
// address, or an http one on `plainHttpHost` when that names this machine (a
// local test server; the studio setting ServerIconAD.plainHttpTestHost). A
// picture a child sees is never taken from plain http on a shared network.
bool mayFetchOverHttp(std::string_view url, std::string_view plainHttpHost);

}  // namespace cr::net
