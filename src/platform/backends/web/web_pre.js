// Runs in the page before the game's main(): the player's storage, the trace
// device, sound started by the first touch and paused while the page is hidden.

// Where the player's data goes: 'saved' (an IndexedDB-backed folder), or 'unavailable'
// (no IndexedDB, or it refuses to open or to read: the game plays without saving and
// says so to grown-ups); `why` says what failed.
Module.chillyStorage = { state: 'checking', why: '' };
var chillyPersistDb = '/persist';  // IDBFS names the database after the mount point

// The database connection IDBFS keeps is dropped when the browser closes it or another
// page (or the family clearing the site's data) deletes or upgrades the database: the
// next flush opens it again (a deleted database comes back empty and takes every file).
function chillyWatchDatabase() {
  var getDB = IDBFS.getDB;
  IDBFS.getDB = function (name, callback) {
    getDB(name, function (err, db) {
      if (db && !db.chillyWatched) {
        db.chillyWatched = true;
        var drop = function () { if (IDBFS.dbs[name] === db) delete IDBFS.dbs[name]; };
        db.onclose = drop;
        db.onversionchange = function () { drop(); db.close(); };
      }
      callback(err, db);
    });
  };
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // "--trace /dev/trace" (the page's trace=console): one console line per trace line,
  // kept for chillyrolls.trace() too.
  var line = [];
  var decoder = new TextDecoder();
  Module.chillyTrace = [];
  FS.createDevice('/dev', 'trace', null, function (c) {
    if (c === null || c === undefined) return;
    if (c === 10) {
      var text = decoder.decode(new Uint8Array(line));
      Module.chillyTrace.push(text);
      console.info(text);
      line = [];
    } else {
      line.push(c);
    }
  });

  chillyWatchDatabase();
  FS.mkdir('/persist');
  addRunDependency('chilly-persist');
  var settled = false;
  function settle(why) {
    if (settled) return;
    settled = true;
    Module.chillyStorage = why ? { state: 'unavailable', why: why } : { state: 'saved', why: '' };
    if (window.chillyrolls) window.chillyrolls.storage = Module.chillyStorage.state;
    removeRunDependency('chilly-persist');
  }
  // A browser that never answers (some private modes) counts as one without storage.
  var timer = setTimeout(function () { settle('IndexedDB did not answer'); }, 8000);
  function done(why) { clearTimeout(timer); settle(why); }
  if (typeof indexedDB === 'undefined' || !indexedDB) return done('no IndexedDB');
  // The database opened first (IDBFS keeps it), so a refusal shows before anything is mounted.
  try {
    IDBFS.getDB(chillyPersistDb, function (err) {
      if (err) return done('IndexedDB refused to open: ' + err);
      if (settled) return;
      FS.mount(IDBFS, {}, '/persist');
      FS.syncfs(true, function (err) {
        if (err) {
          // Unreadable saved progress is left as it is: nothing is written over it.
          FS.unmount('/persist');
          return done('cannot read the saved progress: ' + err);
        }
        done('');
      });
    });
  } catch (e) {
    done('IndexedDB refused to open: ' + e);
  }
});

// Flushes of the IndexedDB folder: one at a time; writes made during one are carried
// by the next. `written` counts flushes asked for, `flushed` the last one finished.
// A flush that fails opens the database again and tries once more before it reports.
Module.chillyPersist = {
  written: 0,
  flushed: 0,
  busy: false,
  error: '',
  flush: function () {
    this.written++;
    this.run();
  },
  run: function () {
    var self = this;
    if (self.busy || self.flushed >= self.written || Module.chillyStorage.state !== 'saved') return;
    self.busy = true;
    var upTo = self.written;
    var attempt = function (retry) {
      FS.syncfs(false, function (err) {
        if (err && retry) {
          delete IDBFS.dbs[chillyPersistDb];
          return attempt(false);
        }
        self.busy = false;
        if (err) self.error = String(err);
        else self.flushed = upTo;
        if (!err) self.run();
      });
    };
    attempt(true);
  },
  flushedAll: function () { return !this.busy && this.flushed >= this.written; },
  takeError: function () { var e = this.error; this.error = ''; return e; }
};

// A page being hidden or closed flushes what is still waiting (a tab closed mid-visit).
document.addEventListener('visibilitychange', function () {
  if (document.visibilityState === 'hidden') Module.chillyPersist.run();
});
window.addEventListener('pagehide', function () { Module.chillyPersist.run(); });

// Browsers start sound only inside a tap or a key press: the first one resumes SDL's
// audio context, and every later one does again if the browser suspended it.
(function () {
  function context() { return Module.SDL2 && Module.SDL2.audioContext; }
  function unlock() {
    var ctx = context();
    if (ctx && ctx.state === 'suspended' && document.visibilityState !== 'hidden') ctx.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, unlock, { capture: true, passive: true });
  });
  // Hidden: the game pauses its sounds; the context itself sleeps too, and wakes on return.
  document.addEventListener('visibilitychange', function () {
    var ctx = context();
    if (!ctx) return;
    if (document.visibilityState === 'hidden') { if (ctx.state === 'running') ctx.suspend(); }
    else unlock();
  });
})();
