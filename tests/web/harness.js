// Shared pieces of the browser tests: the static server for the build (with a record of
// what it served), and one way to drive each of the three engines a family's browsers
// run: Debian's chromium (puppeteer-core, headless), firefox-esr (puppeteer-core over
// WebDriver BiDi, under Xvfb with WebGL forced on) and WebKitGTK (WebKitWebDriver with
// its MiniBrowser, a plain W3C WebDriver session, under Xvfb). No browser is downloaded.
'use strict';
const { spawn, execFileSync } = require('child_process');
const path = require('path');
const fs = require('fs');
const os = require('os');
const puppeteer = require('puppeteer-core');
const webdriver = require('./webdriver');

const root = path.resolve(__dirname, '../..');
const buildDir = process.env.CHILLY_WEB_BUILD || path.join(root, 'build/web');
const chromium = process.env.CHILLY_CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.CHILLY_FIREFOX || '/usr/bin/firefox-esr';
const seconds = (s) => new Promise((r) => setTimeout(r, s * 1000));

// Starts web/serve.js on a free port over `dir` (the build unless given); resolves to
// { url, answers, stop }, where `answers` lists what it served: { path, bytes, at } (at: when, in
// Date.now() milliseconds).
function startServer(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(root, 'web/serve.js'), dir || buildDir, '0'], {
      stdio: ['ignore', 'pipe', 'inherit'], env: Object.assign({}, process.env, { CHILLY_SERVE_LOG: '1' })
    });
    const answers = [];
    let out = '', started = false;
    child.stdout.on('data', (d) => {
      out += d;
      let nl;
      while ((nl = out.indexOf('\n')) >= 0) {
        const line = out.slice(0, nl);
        out = out.slice(nl + 1);
        const served = /^served (\S+) \d+ (\d+)$/.exec(line);
        if (served) answers.push({ path: served[1], bytes: Number(served[2]), at: Date.now() });
        const m = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(line);
        if (m && !started) {
          started = true;
          resolve({ url: m[1], answers, stop: () => child.kill() });
        }
      }
    });
    child.on('exit', (code) => { if (!started) reject(new Error('the server stopped (' + code + ')')); });
  });
}

// A page in one engine, the same calls for all three:
//   goto(url), reload(), evaluate(fn, arg), tap(x, y), screenshot(file),
//   consoleErrors() (console error lines and uncaught errors, where the driver sees the
//   console, and what the page itself recorded: chillyrolls.errors()), close().
// `viewport` is {width, height}; `before` is a function run in every new document before
// the page's scripts (chromium and firefox only: the W3C driver has no such hook);
// `language` ("de") is the language the browser asks for, set as a family sets it: the
// browser's own setting (chromium's --lang, firefox's accepted languages, WebKit's from
// the desktop's locale, LANG and LANGUAGE), so navigator.languages says it.
async function openEngine(engine, viewport, before, language) {
  if (engine === 'webkit') return openWebKit(viewport, language);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-web-'));  // a fresh player
  const browser = engine === 'chromium'
    ? (await launch(profile, language ? ['--lang=' + language, '--accept-lang=' + language] : [])).browser
    : await puppeteer.launch({
      browser: 'firefox', executablePath: firefox, headless: false, userDataDir: profile,
      extraPrefsFirefox: Object.assign({ 'webgl.force-enabled': true, 'media.volume_scale': '0.0' },
                                       language ? { 'intl.accept_languages': language } : {})
    });
  const page = (await browser.pages())[0] || (await browser.newPage());
  const lines = [], errors = [];
  page.on('console', (m) => lines.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => errors.push(String(e && e.stack ? e.stack : e)));
  if (viewport) {
    await page.setViewport(Object.assign({ deviceScaleFactor: engine === 'chromium' ? 2 : 1 }, viewport,
      engine === 'chromium' ? { isMobile: true, hasTouch: true } : {}));
  }
  if (before) await page.evaluateOnNewDocument(before);
  let pointer = engine === 'chromium' ? 'touch' : null;
  return {
    engine,
    page, browser,  // puppeteer's, for what only chromium's protocol can do
    version: await browser.version(),
    pointer: () => pointer,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    tap: async (x, y) => {
      if (pointer !== 'mouse') {
        try {
          await page.touchscreen.tap(x, y);
          pointer = 'touch';
          return;
        } catch (e) {
          pointer = 'mouse';
        }
      }
      await page.mouse.click(x, y);
    },
    screenshot: (file) => page.screenshot({ path: file }),
    consoleErrors: async () => lines.filter((l) => l.type === 'error').map((l) => l.text).concat(errors)
      .concat(await pageErrors((fn) => page.evaluate(fn))),
    consoleLines: () => lines.slice(),
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });  // a browser profile is tens of MB
    }
  };
}

