/*
 * Keeps a log of requests and a separate queue of pending text and image requests, each holding
 * its handler and, once there is one, its answer. Answers are attached when a request is made,
 * when one is scripted or during a pump, and handlers run only from pump. Fire-and-forget requests
 * go into the log alone.
 */
#include "platform/net/RecordingHttpClient.h"

#include <algorithm>

namespace cr::net {

void RecordingHttpClient::answerFromScript(Pending& p) {
  if (p.answered()) return;
  if (p.request.kind == Kind::Text) {
    auto it = textScript_.find(p.request.url);
    // A url whose scripted answers are used up keeps an empty queue in the map, which counts as no
    // script, so the default applies.
    if (it != textScript_.end() && !it->second.empty()) {
      p.text = std::move(it->second.front());
      it->second.pop_front();
    } else if (defaultText_) {
      p.text = defaultText_;
    }
  } else {
    auto it = imageScript_.find(p.request.url);
    if (it != imageScript_.end() && !it->second.empty()) {
      p.image = std::move(it->second.front());
      it->second.pop_front();
    } else if (defaultImage_) {
      p.image = defaultImage_;
    }
  }
}

RequestId RecordingHttpClient::get(const std::string& url, ResponseHandler onDone) {
  Pending p{{nextId_++, Kind::Text, url}, std::move(onDone), {}, {}, {}};
  requests_.push_back(p.request);
  // Set before the script is consulted, so a refused address keeps this failure and uses up no
  // scripted answer.
  if (!isHttpUrl(url)) p.text = HttpResponse::failure("refused address (only http and https are fetched): " + url);
  answerFromScript(p);
  pending_.push_back(std::move(p));
  return requests_.back().id;
}

RequestId RecordingHttpClient::getImage(const std::string& url, ImageHandler onDone) {
  Pending p{{nextId_++, Kind::Image, url}, {}, std::move(onDone), {}, {}};
  requests_.push_back(p.request);
  if (!isHttpUrl(url)) p.image = ImageResponse::failure("refused address (only http and https are fetched): " + url);
  answerFromScript(p);
  pending_.push_back(std::move(p));
  return requests_.back().id;
}

void RecordingHttpClient::fireAndForget(const std::string& url) {
  requests_.push_back({nextId_++, Kind::FireAndForget, url});
}

bool RecordingHttpClient::cancel(RequestId id) {
  return std::erase_if(pending_, [id](const Pending& p) { return p.request.id == id; }) != 0;
}

void RecordingHttpClient::scriptText(const std::string& url, HttpResponse response) {
  textScript_[url].push_back(std::move(response));
  // The oldest waiting request takes the answer and the loop stops: with two waiting for one url,
  // the second stays unanswered.
  for (auto& p : pending_) {
    if (p.request.kind == Kind::Text && p.request.url == url && !p.answered()) {
      answerFromScript(p);
      break;
    }
  }
}

void RecordingHttpClient::scriptImage(const std::string& url, ImageResponse response) {
  imageScript_[url].push_back(std::move(response));
  for (auto& p : pending_) {
    if (p.request.kind == Kind::Image && p.request.url == url && !p.answered()) {
      answerFromScript(p);
      break;
    }
  }
}

void RecordingHttpClient::pump() {
  // Only what is answered now is delivered; requests made by the handlers
  // below wait for the next pump.
  std::vector<RequestId> due;
  for (auto& p : pending_) {
    answerFromScript(p);  // a default set after the request was made
    if (p.answered()) due.push_back(p.request.id);
  }
  // Requests are looked up again by id because a handler may add or cancel requests, which
  // invalidates iterators into the deque.
  for (RequestId id : due) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [id](const Pending& p) { return p.request.id == id; });
    if (it == pending_.end()) continue;  // cancelled by an earlier handler
    // Taken out before its handler runs, so the handler finds it no longer pending and cancelling
    // its id returns false.
    Pending p = std::move(*it);
    pending_.erase(it);
    if (p.text && p.onText) p.onText(std::move(*p.text));
    if (p.image && p.onImage) p.onImage(std::move(*p.image));
  }
}

std::vector<std::string> RecordingHttpClient::urls(Kind kind) const {
  std::vector<std::string> out;
  for (const auto& r : requests_) {
    if (r.kind == kind) out.push_back(r.url);
  }
  return out;
}

// Counts requests of every kind together.
std::size_t RecordingHttpClient::countOf(const std::string& url) const {
  return static_cast<std::size_t>(
      std::count_if(requests_.begin(), requests_.end(), [&](const Request& r) { return r.url == url; }));
}

}  // namespace cr::net
