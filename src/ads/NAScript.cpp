/*
 * Hands over to keepFirstInstance at creation, which settles which copy survives.
 */
#include "ads/NAScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Persistent.h"

namespace cr {

void NAScript::awake() { keepFirstInstance(*this); }

}  // namespace cr
