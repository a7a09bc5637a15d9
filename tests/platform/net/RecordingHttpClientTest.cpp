// The scripted HTTP client that game tests use: what it records, when it
// delivers, and requests left pending like a slow server.
#include <gtest/gtest.h>

#include "platform/net/RecordingHttpClient.h"

namespace cr::net {
namespace {

using Kind = RecordingHttpClient::Kind;

// Drives RecordingHttpClient through scripted answers, defaults, refusals and cancelled requests.
// A request is recorded when it is made, but its handler runs from pump(), so the tests check the
// state both before and after pumping. Answers scripted for one address are used up in order,
// while a default answers requests that have no script, including ones already waiting.
TEST(RecordingHttpClient, DeliversScriptedAnswersOnTheNextPumpInOrder) {
  RecordingHttpClient http;
  const std::string url = "http://catalogue.test/apps";
  http.scriptText(url, HttpResponse::withStatus(404));
  http.scriptText(url, HttpResponse::withStatus(200, "[]"));

  std::vector<std::string> seen;
  // A std::function held by reference, so that the handler can call fetch again; a lambda stored
  // in auto could not name itself here.
  std::function<void()> fetch = [&] {
    http.get(url, [&](HttpResponse r) {
      seen.push_back(std::to_string(r.status) + ":" + r.body);
      if (!r.ok()) fetch();  // a retry made inside the handler waits for the next pump
    });
  };
  fetch();
  EXPECT_TRUE(seen.empty()) << "never inside get()";
  http.pump();
  EXPECT_EQ(seen, (std::vector<std::string>{"404:"}));
  // The one pending request is the retry made by the 404 handler. Had the same pump served it,
  // seen would already hold both answers.
  EXPECT_EQ(http.pendingCount(), 1u);
  http.pump();
  EXPECT_EQ(seen, (std::vector<std::string>{"404:", "200:[]"}));
  EXPECT_EQ(http.countOf(url), 2u);
  EXPECT_EQ(http.pendingCount(), 0u);
}

TEST(RecordingHttpClient, UnansweredRequestsWaitUntilScriptedOrDefaulted) {
  RecordingHttpClient http;
  int texts = 0;
  std::optional<ImageResponse> image;
  http.get("http://slow.test/a", [&](HttpResponse r) { texts += r.ok() ? 1 : 0; });
  http.getImage("http://slow.test/i.png", [&](ImageResponse r) { image = std::move(r); });
  for (int i = 0; i < 5; ++i) http.pump();
  EXPECT_EQ(texts, 0);
  EXPECT_EQ(http.pendingCount(), 2u);

  http.scriptText("http://slow.test/a", HttpResponse::withStatus(200, "late"));
  EXPECT_EQ(texts, 0) << "answered, but delivered only by a pump";
  http.pump();
  EXPECT_EQ(texts, 1);

  DecodedImage pixels{1, 1, {1, 2, 3, 4}};
  // The image request was made before this default existed, so the default has to reach requests
  // already pending and not just new ones.
  http.setDefaultImage(ImageResponse::withImage(pixels));
  http.pump();
  ASSERT_TRUE(image);
  EXPECT_EQ(image->image.rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));

  http.setDefaultText(HttpResponse::failure("offline"));
  bool failed = false;
  http.get("http://other.test/", [&](HttpResponse r) { failed = r.error; });
  http.pump();
  EXPECT_TRUE(failed);
}

TEST(RecordingHttpClient, RecordsEveryKindAndRefusesNonHttpAddresses) {
  RecordingHttpClient http;
  http.setDefaultText(HttpResponse::withStatus(200));
  http.fireAndForget("http://track.test/hit?id=1");
  std::optional<HttpResponse> refused;
  // The default text would answer this with 200. Getting an error instead shows that the scheme
  // check comes before the answers, and it too arrives through a pump.
  http.get("file:///etc/passwd", [&](HttpResponse r) { refused = std::move(r); });
  const RequestId dropped = http.getImage("http://img.test/a.png", [](ImageResponse) { FAIL() << "cancelled"; });
  EXPECT_TRUE(http.cancel(dropped));
  // The id is spent after the first cancel, so a second one reports that there was nothing to
  // drop.
  EXPECT_FALSE(http.cancel(dropped));
  http.pump();

  ASSERT_TRUE(refused);
  EXPECT_TRUE(refused->error);
  EXPECT_EQ(http.urls(Kind::FireAndForget), (std::vector<std::string>{"http://track.test/hit?id=1"}));
  EXPECT_EQ(http.urls(Kind::Text), (std::vector<std::string>{"file:///etc/passwd"}));
  EXPECT_EQ(http.urls(Kind::Image), (std::vector<std::string>{"http://img.test/a.png"}));
  // Refused and cancelled requests stay in the record: one fire-and-forget, one text and one image
  // make 3.
  ASSERT_EQ(http.requests().size(), 3u);
  EXPECT_EQ(http.pendingCount(), 0u);
}

}  // namespace
}  // namespace cr::net
