// What an HTTP client keeps between a request and its handler: the handler,
// kept until its answer is delivered, and the answers that arrived, queued in
// the order they ended. deliver() (the client's pump) runs the handlers, so a
// handler never runs inside the call that started its request; cancelling
// drops both the handler and a queued answer.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/net/HttpClient.h"

namespace cr::net {

class CompletionQueue {
 public:
  // Makes an image answer when it is delivered (a decode nobody waits for is skipped).
  using ImageMaker = std::function<ImageResponse()>;

  // Keeps the handler of request `id` until its answer is delivered.
  void expect(RequestId id, HttpClient::ResponseHandler onText) { handlers_[id] = Handlers{std::move(onText), {}}; }
  void expect(RequestId id, HttpClient::ImageHandler onImage) { handlers_[id] = Handlers{{}, std::move(onImage)}; }

  // Queues the answer of request `id` for the next deliver().
  void finish(RequestId id, HttpResponse text) { answers_.push_back({id, std::move(text)}); }
  void finish(RequestId id, ImageResponse image) { answers_.push_back({id, std::move(image)}); }
  void finish(RequestId id, ImageMaker makeImage) { answers_.push_back({id, std::move(makeImage)}); }

  // Drops the handler and any queued answer of `id`; true when a handler was kept.
  bool drop(RequestId id);
  // Runs the handlers of the answers queued so far, in order. Handlers may start
  // or cancel requests; what that queues is delivered by the next call.
  void deliver();
  // Handlers kept: requests started and not yet delivered.
  std::size_t expected() const { return handlers_.size(); }

 private:
  struct Handlers {
    HttpClient::ResponseHandler text;
    HttpClient::ImageHandler image;
  };
  struct Answer {
    RequestId id;
    std::variant<HttpResponse, ImageResponse, ImageMaker> answer;
  };

  std::unordered_map<RequestId, Handlers> handlers_;
  std::vector<Answer> answers_;
};

}  // namespace cr::net
