// The browser tests of the web build, in one engine (tests/web/run.sh runs all three):
//   trace    the same seed gives the same trace in the browser as natively, byte for byte
//            (read from the page: chillyrolls.trace()), and the heap it peaked at
//   touch    taps on a 768x1024 view (touches where the driver has them) answer the
//            first-run popups and the play button where the screen shows them
//   reload   the page reloaded in the same profile keeps the player, though the storage
//            was deleted mid-visit (the next write lands in a new database)
//   console  no console error and no uncaught error in these visits
//   memory   a heap filled to its ceiling ends in the page's out-of-room screen
//   options  a link's options beyond the page's few are refused with a message, and a
//            crafted ?set= fetches nothing from the host it names
//   language a new player's first run in another language: ?lang=uk, and a browser set to
//            German (its own setting, no lang=): the privacy notice, the grown-up check,
//            the grown-ups' corner and its home-screen how-to (the web's own panel) show
//            that language's words from content/strings, and nothing else; its
//            voice lines arrive; the console stays quiet; each screen is kept as a
//            screenshot in CHILLY_WEB_SHOTS (else in a temporary folder, kept on a failure)
// and, in chromium and firefox (a script before the page's own):
//   storage  no IndexedDB, or an open that throws or fails: the game plays without saving
// and in chromium:
//   download the first visit on a slow link takes each file once from the server under one
//            bar that rises as they arrive; a new build is fetched when the page is shown
//            again and started between visits, never mid-visit; the page starts offline;
//            the screen is kept on while playing, and again once the page is shown again
//   console  an online visit prints no error (the catalogue's host does not resolve here)
//            and none of the game's info lines
//   voices   a language's voice lines are fetched only for the language the game speaks:
//            none for English, the browser's language with the game's files, the one
//            spoken last here at the start and then the one the game chose instead
//
//   node tests/web/browser-test.js chromium|firefox|webkit NATIVE_TRACE_FILE   (CHILLY_WEB_ONLY=voices,...: only those)
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const h = require('./harness');

const engine = process.argv[2];
const nativeTrace = process.argv[3];
const tablet = { width: 768, height: 1024 };
const say = (text) => console.log(engine + ': ' + text);

const ready = () => window.chillyrolls && window.chillyrolls.status === 'playing';
const located = (p) => window.chillyrolls.probe.locate(p) !== null;

async function checkConsole(p, what) {
  const bad = await p.consoleErrors();
  if (bad.length) h.fail(engine + ' ' + what + ': console errors:\n  ' + bad.join('\n  '));
}

// Taps where the game shows this object, once it has stood still for a moment (popups
// slide in). Returns the point tapped.
async function tapObject(p, objectPath) {
  await h.waitFor(p, located, objectPath, objectPath + ' on the screen');
  let last = null;
  for (let i = 0; i < 50; ++i) {
    const at = await p.evaluate((q) => window.chillyrolls.probe.locate(q), objectPath);
    if (at && last && Math.abs(at.x - last.x) < 0.5 && Math.abs(at.y - last.y) < 0.5) {
      await p.tap(at.x, at.y);
      return at;
    }
    last = at;
    await h.seconds(0.1);
  }
  throw new Error(objectPath + ' never stood still');
}

const firstRunAnswers = ['PrivacyPolicyPopup/OkButton', 'AcceptButton'];
async function answerFirstRunPopups(p) {
  const showing = () => p.evaluate((paths) => paths.filter((q) => window.chillyrolls.probe.locate(q) !== null),
                                   firstRunAnswers);
  for (let round = 0; round < 20; ++round) {
    const now = await showing();
    if (now.length === 0) {
      await h.seconds(1.5);  // the next one may still be on its way in
      if ((await showing()).length === 0) return;
      continue;
    }
    await tapObject(p, now[0]);
    await h.waitFor(p, (q) => window.chillyrolls.probe.locate(q) === null, now[0], now[0] + ' to go');
  }
  throw new Error('the first-run popups kept coming');
}

