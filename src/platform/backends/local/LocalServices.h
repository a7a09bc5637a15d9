// Local services: every outside service the engine needs, kept inside the
// process. An in-memory preference store, a recording HTTP client that answers
// nothing it was not told to, no connection, a recording URL opener (nothing is
// opened), the system clock, silent audio and the simulated ad networks.
//
// The engine takes its services from its caller and fills in none of its own.
// Tests, benchmarks and headless runs start from these and replace the ones
// they script; the desktop app hands in real ones.
#pragma once

#include "platform/core/Engine.h"

namespace cr {

// A full set of local services.
EngineServices defaultLocalServices();
// `given`, with every service it leaves empty taken from defaultLocalServices().
EngineServices withLocalDefaults(EngineServices given);

}  // namespace cr
