// Runs in the page before the game's main(): the player's storage, the trace
// device, sound started by the first touch and paused while the page is hidden.

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // The player's data: a folder backed by IndexedDB, read back before main() runs.
  FS.mkdir('/persist');
  FS.mount(IDBFS, {}, '/persist');
  addRunDependency('chilly-persist');
  FS.syncfs(true, function (err) {
    if (err) Module.chillyPersist.error = 'cannot read the saved progress: ' + err;
    removeRunDependency('chilly-persist');
  });

  // "--trace /dev/trace" (the page's trace=console): one console line per trace line.
  var line = [];
  var decoder = new TextDecoder();
  FS.createDevice('/dev', 'trace', null, function (c) {
    if (c === null || c === undefined) return;
    if (c === 10) {
      console.info(decoder.decode(new Uint8Array(line)));
      line = [];
    } else {
      line.push(c);
    }
  });
});

// Flushes of the IndexedDB folder: one at a time; writes made during one are carried
// by the next. `written` counts flushes asked for, `flushed` the last one finished.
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
    if (self.busy || self.flushed >= self.written) return;
    self.busy = true;
    var upTo = self.written;
    FS.syncfs(false, function (err) {
      self.busy = false;
      if (err) self.error = String(err);
      else self.flushed = upTo;
      if (!err) self.run();
    });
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