async function traceTest(server) {
  const want = fs.readFileSync(nativeTrace, 'utf8');
  const p = await h.openEngine(engine);
  try {
    say(p.version);
    await p.goto(server.url + 'index.html?autoplay=3&seed=11&trace=console');
    await h.waitFor(p, () => window.chillyrolls.exitCode !== null, null, 'the autoplay to end', 300);
    const run = await p.evaluate(() => ({
      code: window.chillyrolls.exitCode, trace: window.chillyrolls.trace(), heap: window.chillyrolls.probe.heapBytes()
    }));
    const got = run.trace.map((l) => l + '\n').join('');
    if (run.code !== 0) h.fail(engine + ' trace: the autoplay in the browser exited with ' + run.code);
    if (got !== want) {
      const a = want.split('\n'), b = got.split('\n');
      let i = 0;
      while (i < a.length && a[i] === b[i]) ++i;
      const file = nativeTrace + '.' + engine;
      fs.writeFileSync(file, got);
      h.fail(engine + ' trace: the browser differs from the native run at line ' + (i + 1) + ':\n  native:  ' +
             a[i] + '\n  browser: ' + b[i] + '\n  (' + nativeTrace + ' and ' + file + ')');
    } else {
      say('trace: ' + run.trace.length + ' lines, identical to the native run; heap peak ' +
          (run.heap / 1048576).toFixed(0) + ' MB after 3 visits');
    }
    const lines = p.consoleLines();
    if (lines.length && !lines.some((l) => l.type === 'log' && /^autoplay: done/.test(l.text)))
      h.fail(engine + ' trace: "autoplay: done" did not reach the console');
    await checkConsole(p, 'trace');
  } finally {
    await p.close();
  }
}

async function touchAndReloadTest(server) {
  const p = await h.openEngine(engine, tablet);  // a fresh profile: a new player
  try {
    // Offline: the shipped catalogue's placeholder host would only fail.
    await p.goto(server.url + 'index.html?offline');
    await h.waitFor(p, ready, null, 'the first drawn frame', 90);
    if ((await p.evaluate(() => window.chillyrolls.storage)) !== 'saved') h.fail(engine + ': the page found no storage');
    await h.waitFor(p, located, 'PrivacyPolicyPopup', 'the privacy popup of a first run');
    // The family clears the site's storage while the game runs: the database goes.
    const deleted = await p.evaluate(() => new Promise((resolve) => {
      const req = indexedDB.deleteDatabase('/persist');
      req.onsuccess = () => resolve('deleted');
      req.onerror = () => resolve('error: ' + req.error);
      req.onblocked = () => setTimeout(() => resolve('blocked: the game kept the database open'), 3000);
    }));
    if (deleted !== 'deleted') h.fail(engine + ' reload: deleting the storage mid-visit: ' + deleted);
    // What reaches the page of a tap: touch events, or pointer events of some type.
    await p.evaluate(() => {
      window.tapsSeen = new Set();
      window.addEventListener('touchstart', () => window.tapsSeen.add('touch events'), true);
      window.addEventListener('pointerdown', (e) => window.tapsSeen.add(e.pointerType + ' pointer events'), true);
    });
    // A grown-up answers the first-run popups with taps, in the order they come.
    await answerFirstRunPopups(p);
    // The child taps the play button where it shows; the loading scene follows.
    const at = await tapObject(p, 'PlayButton');
    await h.waitFor(p, () => window.chillyrolls.probe.scene() !== 'MainMenu', null, 'the play button to answer');
    const seen = await p.evaluate(() => window.chillyrolls.probe.pointer());
    if (!seen || Math.abs(seen.x - at.x) > 1 || Math.abs(seen.y - at.y) > 1)
      h.fail(engine + ' touch: tapped at ' + JSON.stringify(at) + ', the game saw ' + JSON.stringify(seen));
    const scene = await p.evaluate(() => window.chillyrolls.probe.scene());
    if (scene !== 'LoadingScene') h.fail(engine + ' touch: the play button led to ' + scene + ', not the loading scene');
    else say('touch: the play button, tapped at (' + at.x.toFixed(1) + ', ' + at.y.toFixed(1) + ') on a 768x1024 view, ' +
             'seen by the game at (' + seen.x.toFixed(1) + ', ' + seen.y.toFixed(1) + ') ' +
             '(the driver\'s ' + p.pointer() + ' actions; the page saw ' +
             (await p.evaluate(() => [...window.tapsSeen].join(' and '))) + '), opened LoadingScene');

    // The answers reached the new database; a reload is the same player.
    await h.waitFor(p, () => window.chillyrolls.probe.saved(), null, 'the player data to be saved');
    await p.reload();
    await h.waitFor(p, ready, null, 'the first drawn frame after the reload', 90);
    await h.waitFor(p, located, 'PlayButton', 'the menu after the reload');
    await h.seconds(2);  // the popup would have shown by now
    if (await p.evaluate(located, 'PrivacyPolicyPopup')) h.fail(engine + ' reload: the privacy popup showed again');
    else say('reload: the player was kept (storage deleted mid-visit, the next writes landed)');
    await checkConsole(p, 'touch/reload');
  } finally {
    await p.close();
  }
}

