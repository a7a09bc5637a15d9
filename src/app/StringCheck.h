// The start-up check of the string tables (content/strings) and of the texts
// that show them, in its own unit so the content check only calls it:
//
// - every table holds only keys English has, and each of its texts has exactly
//   the placeholders of the English text ("{left}");
// - every text in a scene or resource that names a key names one English has,
//   and so does the game's code (kCodeKeys);
// - every such text fits its box at its font size in every language, measured
//   with the game's real font: each line at most kFitWidth of the box's width
//   (room for the hinting at the size it is drawn), all lines within its height;
//   a placeholder counts at its widest value;
// - the face that draws it has every letter of it (no empty boxes), with
//   each value of a placeholder in place.
//
// A fault throws ContentError naming the file, the object or key, and the
// language. A key a table lacks is no fault: it shows English, with a warning
// when it is first shown. Without a font the fit is not measured (nothing is
// drawn either).
//
// The keys are checked as each file's texts are given (checkTexts); their fit
// and letters are measured afterwards, all at once, in the order given
// (measure()). The measure depends only on what checkTexts copied of each
// text, the string tables and the font files, so digest() of those tells
// whether a measure that passed before would pass again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cr {
class Engine;
class FontLibrary;
class SceneObject;
}  // namespace cr

namespace cr::app {

// The share of a box's width a line may fill.
constexpr float kFitWidth = 0.95f;

// One text measured in one language (the fit check's report).
struct TextFit {
  std::string language, key, where;  // where: "<file>: <object path>"
  int lines = 0, maxLines = 0;       // lines it takes, lines the box holds
  float width = 0;                   // its widest line as a share of the box's width
  bool glyphs = true;                // its face has every letter of it, placeholders filled
  bool fits = false;
};

class StringCheck {
 public:
  explicit StringCheck(Engine& e);
  ~StringCheck();
  // The tables against English and the keys the code uses.
  void checkTables();
  // The texts of one loaded file (its objects and all below them): their keys
  // now; what their measure needs is kept for measure().
  void checkTexts(const std::string& file, const std::vector<SceneObject*>& objects);
  // Measures every text given so far in every language, in order; throws for
  // the first that does not fit or lacks a letter (unless keepGoing()).
  void measure();
  // A digest of everything measure() depends on: the texts given, the string
  // tables, the font files (path, size, time) and the measure's own rules.
  uint64_t digest();
  // Every fit measured so far, in order.
  const std::vector<TextFit>& fits() const { return fits_; }
  // Whether fits were measured (false without a font).
  bool measured();
  // Records a text that does not fit instead of throwing (the report of --check-texts).
  void keepGoing() { keepGoing_ = true; }
  // The report: one line per text and language ("fits", "DOES NOT FIT" or "MISSING LETTERS").
  std::string report() const;

 private:
  // One text as it is measured: copied from its object.
  struct Item {
    std::string file, path, key;
    float fontSize = 0;
    Vec2 size;
    bool wrap = false, bold = false;
  };
  void checkObject(const std::string& file, const SceneObject& o);
  void measureItem(const Item& item);
  Engine& e_;
  std::unique_ptr<FontLibrary> fonts_;
  std::vector<Item> items_;
  std::vector<TextFit> fits_;
  bool keepGoing_ = false;
};

// Checks the tables and measures every text of the scenes of the build order
// and of the resources in every language, going on past a text that does not
// fit; the report (--check-texts). Throws ContentError for broken tables.
std::string textFitReport(Engine& e, int& notFitting);

// The keys the game's code shows by name (not through a text's key in content).
extern const std::vector<std::string> kCodeKeys;

}  // namespace cr::app
