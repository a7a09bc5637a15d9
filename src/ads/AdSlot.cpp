/*
 * Passes the slots' trace events and log lines to the owning component's engine.
 */
#include "ads/AdSlot.h"

#include "platform/core/Engine.h"

namespace cr {

void AdSlotHost::reportEvent(const std::string& what) const { owner_.engine().report("ad", "event " + what); }
void AdSlotHost::log(const std::string& line) const { owner_.engine().log().log(line); }

}  // namespace cr