// The heap filled to its ceiling while the game plays: the game's next allocation fails
// and the page shows its out-of-room screen with a way to play again (not a frozen frame).
async function memoryTest(server) {
  const p = await h.openEngine(engine, tablet);
  try {
    await p.goto(server.url + 'index.html?offline');
    await h.waitFor(p, ready, null, 'the first drawn frame', 90);
    const filled = await p.evaluate(() => {
      for (const size of [16 << 20, 1 << 20, 64 << 10, 4096, 256, 16]) while (window.Module._malloc(size));
      return { heap: window.chillyrolls.probe.heapBytes(), ceiling: window.chillyrolls.memoryCeiling };
    });
    if (filled.heap !== filled.ceiling) h.fail(engine + ' memory: the heap stopped at ' + filled.heap + ', not at its ceiling ' + filled.ceiling);
    await h.waitFor(p, () => window.chillyrolls.status === 'problem', null, 'the out-of-room screen', 20);
    const shown = await p.evaluate(() => ({
      text: document.getElementById('problem-text').textContent, again: !document.getElementById('problem-retry').hidden
    }));
    if (!/ran out of room/.test(shown.text) || !shown.again) h.fail(engine + ' memory: the page showed ' + JSON.stringify(shown));
    else say('memory: at the ' + (filled.ceiling / 1048576) + ' MB ceiling the page said "' + shown.text + '" with a play-again button');
  } finally {
    await p.close();
  }
}

// A server that counts what it is asked (the host a crafted link names).
function startCounter() {
  return new Promise((resolve) => {
    const hits = [];
    const server = http.createServer((req, res) => {
      hits.push(req.url);
      res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
      res.end('[]');
    });
    server.listen(0, '127.0.0.1', () =>
      resolve({ url: 'http://127.0.0.1:' + server.address().port + '/', hits, stop: () => server.close() }));
  });
}

