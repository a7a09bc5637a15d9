// Figures of the web build in headless chromium (software WebGL) on a 768x1024 touch
// tablet viewport: download sizes, page load to the first drawn frame (fresh and once
// the service worker holds the files), the main thread's busy share and the frame
// times while playing, and screenshots of the menu, the workshop and the eating step.
//
//   NODE_PATH=<puppeteer-core's node_modules> node bench/web/visit.js [OUT_DIR]
// (bench/web/run does the set-up and prints the figures.)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const h = require('../../tests/web/harness');

const out = path.resolve(process.argv[2] || 'build/web-bench');
fs.mkdirSync(out, { recursive: true });
const tablet = { width: 768, height: 1024, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const seconds = (s) => new Promise((r) => setTimeout(r, s * 1000));
const quantile = (xs, q) => { const s = xs.slice().sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.floor(q * s.length))]; };

async function waitFor(page, fn, arg, timeout) {
  await page.waitForFunction(fn, { timeout: (timeout || 60) * 1000, polling: 50 }, arg);
}
async function tap(page, objectPath) {
  await waitFor(page, (p) => window.chillyrolls.probe.locate(p) !== null, objectPath);
  await seconds(1.2);  // popups and buttons slide in first
  const at = await page.evaluate((p) => window.chillyrolls.probe.locate(p), objectPath);
  await page.touchscreen.tap(at.x, at.y);
}

// Main-thread busy share and frame times over `secs` of play.
async function measure(page, secs) {
  await page.evaluate(() => {
    window.__frames = [];
    let last = null;
    const tick = (t) => { if (last !== null) window.__frames.push(t - last); last = t; window.__raf = requestAnimationFrame(tick); };
    window.__raf = requestAnimationFrame(tick);
  });
  const before = await page.metrics();
  const game0 = await page.evaluate(() => window.chillyrolls.probe.gameMs());
  await seconds(secs);
  const after = await page.metrics();
  const game1 = await page.evaluate(() => window.chillyrolls.probe.gameMs());
  const frames = await page.evaluate(() => { cancelAnimationFrame(window.__raf); return window.__frames; });
  return {
    busy: (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp),
    gameShare: (game1.ms - game0.ms) / 1000 / (after.Timestamp - before.Timestamp),
    gameMsPerFrame: (game1.ms - game0.ms) / Math.max(1, game1.frames - game0.frames),
    frames: frames.length, median: quantile(frames, 0.5), p99: quantile(frames, 0.99)
  };
}

(async () => {
  const server = await h.startServer();
  const report = {};
  for (const f of ['chillyrolls.wasm', 'chillyrolls.data', 'chillyrolls.js']) {
    const raw = fs.readFileSync(path.join(h.buildDir, f));
    report[f] = { raw: raw.length, gzip: zlib.gzipSync(raw, { level: 9 }).length };
  }
  const { browser } = await h.launch();
  try {
    const { page, log } = await h.openPage(browser, tablet);
    await page.goto(server.url + 'index.html');
    await waitFor(page, () => window.chillyrolls.status === 'playing');
    report.firstFrameFreshMs = await page.evaluate(() => window.chillyrolls.firstFrameMs);
    // The service worker holds the files now; the next loads come from it.
    await waitFor(page, () => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready, null);
    const cached = [];
    for (let i = 0; i < 5; ++i) {
      await page.reload();
      await waitFor(page, () => window.chillyrolls.status === 'playing');
      cached.push(await page.evaluate(() => window.chillyrolls.firstFrameMs));
    }
    report.firstFrameCachedMs = { median: quantile(cached, 0.5), all: cached };
    report.fromServiceWorker = await page.evaluate(() => navigator.serviceWorker.controller !== null);

    // A visit's stretches: the menu with its first-run popups, answered by touch, then the menu,
    // the order screen after the play button, the workshop.
    const stretches = {};
    stretches.menuWithPopups = await measure(page, 6);
    for (let i = 0; i < 6; ++i) {
      for (const p of ['PrivacyPolicyPopup/OkButton', 'AcceptButton'])
        if (await page.evaluate((q) => window.chillyrolls.probe.locate(q) !== null, p)) await tap(page, p);
      await seconds(0.5);
    }
    await seconds(1.5);
    await page.screenshot({ path: path.join(out, 'menu.png') });
    stretches.menu = await measure(page, 6);
    await tap(page, 'PlayButton');
    // An interstitial card may come first: a grown-up closes it with its close button
    // (top right of the 2:3 view) after a while.
    for (let i = 0; i < 30 && (await page.evaluate(() => window.chillyrolls.probe.scene())) !== 'LevelSelection'; ++i) {
      await seconds(1);
      const at = await page.evaluate(() => window.chillyrolls.probe.adClose());
      if (at) await page.touchscreen.tap(at.x, at.y);
    }
    await page.screenshot({ path: path.join(out, 'after-play.png') });
    console.log('scene', await page.evaluate(() => window.chillyrolls.probe.scene()));
    await waitFor(page, () => window.chillyrolls.probe.scene() === 'LevelSelection', null, 30);
    stretches.order = await measure(page, 8);
    await page.screenshot({ path: path.join(out, 'order.png') });
    await page.goto(server.url + 'index.html?scene=IceCreamMaking');
    await waitFor(page, () => window.chillyrolls.status === 'playing');
    stretches.workshop = await measure(page, 8);
    await page.screenshot({ path: path.join(out, 'workshop.png') });
    report.stretches = stretches;
    const all = Object.values(stretches);
    report.busyShare = all.reduce((s, x) => s + x.busy * x.frames, 0) / all.reduce((s, x) => s + x.frames, 0);
    report.consoleErrors = log.lines.filter((l) => l.type === 'error').map((l) => l.text).concat(log.errors);

    // The eating step: the autoplay plays a visit in the page and draws its screenshots with WebGL.
    const shots = await browser.newPage();
    await shots.setViewport(tablet);
    await shots.goto(server.url + 'index.html?autoplay=1&seed=11&size=768x1024&screenshots=visit');
    await waitFor(shots, () => window.chillyrolls.exitCode !== null, null, 240);
    const files = await shots.evaluate(() => window.chillyrolls.files('/screenshots/visit'));
    for (const [name, b64] of Object.entries(files)) fs.writeFileSync(path.join(out, 'autoplay-' + name), Buffer.from(b64, 'base64'));
    report.autoplayScreenshots = Object.keys(files);
  } finally {
    await browser.close();
    server.stop();
  }
  fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2));
  console.log(JSON.stringify(report, null, 2));
})();
