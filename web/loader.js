// Starts the game on the page: checks the browser can run it, takes the few page options
// its address may carry, downloads this build's files once (kept in the page's cache for
// offline play and later visits) under one loading bar, and looks for a newer build when
// the page starts and whenever it is shown again.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var state = (window.chillyrolls = {
    firstFrameMs: null, exitCode: null, status: 'loading', build: null, update: null, storage: 'checking',
    refused: [], memoryPeak: 0
  });

  // What went wrong on the page, readable from script (drivers without a console read it):
  // console errors, uncaught errors and rejections, refused loads and policy violations.
  var errors = [];
  state.errors = function () { return errors.slice(); };
  var consoleError = console.error.bind(console);
  console.error = function () {
    errors.push(Array.prototype.map.call(arguments, String).join(' '));
    consoleError.apply(null, arguments);
  };
  window.addEventListener('error', function (e) {
    var t = e.target;
    if (t && t !== window && (t.src || t.href)) errors.push('could not load ' + (t.src || t.href));
    else errors.push(String(e.error && e.error.stack ? e.error.stack : e.message));
    // An error out of the game's own frames (a C++ exception reaches the page as a number)
    // has stopped its loop: the page says so instead of a frozen picture.
    if (state.status === 'playing' && (typeof e.error === 'number' || (runtimeUrl && e.filename === runtimeUrl))) {
      stopped(String(e.error !== undefined ? e.error : e.message));
    }
  }, true);
  window.addEventListener('unhandledrejection', function (e) { errors.push('unhandled rejection: ' + e.reason); });
  document.addEventListener('securitypolicyviolation', function (e) {
    errors.push('blocked by the page policy: ' + e.violatedDirective + ' ' + e.blockedURI);
  });
  // The trace printed so far (trace=console), one entry per line.
  state.trace = function () { return (window.Module && Module.chillyTrace ? Module.chillyTrace : []).slice(); };

  function show(id) {
    ['loading', 'again', 'problem', 'refused'].forEach(function (c) { document.getElementById(c).hidden = c !== id; });
  }
  // The game ended by a fault: out of memory when the heap had grown near its ceiling.
  var runtimeUrl = null;
  function stopped(what) {
    var ceiling = state.memoryCeiling || 0;
    if (state.outOfMemory || /enlarge memory|out of memory|bad_alloc|OOM/i.test(what) ||
        (ceiling && heapBytes() > 0.75 * ceiling)) {
      state.outOfMemory = true;
      problem('The game ran out of room on this device. Close other apps or tabs, then play again.', true);
    } else {
      problem('The game stopped: ' + what, true);
    }
  }
  function problem(text, retry) {
    state.status = 'problem';
    document.getElementById('problem-text').textContent = text;
    document.getElementById('problem-retry').hidden = !retry;
    show('problem');
  }

  // What the game needs: WebAssembly and WebGL.
  var gl = null;
  try { gl = document.createElement('canvas').getContext('webgl'); } catch (e) { gl = null; }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    problem('This browser cannot run the game: it has no WebAssembly. A current Chrome, Safari, Firefox or Edge can.');
    return;
  }
  if (!gl) {
    problem('This browser cannot draw the game: WebGL is off or missing. Turn on hardware acceleration, or use another browser.');
    return;
  }

  // The address is not a command line. These are the only options a link may carry: the
  // sealed test runs (scripted outside, in-page servers and simulated networks: they open
  // nothing), the view's size and offline play. Each maps to the game's option of the same
  // name; a value must match its pattern. Everything else (settings, content, scenes, the
  // storage folder, unknown names) is refused and named on the page.
  var PAGE_OPTIONS = {
    autoplay: /^\d+$/,
    monkey: /^\d+$/,
    'monkey-from': /^[a-z]+$/,
    seed: /^\d+$/,
    trace: /^console$/,                // the trace goes to the console and chillyrolls.trace()
    screenshots: /^[A-Za-z0-9_-]{1,40}$/,  // a folder in the page's memory (chillyrolls.files)
    frames: /^\d+$/,
    size: /^\d{1,4}x\d{1,4}$/,
    lang: /^[a-z]{2}(-[A-Z]{2})?$/,    // the language of texts and voices (otherwise the browser's)
    offline: /^$/                      // a bare flag: play as if there were no connection
  };
  var args = [];
  var sealedRun = false;  // autoplay, monkey or frames: the page only watches
  var pageLang = null;    // the lang option, when the address carries one
  new URLSearchParams(location.search).forEach(function (value, name) {
    var pattern = Object.prototype.hasOwnProperty.call(PAGE_OPTIONS, name) ? PAGE_OPTIONS[name] : null;
    if (!pattern) {
      state.refused.push(name);
    } else if (!pattern.test(value)) {
      state.refused.push(name + '=' + value);
    } else {
      args.push('--' + name);
      if (value !== '') args.push(value);
      if (name === 'autoplay' || name === 'monkey' || name === 'frames') sealedRun = true;
      if (name === 'lang') pageLang = value;
    }
  });

  // No browser gestures on the game: no long-press menu, no pinch, no double-tap zoom.
  ['contextmenu', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); });
  });
  document.getElementById('again').querySelector('button').addEventListener('click', function () {
    location.reload();
  });
  document.getElementById('problem-retry').addEventListener('click', function () { location.reload(); });

  // The page as a tablet app: the screen stays on while the game plays (the lock is
  // dropped by the browser when the page is hidden and asked for again when it shows),
  // full screen from the first tap where the browser allows it.
  var wakeLock = null;
  function keepScreenOn() {
    if (!navigator.wakeLock || wakeLock || document.visibilityState !== 'visible' || state.status !== 'playing') return;
    navigator.wakeLock.request('screen').then(function (lock) {
      wakeLock = lock;
      state.screenKeptOn = true;
      lock.addEventListener('release', function () { wakeLock = null; state.screenKeptOn = false; });
    }, function () { /* not allowed here (battery saver, no permission): the screen may dim */ });
  }
  function firstTap() {
    window.removeEventListener('pointerup', firstTap, true);
    window.removeEventListener('touchend', firstTap, true);
    var root = document.documentElement;
    var enter = root.requestFullscreen || root.webkitRequestFullscreen;
    var standalone = window.matchMedia && matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    // Not under automation: headless chromium's full screen turns its synthetic touches
    // uncancelable (and says so in the console), which is no family's browser.
    if (enter && !standalone && !navigator.webdriver && !document.fullscreenElement && !document.webkitFullscreenElement) {
      try {
        var p = enter.call(root, { navigationUI: 'hide' });
        if (p && p.catch) p.catch(function () {});
      } catch (e) { /* refused: the page stays as it is */ }
    }
    keepScreenOn();
    askToKeepStorage();
  }
  window.addEventListener('pointerup', firstTap, true);
  window.addEventListener('touchend', firstTap, true);

  // Browsers may clear a site's storage after days without a visit unless it is kept:
  // ask once the game is running (a tap first, which some browsers weigh). Where the
  // browser would have to ask the family (a prompt), the page does not ask.
  var storageAsked = false;
  function askToKeepStorage() {
    if (storageAsked || !navigator.storage || !navigator.storage.persist || state.storage !== 'saved') return;
    storageAsked = true;
    navigator.storage.persisted().then(function (kept) {
      if (kept) return 'granted';
      if (!navigator.permissions || !navigator.permissions.query) return 'ask';
      return navigator.permissions.query({ name: 'persistent-storage' }).then(function (p) {
        return p.state === 'prompt' && /Firefox\//.test(navigator.userAgent) ? 'prompt' : 'ask';
      }, function () { return 'ask'; });
    }).then(function (how) {
      if (how === 'granted') { state.storageKept = true; return; }
      if (how !== 'ask') { state.storageKept = false; return; }
      return navigator.storage.persist().then(function (kept) { state.storageKept = kept; });
    }).catch(function () { state.storageKept = false; });
  }

  var fill = document.getElementById('fill');
  function progress(fraction) { fill.style.width = Math.round(Math.min(1, fraction) * 1000) / 10 + '%'; }
  var memory = null;
  function heapBytes() { return memory ? memory.buffer.byteLength : 0; }

  window.Module = {
    canvas: canvas,
    arguments: args,
    // This build's files come from the page (downloaded under the loading bar, or from the
    // page's cache), never fetched again by the runtime.
    locateFile: function (name) { return name; },
    print: function (line) { console.log(line); },
    // The game's warnings stay warnings; its errors (and the command line's) are errors.
    printErr: function (line) {
      if (/Cannot enlarge memory|out of memory/i.test(line)) state.outOfMemory = true;
      if (/^(error: |chillyrolls: )/.test(line)) console.error(line);
      else console.warn(line);
    },
    chillyStatus: function (kind, text) {
      state.memoryPeak = Math.max(state.memoryPeak, heapBytes());
      if (kind === 'first-frame') {
        state.firstFrameMs = performance.now();
        state.status = 'playing';
        progress(1);
        show(null);
        canvas.focus();
        keepScreenOn();
      } else if (kind === 'quit') {
        state.status = 'closed';
        show('again');
      } else if (kind === 'exit') {
        state.exitCode = Number(text);
        state.status = 'exited';
      } else if (kind === 'error') {
        problem('The game could not start: ' + text);
      }
    },
    onAbort: function (what) { stopped(String(what)); }
  };
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'visible') keepScreenOn();
  });

  // What the browser tests read of the game (it changes nothing).
  state.probe = {
    scene: function () { return Module.ccall('chilly_probe_scene', 'string', [], []); },
    locate: function (name) {
      var xy = Module._malloc(8);
      try {
        if (!Module.ccall('chilly_probe_locate', 'number', ['string', 'number'], [name, xy])) return null;
        return { x: Module.getValue(xy, 'float'), y: Module.getValue(xy + 4, 'float') };
      } finally {
        Module._free(xy);
      }
    },
    pointer: function () {
      var xy = Module._malloc(8);
      try {
        if (!Module.ccall('chilly_probe_pointer', 'number', ['number'], [xy])) return null;
        return { x: Module.getValue(xy, 'float'), y: Module.getValue(xy + 4, 'float') };
      } finally {
        Module._free(xy);
      }
    },
    adClose: function () {
      var xy = Module._malloc(8);
      try {
        if (!Module.ccall('chilly_probe_ad_close', 'number', ['number'], [xy])) return null;
        return { x: Module.getValue(xy, 'float'), y: Module.getValue(xy + 4, 'float') };
      } finally {
        Module._free(xy);
      }
    },
    gameMs: function () {
      var f = Module._malloc(8);
      try {
        var ms = Module.ccall('chilly_probe_game_ms', 'number', ['number'], [f]);
        return { ms: ms, frames: Module.getValue(f, 'double') };
      } finally {
        Module._free(f);
      }
    },
    // The language the game shows, and the words an object and those under it show (a list).
    language: function () { return Module.ccall('chilly_probe_language', 'string', [], []); },
    texts: function (name) {
      return Module.ccall('chilly_probe_texts', 'string', ['string'], [name]).split('\n').filter(Boolean);
    },
    saved: function () { return Module.ccall('chilly_probe_saved', 'number', [], []) === 1; },
    // Whether the player's progress is kept between visits (false: played without saving).
    keepsProgress: function () { return Module.ccall('chilly_probe_keeps_progress', 'number', [], []) === 1; },
    heapBytes: heapBytes
  };
  // Files the game wrote in the page's memory (the autoplay's screenshots): name -> base64.
  state.files = function (dir) {
    var out = {};
    Module.FS.readdir(dir).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var bytes = Module.FS.readFile(dir + '/' + name);
      var text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      out[name] = btoa(text);
    });
    return out;
  };

  // This build's files. build.json names them (content-hashed, so a name is one content
  // for ever) with their sizes; the page keeps them in one cache and drops the files of
  // other builds once this one runs, so an old build never mixes with new files.
  var FILES_CACHE = 'chillyrolls-files';
  var cacheStore = typeof caches === 'object' && window.isSecureContext ? caches : null;
  function openCache() { return cacheStore ? cacheStore.open(FILES_CACHE).catch(function () { return null; }) : Promise.resolve(null); }

  function fetchBuild() {
    return fetch('build.json', { cache: 'no-store' }).then(function (r) {
      if (!r.ok) throw new Error('build.json: HTTP ' + r.status);
      return r.json();
    });
  }

  // One file's bytes: from the cache, or downloaded (reporting its bytes as they arrive)
  // and put in the cache.
  function getFile(cache, file, onBytes) {
    var hit = cache ? cache.match(file.name).catch(function () { return null; }) : Promise.resolve(null);
    return hit.then(function (cached) {
      if (cached) return cached.arrayBuffer().then(function (b) { onBytes(b.byteLength); return b; });
      return fetch(file.name).then(function (r) {
        if (!r.ok) throw new Error(file.name + ': HTTP ' + r.status);
        var type = r.headers.get('Content-Type') || 'application/octet-stream';
        var done;
        if (r.body && r.body.getReader) {
          var reader = r.body.getReader(), parts = [], length = 0;
          done = (function pump() {
            return reader.read().then(function (step) {
              if (step.done) {
                var all = new Uint8Array(length), at = 0;
                parts.forEach(function (p) { all.set(p, at); at += p.length; });
                return all.buffer;
              }
              parts.push(step.value);
              length += step.value.length;
              onBytes(step.value.length);
              return pump();
            });
          })();
        } else {
          done = r.arrayBuffer().then(function (b) { onBytes(b.byteLength); return b; });
        }
        return done.then(function (bytes) {
          if (file.size && bytes.byteLength !== file.size) throw new Error(file.name + ': got ' + bytes.byteLength + ' of ' + file.size + ' bytes');
          if (cache) {
            cache.put(file.name, new Response(bytes, { headers: { 'Content-Type': type } })).catch(function () {
              /* no room for it: the next visit downloads it again */
            });
          }
          return bytes;
        });
      });
    });
  }

  // Files of builds other than `keep` leave the cache.
  function pruneCache(cache, keep) {
    if (!cache) return;
    var names = {};
    keep.forEach(function (b) {
      ['js', 'wasm', 'data'].forEach(function (k) { names[b.files[k].name] = true; });
      Object.keys(b.voices || {}).forEach(function (code) { names[b.voices[code].name] = true; });
    });
    cache.keys().then(function (reqs) {
      reqs.forEach(function (req) {
        var name = new URL(req.url).pathname.split('/').pop();
        if (!names[name]) cache.delete(req);
      });
    }).catch(function () {});
  }

  // Each language's voice lines are a file of their own (build.json's "voices": its name,
  // and where each clip lies in it), fetched only for the language the game speaks: with
  // the game's files when the page can tell which that is (the lang option, else the one
  // the game spoke last here, else the browser's first language the game has, as the game
  // picks it when no grown-up chose one), otherwise as soon as the game chooses it
  // (Module.chillyVoices). Until they are there the lines play in English.
  var VOICES_KEY = 'chillyrolls-voices';
  var voices = { build: null, put: {}, asked: {} };
  state.voices = function () { return Object.keys(voices.put); };
  function spokeLast() {
    try { return localStorage.getItem(VOICES_KEY); } catch (e) { return null; }
  }
  // The game's own rule (platform/lang/Locale.cpp): each wanted tag in turn, matched whole,
  // then by its language alone, then by any region of that language.
  function matchLanguage(wanted, codes) {
    var norm = function (t) {
      var p = String(t).split(/[.@]/)[0].replace(/_/g, '-').split('-');
      return p[0].toLowerCase() + (p.length > 1 ? '-' + p.slice(1).join('-').toUpperCase() : '');
    };
    var lang = function (t) { return t.split('-')[0]; };
    for (var i = 0; i < wanted.length; ++i) {
      var tag = norm(wanted[i]);
      if (!tag) continue;
      var hit = codes.filter(function (c) { return norm(c) === tag; })[0] ||
        codes.filter(function (c) { return norm(c) === lang(tag); })[0] ||
        codes.filter(function (c) { return lang(norm(c)) === lang(tag); })[0];
      if (hit) return hit;
    }
    return null;
  }
  function voicesAtStart(build) {
    var packs = build.voices || {};
    var code = pageLang !== null ? pageLang : spokeLast();
    if (code === null) {
      var langs = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
      code = matchLanguage(Array.prototype.slice.call(langs), Object.keys(packs).concat(['en']));
    }
    return code && Object.prototype.hasOwnProperty.call(packs, code) ? code : null;
  }
  function putVoices(code, bytes) {
    var dir = '/content/audio/' + code;
    Module.FS.mkdirTree(dir);
    voices.build.voices[code].clips.forEach(function (c) {
      Module.FS.writeFile(dir + '/' + c[0], new Uint8Array(bytes, c[1], c[2]));
    });
    voices.put[code] = true;
  }
  // The game chose a language ("" for English): its lines are fetched if the page lacks them.
  Module.chillyVoices = function (code) {
    try { localStorage.setItem(VOICES_KEY, code || 'en'); } catch (e) { /* not kept: guessed again next time */ }
    var pack = voices.build && voices.build.voices && voices.build.voices[code];
    if (!pack || voices.put[code] || voices.asked[code]) return;
    voices.asked[code] = true;
    openCache().then(function (cache) { return getFile(cache, pack, function () {}); }).then(function (bytes) {
      putVoices(code, bytes);
      Module.ccall('chilly_voices_added', null, [], []);
    }).catch(function () {
      voices.asked[code] = false;  // offline: the lines stay English until it is chosen again
    });
  };

  function start(build) {
    state.build = build.build;
    state.memoryCeiling = build.memoryCeiling || 0;
    voices.build = build;
    var files = build.files;
    var voiceCode = voicesAtStart(build);
    var list = [files.js, files.wasm, files.data].concat(voiceCode ? [build.voices[voiceCode]] : []);
    var total = list.reduce(function (n, f) { return n + f.size; }, 0), got = 0;
    var count = function (n) { got += n; progress(0.95 * got / total); };
    // The game's code is compiled as soon as its file is in, while the rest still arrives.
    var compiled = null;
    return openCache().then(function (cache) {
      return Promise.all(list.map(function (f) {
        var got = getFile(cache, f, count);
        if (f === files.wasm) {
          compiled = got.then(function (b) { return WebAssembly.compile(b); });
          compiled.catch(function () { /* said when the game starts */ });
        }
        return got;
      }))
        .then(function (bytes) {
          state.downloadedMs = performance.now();
          pruneCache(cache, [build]);
          if (voiceCode) {
            var lines = bytes[3];
            Module.preRun = [function () { putVoices(voiceCode, lines); lines = null; }];
          }
          Module.getPreloadedPackage = function () { var b = bytes[2]; bytes[2] = null; return b; };
          bytes[1] = null;
          Module.instantiateWasm = function (imports, receive) {
            compiled.then(function (module) {
              return WebAssembly.instantiate(module, imports).then(function (instance) {
                compiled = null;
                var ex = instance.exports;
                Object.keys(ex).forEach(function (k) { if (ex[k] instanceof WebAssembly.Memory) memory = ex[k]; });
                receive(instance, module);
              });
            }).catch(function (e) { problem('The game could not start: ' + e, true); });
            return {};
          };
          // The runtime's script, from the bytes downloaded (one download, counted in the bar).
          var script = document.createElement('script');
          script.src = runtimeUrl = URL.createObjectURL(new Blob([bytes[0]], { type: 'text/javascript' }));
          script.onerror = function () { problem('The game could not be loaded. Reload the page to try again.', true); };
          document.body.appendChild(script);
        });
    });
  }

  // A newer build on the server: its files are fetched into the cache while this one
  // plays, and it starts between visits: when the page has just been shown again at the
  // menu (or after the game was closed), or at the next start.
  function checkForUpdate() {
    if (!state.build || state.update === 'starting') return;
    fetchBuild().then(function (build) {
      if (build.build === state.build) return;
      if (state.update && state.update.build === build.build) return maybeStartUpdate();
      state.update = { build: build.build, ready: false };
      return openCache().then(function (cache) {
        var ignore = function () {};
        var code = spokeLast();
        var packs = build.voices || {};
        var lines = code && Object.prototype.hasOwnProperty.call(packs, code) ? [packs[code]] : [];
        return Promise.all([build.files.js, build.files.wasm, build.files.data].concat(lines).map(function (f) {
          return getFile(cache, f, ignore);
        }));
      }).then(function () {
        state.update.ready = true;
        maybeStartUpdate();
        if (navigator.serviceWorker && navigator.serviceWorker.getRegistration) {
          navigator.serviceWorker.getRegistration().then(function (r) { if (r) r.update(); }).catch(function () {});
        }
      });
    }).catch(function () { /* offline or the server is busy: look again later */ });
  }
  function betweenVisits() {
    if (state.status === 'closed' || state.status === 'problem') return true;
    if (state.status !== 'playing' || sealedRun) return false;
    try { return state.probe.scene() === 'MainMenu'; } catch (e) { return false; }
  }
  // Only just after the page was shown again (the family is back, nobody is mid-tap).
  var shownAt = -1e9;
  function maybeStartUpdate() {
    if (state.update && state.update.ready && performance.now() - shownAt < 5000 && betweenVisits()) {
      state.update = 'starting';
      location.reload();
    }
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState !== 'visible') return;
    shownAt = performance.now();
    maybeStartUpdate();
    checkForUpdate();
  });

  // Offline play once loaded: the service worker answers for the page when the network cannot
  // (and answers for the catalogue's host when it cannot be reached: registered at once, so
  // that it does so from the game's first requests).
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline play unavailable: ' + e); });
  }

  function begin() {
    show('loading');
    fetchBuild().then(start).catch(function (e) {
      problem('The game could not be downloaded. Check the connection, then play again. (' + e.message + ')', true);
    });
  }
  if (state.refused.length) {
    state.status = 'refused';
    document.getElementById('refused-list').textContent = state.refused.join(', ');
    show('refused');
    document.getElementById('refused-play').addEventListener('click', function () {
      state.status = 'loading';
      begin();
    });
  } else {
    begin();
  }
})();