async function optionsTest(server) {
  const other = await startCounter();
  const p = await h.openEngine(engine, tablet);
  try {
    const fetchURL = encodeURIComponent('ServerIconAD.fetchURL=' + other.url + 'icons.json');
    const refused = [  // query, the names the page shows
      ['set=' + fetchURL, 'set'],
      ['set=' + encodeURIComponent('ServerIconAD.storeHost=' + other.url), 'set'],
      ['settings=/content/settings.json', 'settings'],
      ['content=/content', 'content'],
      ['scene=IceCreamMaking', 'scene'],
      ['data-dir=other', 'data-dir'],
      ['autoplay=1&help', 'help'],
      ['trace=/persist/chillyrolls/prefs.sqlite', 'trace=/persist/chillyrolls/prefs.sqlite'],
      ['screenshots=..%2Fpersist', 'screenshots=../persist'],
      ['seed=11&utm_source=mail&set=x', 'utm_source, set']
    ];
    for (const [query, names] of refused) {
      await p.goto(server.url + 'index.html?' + query);
      await h.waitFor(p, () => window.chillyrolls.status === 'refused', null, 'the refusal of ?' + query, 10);
      const shown = await p.evaluate(() => {
        const c = document.getElementById('refused');
        return c.hidden ? '' : c.innerText.replace(/\s+/g, ' ').trim();
      });
      if (shown.indexOf(': ' + names + '.') < 0) h.fail(engine + ' options: ?' + query + ' showed "' + shown + '"');
      else say('options: ?' + decodeURIComponent(query) + ' -> "' + shown + '"');
    }
    // The crafted link played anyway (the family taps play): the game uses its own catalogue.
    await p.goto(server.url + 'index.html?set=' + fetchURL);
    await h.waitFor(p, () => window.chillyrolls.status === 'refused', null, 'the refusal');
    await p.evaluate(() => document.getElementById('refused-play').click());
    await h.waitFor(p, ready, null, 'the game after the refusal', 90);
    await h.seconds(6);  // the catalogue's first attempts
    if (other.hits.length) h.fail(engine + ' options: the crafted link reached ' + other.url + ': ' + other.hits.join(' '));
    else say('options: the crafted ?set= played without it; nothing was asked of ' + other.url);
  } finally {
    await p.close();
    other.stop();
  }
}

// The words of one table of content/strings, and a pattern for a text with placeholders
// (the grown-up check's factors are number words of that table).
function stringTable(code) {
  return JSON.parse(fs.readFileSync(path.join(h.root, 'content/strings', code + '.json'), 'utf8')).texts;
}
function textPattern(text, table) {
  const numbers = Object.keys(table).filter((k) => /^number\./.test(k)).map((k) => table[k]);
  const escaped = text.replace(/[.*+?^$()|[\]\\]/g, '\\$&');
  return new RegExp('^' + escaped.replace(/\{(left|right)\}/g, '(' + numbers.join('|') + ')') + '$');
}

