// Shared pieces of the browser tests: the static server for the build, Debian's
// chromium through puppeteer-core (no browser download), and a page whose console
// lines and uncaught errors are kept for the test to read.
'use strict';
const { spawn } = require('child_process');
const path = require('path');
const fs = require('fs');
const os = require('os');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '../..');
const buildDir = process.env.CHILLY_WEB_BUILD || path.join(root, 'build/web');
const chromium = process.env.CHILLY_CHROMIUM || '/usr/bin/chromium';

// Starts web/serve.js on a free port; resolves to { url, stop }.
function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(root, 'web/serve.js'), buildDir, '0'], {
      stdio: ['ignore', 'pipe', 'inherit']
    });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) resolve({ url: m[1], stop: () => child.kill() });
    });
    child.on('exit', (code) => reject(new Error('the server stopped (' + code + '): ' + out)));
  });
}

// A browser with its own profile folder (a fresh one unless given: a new player).
async function launch(profileDir) {
  const userDataDir = profileDir || fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-web-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
           '--disable-gpu-sandbox', '--mute-audio']
  });
  return { browser, userDataDir };
}

// Opens a page that records console lines ({type, text}) and uncaught errors.
async function openPage(browser, viewport) {
  const page = await browser.newPage();
  const log = { lines: [], errors: [] };
  page.on('console', (m) => log.lines.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.errors.push(String(e && e.stack ? e.stack : e)));
  if (viewport) await page.setViewport(viewport);
  return { page, log };
}

function fail(message) {
  console.error('FAIL: ' + message);
  process.exitCode = 1;
}

module.exports = { root, buildDir, startServer, launch, openPage, fail };
