/*
 * Pairs queued answers with kept handlers by request id; an answer whose handler is gone is
 * discarded.
 */
#include "platform/net/CompletionQueue.h"

#include <utility>

namespace cr::net {

bool CompletionQueue::drop(RequestId id) {
  std::erase_if(answers_, [id](const Answer& a) { return a.id == id; });
  return handlers_.erase(id) != 0;
}

void CompletionQueue::deliver() {
  std::vector<Answer> ready = std::exchange(answers_, {});
  for (auto& a : ready) {
    auto it = handlers_.find(a.id);
    if (it == handlers_.end()) continue;  // cancelled
    // The handler is moved out and its entry erased before the call, because the handler may start
    // or cancel requests and so change handlers_.
    Handlers h = std::move(it->second);
    handlers_.erase(it);
    if (auto* text = std::get_if<HttpResponse>(&a.answer)) {
      if (h.text) h.text(std::move(*text));
    } else if (h.image) {
      auto* image = std::get_if<ImageResponse>(&a.answer);
      h.image(image != nullptr ? std::move(*image) : std::get<ImageMaker>(a.answer)());
    }
  }
}

}  // namespace cr::net