async function languageTest(server) {
  // The screenshots stay where CHILLY_WEB_SHOTS says, else only when something failed.
  const keep = Boolean(process.env.CHILLY_WEB_SHOTS);
  const shots = process.env.CHILLY_WEB_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-lang-'));
  fs.mkdirSync(shots, { recursive: true });
  const cases = [  // the language, the page's query, the language the browser is set to
    ['uk', 'index.html?offline&lang=uk', null],
    ['de', 'index.html?offline', 'de']
  ];
  for (const [code, query, browserLanguage] of cases) {
    const table = stringTable(code);
    const ours = new Set(Object.values(table));
    const what = 'language ' + code + (browserLanguage ? ' (a browser set to ' + browserLanguage + ')' : ' (?lang=' + code + ')');
    const p = await h.openEngine(engine, tablet, null, browserLanguage);
    try {
      await p.goto(server.url + query);
      await h.waitFor(p, ready, null, what + ': the first drawn frame', 90);
      const asked = await p.evaluate(() => navigator.languages.join(','));
      const shown = await p.evaluate(() => window.chillyrolls.probe.language());
      if (shown !== code) h.fail(engine + ' ' + what + ': the game shows ' + shown + ' (navigator.languages: ' + asked + ')');
      else say(what + ': navigator.languages ' + asked + ', the game shows ' + shown);
      // Each screen's words: those of this language's table, every one of them there, no
      // other. The way there: the privacy notice's OK, the grown-ups' lock, the check
      // answered as a grown-up reads it (its number words), the corner's home-screen row.
      const check = 'GrownUpCheck(Clone)/Shade', corner = 'GrownUpsCorner(Clone)';
      const screens = [
        ['PrivacyPolicyPopup', ['privacy.title', 'privacy.body', 'privacy.policyButton'], 'privacy', async () => {}],
        [check, ['grownup.question', 'grownup.ok'], 'grown-up-check', async () => {
          await tapObject(p, 'PrivacyPolicyPopup/OkButton');
          await h.waitFor(p, (q) => window.chillyrolls.probe.locate(q) === null, 'PrivacyPolicyPopup', 'the privacy popup to go');
          await tapObject(p, 'GrownUpsButton');
        }],
        [corner + '/Shade', ['corner.title', 'corner.language', 'language.name', 'corner.homeScreen'], 'grown-ups-corner',
          async () => {
            const question = (await p.evaluate((q) => window.chillyrolls.probe.texts(q), check + '/Question'))[0];
            const m = textPattern(table['grownup.question'], table).exec(question || '');
            const digit = (word) => Object.keys(table).find((k) => /^number\./.test(k) && table[k] === word).slice(7);
            if (!m) throw new Error('the check asked "' + question + '"');
            for (const d of String(Number(digit(m[1])) * Number(digit(m[2])))) await tapObject(p, check + '/Key' + d);
            await tapObject(p, check + '/OkKey');
          }],
        [corner + '/HomeScreenHowTo', ['homeScreen.heading', 'homeScreen.shareSteps', 'homeScreen.menuSteps'],
          'home-screen-how-to', () => tapObject(p, corner + '/Shade/Rows/HomeScreenRow/HowTo')]
      ];
      for (const [objectPath, keys, name, wayThere] of screens) {
        await wayThere();
        await h.waitFor(p, located, objectPath, what + ': ' + objectPath + ' on the screen');
        await h.seconds(1.5);  // slid in
        const texts = (await p.evaluate((q) => window.chillyrolls.probe.texts(q), objectPath)).filter((t) => /\p{L}/u.test(t));
        const missing = keys.filter((k) => !texts.some((t) => textPattern(table[k], table).test(t)));
        const foreign = texts.filter((t) => !ours.has(t) && !keys.some((k) => textPattern(table[k], table).test(t)));
        const file = path.join(shots, engine + '-' + code + '-' + name + '.png');
        await p.screenshot(file);
        if (missing.length || foreign.length) {
          h.fail(engine + ' ' + what + ', ' + name + ': missing ' + JSON.stringify(missing.map((k) => table[k])) +
                 ', not ' + code + ': ' + JSON.stringify(foreign) + ' (' + file + ')');
        } else {
          say(what + ', ' + name + ': ' + texts.length + ' texts, all of them ' + code + ' ("' + texts[0] + '")' +
              (keep ? '; ' + file : ''));
        }
      }
      // The language's voice lines come with it (their own file of the build).
      await h.waitFor(p, (c) => window.chillyrolls.voices().includes(c), code, what + ': its voice lines', 30);
      await checkConsole(p, what);
    } finally {
      await p.close();
    }
  }
  if (!keep && !process.exitCode) fs.rmSync(shots, { recursive: true, force: true });
}

async function storageTest(server) {
  const cases = [
    ['IndexedDB removed', () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); }],
    ['open throwing', () => {
      IDBFactory.prototype.open = function () { throw new DOMException('storage is turned off', 'SecurityError'); };
    }],
    ['open failing', () => {
      IDBFactory.prototype.open = function () {
        const req = { result: null, error: new DOMException('quota', 'QuotaExceededError') };
        setTimeout(() => req.onerror && req.onerror({ preventDefault() {}, target: req }), 10);
        return req;
      };
    }]
  ];
  for (const [name, before] of cases) {
    const p = await h.openEngine(engine, tablet, before);
    try {
      await p.goto(server.url + 'index.html?offline');
      await h.waitFor(p, ready, null, name + ': the first drawn frame', 90);
      await answerFirstRunPopups(p);
      const s = await p.evaluate(() => ({
        storage: window.chillyrolls.storage, keeps: window.chillyrolls.probe.keepsProgress(),
        cover: ['problem', 'refused'].some((id) => !document.getElementById(id).hidden)
      }));
      if (s.storage !== 'unavailable' || s.keeps || s.cover)
        h.fail(engine + ' storage, ' + name + ': ' + JSON.stringify(s));
      else say('storage, ' + name + ': the game plays without saving (keepsProgress false, no stop screen)');
      await checkConsole(p, 'storage, ' + name);
    } finally {
      await p.close();
    }
  }
}

