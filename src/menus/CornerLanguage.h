// The grown-ups' corner's language row: a button that shows the language of
// the game in its own name ("Deutsch") and goes on to the next one at each tap,
// at once (every text and the next voice line follow) and kept for the next
// start (the preference "Language"). A parent who cannot read the language
// shown taps until the name of theirs comes up.
#pragma once
#include "platform/content/Schema.h"

namespace cr {

class CornerLanguage : public Component {
 public:
  void Next();  // hook: the button
  static void describe(Schema<CornerLanguage>& s);
};

}  // namespace cr
