// Lets the game start offline once it has been played. The page itself keeps this
// build's big files (content-hashed names, in the "chillyrolls-files" cache, see
// loader.js), so nothing is downloaded twice; this worker keeps the small page files
// of its build and answers from the caches when the network cannot.
//   - the page, its script, style, manifest, icons and build.json: the network first
//     (a new build is seen at the next start), the cache when offline;
//   - content-hashed files: the cache first (a name is one content for ever);
//   - the studio's catalogue host: when it cannot be reached (a host that does not
//     resolve, no route), the game is answered "204 no answer" (not the 200 a catalogue
//     needs, and no error line in the page's console) and the worker says so once,
//     instead of the browser's network error on every attempt; the game retries at its
//     own pace either way.
var BUILD = '@BUILD@';
var SHELL = 'chillyrolls-shell-' + BUILD;
var FILES = 'chillyrolls-files';
var SHELL_FILES = ['./', 'index.html', 'loader.js', 'page.css', 'build.json', 'manifest.webmanifest', 'icon.svg',
                   'icon-180.png', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png'];
var HASHED = /\/chillyrolls\.[0-9a-f]{16}\.(js|wasm|data)$/;
var NETWORK_WAIT_MS = 4000;
var CATALOGUE_ORIGIN = '@CATALOGUE@';
var unreachableSaid = false;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(SHELL).then(function (c) { return c.addAll(SHELL_FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('chillyrolls-shell-') === 0 && k !== SHELL; })
                           .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The network's answer, or a failure after NETWORK_WAIT_MS (a link that hangs counts as none).
function network(req) {
  return new Promise(function (resolve, reject) {
    var timer = setTimeout(function () { reject(new Error('no answer')); }, NETWORK_WAIT_MS);
    fetch(req).then(function (r) { clearTimeout(timer); resolve(r); }, function (e) { clearTimeout(timer); reject(e); });
  });
}

self.addEventListener('fetch', function (event) {
  var req = event.request;
  var url = new URL(req.url);
  if (req.method === 'GET' && CATALOGUE_ORIGIN && url.origin === CATALOGUE_ORIGIN) {
    event.respondWith(fetch(req).catch(function (e) {
      if (!unreachableSaid) console.warn('catalogue: ' + CATALOGUE_ORIGIN + ' does not answer (' + e + '); the game keeps trying');
      unreachableSaid = true;
      return new Response(null, { status: 204, statusText: 'no answer' });
    }));
    return;
  }
  if (req.method !== 'GET' || url.origin !== self.location.origin) return;
  if (HASHED.test(url.pathname)) {
    event.respondWith(caches.open(FILES).then(function (c) {
      return c.match(req).then(function (hit) { return hit || fetch(req); });
    }));
    return;
  }
  // The page's query is an option, not another file.
  event.respondWith(network(req).then(function (r) {
    if (r.ok) {
      var copy = r.clone();
      caches.open(SHELL).then(function (c) { return c.put(url.origin + url.pathname, copy); }).catch(function () {});
    }
    return r;
  }, function () {
    return caches.open(SHELL).then(function (c) { return c.match(req, { ignoreSearch: true }); }).then(function (hit) {
      return hit || Response.error();
    });
  }));
});
