/*
 * Turns the command line into Options, or into a message saying why it was refused. parseOptions()
 * walks the arguments once; an OptionReader takes the value after an option by moving the loop's
 * own index, and the small readers check a value before they store it. The first failure ends the
 * walk. Rules between options are tested by checkTogether() after the loop, so their order on the
 * line does not matter. outputInDataFolder() is a separate check that looks at the file system,
 * and its empty result means no objection.
 */
#include "app/Options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iterator>

#include "game/VisitSteps.h"
#include "platform/content/ContentPath.h"

namespace cr::app {

namespace {
// The steps of a visit where the monkey may begin: every one, named as in game/VisitSteps.h.
std::string stepList() {
  std::string list;
  for (const char* step : visit::kSteps) list += (list.empty() ? "" : ", ") + std::string(step);
  return list;
}

// The whole string must be the number: "12x" parses as 12 but stops at the x, so it is refused, as
// are an empty string, a leading space and a plus sign. On a refusal `out` may already have been
// written.
template <class N>
bool toInt(const std::string& s, N& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The largest counts the command line takes: each fits an int, and more than
// any run needs (a day of monkey hands, a million visits, 193 days of frames).
constexpr long long kMaxVisits = 1000000;
constexpr long long kMaxMonkeySeconds = 86400;
constexpr long long kMaxFrames = 1000000000;
}  // namespace

// The steps under --monkey-from are typed out here, while the error message builds them from
// visit::kSteps, so a step added there must be added here by hand.
std::string usage() {
  return "usage: chillyrolls [options]\n"
         "  --content DIR          game content (scenes, art, audio)\n"
         "  --data-dir DIR         where the player's progress is kept\n"
         "  --settings FILE        studio settings (default: <content>/settings.json)\n"
         "  --set Type.field=VAL   override one setting (repeatable)\n"
         "  --offline              behave as if the device had no connection\n"
         "  --size WxH             window size, or the headless device's (default 480x720;\n"
         "                         headless: a 720x1080 view with the banner's strip above it)\n"
         "  --scene NAME           start in this scene instead of the first one\n"
         "  --headless             run without a window (fixed 1/60 s frames)\n"
         "  --frames N             run N frames, then quit (in the window too: timing a start)\n"
         "  --autoplay N           headless: play N whole visits with synthetic touches\n"
         "  --monkey SECONDS       headless: random taps, drags and back presses for SECONDS\n"
         "                         of game time, then the autoplay finishes the visit they\n"
         "                         left (and plays the rest of --autoplay N, which counts it)\n"
         "  --monkey-from PHASE    the autoplay plays the first visit up to PHASE (menu, order,\n"
         "                         payment, machine, mixing, topping, scraping, cup,\n"
         "                         decoration, eating), then the hands play\n"
         "  --seed S               random seed (same seed, same run)\n"
         "  --screenshots DIR      headless: write a PNG per autoplay phase\n"
         "  --trace FILE           headless: write every log, scene, sound, ad and url event\n"
         "  --lang CODE            the language of texts and voices (en, es, fr, de, pt-BR, it,\n"
         "                         uk; default: the grown-up's choice, else the device's;\n"
         "                         headless: English)\n"
         "  --check-texts          check the string tables, print how every text fits its box\n"
         "                         in every language, and quit (status 3 when one does not)\n"
         "  --help                 this text\n";
}

namespace {
// The option at args[i] and the value after it, refused with a message naming the option.
struct OptionReader {
  const std::vector<std::string>& args;
  // The loop's own index, by reference: moving it past the value keeps the loop from reading that
  // value as an option.
  size_t& i;
  std::string& error;
  // Bound to the option's own string, so messages still name the option after the index has moved
  // on.
  const std::string& option;

