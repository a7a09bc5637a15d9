// The web page's first visit against its floor, in headless chromium (software WebGL) on
// a 768x1024 touch tablet viewport: the game's page (build/web) and the floor (floor/: an
// empty SDL2 program built with the same emscripten, SDL2 and flags), each opened in a
// fresh browser profile (nothing cached, no service worker yet), in turn, on two links:
// 127.0.0.1 itself and a phone's link (throttle.js: 10 Mbit/s shared by every connection,
// 40 ms round trip). For each visit: the bytes on the wire of every file it fetched (gzip
// where the server sends it), until nothing more came for a while, and the time from the
// navigation's start to the first presented frame (the game: the menu's first frame).
// Prints the figures with their goals and writes OUT_DIR/report.json; exits 1 when a goal
// is missed, 2 when a figure could not be measured.
//
//   NODE_PATH=<puppeteer-core's node_modules> node bench/web/visit.js [OUT_DIR] [RUNS]
// (bench/web/run builds both and does the set-up.)
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../../tests/web/harness');
const throttle = require('./throttle');

const out = path.resolve(process.argv[2] || path.join(h.root, 'build/web-bench'));
const runs = Number(process.argv[3] || process.env.CHILLY_WEB_BENCH_RUNS || 7);
fs.mkdirSync(out, { recursive: true });
const tablet = { width: 768, height: 1024, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
const GOAL_BYTES = 2.5e6;  // gzipped, everything the first visit fetches
const GOAL_RATIO = 3;      // first frame, game over floor (medians)
const PHONE = { bps: 10e6, rttMs: 40 };

const quantile = (xs, q) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(q * s.length) - 1))];
};
const stats = (xs) => ({ median: quantile(xs, 0.5), min: Math.min(...xs), max: Math.max(...xs), p99: quantile(xs, 0.99), all: xs });

const targets = {
  floor: {
    page: 'floor/index.html',
    ready: () => (window.Module && window.Module.firstFrameMs) || null,
    what: () => 'floor'
  },
  game: {
    page: 'index.html',
    ready: () => (window.chillyrolls && window.chillyrolls.firstFrameMs) || null,
    // The first frame is the menu's own (the game starts at its menu, no loading screen).
    what: () => window.chillyrolls.probe.scene()
  }
};

// One first visit: a fresh profile, the page, its first frame, then every file until the
// server has been quiet for `quietMs` (the service worker keeps its files after the frame).
async function visit(browser, server, base, name, quietMs) {
  const t = targets[name];
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setViewport(tablet);
    server.answers.splice(0);
    await page.goto(base + t.page, { waitUntil: 'domcontentloaded' });
    const until = Date.now() + 120000;
    let ms = null;
    while (ms === null && Date.now() < until) {
      ms = await page.evaluate(t.ready).catch(() => null);
      if (ms === null) await h.seconds(0.02);
    }
    if (ms === null) {
      const seen = await page.evaluate(() => JSON.stringify(window.chillyrolls ? { status: window.chillyrolls.status, errors: window.chillyrolls.errors() } : null)).catch((e) => String(e));
      throw new Error(name + ': no first frame in 120 s (' + seen + ') ' + errors.join('; '));
    }
    const scene = await page.evaluate(t.what);
    const downloaded = await page.evaluate(() => (window.chillyrolls && window.chillyrolls.downloadedMs) || null);
    const origin = await page.evaluate(() => performance.timeOrigin);
    for (let last = -1; last !== server.answers.length;) {
      last = server.answers.length;
      await h.seconds(quietMs / 1000);
    }
    const files = server.answers.splice(0).map((a) => ({ path: a.path, bytes: a.bytes, beforeFrame: a.at <= origin + ms }));
    return { ms, downloaded, scene, files, errors };
  } finally {
    await context.close();
  }
}

