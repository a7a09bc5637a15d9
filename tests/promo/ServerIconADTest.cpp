// The icon catalogue: mapping a body into entries, and the whole fetch against
// a real server on 127.0.0.1 through the curl client: empty, one and three
// entries, a body that stops at a bad piece, failed answers retried after the
// growing wait, broken and oversized images, slow and stalled servers, the
// offline schedule, a second catalogue object, and the store-page tap.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/core/Engine.h"
#include "promo/CatalogueHarness.h"

namespace cr {
namespace {

using crtest::CatalogueHarness;
using crtest::entryJson;
using namespace std::chrono_literals;

// Each body goes through parseCatalogue, and both results are compared: the ids mapped before the
// stop, and the complete flag. A bad piece drops itself and everything after it, so of ids 1, bad
// and 3 only 1 survives, although the last piece is well formed.
TEST(CatalogueBody, MapsEveryPieceByKeyAndStopsAtTheFirstThatDoesNotMap) {
  const std::string a =
      R"({"id":7,"bundle_id":"com.a","image_url":"u","active":true,"image_link":"http://x/a.png","hit_link":"http://x/h"})";
  const struct {
    const char* name;
    std::string body;
    std::vector<int> ids;
    // False once a piece fails to map. A body with no object in it, even an HTML page or nothing
    // at all, counts as complete with zero entries, so the caller sees an empty catalogue and not
    // a broken one.
    bool complete;
  } cases[] = {
      {"empty array", "[]", {}, true},
      {"empty body", "", {}, true},
      {"no object at all", "<html>busy</html>", {}, true},
      {"one object", "[" + a + "]", {7}, true},
      {"three, blanks after the commas",
       R"([{"id":1}, {"id":2},)"
       "\n"
       R"(  {"id":3}])",
       {1, 2, 3},
       true},
      {"unknown keys ignored, missing ones default", R"([{"id":4,"extra":"x","n":1.5}])", {4}, true},
      {"null values keep defaults", R"([{"id":null,"active":null}])", {0}, true},
      {"a bad second piece", R"([{"id":1},{"id":2,,},{"id":3}])", {1}, false},
      {"id of the wrong type", R"([{"id":1},{"id":"2"},{"id":3}])", {1}, false},
      {"active of the wrong type", R"([{"id":1,"active":"yes"}])", {}, false},
      {"link of the wrong type", R"([{"id":1,"image_link":5}])", {}, false},
      {"id beyond int", R"([{"id":4294967296}])", {}, false},
      {"fractional id", R"([{"id":1.5}])", {}, false},
      {"a blank before the comma", R"([{"id":1} ,{"id":2}])", {1}, false},
      {"a bare closing brace", "}", {}, false},
  };
  for (const auto& c : cases) {
    bool complete = false;
    auto ads = ServerIconAD::parseCatalogue(c.body, complete);
    std::vector<int> ids;
    for (auto& ad : ads) ids.push_back(ad->id);
    EXPECT_EQ(ids, c.ids) << c.name;
    EXPECT_EQ(complete, c.complete) << c.name;
  }

  // The table compares ids alone, so the other fields are checked here on one full entry. ready
  // must still be false: parsing fills in the addresses, and the flag waits for the picture
  // itself.
  bool complete = false;
  auto one = ServerIconAD::parseCatalogue("[" + a + "]", complete);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->bundle_id, "com.a");
  EXPECT_EQ(one[0]->image_url, "u");
  EXPECT_TRUE(one[0]->active);
  EXPECT_EQ(one[0]->image_link, "http://x/a.png");
  EXPECT_EQ(one[0]->hit_link, "http://x/h");
  EXPECT_FALSE(one[0]->ready);
  auto defaults = ServerIconAD::parseCatalogue(R"([{"id":2}])", complete);
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_FALSE(defaults[0]->active);
  EXPECT_EQ(defaults[0]->bundle_id, "");
}

// The bundle id comes from the catalogue body, so characters with a meaning in a URL must be
// escaped or they would end the id value early. In "a b&c=d#e" the & would start a new parameter
// and the # a fragment. Encoding works on UTF-8 bytes: ü is two bytes and gives %C3%BC, while ~, _
// and - pass unchanged.
TEST(StorePage, EncodesThePackageNameIntoTheQuery) {
  IconAd ad;
  const struct {
    std::string bundle;
    std::string query;
  } cases[] = {
      {"com.studio.game", "com.studio.game"},
      {"a b&c=d#e", "a%20b%26c%3Dd%23e"},
      {"x/../y?z", "x%2F..%2Fy%3Fz"},
      {"ü~_-", "%C3%BC~_-"},
      {"", ""},
  };
  for (const auto& c : cases) {
    ad.bundle_id = c.bundle;
    EXPECT_EQ(ad.storePageUrl("store.test"), "https://store.test/store/apps/details?id=" + c.query) << c.bundle;
  }
  for (const char* good : {"store.test", "a-b.example:8443", "localhost"}) EXPECT_TRUE(isPlainHost(good)) << good;
  for (const char* bad : {"", "evil.test/path", "user@host", "host:", "host:99999", "-x.test", "a b", "h.test?x"})
    EXPECT_FALSE(isPlainHost(bad)) << bad;
}

TEST(ServerIconAD, EmptyCatalogueIsFetchedOnceAndStartsNoDownload) {
  CatalogueHarness h;
  h.serveText("/catalogue", "[]");
  h.boot("/catalogue");
  ASSERT_TRUE(h.stepUntil([&] { return h.catalogue()->adsFetched; }));
  EXPECT_TRUE(h.catalogue()->fetchedAds.empty());
  // Twelve game seconds is longer than the longest retry wait, which stops growing at 10 s, so a
  // repeated fetch would show up in the hit count.
  h.stepSeconds(12);
  EXPECT_EQ(h.hits("/catalogue"), 1);
  EXPECT_EQ(h.catalogue()->requestsInFlight(), 0u);
}

TEST(ServerIconAD, DownloadsTheIconOfEveryActiveEntryAndTakesNoInactiveOne) {
  CatalogueHarness h;
  h.serveText("/catalogue", "[" + entryJson(11, true, h.server.url("/i/11.png")) + "," +
                                entryJson(12, false, h.server.url("/i/12.png")) + ", " +
                                entryJson(13, true, h.server.url("/i/13.png")) + "]");
  h.serveImage("/i/11.png", 3, 2);
  h.serveImage("/i/12.png", 4, 4);
  h.serveImage("/i/13.png", 2, 5);
  h.boot("/catalogue");
  // adsFetched is tested first because the list is empty before the answer arrives, and a loop
  // over an empty list would report that every icon is ready.
  ASSERT_TRUE(h.stepUntil([&] {
    auto* c = h.catalogue();
    if (!c->adsFetched) return false;
    for (auto& ad : c->fetchedAds)
      if (!ad->ready) return false;
    return true;
  }));
  auto& ads = h.catalogue()->fetchedAds;
  ASSERT_EQ(ads.size(), 2u) << "an inactive entry is never shown, so it is not taken";
  const int ids[2] = {11, 13};
  const int sizes[2][2] = {{3, 2}, {2, 5}};
  for (size_t i = 0; i < 2; ++i) {
    const IconAd& ad = *ads[i];
    EXPECT_EQ(ad.id, ids[i]);
    ASSERT_TRUE(ad.myTexture && ad.spriteRunTime);
    EXPECT_EQ(ad.myTexture->width, sizes[i][0]);
    EXPECT_EQ(ad.myTexture->height, sizes[i][1]);
    EXPECT_EQ(ad.spriteRunTime->texture, ad.myTexture);
    EXPECT_EQ(ad.spriteRunTime->w, sizes[i][0]);
    EXPECT_EQ(ad.spriteRunTime->h, sizes[i][1]);
    EXPECT_FLOAT_EQ(ad.spriteRunTime->pixelsPerUnit, 100);
    EXPECT_EQ(ad.spriteRunTime->pivot, Vec2(0.5f, 0.5f));
  }
  // The pixels are the downloaded ones: top-left and bottom-right of the first icon.
  const auto& px = ads[0]->myTexture->rgba;
  // Pixels lie row by row, four bytes each, and this icon is 3 wide. Pixel (2, 1) starts at (1 * 3
  // + 2) * 4 = 20, the last four of its 24 bytes. Red goes into the top byte to match patternRgba.
  auto rgba = [&](int x, int y) {
    size_t o = (static_cast<size_t>(y) * 3 + x) * 4;
    return (uint32_t(px[o]) << 24) | (uint32_t(px[o + 1]) << 16) | (uint32_t(px[o + 2]) << 8) | px[o + 3];
  };
  EXPECT_EQ(rgba(0, 0), cr::testing::patternRgba(0, 0));
  EXPECT_EQ(rgba(2, 1), cr::testing::patternRgba(2, 1));
  EXPECT_NE(ads[0]->myTexture->id, ads[1]->myTexture->id);
  for (const char* p : {"/i/11.png", "/i/13.png"}) EXPECT_EQ(h.hits(p), 1) << p;
  EXPECT_EQ(h.hits("/i/12.png"), 0);
  // The icons hold 6 and 10 pixels, so the total is 16 * 4 = 64 bytes. The 4x4 picture of the
  // inactive entry would add another 64.
  EXPECT_EQ(h.catalogue()->pixelBytes(), (3u * 2 + 2 * 5) * 4);
}

// Each case reaches a different limit. With 40 small icons the entry count stops it at 32, leaving
// 8 skipped. With 12 icons of 1024 x 1024 pixels, 4 MiB each, the pixel total stops it after 8,
// though all 12 entries stay in the list.
TEST(ServerIconAD, TakesTheFirst32ActiveEntriesDownloadsFourAtATimeAndKeeps32MiBOfPixels) {
  const struct {
    const char* name;
    int active;           // active entries, ids 1.., with an inactive one after every fifth
    int side;             // each icon is side x side pixels
    size_t ready;         // icons kept
    const char* skipped;  // the one log line
  } cases[] = {
      {"more entries than taken", 40, 4, 32, "the first 32 are taken, 8 skipped"},
      {"more pixels than kept", 12, 1024, 8, "bytes of pixels; icon "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueHarness h;
    std::string body = "[";
    for (int id = 1; id <= c.active; ++id) {
      if (id > 1) body += ",";
      body += entryJson(id, true, h.server.url("/i/" + std::to_string(id) + ".png"));
      // Inactive entries get ids from 1000 up, such as 1005 after 5. If one were taken, or used up
      // a place among the first 32, the check for consecutive ids or for the list size below would
      // fail.
      if (id % 5 == 0) body += "," + entryJson(1000 + id, false, h.server.url("/i/" + std::to_string(1000 + id) + ".png"));
    }
    h.serveText("/catalogue", body + "]");
    // Each icon takes a while to send, so downloads overlap; the server counts them.
    std::atomic<int> sending{0}, mostAtOnce{0}, served{0};
    // httplib runs handlers on its own threads, several at a time, so the counters shared with the
    // test are atomic. The picture is encoded once and kept in the handler, which spares a large
    // encode per request.
    h.server.routes().Get(R"(/i/(\d+)\.png)", [&, png = cr::testing::encodeImage(c.side, c.side)](const httplib::Request&,
                                                                                                  httplib::Response& res) {
      int now = ++sending;
      // Raises the recorded maximum without a lock. When the exchange fails, m is reloaded with
      // the current value and the condition is tested again: if this thread has 3 and another has
      // just stored 4, then 3 > 4 is false and the loop ends with 4 kept.
      for (int m = mostAtOnce; now > m && !mostAtOnce.compare_exchange_weak(m, now);) {
      }
      // Without this pause a handler could finish before the next request arrives, and the check
      // that at least two downloads overlap would depend on luck.
      std::this_thread::sleep_for(20ms);
      ++served;
      res.set_content(png, "image/png");
      --sending;
    });
    h.boot("/catalogue");
    // adsFetched turns true while icons are still to come, so the wait also needs nothing in
    // flight and nothing waiting. Either count alone could be zero between two downloads.
    ASSERT_TRUE(h.stepUntil(
        [&] {
          auto* cat = h.catalogue();
          return cat->adsFetched && cat->requestsInFlight() == 0 && cat->imagesWaiting() == 0;
        },
        6000));
    auto& ads = h.catalogue()->fetchedAds;
    ASSERT_EQ(ads.size(), std::min<size_t>(c.active, ServerIconAD::kMaxEntries));
    size_t ready = 0;
    for (size_t i = 0; i < ads.size(); ++i) {
      EXPECT_EQ(ads[i]->id, static_cast<int>(i) + 1) << "the first active entries, in order";
      ready += ads[i]->ready ? 1 : 0;
    }
    EXPECT_EQ(ready, c.ready);
    EXPECT_LE(h.catalogue()->pixelBytes(), ServerIconAD::kMaxPixelBytes);
    // The first case keeps 32 * 4 * 4 * 4 = 2048 bytes. The second keeps 8 * 1024 * 1024 * 4 =
    // 33554432, exactly 32 MiB, so a total equal to the limit is still accepted and the ninth icon
    // is the first refused.
    EXPECT_EQ(h.catalogue()->pixelBytes(), c.ready * c.side * c.side * 4);
    EXPECT_LE(mostAtOnce.load(), 4) << "icon downloads in flight at once";
    EXPECT_GE(mostAtOnce.load(), 2) << "they do overlap";
    EXPECT_LE(served.load(), static_cast<int>(ServerIconAD::kMaxEntries));
    std::vector<std::string> lines;  // what the catalogue logged
    // rfind with position 0 can match only at the start of the text, which makes it a prefix test.
    // Lines logged by other parts of the engine are left out of the count.
    for (auto& l : h.engine().log().lines())
      if (l.text.rfind("ServerIconAD: ", 0) == 0) lines.push_back(l.text);
    ASSERT_EQ(lines.size(), 1u) << "one line for the skipped entries";
    EXPECT_NE(lines[0].find(c.skipped), std::string::npos) << lines[0];
  }
}

TEST(ServerIconAD, BodyStoppingAtABadPieceKeepsTheEntriesBeforeAndShowsNothing) {
  CatalogueHarness h;
  h.serveText("/catalogue", "[" + entryJson(1, true, h.server.url("/i/1.png")) + ",{\"id\":2,,}," +
                                entryJson(3, true, h.server.url("/i/3.png")) + "]");
  h.serveImage("/i/1.png", 2, 2);
  h.boot("/catalogue");
  // Waits for the list to fill and not for adsFetched, which stays false after an incomplete body.
  // Entries present with adsFetched false is the state that keeps icon downloads from starting.
  ASSERT_TRUE(h.stepUntil([&] { return h.hits("/catalogue") == 1 && !h.catalogue()->fetchedAds.empty(); }));
  h.stepSeconds(12);
  EXPECT_FALSE(h.catalogue()->adsFetched);
  ASSERT_EQ(h.catalogue()->fetchedAds.size(), 1u);
  EXPECT_EQ(h.catalogue()->fetchedAds[0]->id, 1);
  EXPECT_EQ(h.hits("/i/1.png"), 0) << "no download starts";
  EXPECT_EQ(h.hits("/catalogue"), 1) << "a parsed answer is not fetched again";
}

TEST(ServerIconAD, FailedAnswersAreRetriedAfterTheGrowingWait) {
  const struct {
    const char* name;
    std::function<void(httplib::Response&, int)> answer;
  } cases[] = {
      {"404 then 200",
       [](httplib::Response& res, int call) {
         if (call == 1) res.status = 404;
         else res.set_content("[]", "application/json");
       }},
      {"500 then 200",
       [](httplib::Response& res, int call) {
         if (call == 1) res.status = 500;
         else res.set_content("[]", "application/json");
       }},
      {"over 1 MiB then 200",
       [](httplib::Response& res, int call) {
         // Two brackets around 1048592 blanks make 1048594 bytes, 18 over 1 MiB. The text is still
         // a valid empty array, so its size is the one thing that can make this answer fail.
         if (call == 1) res.set_content("[" + std::string((1u << 20) + 16, ' ') + "]", "application/json");
         else res.set_content("[]", "application/json");
       }},
  };
  // Game times of each attempt's start and of each failed answer's arrival.
  struct Trace {
    std::vector<double> attempts, failures;
  };
  // Steps the game and notes times by comparing state between frames. A failure is the frame where
  // the request count drops to zero with adsFetched still false; an attempt is a change of the
  // attempts counter. The first attempt already started during boot, so it is recorded before the
  // loop.
  auto trace = [](CatalogueHarness& h, const std::function<bool()>& until, int maxFrames) {
    Trace t;
    ServerIconAD* c = h.catalogue();
    int seen = c->attempts();
    t.attempts.push_back(h.engine().time().time);
    bool waiting = c->requestsInFlight() > 0;
    for (int i = 0; i < maxFrames && !until(); ++i) {
      h.step();
      if (waiting && c->requestsInFlight() == 0 && !c->adsFetched) t.failures.push_back(h.engine().time().time);
      if (c->attempts() != seen) {
        seen = c->attempts();
        t.attempts.push_back(h.engine().time().time);
      }
      waiting = c->requestsInFlight() > 0;
    }
    return t;
  };
  // Events are seen only at the end of a frame, so a measured wait can be off by one frame at 60
  // per second. The small extra absorbs rounding in the summed times.
  const double frame = 1.0 / 60 + 1e-6;
  for (const auto& c : cases) {
    CatalogueHarness h;
    h.serve("/catalogue", c.answer);
    h.boot("/catalogue");
    Trace t = trace(
        h, [&] { return h.catalogue()->adsFetched; }, 1200);
    ASSERT_TRUE(h.catalogue()->adsFetched) << c.name;
    EXPECT_EQ(h.hits("/catalogue"), 2) << c.name;
    ASSERT_EQ(t.attempts.size(), 2u) << c.name;
    ASSERT_EQ(t.failures.size(), 1u) << c.name;
    EXPECT_NEAR(t.attempts[1] - t.failures[0], 1.0, frame) << c.name << ": the first retry waits 1 s";
    // The wait grew from 1 to 2 when the retry was scheduled, and the success that followed does
    // not reset it.
    EXPECT_EQ(h.catalogue()->waitTime, 2) << c.name;
  }

  // Failing again and again: the waits grow 1, 2, 3 ... (no retry storm).
  CatalogueHarness h;
  h.serveText("/catalogue", "busy", 503);
  h.boot("/catalogue");
  // Stops as soon as the fifth attempt starts, when four failures have been recorded. Their waits
  // add up to 1 + 2 + 3 + 4 = 10 game seconds, well inside 1200 frames, which is 20 s.
  Trace t = trace(
      h, [&] { return h.catalogue()->attempts() >= 5; }, 1200);
  ASSERT_EQ(t.attempts.size(), 5u);
  ASSERT_GE(t.failures.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_NEAR(t.attempts[i + 1] - t.failures[i], static_cast<double>(i + 1), frame) << "wait " << i;
  // The trace ends on the frame that starts the fifth attempt, and its request may not have
  // reached the server yet, so a few more steps are allowed before counting.
  EXPECT_TRUE(h.stepUntil([&] { return h.hits("/catalogue") == 5; }, 30)) << "one request per attempt";
  EXPECT_FALSE(h.catalogue()->adsFetched);
}

TEST(ServerIconAD, AnImageThatFailsLeavesOnlyItsEntryNotReady) {
  CatalogueHarness h;
  h.serveText("/catalogue", "[" + entryJson(1, true, h.server.url("/i/ok.png")) + "," +
                                entryJson(2, true, h.server.url("/i/missing.png")) + "," +
                                entryJson(3, true, h.server.url("/i/garbage.png")) + "," +
                                entryJson(4, true, h.server.url("/i/wide.png")) + "," +
                                entryJson(5, true, "file:///etc/passwd") + "," + entryJson(6, true, "") + "]");
  h.serveImage("/i/ok.png", 2, 2);
  h.serveText("/i/missing.png", "gone", 404);
  h.serveText("/i/garbage.png", "<html>not a picture</html>");
  // One pixel over the side limit, in an otherwise valid picture, so the refusal comes from the
  // size and not from broken data.
  h.serveImage("/i/wide.png", ServerIconAD::kMaxImageSide + 1, 2);
  h.boot("/catalogue");
  // An empty request count also holds before the first download begins. Requiring a hit on the
  // wide picture proves that the downloads got under way.
  ASSERT_TRUE(h.stepUntil(
      [&] { return h.catalogue()->adsFetched && h.catalogue()->requestsInFlight() == 0 && h.hits("/i/wide.png") == 1; }));
  h.stepSeconds(1);
  std::vector<bool> ready;
  for (auto& ad : h.catalogue()->fetchedAds) ready.push_back(ad->ready);
  // Failed entries stay in the list at their own positions. Code that shows icons must therefore
  // look at ready and not at the length of the list.
  EXPECT_EQ(ready, (std::vector<bool>{true, false, false, false, false, false}));
  for (const char* p : {"/i/missing.png", "/i/garbage.png"}) EXPECT_EQ(h.hits(p), 1) << p << ": never retried";
}

TEST(ServerIconAD, ASlowServerHoldsNoFrame) {
  {
    CatalogueHarness h;
    h.serve("/catalogue", [](httplib::Response& res, int) {
      std::this_thread::sleep_for(400ms);
      res.set_content("[]", "application/json");
    });
    h.boot("/catalogue");
    const auto started = std::chrono::steady_clock::now();
    long long frames = 0;
    while (!h.catalogue()->adsFetched && std::chrono::steady_clock::now() - started < 10s) {
      auto before = std::chrono::steady_clock::now();
      h.step();
      // The limit sits below the server's 400 ms delay, so a frame that blocked until the answer
      // came would break it, while ordinary scheduling delays have room.
      EXPECT_LT(std::chrono::steady_clock::now() - before, 350ms) << "a frame waited on the network";
      ++frames;
    }
    EXPECT_TRUE(h.catalogue()->adsFetched);
    EXPECT_GT(frames, 20) << "frames kept running while the answer was on its way";
  }
}

TEST(ServerIconAD, AStalledServerTimesOutAndIsAskedAgain) {
  // The server accepts the connection, sends nothing and keeps it open. No error arrives from the
  // network, so the client's own time limit has to end the request.
  cr::testing::RawTcpServer stall("", cr::testing::RawTcpServer::After::Hold);
  CatalogueHarness h;
  // Shortened so the test ends quickly: 1 s until the timeout plus the first retry wait of 1 game
  // second, against the 8 s allowed below.
  h.httpOptions.totalTimeout = 1s;
  h.boot(stall.url("/catalogue"));
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(h.stepUntil([&] { return stall.accepted() >= 2; }, 100000)) << "no second attempt";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 8s);
  EXPECT_FALSE(h.catalogue()->adsFetched);
}

TEST(ServerIconAD, OfflineChecksFollowTheGrowingWaitAndTheFirstOnlineCheckSends) {
  CatalogueHarness h;
  h.startOnline = false;
  h.serveText("/catalogue", "[]");
  h.boot("/catalogue");
  ServerIconAD* c = h.catalogue();
  std::vector<double> checks{h.engine().time().time};
  int seen = c->attempts();
  // A check made while offline counts as an attempt and lengthens the wait, although no request is
  // sent.
  EXPECT_EQ(seen, 1);
  while (h.engine().time().time < 70) {
    h.runner->step();  // no transfer while offline: no need to give the network time
    if (c->attempts() != seen) {
      seen = c->attempts();
      checks.push_back(h.engine().time().time);
    }
  }
  // Running sums of the waits 1, 2, 3 and so on up to 10, after which the wait stays at 10: 0 + 1
  // = 1, 1 + 2 = 3, 45 + 10 = 55, 55 + 10 = 65. The loop ends at 70, between the check at 65 and
  // the one due at 75.
  const std::vector<double> expected{0, 1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 65};
  ASSERT_EQ(checks.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(checks[i], expected[i], 1.0 / 60 + 1e-6) << i;
  EXPECT_EQ(c->waitTime, 10);
  EXPECT_EQ(h.hits("/catalogue"), 0);

  // Carrier data counts as online just as a local network does. The change itself triggers
  // nothing: the running wait is finished first, so the next check comes at 75.
  h.connectivity->set(cr::net::Reachability::ViaCarrierData);
  while (c->attempts() == seen) h.runner->step();
  EXPECT_NEAR(h.engine().time().time, 75, 1.0 / 60 + 1e-6) << "the next check after the connection came back";
  ASSERT_TRUE(h.stepUntil([&] { return c->adsFetched; }));
  EXPECT_EQ(h.hits("/catalogue"), 1) << "and that check sent the request";
}

TEST(ServerIconAD, AFetchCutOffByADeactivationGoesOnWhenTheObjectIsBack) {
  CatalogueHarness h;
  h.startOnline = false;
  h.serveText("/catalogue", "[]");
  h.boot("/catalogue");
  ServerIconAD* c = h.catalogue();
  // By 1.5 s the checks at 0 and 1 have run and the next is due at 3. The object is switched off
  // in the middle of that wait, and the 3 s stepped below go past the due time with the network
  // already back.
  h.stepSeconds(1.5);
  c->object().setActive(false);
  h.connectivity->set(cr::net::Reachability::ViaLocalArea);
  h.stepSeconds(3);
  EXPECT_EQ(h.hits("/catalogue"), 0) << "no attempts while inactive";
  c->object().setActive(true);
  ASSERT_TRUE(h.stepUntil([&] { return c->adsFetched; }, 120)) << "a new attempt at once";
  EXPECT_EQ(h.hits("/catalogue"), 1);
}

// The first catalogue object is persistent and outlives the scene change. The one that comes with
// the new scene must give way before it starts a fetch, which the zero hits on "/later" show;
// otherwise two lists would compete and the downloaded icon could be lost.
TEST(ServerIconAD, ALaterCatalogueObjectRemovesItselfAndTheFirstKeepsItsEntries) {
  CatalogueHarness h;
  h.serveText("/catalogue", "[" + entryJson(5, true, h.server.url("/i/5.png")) + "]");
  h.serveImage("/i/5.png", 2, 2);
  h.serveText("/later", "[]");
  h.boot("/catalogue", "", R"({"name": "IconHolder"})");
  ASSERT_TRUE(h.stepUntil([&] { return h.catalogue()->adsFetched && h.catalogue()->fetchedAds[0]->ready; }));
  ServerIconAD* first = h.catalogue();
  h.engine().loadScene("Later");
  h.stepSeconds(3);
  EXPECT_EQ(h.catalogue(), first);
  ASSERT_EQ(first->fetchedAds.size(), 1u);
  EXPECT_TRUE(first->fetchedAds[0]->ready);
  EXPECT_EQ(h.engine().findObjectsOfType<ServerIconAD>().size(), 1u);
  EXPECT_EQ(h.hits("/later"), 0);
  EXPECT_EQ(h.hits("/catalogue"), 1);
  EXPECT_TRUE(first->object().persistent());
  EXPECT_EQ(ServerIconAD::iconCanvas(h.engine(), 0), nullptr) << "the holder has no canvases here";
}

TEST(ServerIconAD, CallIconOpensTheStorePageAndReportsTheClick) {
  CatalogueHarness h;
  // Both entries have an empty icon address, so neither becomes ready. CallIcon works without a
  // picture, needing just the bundle id and the click address.
  h.serveText("/catalogue", "[" + entryJson(1, true, "", "com.studio.a b&c", h.server.url("/hit?n=1")) + "," +
                                entryJson(2, true, "", "com.studio.two", "file:///etc/passwd") + "]");
  h.serveText("/hit", "counted");
  h.boot("/catalogue");
  ASSERT_TRUE(h.stepUntil([&] { return h.catalogue()->adsFetched; }));
  auto& ads = h.catalogue()->fetchedAds;
  ads[0]->CallIcon(h.engine());
  ASSERT_TRUE(h.stepUntil([&] { return h.hits("/hit") == 1; }, 300));
  ads[1]->CallIcon(h.engine());
  // Gives a wrongly sent request time to arrive before the hit count is compared. The file address
  // affects the click report alone: the store page of the second entry still opens.
  h.stepSeconds(0.5);
  EXPECT_EQ(h.opener->opened(), (std::vector<std::string>{"https://store.test/store/apps/details?id=com.studio.a%20b%26c",
                                                          "https://store.test/store/apps/details?id=com.studio.two"}));
  EXPECT_EQ(h.hits("/hit"), 1) << "a non-http click address is not requested";

  // storeHost is a plain field that can change at run time, so the host has to be checked on each
  // tap. This one would turn the store path into a query on another site, and the tap opens no
  // page.
  h.catalogue()->storeHost = "evil.test/phish?x=";
  ads[0]->CallIcon(h.engine());
  EXPECT_EQ(h.opener->opened().size(), 2u) << "a host with a path is not used";
}

TEST(ServerIconAD, PlacementHooksShowAndHideTheirHolders) {
  CatalogueHarness h;
  h.serveText("/catalogue", "[]");
  h.boot("/catalogue", "", R"({"name": "IconHolder", "children": [{"name": "A"}, {"name": "B"}, {"name": "Popup"}]})");
  ServerIconAD* c = h.catalogue();
  SceneObject* holder = c->object().child(0);
  // The hooks find their holders by position in this list: 0 and 1 belong to the menu, 2 to the
  // popup. A different order would make them switch the wrong ones.
  for (size_t i = 0; i < 3; ++i) c->iconsPlacements.push_back(holder->child(i));
  // Reads each holder's own flag and not the state inherited from its parents, so the result shows
  // exactly what the hooks set.
  auto states = [&] {
    return std::vector<bool>{holder->child(0)->activeSelf(), holder->child(1)->activeSelf(), holder->child(2)->activeSelf()};
  };
  c->DisableMenuIconAd();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
  c->DisablePopupIconAd();
  EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
  c->EnableMenuIconAd();
  EXPECT_EQ(states(), (std::vector<bool>{true, true, false}));
  c->EnablePopupIconAd();
  EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(ServerIconAD::iconCanvas(h.engine(), 1), holder->child(1));
}

// Pictures a child sees come over https only: a catalogue or icon address over
// plain http is refused with one warning and never asked for, unless it is on
// the local test host the studio names (this machine only). (Both used to be
// fetched from any host.)
TEST(ServerIconAD, PlainHttpIsFetchedOnlyFromTheLocalTestHost) {
  {
    SCOPED_TRACE("no test host named");
    CatalogueHarness h;
    // The harness server speaks plain http on 127.0.0.1. Clearing the test host before boot takes
    // away the exception that the other tests rely on.
    h.plainHttpTestHost = "";
    h.serveText("/catalogue", "[]");
    h.boot("/catalogue");
    h.stepSeconds(3);
    EXPECT_EQ(h.hits("/catalogue"), 0);
    EXPECT_FALSE(h.catalogue()->adsFetched);
    // Comparing the whole list proves that the warning came once in 3 s. A refused catalogue
    // address is final for the run and does not enter the retry cycle.
    EXPECT_EQ(h.warnings("ServerIconAD:"),
              std::vector<std::string>{"ServerIconAD: fetchURL is not an https address; no catalogue this run"});
  }
  {
    SCOPED_TRACE("the local test host named: its http icons come, no other host's");
    CatalogueHarness h;
    // The refused addresses stand on both sides of the local one, so the test shows that refusing
    // icon 1 does not stop icon 2, and that icon 3 is refused without a second warning.
    h.serveText("/catalogue", "[" + entryJson(1, true, "http://icons.example/1.png") + "," +
                                  entryJson(2, true, h.server.url("/i/2.png")) + "," +
                                  entryJson(3, true, "http://icons.example/3.png") + "]");
    h.serveImage("/i/2.png", 2, 2);
    h.boot("/catalogue");
    ASSERT_TRUE(h.stepUntil([&] { return h.catalogue()->adsFetched && h.catalogue()->fetchedAds[1]->ready; }));
    h.stepSeconds(1);
    EXPECT_EQ(h.hits("/i/2.png"), 1);
    EXPECT_FALSE(h.catalogue()->fetchedAds[0]->ready);
    EXPECT_FALSE(h.catalogue()->fetchedAds[2]->ready);
    EXPECT_EQ(h.catalogue()->requestsInFlight(), 0u) << "nothing was asked of icons.example";
    EXPECT_EQ(h.warnings("ServerIconAD:"),
              std::vector<std::string>{"ServerIconAD: icon 1 is not at an https address; it is not downloaded, nor any "
                                       "later one like it"});
  }
}

// The client itself takes text and images over https only, and http only from
// the test host it was given, which must be this machine.
TEST(ServerIconAD, TheClientRefusesPlainHttpButForTheLocalTestHost) {
  // The scheme and host are compared without regard to case, and a user name or port does not
  // affect the match. Naming a test host is not enough by itself: it must also be this machine, so
  // "127.0.0.1.example" is refused even when the address and the setting agree.
  const struct {
    const char* url;
    const char* testHost;
    bool fetched;
  } cases[] = {
      {"https://catalogue.example/apps", "", true},
      {"HTTPS://catalogue.example/apps", "", true},
      {"http://catalogue.example/apps", "", false},
      {"http://127.0.0.1:8080/apps", "", false},
      {"http://127.0.0.1:8080/apps", "127.0.0.1", true},
      {"http://user@127.0.0.1/apps", "127.0.0.1", true},
      {"http://127.0.0.2/apps", "127.0.0.1", false},
      {"http://catalogue.example/apps", "catalogue.example", false},  // a real host is never a test host
      {"http://[::1]:80/apps", "[::1]", true},
      {"http://LOCALHOST/apps", "localhost", true},
      {"http://127.0.0.1.example/apps", "127.0.0.1.example", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.url) + " with test host '" + c.testHost + "'");
    EXPECT_EQ(net::mayFetchOverHttp(c.url, c.testHost), c.fetched);
  }
  // The real client: a refused address fails at once and never reaches the server.
  CatalogueHarness h;
  h.serveText("/apps", "[]");
  h.server.listen();
  // No test host is set in these options, so even the local server's address must be refused.
  net::HttpOptions o;
  net::CurlHttpClient client(o);
  std::optional<net::HttpResponse> got;
  client.get(h.server.url("/apps"), [&](net::HttpResponse r) { got = std::move(r); });
  // The callback is delivered while pump runs, so the client has to be pumped until an answer
  // appears. The 200 rounds keep a lost callback from hanging the test; the assertion after the
  // loop reports it instead.
  for (int i = 0; i < 200 && !got; ++i) {
    client.pump();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->error);
  EXPECT_EQ(got->errorText, "refused address (only https is fetched): " + h.server.url("/apps"));
  EXPECT_EQ(h.hits("/apps"), 0);
}

}  // namespace
}  // namespace cr
