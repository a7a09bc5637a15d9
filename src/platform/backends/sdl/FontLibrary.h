// The game's font: a rounded, child-friendly face found on the system at run
// time (Comic Neue, else Andika), opened at the pixel sizes the renderer asks
// for, and simple line layout (breaks at "\n" and between words). The file is
// chosen, in this order, by the CHILLY_FONT environment variable, by
// setFontOverride(), by the usual Debian paths, then by asking fontconfig
// (`fc-match`, started with an argument list, never a shell). With no usable
// font, texts are not drawn and one error is logged.
//
// A text with letters the face lacks (Comic Neue has no Cyrillic) is drawn in
// the second face, Andika, when the system has it and it holds them all.
#pragma once
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace cr {

class Log;

struct FontFiles {
  std::string regular, bold;                  // the same file when the face has one weight
  std::string source;                         // how it was found, for the log
  std::string fallbackRegular, fallbackBold;  // the second face (empty: none)
  bool found() const { return !regular.empty(); }
};

// Finds the font files (see above). Does not open them.
FontFiles findFontFiles();
// A font file to use instead of the system search (empty: none); the
// environment variable still comes first.
void setFontOverride(std::string path);

struct TextLine {
  std::string text;
  int widthPx = 0;
};

class FontLibrary {
 public:
  explicit FontLibrary(Log* log = nullptr);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool available();
  // The face at a pixel size (clamped to 4..512); nullptr without a font.
  // Face 0 is the game's font, 1 the second face (0 when there is none).
  TTF_Font* font(bool bold, int px, int face = 0);
  // The face that draws every letter of `text`: 0 unless only the second one does.
  int faceFor(const std::string& text, bool bold);
  // Whether that face has a glyph for every letter of `text` (false without a
  // font): a letter it lacks would be drawn as an empty box.
  bool drawsAll(const std::string& text, bool bold, int face);
  // Lines of `text` at this face, each no wider than maxWidthPx when it is above
  // 0 (a single word wider than that keeps its own line).
  std::vector<TextLine> layout(TTF_Font* f, const std::string& text, int maxWidthPx) const;
  int lineSkip(TTF_Font* f) const;
  const FontFiles& files();

 private:
  void ensureFiles();
  // The first face's line height over the second's, at the same size.
  double lineHeightRatio();
  double fallbackScale_ = 0;
  Log* log_;
  bool searched_ = false, warned_ = false, ttfUp_ = false;
  FontFiles files_;
  std::map<std::tuple<int, bool, int>, TTF_Font*> open_;
  std::map<std::pair<std::string, bool>, int> faces_;  // faceFor's answers
};

}  // namespace cr