// A file's name with its content hash left out, so runs and builds line up.
const shortName = (p) => p.replace(/^\//, '').replace(/\.[0-9a-f]{16}\./, '.');

function byFile(files, dir) {
  const table = {};
  for (const f of files) {
    const e = (table[shortName(f.path)] = table[shortName(f.path)] || { wire: 0, raw: 0, requests: 0, afterFrame: false });
    e.wire += f.bytes;
    e.requests += 1;
    if (!f.beforeFrame) e.afterFrame = true;
    try { e.raw = fs.statSync(path.join(dir, f.path)).size; } catch (err) { /* not a file on disk */ }
  }
  return table;
}

(async () => {
  const server = await h.startServer(h.buildDir);
  const port = Number(new URL(server.url).port);
  const phone = await throttle.start(port, PHONE);
  const links = { local: server.url, phone: phone.url };
  const { browser, userDataDir } = await h.launch();
  const report = { runs, link: { phone: PHONE }, firstFrameMs: {}, bytes: {}, files: {}, scenes: {}, errors: [] };
  try {
    for (const [link, base] of Object.entries(links)) {
      const times = { floor: [], game: [] };
      const downloads = [];
      for (let i = 0; i < runs; ++i) {
        // In turn, so a busy moment of the machine falls on both alike.
        for (const name of i % 2 ? ['game', 'floor'] : ['floor', 'game']) {
          const v = await visit(browser, server, base, name, link === 'phone' ? 2500 : 1500);
          times[name].push(v.ms);
          if (v.downloaded !== null) downloads.push(v.downloaded);
          report.scenes[name] = report.scenes[name] || v.scene;
          if (v.scene !== report.scenes[name]) report.errors.push(name + ': first frame of ' + v.scene + ', before of ' + report.scenes[name]);
          report.errors.push(...v.errors.map((e) => name + ': ' + e));
          if (link === 'local' && i === 0) {
            report.files[name] = byFile(v.files, h.buildDir);
            report.bytes[name] = v.files.reduce((s, f) => s + f.bytes, 0);
            report.bytesBeforeFrame = report.bytesBeforeFrame || {};
            report.bytesBeforeFrame[name] = v.files.filter((f) => f.beforeFrame).reduce((s, f) => s + f.bytes, 0);
          }
          process.stderr.write(link + ' ' + name + ' ' + (i + 1) + '/' + runs + ': ' + v.ms.toFixed(0) + ' ms\n');
        }
      }
      report.firstFrameMs[link] = { floor: stats(times.floor), game: stats(times.game) };
      const floorMedian = report.firstFrameMs[link].floor.median;
      report.firstFrameMs[link].ratio = stats(times.game.map((t) => t / floorMedian));
      report.firstFrameMs[link].gameDownloaded = stats(downloads);
    }
  } finally {
    await browser.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
    phone.stop();
    server.stop();
  }
  fs.writeFileSync(path.join(out, 'report.json'), JSON.stringify(report, null, 2));
  print(report);
})().catch((e) => {
  console.error('bench/web: ' + (e && e.stack ? e.stack : e));
  process.exit(2);
});

function print(r) {
  const kb = (b) => (b / 1000).toFixed(1);
  const cell = (s, unit, digits) => {
    const f = (x) => x.toFixed(digits);
    return f(s.median) + ' (' + f(s.min) + '-' + f(s.max) + '), p99 ' + f(s.p99) + unit;
  };
  let missed = 0;
  const verdict = (ok) => { if (!ok) ++missed; return ok ? 'met' : '**missed**'; };
  const lines = [];
  lines.push('| figure | goal | floor | game | game / floor |', '|---|---|---|---|---|');
  lines.push('| first visit, bytes on the wire (kB; gzip where sent) | game ≤ ' + kb(GOAL_BYTES) + ' | ' + kb(r.bytes.floor) + ' | ' +
             kb(r.bytes.game) + ' ' + verdict(r.bytes.game <= GOAL_BYTES) + ' | ' + (r.bytes.game / r.bytes.floor).toFixed(1) + 'x |');
  lines.push('| of which before the first frame (kB) | - | ' + kb(r.bytesBeforeFrame.floor) + ' | ' + kb(r.bytesBeforeFrame.game) + ' | |');
  for (const [link, f] of Object.entries(r.firstFrameMs)) {
    const name = link === 'local' ? '127.0.0.1' : 'phone link (' + PHONE.bps / 1e6 + ' Mbit/s, ' + PHONE.rttMs + ' ms round trip)';
    lines.push('| first frame, ' + name + ': median (min-max), p99 (ms; ' + r.runs + ' runs) | game ≤ ' + GOAL_RATIO + 'x floor | ' +
               cell(f.floor, '', 0) + ' | ' + cell(f.game, '', 0) + ' | ' + cell(f.ratio, 'x', 2) + ' ' + verdict(f.ratio.median <= GOAL_RATIO) + ' |');
    lines.push('| of which the game\'s files downloaded, ' + (link === 'local' ? '127.0.0.1' : 'phone link') + ' (ms) | - | - | ' + cell(f.gameDownloaded, '', 0) + ' | |');
  }
  lines.push('', '| file (first visit) | floor: raw / on the wire (kB) | game: raw / on the wire (kB) |', '|---|---|---|');
  const names = [...new Set(Object.keys(r.files.floor).concat(Object.keys(r.files.game)))].sort();
  for (const n of names) {
    const c = (e) => (e ? kb(e.raw) + ' / ' + kb(e.wire) + (e.requests > 1 ? ' (' + e.requests + ' requests)' : '') + (e.afterFrame ? ' (after the first frame)' : '') : '-');
    lines.push('| ' + n + ' | ' + c(r.files.floor[n]) + ' | ' + c(r.files.game[n]) + ' |');
  }
  console.log(lines.join('\n'));
  if (r.errors.length) console.log('\npage errors:\n' + r.errors.join('\n'));
  if (r.scenes.game !== 'MainMenu') console.log('\nthe game\'s first frame was not the menu\'s: ' + r.scenes.game);
  process.exitCode = r.errors.length || r.scenes.game !== 'MainMenu' ? 2 : missed ? 1 : 0;
}
