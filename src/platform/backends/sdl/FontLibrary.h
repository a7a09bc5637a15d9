// The game's font: a rounded, child-friendly face found on the system at run
// time (Comic Neue, else Andika), opened at the pixel sizes the renderer asks
// for, and simple line layout (breaks at "\n" and between words). The file is
// chosen, in this order, by the CHILLY_FONT environment variable, by
// setFontOverride(), by the usual Debian paths, then by asking fontconfig
// (`fc-match`, started with an argument list, never a shell). With no usable
// font, texts are not drawn and one error is logged.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace cr {

class Log;

struct FontFiles {
  std::string regular, bold;  // the same file when the face has one weight
  std::string source;         // how it was found, for the log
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
  TTF_Font* font(bool bold, int px);
  // Lines of `text` at this face, each no wider than maxWidthPx when it is above
  // 0 (a single word wider than that keeps its own line).
  std::vector<TextLine> layout(TTF_Font* f, const std::string& text, int maxWidthPx) const;
  int lineSkip(TTF_Font* f) const;
  const FontFiles& files();

 private:
  void ensureFiles();
  Log* log_;
  bool searched_ = false, warned_ = false, ttfUp_ = false;
  FontFiles files_;
  std::map<std::pair<bool, int>, TTF_Font*> open_;
};

}  // namespace cr