// The environment of a desktop set to `language` ("de", "pt-BR"): WebKit takes its
// languages from the C library's locale, so the locale is compiled into a folder of the
// test's own (localedef, from Debian's locales package) rather than installed.
const REGIONS = { de: 'DE', en: 'GB', es: 'ES', fr: 'FR', it: 'IT', pt: 'PT', uk: 'UA' };
function desktopLocale(language) {
  const [code, region] = language.split('-');
  const name = code + '_' + (region || REGIONS[code] || code.toUpperCase());
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-locale-'));
  execFileSync('localedef', ['-c', '-i', name, '-f', 'UTF-8', path.join(dir, name + '.UTF-8')], { stdio: 'ignore' });
  return { LOCPATH: dir, LANG: name + '.UTF-8', LC_ALL: name + '.UTF-8', LANGUAGE: name };
}

async function openWebKit(viewport, language) {
  const env = language ? desktopLocale(language) : {};
  const s = await webdriver.openSession(env);
  if (viewport) {
    // The window's outer size: the page gets what the browser's frame leaves of it.
    await s.setWindowSize(viewport.width, viewport.height);
  }
  return {
    engine: 'webkit',
    version: s.version,
    pointer: () => s.pointer || 'touch',
    goto: (url) => s.goto(url),
    reload: () => s.reload(),
    evaluate: (fn, arg) => s.evaluate(fn, arg),
    tap: (x, y) => s.tap(x, y),
    screenshot: async (file) => fs.writeFileSync(file, await s.screenshot()),
    consoleErrors: () => pageErrors((fn) => s.evaluate(fn)),
    consoleLines: () => [],
    close: async () => {
      await s.close();
      if (env.LOCPATH) fs.rmSync(env.LOCPATH, { recursive: true, force: true });
    }
  };
}

async function pageErrors(evaluate) {
  try {
    return (await evaluate(() => (window.chillyrolls && window.chillyrolls.errors ? window.chillyrolls.errors() : []))) || [];
  } catch (e) {
    return ['the page could not be read: ' + e.message];
  }
}

// Waits until `fn(arg)` is true in the page (polled every 100 ms).
async function waitFor(p, fn, arg, what, timeoutSeconds) {
  const until = Date.now() + (timeoutSeconds || 30) * 1000;
  let last = null;
  while (Date.now() < until) {
    try {
      if (await p.evaluate(fn, arg)) return;
    } catch (e) {
      last = e;  // a page between documents (a reload) cannot be read for a moment
    }
    await seconds(0.1);
  }
  throw new Error('waited in vain for ' + what + (last ? ' (' + last.message + ')' : ''));
}

// Chromium through puppeteer itself (the benchmarks in bench/web use these): a browser
// with its own profile folder (a fresh one unless given), and a page whose console lines
// and uncaught errors are kept.
async function launch(profileDir, extraArgs) {
  const userDataDir = profileDir || fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-web-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--autoplay-policy=user-gesture-required',
           '--disable-gpu-sandbox', '--mute-audio'].concat(extraArgs || [])
  });
  return { browser, userDataDir };
}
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

module.exports = { root, buildDir, startServer, openEngine, waitFor, seconds, fail, launch, openPage };
