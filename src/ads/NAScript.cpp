#include "ads/NAScript.h"

#include "platform/core/Engine.h"

namespace cr {

void NAScript::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(&object());
    return;
  }
  instance = this;
  object().markPersistent();
}

}  // namespace cr
