// The queue both real HTTP clients keep their handlers and answers in: order
// of delivery, cancelled requests, handlers that start requests, and image
// answers made only when someone still waits for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/CompletionQueue.h"

namespace cr::net {
namespace {

TEST(CompletionQueue, DeliversInTheOrderAnswersEndedAndSkipsCancelledOnes) {
  CompletionQueue q;
  std::vector<std::string> seen;
  q.expect(1, [&](HttpResponse r) { seen.push_back("1:" + r.body); });
  q.expect(2, [&](ImageResponse r) { seen.push_back("2:" + std::to_string(r.image.width)); });
  q.expect(3, [&](HttpResponse r) { seen.push_back("3:" + r.body); });
  q.finish(3, HttpResponse::withStatus(200, "c"));
  q.finish(2, ImageResponse::withImage({7, 1, std::vector<std::uint8_t>(28)}));
  q.finish(1, HttpResponse::withStatus(200, "a"));
  EXPECT_TRUE(q.drop(2));
  EXPECT_FALSE(q.drop(2)) << "already dropped";
  EXPECT_EQ(q.expected(), 2u);

  q.deliver();
  EXPECT_EQ(seen, (std::vector<std::string>{"3:c", "1:a"}));
  EXPECT_EQ(q.expected(), 0u);
  q.finish(1, HttpResponse::withStatus(200, "again"));  // a late answer finds no handler
  q.deliver();
  EXPECT_EQ(seen.size(), 2u);
}

TEST(CompletionQueue, AnswersQueuedByAHandlerWaitForTheNextDelivery) {
  CompletionQueue q;
  int delivered = 0;
  q.expect(1, [&](HttpResponse) {
    ++delivered;
    q.expect(2, [&](HttpResponse) { ++delivered; });
    q.finish(2, HttpResponse::failure("refused"));
  });
  q.finish(1, HttpResponse::withStatus(200));
  q.deliver();
  EXPECT_EQ(delivered, 1);
  q.deliver();
  EXPECT_EQ(delivered, 2);
}

TEST(CompletionQueue, MakesAnImageOnlyForAHandlerStillWaiting) {
  CompletionQueue q;
  int made = 0;
  auto maker = [&] {
    ++made;
    return ImageResponse::withImage({1, 1, {0, 0, 0, 255}});
  };
  bool got = false;
  q.expect(1, [&](ImageResponse r) { got = r.ok(); });
  q.expect(2, [](ImageResponse) {});
  q.finish(1, CompletionQueue::ImageMaker(maker));
  q.finish(2, CompletionQueue::ImageMaker(maker));
  q.drop(2);
  q.deliver();
  EXPECT_TRUE(got);
  EXPECT_EQ(made, 1) << "the cancelled request's image is never decoded";
}

}  // namespace
}  // namespace cr::net
