// The checkout the tests run from, kept in this one file so the rest compile the same in any clone.
#include "support/Fixture.h"

namespace crtest {

std::filesystem::path sourceDir() { return CHILLY_SOURCE_DIR; }

}  // namespace crtest
