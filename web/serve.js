// Serves a web build as plain static files on 127.0.0.1 for playing and for the browser
// tests: the right types (application/wasm lets the browser compile while it downloads),
// the build's gzipped files where the browser takes gzip, and revalidation on every load
// so a new build is seen at once (the content-hashed files never change: they may be
// kept for good). The game is single-threaded, so no cross-origin isolation headers are
// needed. With CHILLY_SERVE_LOG=1 it prints a line per answer: "served PATH STATUS BYTES".
//
//   node web/serve.js DIR [PORT]     PORT 0 picks a free one; prints the address
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8017);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.json': 'application/json', '.css': 'text/css; charset=utf-8'
};
const logAnswers = process.env.CHILLY_SERVE_LOG === '1';
const hashed = /\/chillyrolls\.[0-9a-f]{16}\.(js|wasm|data)$/;

const server = http.createServer((req, res) => {
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  } catch (e) {
    res.writeHead(400).end();
    return;
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.join(root, path.normalize(rel));
  if (!file.startsWith(root + path.sep) || (req.method !== 'GET' && req.method !== 'HEAD')) {
    res.writeHead(404).end();
    return;
  }
  fs.stat(file, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': hashed.test(rel) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'X-Content-Type-Options': 'nosniff'
    };
    let send = file;
    const gz = file + '.gz';
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(gz) &&
        fs.statSync(gz).mtimeMs >= st.mtimeMs) {
      send = gz;
      headers['Content-Encoding'] = 'gzip';
      headers['Vary'] = 'Accept-Encoding';
    }
    headers['Content-Length'] = fs.statSync(send).size;
    res.writeHead(200, headers);
    if (logAnswers) console.log('served ' + rel + ' 200 ' + (req.method === 'HEAD' ? 0 : headers['Content-Length']));
    if (req.method === 'HEAD') res.end();
    else fs.createReadStream(send).pipe(res);
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log('web: serving ' + root + ' at http://127.0.0.1:' + server.address().port + '/');
});