  // Takes the next argument whatever it looks like, so a value may begin with a dash.
  bool value(std::string& out) {
    if (i + 1 >= args.size()) {
      error = option + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  }
  // A count in [min, max]; anything else (too large for 64 bits included) is refused, never cut down.
  bool number(long long& out, long long min, long long max) {
    std::string v;
    if (!value(v)) return false;
    // The number is parsed before its range is tested, and `out` can hold a refused number when
    // this returns false.
    if (!toInt(v, out) || out < min || out > max) {
      error =
          option + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", got '" + v + "'";
      return false;
    }
    return true;
  }
};

// Type.field=value, both names given; the value may be empty (an empty string).
bool readSetting(const std::string& v, Options& o, std::string& error) {
  const auto eq = v.find('='), dot = v.find('.');
  // In "Type.field=1.5" the first dot is at 4 and the first '=' at 10, so it passes. "Type.=5" has
  // nothing between 4 and 5, and "a=1.5" has its dot after the '='. A missing dot is tested before
  // the addition, because npos + 1 wraps round to 0 and would look like a good position.
  if (eq == std::string::npos || dot == 0 || dot == std::string::npos || dot + 1 >= eq) {
    error = "--set needs Type.field=value, got '" + v + "'";
    return false;
  }
  // Kept as one string, in command line order and with repeats; whether the type and field exist
  // is not checked here.
  o.settings.push_back(v);
  return true;
}

// A scene name becomes a file name under content/scenes: a plain name only.
bool readScene(const std::string& v, Options& o, std::string& error) {
  if (!isSafeContentName(v) || v.find('/') != std::string::npos) {
    error = "--scene needs the name of a scene of the game (no '/', no '..'), got '" + v + "'";
    return false;
  }
  o.startScene = v;
  return true;
}

bool readMonkeyFrom(const std::string& v, Options& o, std::string& error) {
  // The match is exact, capitals included; `v` is a std::string, so the text is compared and not
  // the pointers.
  if (std::find(std::begin(visit::kSteps), std::end(visit::kSteps), v) == std::end(visit::kSteps)) {
    error = "--monkey-from needs a step of the visit (" + stepList() + "), got '" + v + "'";
    return false;
  }
  o.monkeyFrom = v;
  return true;
}

bool readSeed(const std::string& v, Options& o, std::string& error) {
  if (!toInt(v, o.seed)) {
    error = "--seed needs a whole number from 0 to 18446744073709551615, got '" + v + "'";
    return false;
  }
  // Zero is a valid seed, so the value alone could not tell whether one was given.
  o.seedGiven = true;
  return true;
}

bool readSize(const std::string& v, Options& o, std::string& error) {
  auto x = v.find('x');
  long long w = 0, h = 0;
  // Splits at the first 'x', so "480x720" gives 480 and 720, while "480x720x2" leaves "720x2" for
  // the height and is refused. Both sides are checked before either is stored.
  if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 ||
      h > 8192) {
    error = "--size needs WIDTHxHEIGHT (64 to 8192 each), got '" + v + "'";
    return false;
  }
  o.width = static_cast<int>(w), o.height = static_cast<int>(h), o.sizeGiven = true;
  return true;
}

// The options that only go together; the hands' visit is always finished by
// the autoplay: one visit unless more are asked for.
bool checkTogether(Options& o, std::string& error) {
  // Zero stands for "not given" in the counts; the readers refuse 0 on the command line, so the
  // two cannot be confused.
  if ((o.autoplay || o.monkey || !o.screenshots.empty() || !o.trace.empty()) && !o.headless) {
    error = "--autoplay, --monkey, --screenshots and --trace need --headless";
    return false;
  }
  if (o.frames && (o.autoplay || o.monkey)) {
    error = "--frames runs the game untouched; it does not go with --autoplay or --monkey";
    return false;
  }
  if (!o.monkeyFrom.empty() && !o.monkey) {
    error = "--monkey-from needs --monkey";
    return false;
  }
  // "--headless --monkey 60" alone therefore ends up with autoplay at 1.
  if (o.monkey && !o.autoplay) o.autoplay = 1;
  return true;
}
}  // namespace

// An empty list gives the defaults. Each `return {}` is an empty optional, not default Options,
// and comes with `error` set. A repeated option replaces its earlier value, except --set, which
// adds up. --help does not stop the walk, so a bad option after it is still refused.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    OptionReader r{args, i, error, a};
    std::string v;
    long long n = 0;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--content") {
      if (!r.value(v)) return {};
      o.contentDir = v;
    } else if (a == "--data-dir") {
      if (!r.value(v)) return {};
      o.dataDir = v;
    } else if (a == "--settings") {
      if (!r.value(v)) return {};
      o.settingsFile = v;
    } else if (a == "--set") {
      if (!r.value(v) || !readSetting(v, o, error)) return {};
    } else if (a == "--screenshots") {
      if (!r.value(v)) return {};
      o.screenshots = v;
    } else if (a == "--trace") {
      if (!r.value(v)) return {};
      o.trace = v;
    } else if (a == "--check-texts") o.checkTexts = true;
    else if (a == "--lang") {
      if (!r.value(v)) return {};
      // A language code names a table file under content/strings: letters and one '-' only.
      bool plain = !v.empty() && v.size() <= 16 && v.front() != '-' && v.back() != '-' &&
                   std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isalpha(c) || c == '-'; });
      // The lambda takes unsigned char because isalpha is undefined for negative values, which a
      // plain char can hold for non-ASCII bytes. Whether the language has a table is not checked
      // here.
      if (!plain) {
        error = "--lang needs a language code such as en, de or pt-BR, got '" + v + "'";
        return {};
      }
      o.language = v;
    } else if (a == "--scene") {
      if (!r.value(v) || !readScene(v, o, error)) return {};
    } else if (a == "--autoplay") {
      if (!r.number(n, 1, kMaxVisits)) return {};
      // The cast cannot cut anything off, because the limit just tested fits an int.
      o.autoplay = static_cast<int>(n);
    } else if (a == "--monkey") {
      if (!r.number(n, 1, kMaxMonkeySeconds)) return {};
      o.monkey = static_cast<int>(n);
    } else if (a == "--monkey-from") {
      if (!r.value(v) || !readMonkeyFrom(v, o, error)) return {};
    } else if (a == "--frames") {
      if (!r.number(n, 1, kMaxFrames)) return {};
      o.frames = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!r.value(v) || !readSeed(v, o, error)) return {};
    } else if (a == "--size") {
      if (!r.value(v) || !readSize(v, o, error)) return {};
    } else {
      // Stray words without dashes end up here too.
      error = "unknown option '" + a + "'";
      return {};
    }
  }
  if (!checkTogether(o, error)) return {};
  return o;
}

