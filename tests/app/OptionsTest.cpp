/*
 * Holds the command line's rules and the trace's text escaping to exact results, without starting
 * a game. parseOptions gives back either filled options or nothing, with the reason in the string
 * passed to it. Accepted lines are compared field by field and refused ones by their whole
 * message, so rewording a message or moving a limit means changing the tables here too. The
 * escaping matters to whatever reads a trace back by splitting it at tabs and line ends.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/Trace.h"

using cr::app::parseOptions;

// Goes from one full command line to the limits of the numbers, then to how --monkey and
// --autoplay combine, and last to the refusals.
TEST(Options, ParsesTheCommandLineAndRefusesBadArguments) {
  std::string err;
  auto o = parseOptions({"--headless", "--autoplay", "3", "--seed", "42", "--screenshots", "shots", "--trace", "t.tsv",
                         "--set", "A.b=1", "--set", "C.d=x", "--size", "600x900", "--offline"},
                        err);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->autoplay, 3);
  EXPECT_EQ(o->seed, 42u);
  EXPECT_TRUE(o->seedGiven);
  EXPECT_EQ(o->screenshots, "shots");
  // A repeated --set adds to the list in the order given, and each setting stays unsplit text at
  // this stage.
  EXPECT_EQ(o->settings, (std::vector<std::string>{"A.b=1", "C.d=x"}));
  EXPECT_EQ(o->width, 600);
  EXPECT_EQ(o->height, 900);
  EXPECT_TRUE(o->offline);
  // Zero means no monkey was asked for, which fits with --monkey 0 being refused further down.
  EXPECT_EQ(o->monkey, 0);
  // The ends of each range are taken as they are.
  EXPECT_EQ(parseOptions({"--headless", "--autoplay", "1000000"}, err)->autoplay, 1000000);
  EXPECT_EQ(parseOptions({"--headless", "--frames", "1000000000"}, err)->frames, 1000000000);
  EXPECT_EQ(parseOptions({"--headless", "--monkey", "86400"}, err)->monkey, 86400);
  // The largest value 64 unsigned bits can hold; one more is among the refusals. The line also
  // shows that --seed does not need --headless.
  EXPECT_EQ(parseOptions({"--seed", "18446744073709551615"}, err)->seed, 18446744073709551615u);

  // The hands' visit is finished by the autoplay: one visit when none are asked
  // for, else the asked number, which counts the visit the hands left.
  struct Monkey {
    std::vector<std::string> args;
    // In the second row --autoplay 3 stays 3 and does not become 4, and the third row shows that
    // the order of the two options does not matter.
    int monkey, autoplay;
  } monkeys[] = {
      {{"--headless", "--monkey", "600"}, 600, 1},
      {{"--headless", "--monkey", "5", "--autoplay", "3"}, 5, 3},
      {{"--headless", "--autoplay", "2", "--monkey", "1"}, 1, 2},
      {{"--headless", "--monkey", "30", "--monkey-from", "eating"}, 30, 1},
  };
  for (auto& m : monkeys) {
    std::string e;
    auto p = parseOptions(m.args, e);
    ASSERT_TRUE(p) << e;
    EXPECT_EQ(p->monkey, m.monkey);
    EXPECT_EQ(p->autoplay, m.autoplay);
  }
  EXPECT_EQ(parseOptions({"--headless", "--monkey", "1", "--monkey-from", "cup"}, err)->monkeyFrom, "cup");

  // Number rows sit just outside a limit or are not whole numbers: -3 must not wrap round to a
  // huge seed, and "12x" must not be read as 12. The row of twenty nines is too large even for 64
  // bits, so overflow while reading has to end in the same message as a value out of range.
  struct Bad {
    std::vector<std::string> args;
    const char* message;
  } bad[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--autoplay"}, "--autoplay needs a value"},
      {{"--headless", "--autoplay", "0"}, "--autoplay needs a whole number from 1 to 1000000, got '0'"},
      {{"--headless", "--seed", "-3"}, "--seed needs a whole number from 0 to 18446744073709551615, got '-3'"},
      {{"--headless", "--frames", "12x"}, "--frames needs a whole number from 1 to 1000000000, got '12x'"},
      // Counts past an int used to be cut to 32 bits: -2147483648 visits, one visit, no monkey.
      {{"--headless", "--autoplay", "2147483648"}, "--autoplay needs a whole number from 1 to 1000000, got '2147483648'"},
      {{"--headless", "--autoplay", "4294967297"}, "--autoplay needs a whole number from 1 to 1000000, got '4294967297'"},
      {{"--headless", "--monkey", "4294967296"}, "--monkey needs a whole number from 1 to 86400, got '4294967296'"},
      {{"--headless", "--frames", "99999999999999999999"},
       "--frames needs a whole number from 1 to 1000000000, got '99999999999999999999'"},
      {{"--headless", "--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
      {{"--headless", "--frames", "5", "--scene", "../../x"},
       "--scene needs the name of a scene of the game (no '/', no '..'), got '../../x'"},
      {{"--scene", "scenes/MainMenu"},
       "--scene needs the name of a scene of the game (no '/', no '..'), got 'scenes/MainMenu'"},
      {{"--size", "10x10"}, "--size needs WIDTHxHEIGHT (64 to 8192 each), got '10x10'"},
      {{"--autoplay", "2"}, "--autoplay, --monkey, --screenshots and --trace need --headless"},
      {{"--monkey", "60"}, "--autoplay, --monkey, --screenshots and --trace need --headless"},
      {{"--headless", "--monkey"}, "--monkey needs a value"},
      {{"--headless", "--monkey", "0"}, "--monkey needs a whole number from 1 to 86400, got '0'"},
      {{"--headless", "--monkey", "1.5"}, "--monkey needs a whole number from 1 to 86400, got '1.5'"},
      {{"--headless", "--monkey-from", "eating"}, "--monkey-from needs --monkey"},
      {{"--headless", "--monkey", "5", "--monkey-from", "lunch"},
       "--monkey-from needs a step of the visit (menu, order, payment, machine, mixing, topping, scraping, cup, "
       "decoration, eating), got 'lunch'"},
      {{"--headless", "--monkey", "9", "--frames", "10"},
       "--frames runs the game untouched; it does not go with --autoplay or --monkey"},
      {{"--headless", "--frames", "10", "--autoplay", "1"},
       "--frames runs the game untouched; it does not go with --autoplay or --monkey"},
  };
  for (auto& b : bad) {
    // A new string for each row, so a message left by the row before cannot satisfy the
    // comparison.
    std::string e;
    EXPECT_FALSE(parseOptions(b.args, e)) << b.message;
    EXPECT_EQ(e, b.message);
  }
}

// A tab separates the fields of a trace line and a newline ends it, so both are written as a
// backslash and a letter. The backslash itself is doubled, or a text holding a real backslash
// followed by "t" would look the same as an escaped tab.
TEST(Trace, TextsKeepTheLineFormat) {
  EXPECT_EQ(cr::app::escapeTraceText("a\tb\nc\\d"), "a\\tb\\nc\\\\d");
  // Spaces at the end are part of the text and are not trimmed.
  EXPECT_EQ(cr::app::escapeTraceText("Milk "), "Milk ");
}
