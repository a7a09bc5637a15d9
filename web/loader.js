// Starts the game on the page: checks the browser can run it, turns the address's query
// into the command line (?name=value as --name value, a bare ?name as --name), shows the
// download's progress, and routes what the game prints to the console.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var state = (window.chillyrolls = { firstFrameMs: null, exitCode: null, status: 'loading' });

  function show(id) {
    ['loading', 'again', 'problem'].forEach(function (c) { document.getElementById(c).hidden = c !== id; });
  }
  function problem(text) {
    state.status = 'problem';
    document.getElementById('problem-text').textContent = text;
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

  var args = [];
  new URLSearchParams(location.search).forEach(function (value, name) {
    args.push('--' + name);
    if (value !== '') args.push(value);
  });

  // No browser gestures on the game: no long-press menu, no pinch, no double-tap zoom.
  ['contextmenu', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); });
  });
  document.getElementById('again').querySelector('button').addEventListener('click', function () {
    location.reload();
  });

  var fill = document.getElementById('fill');
  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (line) { console.log(line); },
    // The game's warnings stay warnings; its errors (and the command line's) are errors.
    printErr: function (line) {
      if (/^(error: |chillyrolls: )/.test(line)) console.error(line);
      else console.warn(line);
    },
    // "Downloading data... (loaded/total)" while the data package arrives.
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) fill.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
    },
    chillyStatus: function (kind, text) {
      if (kind === 'first-frame') {
        state.firstFrameMs = performance.now();
        state.status = 'playing';
        show(null);
        canvas.focus();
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
    onAbort: function (what) { problem('The game stopped: ' + what); }
  };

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
    saved: function () { return Module.ccall('chilly_probe_saved', 'number', [], []) === 1; }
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

  // Offline play once loaded: the service worker keeps this build's files.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) { console.warn('offline play unavailable: ' + e); });
  }

  var script = document.createElement('script');
  script.src = 'chillyrolls.js';
  script.onerror = function () { problem('The game could not be downloaded. Check the connection and reload.'); };
  document.body.appendChild(script);
})();
