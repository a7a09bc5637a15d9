// The browser tests of the web build, in Debian's chromium (headless, software WebGL):
//   trace   the same seed gives the same trace in the browser as natively, byte for byte
//   touch   real touches on a 768x1024 tablet viewport answer the first-run popups and
//           tap the play button where the screen shows it; the loading scene follows
//   reload  the page reloaded in the same profile keeps the player: no privacy popup
//   console no uncaught error and no console error line in any of these visits
//
//   node tests/web/browser-test.js NATIVE_CHILLYROLLS
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const h = require('./harness');

const native = process.argv[2];
const tablet = { width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const seconds = (s) => new Promise((r) => setTimeout(r, s * 1000));

// A catalogue server on 127.0.0.1 (an empty icon list), so a visit makes no request
// to the outside, which this machine cannot reach.
function startCatalogue() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
      res.end('[]');
    });
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: 'http://127.0.0.1:' + server.address().port + '/icons.json', stop: () => server.close() }));
  });
}

async function waitFor(page, fn, arg, what, timeoutSeconds) {
  try {
    await page.waitForFunction(fn, { timeout: (timeoutSeconds || 30) * 1000, polling: 100 }, arg);
  } catch (e) {
    throw new Error('waited in vain for ' + what);
  }
}

const probeReady = () => window.chillyrolls && window.chillyrolls.status === 'playing';
const located = (p) => window.chillyrolls.probe.locate(p) !== null;

// Taps where the game shows this object, once it has stood still for a moment
// (popups slide in). Returns the point tapped.
async function tapObject(page, objectPath) {
  await waitFor(page, located, objectPath, objectPath + ' on the screen');
  let last = null;
  for (let i = 0; i < 50; ++i) {
    const at = await page.evaluate((p) => window.chillyrolls.probe.locate(p), objectPath);
    if (at && last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5) {
      await page.touchscreen.tap(at.x, at.y);
      return at;
    }
    last = at;
    await seconds(0.1);
  }
  throw new Error(objectPath + ' never stood still');
}

const firstRunAnswers = ['PrivacyPolicyPopup/OkButton', 'AcceptButton'];
async function answerFirstRunPopups(page) {
  for (let round = 0; round < 20; ++round) {
    const showing = await page.evaluate(
      (paths) => paths.filter((p) => window.chillyrolls.probe.locate(p) !== null), firstRunAnswers);
    if (showing.length === 0) {
      await seconds(1.5);  // the next one may still be on its way in
      const more = await page.evaluate(
        (paths) => paths.some((p) => window.chillyrolls.probe.locate(p) !== null), firstRunAnswers);
      if (!more) return;
      continue;
    }
    await tapObject(page, showing[0]);
    await waitFor(page, (p) => window.chillyrolls.probe.locate(p) === null, showing[0], showing[0] + ' to go');
  }
  throw new Error('the first-run popups kept coming');
}

function checkConsole(name, log) {
  const bad = log.lines.filter((l) => l.type === 'error').map((l) => l.text).concat(log.errors);
  if (bad.length) h.fail(name + ': console errors:\n  ' + bad.join('\n  '));
}

async function traceTest(server) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-trace-')), 'native.trace');
  execFileSync(native, ['--headless', '--autoplay', '3', '--seed', '11', '--trace', file], {
    stdio: ['ignore', 'ignore', 'inherit'], env: Object.assign({}, process.env, { SDL_AUDIODRIVER: 'dummy' })
  });
  const want = fs.readFileSync(file, 'utf8');
  const { browser } = await h.launch();
  try {
    const { page, log } = await h.openPage(browser);
    await page.goto(server.url + 'index.html?autoplay=3&seed=11&trace=console');
    await waitFor(page, () => window.chillyrolls.exitCode !== null, null, 'the autoplay to end', 240);
    const code = await page.evaluate(() => window.chillyrolls.exitCode);
    const got = log.lines.filter((l) => l.type === 'info').map((l) => l.text + '\n').join('');
    if (code !== 0) h.fail('trace: the autoplay in the browser exited with ' + code);
    if (!log.lines.some((l) => l.type === 'log' && /^autoplay: done/.test(l.text)))
      h.fail('trace: "autoplay: done" did not reach the console');
    if (got !== want) {
      const a = want.split('\n'), b = got.split('\n');
      let i = 0;
      while (i < a.length && a[i] === b[i]) ++i;
      fs.writeFileSync(file + '.web', got);
      h.fail('trace: the browser differs from the native run at line ' + (i + 1) + ':\n  native:  ' + a[i] +
             '\n  browser: ' + b[i] + '\n  (both in ' + path.dirname(file) + ')');
    } else {
      console.log('trace: ' + a_lines(want) + ' lines, identical to the native run');
    }
    checkConsole('trace', log);
  } finally {
    await browser.close();
  }
}
const a_lines = (t) => t.split('\n').length - 1;

async function touchAndReloadTest(server, catalogue) {
  const { browser } = await h.launch();  // a fresh profile: a new player
  try {
    const { page, log } = await h.openPage(browser, tablet);
    const url = server.url + 'index.html?set=ServerIconAD.fetchURL=' + encodeURIComponent(catalogue.url);
    await page.goto(url);
    await waitFor(page, probeReady, null, 'the first drawn frame', 60);
    await waitFor(page, located, 'PrivacyPolicyPopup', 'the privacy popup of a first run');
    // A grown-up answers the first-run popups with touches, in the order they come: the
    // privacy popup's OK and the consent's yes.
    await answerFirstRunPopups(page);
    // The child taps the play button where it shows; the loading scene follows.
    await tapObject(page, 'PlayButton');
    await waitFor(page, () => window.chillyrolls.probe.scene() !== 'MainMenu', null, 'the play button to answer');
    const scene = await page.evaluate(() => window.chillyrolls.probe.scene());
    if (scene !== 'LoadingScene') h.fail('touch: the play button led to ' + scene + ', not the loading scene');
    else console.log('touch: the play button tapped at its place on a 768x1024 touch screen opened LoadingScene');

    // The answers reached the browser's storage; a reload is the same player.
    await waitFor(page, () => window.chillyrolls.probe.saved(), null, 'the player data to be saved');
    await page.reload();
    await waitFor(page, probeReady, null, 'the first drawn frame after the reload', 60);
    await waitFor(page, () => window.chillyrolls.probe.locate('PlayButton') !== null, null, 'the menu after the reload');
    await seconds(2);  // the popup would have shown by now
    if (await page.evaluate(located, 'PrivacyPolicyPopup')) h.fail('reload: the privacy popup showed again');
    else console.log('reload: the player was kept (no privacy popup on the second run)');
    checkConsole('touch/reload', log);
  } finally {
    await browser.close();
  }
}

(async () => {
  if (!native || !fs.existsSync(native)) {
    h.fail('usage: browser-test.js NATIVE_CHILLYROLLS');
    return;
  }
  const server = await h.startServer();
  const catalogue = await startCatalogue();
  try {
    for (const [name, test] of [['trace', () => traceTest(server)], ['touch', () => touchAndReloadTest(server, catalogue)]]) {
      try {
        await test();
      } catch (e) {
        h.fail(name + ': ' + (e && e.message ? e.message : e));
      }
    }
  } finally {
    server.stop();
    catalogue.stop();
  }
  console.log(process.exitCode ? 'web tests: FAILED' : 'web tests: passed');
})();
