/*
 * Finds font files on the system, opens them through SDL_ttf at the sizes asked for, picks a face
 * for each text and breaks text into measured lines. The search runs at the first call that needs
 * a font, and its result then stays for the life of the FontLibrary. After that font() serves open
 * handles from a cache keyed by face, weight and size, and faceFor() uses it to test glyphs,
 * remembering its answer per text. layout() works on a handle the caller passes in. The override
 * path is shared by the whole process and read during the search.
 */
#include "platform/backends/sdl/FontLibrary.h"

#include <SDL2/SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/SdlLibrary.h"

// POSIX leaves this declaration to the program. fcMatch passes it on, so fc-match runs with the
// game's own environment.
extern char** environ;

namespace cr {

namespace {
// A function-local static is built on first use, so the override can be set even during another
// file's static initialisation.
std::string& overridePath() {
  static std::string p;
  return p;
}

// The error_code overload makes a path that cannot be examined count as unusable instead of
// throwing. The suffix is compared in lower case, so "A.TTF" passes; the contents are not looked
// at here.
bool usableFile(const std::string& p) {
  std::error_code ec;
  if (p.empty() || !std::filesystem::is_regular_file(p, ec)) return false;
  auto ext = std::filesystem::path(p).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// Runs fc-match with a fixed pattern and returns the file it names. The web build
// has no processes and no fontconfig: its bundle holds the fonts at the known paths.
#ifdef __EMSCRIPTEN__
std::string fcMatch(const std::string&) { return {}; }
#else
std::string fcMatch(const std::string& pattern) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", 0, 0);
  std::string fmt = "%{file}";
  std::vector<char*> argv{const_cast<char*>("fc-match"), const_cast<char*>("-f"), fmt.data(),
                          const_cast<char*>(pattern.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "fc-match", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  // The parent's write end has to close before the loop: while it is open, read() never reports
  // end of file and would block after fc-match has exited.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0 && out.size() < 4096) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    // Output counts only after a normal exit with status 0. A failed pipe, spawn or run all give
    // an empty string, which usableFile() rejects.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  close(fds[0]);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}
#endif

struct Face {
  const char* regular;
  const char* bold;
};
// The order is the search order, and findFontFiles() takes index 2 as the second face, so
// inserting or moving an entry means changing that index too.
constexpr Face kKnownFaces[] = {
    {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf",
     "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"},
    {"/usr/share/fonts/truetype/comic-neue/ComicNeue-Regular.ttf",
     "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf"},
    {"/usr/share/fonts/truetype/andika/Andika-Regular.ttf", "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"},
};
}  // namespace

// Takes effect only for a FontLibrary that has not searched yet, since ensureFiles() searches
// once.
void setFontOverride(std::string path) { overridePath() = std::move(path); }

FontFiles findPrimaryFontFiles();

FontFiles findFontFiles() {
  FontFiles f = findPrimaryFontFiles();
  // The second face, for letters the first lacks: Andika (Latin, Greek and Cyrillic).
  const Face& second = kKnownFaces[2];
  // No second face is set when the first already uses one of its files. A missing weight is
  // replaced by the other, so both fallback names are filled together, and testing fallbackRegular
  // alone tells whether there is a second face.
  if (f.found() && f.regular != second.regular && f.bold != second.bold) {
    bool r = usableFile(second.regular), b = usableFile(second.bold);
    if (r || b) {
      f.fallbackRegular = r ? second.regular : second.bold;
      f.fallbackBold = b ? second.bold : second.regular;
    }
  }
  return f;
}

// An unusable path from the environment or the setting does not end the search; the next source is
// tried. fc-match starts only when no known path holds a font. With nothing found the result is
// empty and found() is false.
FontFiles findPrimaryFontFiles() {
  FontFiles f;
  auto single = [&](const std::string& p, const char* how) {
    f.regular = f.bold = p;
    f.source = how;
    return f;
  };
  if (const char* env = std::getenv("CHILLY_FONT"); env && usableFile(env)) return single(env, "CHILLY_FONT");
  if (usableFile(overridePath())) return single(overridePath(), "font setting");
  for (const Face& face : kKnownFaces) {
    bool r = usableFile(face.regular), b = usableFile(face.bold);
    if (r || b) {
      f.regular = r ? face.regular : face.bold;
      f.bold = b ? face.bold : face.regular;
      f.source = "system path";
      return f;
    }
  }
  for (const char* family : {"Comic Neue", "Andika"}) {
    std::string reg = fcMatch(std::string(family));
    std::string bold = fcMatch(std::string(family) + ":bold");
    // fc-match always answers with something; keep it only when it is that family.
    auto isFamily = [&](const std::string& p) {
      std::string name = std::filesystem::path(p).filename().string();
      // File names carry no spaces: "Comic Neue" becomes "ComicNeue", which is found in
      // "ComicNeue-Bold.otf" but not in "DejaVuSans.ttf".
      std::string want = family;
      want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
      return usableFile(p) && name.find(want) != std::string::npos;
    };
    if (isFamily(reg) || isFamily(bold)) {
      f.regular = isFamily(reg) ? reg : bold;
      f.bold = isFamily(bold) ? bold : f.regular;
      f.source = "fontconfig";
      return f;
    }
  }
  // Last resort: whatever sans face the system has, so texts still show.
  if (std::string any = fcMatch("sans:bold"); usableFile(any)) return single(any, "fontconfig (fallback face)");
  return f;
}

FontLibrary::FontLibrary(Log* log) : log_(log) {}

FontLibrary::~FontLibrary() {
  // Fonts must be closed before TTF_Quit(), which takes down the library they belong to.
  for (auto& [k, f] : open_) sdlLib().TTF_CloseFont(f);
  open_.clear();
  if (ttfUp_) sdlLib().TTF_Quit();
}

void FontLibrary::ensureFiles() {
  if (searched_) return;
  // Set before the search, so a failure is logged once and not tried again at each text.
  searched_ = true;
  files_ = findFontFiles();
  if (!files_.found() && log_)
    log_->error("no font found for texts: install fonts-comic-neue or fonts-sil-andika, or set CHILLY_FONT");
  if (files_.found() && !ttfUp_) {
    std::string why;
    if (!sdlApi(&why)) {
      if (log_) log_->error("fonts: " + why);
    } else if (sdlLib().TTF_Init() == 0) ttfUp_ = true;
    else if (log_) log_->error(std::string("fonts: TTF_Init failed: ") + sdlLib().SDL_GetError());
  }
}

const FontFiles& FontLibrary::files() {
  ensureFiles();
  return files_;
}

bool FontLibrary::available() {
  ensureFiles();
  return files_.found() && ttfUp_;
}

TTF_Font* FontLibrary::font(bool bold, int px, int face) {
  if (!available()) return nullptr;
  // Clamping and the fall back to face 0 come before the key is built, so requests that end at the
  // same font share one entry: sizes 2 and 4 both become 4.
  px = std::clamp(px, 4, 512);
  if (face != 0 && files_.fallbackRegular.empty()) face = 0;
  auto key = std::make_tuple(face, bold, px);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  const std::string& file =
      face ? (bold ? files_.fallbackBold : files_.fallbackRegular) : (bold ? files_.bold : files_.regular);
  // The second face is opened at the size whose line height is the first one's,
  // so a text takes the same room whichever face draws it.
  int openPx = px;
  // The key keeps the size asked for, not the one opened. With a ratio of 0.8, a request for 40
  // opens the second face at 32. A scale of 0 means not measured yet.
  if (face) {
    if (fallbackScale_ <= 0) fallbackScale_ = lineHeightRatio();
    openPx = std::clamp(static_cast<int>(std::lround(px * fallbackScale_)), 4, 512);
  }
  TTF_Font* f = sdlLib().TTF_OpenFont(file.c_str(), openPx);
  if (!f) {
    if (log_ && !warned_) log_->error("font '" + file + "' could not be opened: " + sdlLib().SDL_GetError());
    warned_ = true;
    return nullptr;
  }
  // Many sizes may be asked for while a text scales; keep the set bounded.
  if (open_.size() > 48) {
    // Handles given out earlier are dead after this, so callers should ask again rather than keep
    // one. The new font is not in the map yet and survives: with 49 open, the next new size leaves
    // just itself.
    for (auto& [k, old] : open_) sdlLib().TTF_CloseFont(old);
    open_.clear();
  }
  open_[key] = f;
  return f;
}

namespace {
// Whether the face has a glyph for every character of the UTF-8 text (a broken
// sequence counts as missing).
bool hasEveryGlyph(TTF_Font* f, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; a stray continuation byte such as 0x96
    // gives 0 and fails the text.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!len || i + static_cast<size_t>(len) > text.size()) return false;
    // The mask keeps the lead byte's payload, and each further byte adds six bits. For D0 96, 0xD0
    // & 0x1F is 0x10, shifted to 0x400, and 0x16 makes it U+0416.
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(len);
    if (cp == '\n' || cp == ' ') continue;
    if (!sdlLib().TTF_GlyphIsProvided32(f, cp)) return false;
  }
  return true;
}
}  // namespace

// Opens both regular files outside the cache, so it closes them itself. Line skips of 120 and 150
// give 0.8; if either font fails to open, the ratio stays 1.
double FontLibrary::lineHeightRatio() {
  TTF_Font* a = sdlLib().TTF_OpenFont(files_.regular.c_str(), 100);
  TTF_Font* b = sdlLib().TTF_OpenFont(files_.fallbackRegular.c_str(), 100);
  double ratio = 1;
  if (a && b && sdlLib().TTF_FontLineSkip(b) > 0)
    ratio = static_cast<double>(sdlLib().TTF_FontLineSkip(a)) / sdlLib().TTF_FontLineSkip(b);
  if (a) sdlLib().TTF_CloseFont(a);
  if (b) sdlLib().TTF_CloseFont(b);
  return ratio;
}

int FontLibrary::faceFor(const std::string& text, bool bold) {
  if (!available() || files_.fallbackRegular.empty()) return 0;
  auto key = std::make_pair(text, bold);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  // Any size answers: the glyphs a face has do not depend on it.
  TTF_Font* first = font(bold, 32, 0);
  TTF_Font* second = first ? font(bold, 32, 1) : nullptr;
  // A text that neither face covers stays with face 0.
  int face = first && second && !hasEveryGlyph(first, text) && hasEveryGlyph(second, text) ? 1 : 0;
  if (faces_.size() > 4096) faces_.clear();  // texts shown over a long play stay bounded
  faces_[key] = face;
  return face;
}

// Without a second face, font() turns face 1 into 0, so the answer is then about the first face.
bool FontLibrary::drawsAll(const std::string& text, bool bold, int face) {
  TTF_Font* f = font(bold, 32, face);
  return f && hasEveryGlyph(f, text);
}

int FontLibrary::lineSkip(TTF_Font* f) const { return f ? sdlLib().TTF_FontLineSkip(f) : 0; }

std::vector<TextLine> FontLibrary::layout(TTF_Font* f, const std::string& text, int maxWidthPx) const {
  std::vector<TextLine> lines;
  if (!f) return lines;
  auto width = [&](const std::string& s) {
    int w = 0, h = 0;
    // A failed measurement counts as width 0, so it never causes a break.
    if (s.empty() || sdlLib().TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  std::string para;
  // The loop runs while start <= size, so "" gives one empty line and "a\n" gives "a" and an empty
  // line.
  size_t start = 0;
  // Split on '\n' by hand so that empty lines stay.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (maxWidthPx <= 0) {
      lines.push_back({para, width(para)});
    } else {
      std::string line;
      size_t i = 0;
      bool any = false;
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
        // Empty words between double spaces keep those spaces inside a line, but when wrapping,
        // spaces at the start of a line are dropped.
        std::string candidate = line.empty() ? word : line + " " + word;
        // Greedy wrapping: the word that would overflow starts the next line. An empty line takes
        // any word, which keeps an overlong one whole.
        if (!line.empty() && width(candidate) > maxWidthPx) {
          lines.push_back({line, width(line)});
          line = word;
        } else {
          line = candidate;
        }
        any = true;
        if (sp == std::string::npos) break;
        i = sp + 1;
      }
      if (any) lines.push_back({line, width(line)});
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace cr
