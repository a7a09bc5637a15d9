/*
 * Registers a text's content fields after the shared graphic ones, with the font size held to a
 * positive range.
 */
#include "platform/ui/Text.h"

namespace cr {

void Text::describe(Schema<Text>& s) {
  s.base<Graphic>();
  s.field("text", &Text::text);
  s.field("fontSize", &Text::fontSize, Range::positive(1000));
  s.field("alignment", &Text::alignment);
  s.field("wrap", &Text::wrap);
  s.field("bold", &Text::bold);
}

}  // namespace cr