// Deploys a new build into `dir`: the runtime's script changed (a comment added), the
// wasm and data as they were. Returns the new build.json.
function deploy(dir, tag) {
  const build = JSON.parse(fs.readFileSync(path.join(dir, 'build.json'), 'utf8'));
  const js = Buffer.concat([fs.readFileSync(path.join(dir, build.files.js.name)), Buffer.from('\n// ' + tag + '\n')]);
  const name = 'chillyrolls.' + require('crypto').createHash('sha256').update(js).digest('hex').slice(0, 16) + '.js';
  fs.writeFileSync(path.join(dir, name), js);
  const next = JSON.parse(JSON.stringify(build));
  next.build = require('crypto').createHash('sha256').update(build.build + tag).digest('hex').slice(0, 16);
  next.files.js = { name, size: js.length };
  fs.writeFileSync(path.join(dir, 'build.json'), JSON.stringify(next));
  fs.writeFileSync(path.join(dir, 'sw.js'), fs.readFileSync(path.join(dir, 'sw.js'), 'utf8').replace(build.build, next.build));
  return next;
}

// The page hidden (another tab in front) and shown again.
async function hideAndShow(p) {
  const other = await p.browser.newPage();
  await other.bringToFront();
  await h.seconds(0.5);
  await p.page.bringToFront();
  await other.close();
}

// Which languages' voice lines a first visit fetched, and what the page put in the game's files.
async function voicesTest(server) {
  const build = JSON.parse(fs.readFileSync(path.join(h.buildDir, 'build.json'), 'utf8'));
  const packOf = {};
  for (const [code, pack] of Object.entries(build.voices)) packOf['/' + pack.name] = code;
  const cases = [
    { what: 'an English browser', before: null, atStart: [], after: [] },
    { what: 'a French browser', before: () => Object.defineProperty(navigator, 'languages', { get: () => ['fr-CA', 'en'] }),
      atStart: ['fr'], after: ['fr'] },
    { what: 'a page that last spoke German in an Italian browser', atStart: ['de'], after: ['de', 'it'],
      before: () => {
        Object.defineProperty(navigator, 'languages', { get: () => ['it-IT'] });
        if (!sessionStorage.getItem('set')) { localStorage.setItem('chillyrolls-voices', 'de'); sessionStorage.setItem('set', '1'); }
      } }
  ];
  for (const c of cases) {
    const p = await h.openEngine(engine, tablet, c.before);
    try {
      server.answers.splice(0);
      await p.goto(server.url + 'index.html');
      await h.waitFor(p, ready, null, 'the first drawn frame', 90);
      const atStart = server.answers.map((a) => packOf[a.path]).filter(Boolean);
      const want = c.after[c.after.length - 1] || 'en';
      await h.waitFor(p, (codes) => codes.every((x) => window.chillyrolls.voices().includes(x)), c.after, c.what + "'s lines", 30);
      const got = await p.evaluate((w) => {
        const files = {};
        for (const code of window.chillyrolls.voices()) {
          files[code] = Module.FS.readdir('/content/audio/' + code).filter((n) => n[0] !== '.')
            .map((n) => [n, Module.FS.stat('/content/audio/' + code + '/' + n).size]);
        }
        return { voices: window.chillyrolls.voices(), kept: localStorage.getItem('chillyrolls-voices'), files, want: w };
      }, want);
      const fetched = server.answers.map((a) => packOf[a.path]).filter(Boolean);
      const wrong = [];
      if (JSON.stringify(atStart) !== JSON.stringify(c.atStart)) wrong.push('with the game\'s files: ' + atStart.join(' '));
      if (JSON.stringify(fetched.sort()) !== JSON.stringify(c.after.slice().sort())) wrong.push('fetched: ' + fetched.join(' '));
      if (got.kept !== want) wrong.push('kept as the last spoken: ' + got.kept);
      for (const code of c.after) {
        const expected = build.voices[code].clips.map((x) => [x[0], x[2]]);
        if (JSON.stringify(got.files[code]) !== JSON.stringify(expected)) wrong.push(code + "'s clips in the game's files: " + JSON.stringify(got.files[code]));
      }
      if (wrong.length) h.fail(engine + ' voices, ' + c.what + ': ' + wrong.join('; '));
      else say('voices: ' + c.what + ' fetched ' + (fetched.length ? fetched.join(' then ') : 'none') + ' (' + (atStart.join(' ') || 'nothing') + ' with the game\'s files)');
      await checkConsole(p, 'voices');
    } finally {
      await p.close();
    }
  }
}

