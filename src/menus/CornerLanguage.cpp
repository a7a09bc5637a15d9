/*
 * Steps the game's language through the string tables in their order, applies it at once and
 * stores the choice as a preference.
 */
#include "menus/CornerLanguage.h"

#include "menus/GrownUpsCorner.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"
#include "platform/lang/Strings.h"
#include "platform/prefs/PreferenceStore.h"

namespace cr {

void CornerLanguage::describe(Schema<CornerLanguage>& s) { s.hook("Next", &CornerLanguage::Next); }

void CornerLanguage::Next() {
  Engine& e = engine();
  const auto& tables = e.strings().tables();
  // Also keeps the modulo below from dividing by zero.
  if (tables.empty()) return;
  size_t at = 0;
  while (at < tables.size() && tables[at].code != e.strings().language()) ++at;
  // The modulo wraps the list: with three tables, index 2 gives 3 % 3 = 0, the first one.
  const std::string next = tables[(at + 1) % tables.size()].code;
  e.setLanguage(next);
  e.prefs().setString(kLanguageKey, next);
  if (GrownUpsCorner* corner = keptInstance<GrownUpsCorner>(engine()); corner && corner->click) corner->click->play();
}

}  // namespace cr
