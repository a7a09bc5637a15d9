// An HTTP client for tests and headless runs: records every request and
// answers from a script. An answer, scripted before or after the request, is
// delivered by the first pump() after both exist, never inside the call that
// made the request. Requests with no answer stay pending (a slow server)
// unless a default answer is set. Addresses other than http/https are
// recorded and answered with an error, as the real client does.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"

namespace cr::net {

class RecordingHttpClient final : public HttpClient {
 public:
  enum class Kind { Text, Image, FireAndForget };
  struct Request {
    RequestId id;
    Kind kind;
    std::string url;
  };

  RequestId get(const std::string& url, ResponseHandler onDone) override;
  RequestId getImage(const std::string& url, ImageHandler onDone) override;
  void fireAndForget(const std::string& url) override;
  bool cancel(RequestId id) override;
  void pump() override;
  std::size_t pendingCount() const override { return pending_.size(); }

  // Queues answers for the coming requests of `url`, in order; a pending
  // request of that url takes the first one at once.
  void scriptText(const std::string& url, HttpResponse response);
  void scriptImage(const std::string& url, ImageResponse response);
  // Answers for requests with no scripted answer; nullopt (the default)
  // leaves them pending.
  void setDefaultText(std::optional<HttpResponse> response) { defaultText_ = std::move(response); }
  void setDefaultImage(std::optional<ImageResponse> response) { defaultImage_ = std::move(response); }

  // Every request ever made, in order (cancelled ones too).
  const std::vector<Request>& requests() const { return requests_; }
  std::vector<std::string> urls(Kind kind) const;
  std::size_t countOf(const std::string& url) const;
  void clearRecord() { requests_.clear(); }

 private:
  struct Pending {
    Request request;
    ResponseHandler onText;
    ImageHandler onImage;
    std::optional<HttpResponse> text;
    std::optional<ImageResponse> image;
    bool answered() const { return text.has_value() || image.has_value(); }
  };
  void answerFromScript(Pending& p);

  RequestId nextId_ = 1;
  std::vector<Request> requests_;
  std::deque<Pending> pending_;
  std::map<std::string, std::deque<HttpResponse>> textScript_;
  std::map<std::string, std::deque<ImageResponse>> imageScript_;
  std::optional<HttpResponse> defaultText_;
  std::optional<ImageResponse> defaultImage_;
};

}  // namespace cr::net
