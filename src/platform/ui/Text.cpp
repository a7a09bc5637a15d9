/*
 * Fills `text` from the string table when a key is set, and remembers the table version it was
 * taken from.
 */
#include "platform/ui/Text.h"

#include "platform/core/Engine.h"
#include "platform/lang/Strings.h"

namespace cr {

void Text::describe(Schema<Text>& s) {
  s.base<Graphic>();
  s.field("text", &Text::text);
  s.field("fontSize", &Text::fontSize, Range::positive(1000));
  s.field("alignment", &Text::alignment);
  s.field("wrap", &Text::wrap);
  s.field("bold", &Text::bold);
  s.field("key", &Text::key);
}

void Text::setArgs(std::vector<std::pair<std::string, std::string>> argKeys) {
  argKeys_ = std::move(argKeys);
  refresh();
}

void Text::refresh() {
  // Without a key, `text` stays as authored; setArgs still stores its arguments.
  if (key.empty()) return;
  Strings& s = engine().strings();
  TextArgs args;
  args.reserve(argKeys_.size());
  for (const auto& [name, argKey] : argKeys_) args.emplace_back(name, s.text(argKey));
  text = s.format(key, args);
  shownVersion_ = s.version();
}

void Text::onEnable() {
  // The lookup is skipped while the remembered version still matches the table's.
  if (!key.empty() && shownVersion_ != engine().strings().version()) refresh();
}

}  // namespace cr
