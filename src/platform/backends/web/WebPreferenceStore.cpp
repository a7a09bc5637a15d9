#include "platform/backends/web/WebPreferenceStore.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/prefs/MemoryPreferenceStore.h"

namespace cr::prefs {

namespace {
// Starts a flush of the IndexedDB folder (see chillyPersist in web_pre.js).
// JavaScript bodies: clang-format would split their operators (!== into != =).
// clang-format off
EM_JS(void, chilly_persist_flush, (), { Module.chillyPersist.flush(); });
EM_JS(int, chilly_persist_flushed_all, (), { return Module.chillyPersist.flushedAll() ? 1 : 0; });
// Why the browser keeps no progress (see chillyStorage in web_pre.js), malloc'd; null: it does.
EM_JS(char*, chilly_storage_unavailable, (), {
  var s = Module.chillyStorage;
  return s && s.state !== 'saved' ? stringToNewUTF8(s.why || 'storage unavailable') : 0;
});
// The last flush error as text (empty: none), copied into a malloc'd string the caller frees.
EM_JS(char*, chilly_persist_error, (), {
  var e = Module.chillyPersist.takeError();
  return e ? stringToNewUTF8(e) : 0;
});
// clang-format on
}  // namespace

WebPreferenceStore::WebPreferenceStore(std::unique_ptr<PreferenceStore> inner, WarningSink warn)
    : inner_(std::move(inner)), warn_(std::move(warn)) {}

bool WebPreferenceStore::flushedAll() { return chilly_persist_flushed_all() != 0; }

bool WebPreferenceStore::flushed(bool committed) {
  if (char* e = chilly_persist_error()) {
    std::string why(e);
    free(e);
    if (!warned_ && warn_) warn_("preferences: saving to the browser's storage failed: " + why);
    warned_ = true;
  } else {
    warned_ = false;
  }
  if (committed) chilly_persist_flush();
  return committed;
}

std::unique_ptr<PreferenceStore> openWebPreferenceStore(const std::filesystem::path& dataDir, WarningSink warn) {
  if (char* e = chilly_storage_unavailable()) {
    std::string why(e);
    free(e);
    if (warn) warn("preferences: the browser keeps no progress here (" + why + "); the game plays without saving");
    return std::make_unique<MemoryPreferenceStore>();
  }
  auto inner = openPreferenceStore(dataDir, warn);
  if (!inner->isPersistent()) return inner;
  return std::make_unique<WebPreferenceStore>(std::move(inner), std::move(warn));
}

}  // namespace cr::prefs
