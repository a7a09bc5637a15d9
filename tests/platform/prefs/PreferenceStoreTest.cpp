// Behaviour every preference store backend shares: typed round trips, the
// caller's default for missing and mistyped keys, has/delete. The SQLite
// backend is also closed and reopened between writing and reading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/prefs/MemoryPreferenceStore.h"
#include "platform/backends/sqlite/OpenPreferenceStore.h"
#include "platform/prefs/TempDir.h"

namespace cr::prefs {
namespace {

// Runs the same tests against the in-memory store and against the SQLite store in a temporary
// directory. A test writes through store_ and then reads through reopened(), which for SQLite
// closes the file and opens it again, so the values checked come from disk. With SQLite each call
// to reopened() destroys the previous store, so references from earlier calls must not be used
// after it. Warnings sent by the SQLite store are collected and fail the test in TearDown.
struct Backend {
  const char* name;
  bool persistent;
};

class PreferenceStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override { store_ = open(); }

  std::unique_ptr<PreferenceStore> open() {
    if (!GetParam().persistent) return std::make_unique<MemoryPreferenceStore>();
    auto store = openPreferenceStore(dir_.path(), [this](const std::string& w) { warnings_.push_back(w); });
    // openPreferenceStore can fall back to memory when the directory is unusable, and a memory
    // store would lose everything on reopening.
    EXPECT_TRUE(store->isPersistent());
    return store;
  }

  // What a later run sees: the same store for memory, a reopened file for SQLite.
  PreferenceStore& reopened() {
    if (GetParam().persistent) {
      // The old store is closed first. Assigning open() directly would create the second store
      // while the first still held the file.
      store_.reset();
      store_ = open();
    }
    return *store_;
  }

  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  void TearDown() override { EXPECT_TRUE(warnings_.empty()) << warnings_.front(); }

  // Members are destroyed in reverse order, so store_ goes first, while the directory and the list
  // its sink writes to still exist.
  cr::testing::TempDir dir_;
  std::vector<std::string> warnings_;
  std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreTest, ValuesOfEachTypeComeBackExactly) {
  const int ints[] = {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  const float floats[] = {0.1f,
                          -2.5f,
                          1e-30f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  // The string with the zero byte is built with an explicit length, because the plain literal
  // would end at the a.
  const std::string strings[] = {"",
                                 "Milk ",
                                 "glace \xc3\xa0 la fraise \xf0\x9f\x8d\x93",
                                 std::string("a\0b", 3),
                                 "it's \"quoted\"; DROP TABLE prefs; --",
                                 std::string(100000, 'x')};

  for (std::size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(store_->setInt("i" + std::to_string(i), ints[i]));
  for (std::size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(store_->setFloat("f" + std::to_string(i), floats[i]));
  for (std::size_t i = 0; i < std::size(strings); ++i) ASSERT_TRUE(store_->setString("s" + std::to_string(i), strings[i]));
  // NaN compares unequal to itself and -0.0f compares equal to 0.0f, so neither fits the table's
  // equality check. They are tested with isnan and signbit instead.
  ASSERT_TRUE(store_->setFloat("nan", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(store_->setFloat("negzero", -0.0f));
  ASSERT_TRUE(store_->setInt("", 5));  // the empty key is a key like any other

  PreferenceStore& s = reopened();
  // The defaults 7 and "?" appear in none of the tables, so a lost key cannot pass as a match.
  for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(s.getInt("i" + std::to_string(i), 7), ints[i]) << i;
  for (std::size_t i = 0; i < std::size(floats); ++i) EXPECT_EQ(s.getFloat("f" + std::to_string(i), 7), floats[i]) << i;
  for (std::size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(s.getString("s" + std::to_string(i), "?"), strings[i]) << i;
  EXPECT_TRUE(std::isnan(s.getFloat("nan", 1.0f)));
  EXPECT_EQ(s.getFloat("negzero", 1.0f), 0.0f);
  EXPECT_TRUE(std::signbit(s.getFloat("negzero", 1.0f)));
  EXPECT_EQ(s.getInt("", 0), 5);
}

TEST_P(PreferenceStoreTest, MissingOrMistypedKeysReadAsTheCallersDefault) {
  store_->setInt("int", 3);
  store_->setFloat("float", 2.5f);
  store_->setString("string", "text");

  PreferenceStore& s = reopened();
  EXPECT_EQ(s.getInt("missing", -9), -9);
  EXPECT_EQ(s.getFloat("missing", 1.25f), 1.25f);
  EXPECT_EQ(s.getString("missing", "def"), "def");
  EXPECT_EQ(s.getInt("Int", -9), -9) << "keys are case-sensitive";

  // There is no conversion between types: the stored int 3 read as a float gives the default 9.5,
  // not 3.0.
  EXPECT_EQ(s.getFloat("int", 9.5f), 9.5f);
  EXPECT_EQ(s.getString("int", "def"), "def");
  EXPECT_EQ(s.getInt("float", -1), -1);
  EXPECT_EQ(s.getString("float", "def"), "def");
  EXPECT_EQ(s.getInt("string", -1), -1);
  EXPECT_EQ(s.getFloat("string", 0.5f), 0.5f);

  // Writing another type replaces the value and its type.
  s.setString("int", "now text");
  // With SQLite this call destroys the store behind s, so only t is valid from here on.
  PreferenceStore& t = reopened();
  EXPECT_EQ(t.getInt("int", -1), -1);
  EXPECT_EQ(t.getString("int", ""), "now text");
}

TEST_P(PreferenceStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  EXPECT_FALSE(store_->hasKey("PrivacyShoneOnce"));
  store_->setInt("PrivacyShoneOnce", 1);
  store_->setInt("ConsentSet", 1);
  store_->setString("TimeSinceOpen", "1");
  store_->setInt("PrivacyShoneOnce", 2);  // overwrite: last write wins
  EXPECT_TRUE(store_->hasKey("PrivacyShoneOnce"));

  PreferenceStore& s = reopened();
  EXPECT_EQ(s.getInt("PrivacyShoneOnce", 0), 2);
  EXPECT_TRUE(s.deleteKey("ConsentSet"));
  // The result reports success, not whether the key existed.
  EXPECT_TRUE(s.deleteKey("never written"));
  EXPECT_FALSE(s.hasKey("ConsentSet"));

  PreferenceStore& t = reopened();
  EXPECT_FALSE(t.hasKey("ConsentSet"));
  EXPECT_EQ(t.getInt("ConsentSet", -1), -1);
  EXPECT_TRUE(t.hasKey("TimeSinceOpen"));
  EXPECT_TRUE(t.deleteAll());
  EXPECT_FALSE(t.hasKey("PrivacyShoneOnce"));
  t.setInt("after", 1);  // the store is usable after deleteAll

  // Both the wipe and the write that followed it have to be on disk.
  PreferenceStore& u = reopened();
  EXPECT_FALSE(u.hasKey("PrivacyShoneOnce"));
  EXPECT_FALSE(u.hasKey("TimeSinceOpen"));
  EXPECT_EQ(u.getInt("after", 0), 1);
}

// The name function ends each test name in Memory or Sqlite instead of an index.
INSTANTIATE_TEST_SUITE_P(Backends, PreferenceStoreTest, ::testing::Values(Backend{"Memory", false}, Backend{"Sqlite", true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace cr::prefs