// The build served from a copy that later "deploys" change.
async function downloadTest() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'chilly-deploy-'));
  for (const f of fs.readdirSync(h.buildDir)) {
    const from = path.join(h.buildDir, f);
    if (fs.statSync(from).isFile() && !/\.a$|\.ninja|CMake|cmake|\.log$|library-funcs/.test(f)) fs.copyFileSync(from, path.join(dir, f));
  }
  const server = await h.startServer(dir);
  const p = await h.openEngine(engine, tablet);
  try {
    // The first visit on a slow link (about 2 s for the bundle): one bar over all of it.
    const cdp = await p.page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 1.5e6, uploadThroughput: 1e5 });
    await p.goto(server.url + 'index.html?offline');
    const bar = [];
    while (!(await p.evaluate(() => window.chillyrolls.downloadedMs !== undefined || window.chillyrolls.status !== 'loading'))) {
      bar.push(await p.evaluate(() => parseFloat(document.getElementById('fill').style.width) || 0));
      await h.seconds(0.05);
    }
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const steps = new Set(bar).size;
    const backwards = bar.some((w, i) => i > 0 && w < bar[i - 1]);
    // 95 % is all the bytes (the rest is the start); only the last look may have caught it.
    if (steps < 5 || backwards || bar.slice(0, -1).some((w) => w >= 95) || Math.max(...bar) > 95)
      h.fail(engine + ' download: the bar while the files arrived: ' + bar.join(' '));
    else say('download: the bar rose in ' + steps + ' steps to ' + Math.max(...bar) + ' % while the files arrived');
    await h.waitFor(p, ready, null, 'the first drawn frame', 90);
    await h.waitFor(p, () => navigator.serviceWorker.controller !== null, null, 'the service worker to take the page');
    await h.seconds(1);
    const first = server.answers.splice(0);
    const sent = first.reduce((s, a) => s + a.bytes, 0);
    const once = {};
    for (const a of first) once[a.path] = a.bytes;
    const bundle = Object.values(once).reduce((s, b) => s + b, 0);
    const twice = first.filter((a, i) => /\.[0-9a-f]{16}\./.test(a.path) && first.findIndex((b) => b.path === a.path) !== i);
    if (twice.length || sent > 1.1 * bundle)
      h.fail(engine + ' download: the first visit took ' + sent + ' bytes for a ' + bundle + '-byte bundle; twice: ' +
             twice.map((a) => a.path).join(' '));
    else say('download: first visit ' + first.length + ' requests, ' + sent + ' bytes for a ' + bundle + '-byte bundle');

    // A visit online with the worker in place: the shipped catalogue's host does not
    // resolve here; the console hears of it at most once, and no game info line.
    const before = p.consoleLines().length;
    await p.goto(server.url + 'index.html');
    await h.waitFor(p, ready, null, 'the first drawn frame online', 90);
    await h.seconds(12);  // the catalogue's attempts at 0, 1, 3, 6 and 10 s
    const heard = p.consoleLines().slice(before).filter((l) => l.type !== 'warn' && l.type !== 'warning');
    if (heard.length) h.fail(engine + ' console: an online visit printed:\n  ' + heard.map((l) => l.type + ': ' + l.text).join('\n  '));
    else say('console: an online visit printed no error and no game info line');

    // A new build deployed while the child plays: not taken mid-visit, however often the
    // page is hidden and shown; taken at the next start.
    const b2 = deploy(dir, 'the second build');
    await answerFirstRunPopups(p);
    await tapObject(p, 'PlayButton');
    await h.waitFor(p, () => window.chillyrolls.probe.scene() !== 'MainMenu', null, 'the visit to start');
    if (!(await p.evaluate(() => window.chillyrolls.screenKeptOn))) h.fail(engine + ': the screen is not kept on while playing');
    await hideAndShow(p);
    await h.waitFor(p, () => window.chillyrolls.screenKeptOn === true, null, 'the screen kept on again once shown');
    await h.waitFor(p, () => window.chillyrolls.update && window.chillyrolls.update.ready, null, 'the new build to be fetched');
    await hideAndShow(p);
    await h.seconds(2);
    const mid = await p.evaluate(() => ({ build: window.chillyrolls.build, scene: window.chillyrolls.probe.scene() }));
    if (mid.build === b2.build || mid.scene === 'MainMenu') h.fail(engine + ' download: mid-visit the page went to ' + JSON.stringify(mid));
    server.answers.splice(0);
    await p.reload();
    await h.waitFor(p, ready, null, 'the first drawn frame of the next visit', 90);
    const asked = server.answers.splice(0).map((a) => a.path).filter((q) => /\.[0-9a-f]{16}\./.test(q));
    const got = await p.evaluate(() => window.chillyrolls.build);
    if (got !== b2.build || asked.length) h.fail(engine + ' download: the next start ran ' + got + ' and downloaded ' + asked.join(' '));
    else say('download: a build deployed mid-visit was fetched then, not started; the next start ran it from the cache');

    // Deployed while the page sits at the menu: shown again, it starts the new build.
    const b3 = deploy(dir, 'the third build');
    await h.waitFor(p, located, 'PlayButton', 'the menu');
    await hideAndShow(p);
    await h.waitFor(p, (b) => window.chillyrolls && window.chillyrolls.build === b && window.chillyrolls.status === 'playing',
                    b3.build, 'the third build to start when the page was shown at the menu', 60);
    const cached = await p.evaluate(() => caches.open('chillyrolls-files').then((c) => c.keys())
      .then((k) => k.map((r) => r.url.split('/').pop())));
    const stale = cached.filter((n) => n.endsWith('.js') && n !== b3.files.js.name);
    if (stale.length) h.fail(engine + ' download: older builds\' scripts stayed cached: ' + stale.join(' '));
    else say('download: shown again at the menu, the page started the third build; only its files stay cached');

    // Offline: the server is gone, the page still starts from its caches.
    server.stop();
    await p.reload();
    await h.waitFor(p, ready, null, 'the game to start with the server gone', 90);
    say('download: with the server gone the game started from the caches');
  } finally {
    await p.close();
    server.stop();
  }
}