std::string outputInDataFolder(const Options& o, const std::filesystem::path& dataDir) {
  namespace fs = std::filesystem;
  // With no data folder there is no saved progress to protect.
  if (dataDir.empty()) return {};
  std::error_code ec;
  // Links are followed as far as the path exists, so a link to the folder is the folder.
  const fs::path data = fs::weakly_canonical(fs::absolute(dataDir, ec), ec);
  // Compares part by part, not as text, so /a/data2 is not inside /a/data although the string
  // starts the same. The folder itself counts as inside; its parent does not, because its parts
  // run out first.
  auto inside = [&](const fs::path& p) {
    auto d = data.begin(), q = p.begin();
    for (; d != data.end() && q != p.end(); ++d, ++q)
      if (*d != *q) return false;
    return d == data.end();
  };
  // Catches a hard link: a file elsewhere that is the same file as one in the folder, which
  // resolving paths does not reveal. It looks at the folder's direct entries, not into subfolders,
  // and a path that is not yet a regular file has nothing to match.
  auto sameFileThere = [&](const fs::path& p) {
    std::error_code e;
    if (!fs::is_regular_file(p, e)) return false;
    // An error while listing ends the search as "not found", while a failed comparison has its own
    // error code and just moves on to the next entry.
    for (fs::directory_iterator it(data, e), end; !e && it != end; it.increment(e))
      if (std::error_code eq; fs::equivalent(p, it->path(), eq)) return true;
    return false;
  };
  const std::pair<const char*, const fs::path*> outputs[] = {{"--trace", &o.trace}, {"--screenshots", &o.screenshots}};
  for (const auto& [flag, path] : outputs) {
    // An empty path means the option was not given; resolved, it could become the current folder.
    if (path->empty()) continue;
    const fs::path p = fs::weakly_canonical(fs::absolute(*path, ec), ec);
    if (inside(p) || sameFileThere(*path))
      return std::string(flag) + " " + path->string() + " is in the data folder " + dataDir.string() +
             ", where the player's progress is kept; write it somewhere else";
  }
  return {};
}

}  // namespace cr::app
