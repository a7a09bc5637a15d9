// A plain W3C WebDriver client for WebKitGTK's WebKitWebDriver and its MiniBrowser:
// sessions, navigation, scripts, pointer actions and screenshots. This driver has no
// console access: what a test needs from the page, the page keeps readable by script.
'use strict';
const { spawn, execFileSync } = require('child_process');
const http = require('http');
const net = require('net');

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

function request(port, method, path, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
    const req = http.request({
      host: '127.0.0.1', port, method, path,
      headers: data ? { 'Content-Type': 'application/json', 'Content-Length': data.length } : {}
    }, (res) => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', (d) => (text += d));
      res.on('end', () => {
        let json = null;
        try { json = JSON.parse(text); } catch (e) { return reject(new Error(method + ' ' + path + ': ' + text)); }
        if (res.statusCode >= 400) {
          const v = json && json.value ? json.value : {};
          return reject(new Error(method + ' ' + path + ': ' + (v.error || res.statusCode) + ': ' + (v.message || text)));
        }
        resolve(json.value);
      });
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

// The MiniBrowser that Debian's libwebkit2gtk-4.1-0 installs.
function miniBrowser() {
  if (process.env.CHILLY_MINIBROWSER) return process.env.CHILLY_MINIBROWSER;
  const files = execFileSync('dpkg', ['-L', 'libwebkit2gtk-4.1-0'], { encoding: 'utf8' }).split('\n');
  const found = files.find((f) => /\/MiniBrowser$/.test(f));
  if (!found) throw new Error('no MiniBrowser in libwebkit2gtk-4.1-0');
  return found;
}

async function waitForDriver(port, child) {
  for (let i = 0; i < 100; ++i) {
    if (child.exitCode !== null) throw new Error('WebKitWebDriver stopped (' + child.exitCode + ')');
    try {
      await request(port, 'GET', '/status');
      return;
    } catch (e) {
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  throw new Error('WebKitWebDriver did not answer on port ' + port);
}

// Starts WebKitWebDriver and opens a session; resolves to a session object. `env` is added
// to the environment the driver and its browser start with.
async function openSession(env) {
  const port = await freePort();
  const child = spawn(process.env.CHILLY_WEBKIT_DRIVER || 'WebKitWebDriver', ['--port=' + port],
                      { stdio: ['ignore', 'ignore', 'pipe'], env: Object.assign({}, process.env, env || {}) });
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  await waitForDriver(port, child);
  const caps = await request(port, 'POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser(), args: ['--automation'] } } }
  });
  const base = '/session/' + caps.sessionId;
  const s = {
    version: caps.capabilities.browserName + ' ' + caps.capabilities.browserVersion,
    cmd: (method, path, body) => request(port, method, base + path, body),
    goto: (url) => s.cmd('POST', '/url', { url }),
    reload: () => s.cmd('POST', '/refresh', {}),
    // Runs `fn(arg)` in the page and returns its (JSON) result.
    evaluate: (fn, arg) => s.cmd('POST', '/execute/sync', {
      script: 'return (' + fn.toString() + ')(arguments[0]);', args: [arg === undefined ? null : arg]
    }),
    setWindowSize: (width, height) => s.cmd('POST', '/window/rect', { width, height }),
    // A tap at page point (x, y): a touch pointer where the driver takes one, else a mouse click.
    tap: async (x, y) => {
      const act = (type) => ({
        actions: [{ type: 'pointer', id: 'finger', parameters: { pointerType: type }, actions: [
          { type: 'pointerMove', duration: 0, x: Math.round(x), y: Math.round(y), origin: 'viewport' },
          { type: 'pointerDown', button: 0 }, { type: 'pause', duration: 60 }, { type: 'pointerUp', button: 0 }] }]
      });
      if (s.pointer !== 'mouse') {
        try {
          await s.cmd('POST', '/actions', act('touch'));
          s.pointer = 'touch';
          return;
        } catch (e) {
          s.pointer = 'mouse';
        }
      }
      await s.cmd('POST', '/actions', act('mouse'));
    },
    screenshot: async () => Buffer.from(await s.cmd('GET', '/screenshot'), 'base64'),
    close: async () => {
      try { await request(port, 'DELETE', base); } catch (e) { /* already gone */ }
      child.kill();
    },
    stderr: () => stderr
  };
  return s;
}

module.exports = { openSession };