(async () => {
  if (!['chromium', 'firefox', 'webkit'].includes(engine) || !nativeTrace || !fs.existsSync(nativeTrace)) {
    h.fail('usage: browser-test.js chromium|firefox|webkit NATIVE_TRACE_FILE');
    return;
  }
  const server = await h.startServer();
  const tests = [['trace', () => traceTest(server)], ['touch', () => touchAndReloadTest(server)],
                 ['memory', () => memoryTest(server)]];
  tests.push(['options', () => optionsTest(server)]);
  tests.push(['language', () => languageTest(server)]);
  if (engine !== 'webkit') tests.push(['storage', () => storageTest(server)]);
  if (engine === 'chromium') tests.push(['download', () => downloadTest()], ['voices', () => voicesTest(server)]);
  // CHILLY_WEB_ONLY=name[,name] runs only those (while working on one).
  const only = process.env.CHILLY_WEB_ONLY ? process.env.CHILLY_WEB_ONLY.split(',') : null;
  try {
    for (const [name, test] of tests.filter(([n]) => !only || only.includes(n))) {
      try {
        await test();
      } catch (e) {
        h.fail(engine + ' ' + name + ': ' + (e && e.message ? e.message : e));
      }
    }
  } finally {
    server.stop();
  }
  say(process.exitCode ? 'web tests FAILED' : 'web tests passed');
})();
