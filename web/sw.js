// Keeps this build's files so the game plays offline once loaded. The cache is named
// after the build (written by web/finish.sh); a new build replaces the old cache.
var CACHE = 'chillyrolls-@BUILD@';
var FILES = ['./', 'index.html', 'loader.js', 'chillyrolls.js', 'chillyrolls.wasm', 'chillyrolls.data',
             'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('chillyrolls-') === 0 && k !== CACHE; })
                           .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// This build's files from the cache (the page's query is an option, not another file);
// everything else from the network.
self.addEventListener('fetch', function (event) {
  var req = event.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(req, { ignoreSearch: true }).then(function (hit) { return hit || fetch(req); });
  }));
});
