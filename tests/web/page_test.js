// Plays the web page in headless Chromium the way a player does, and checks
// it against the desktop program: the title appears, a Normal game is won by
// reading each name and touching that face, the encyclopedia opens the person
// the win unlocked, a lost WebGL context and a hidden page are survived,
// progress is still there after a reload, and the title, the board and the
// person's page look like the desktop program's after the same touches.
//
// node page_test.js --site DIR --desktop ZENDARA --assets DIR --out DIR
//
// Every wait is bounded; a whole-run watchdog ends the process with a message.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const W = 540, H = 960;
const SEED = 20261223;
// Screenshots of the same state: the page draws text with another rasteriser
// (no hinting), so edges of glyphs differ; pictures and layout must agree.
const MEAN_LIMIT = 4.0;      // mean absolute difference per channel, of 255
const DIFFER_LIMIT = 0.03;   // share of pixels off by more than 64 in a channel

function args() {
  const out = {};
  const a = process.argv.slice(2);
  for (let i = 0; i + 1 < a.length; i += 2) out[a[i].replace(/^--/, '')] = a[i + 1];
  for (const k of ['site', 'desktop', 'assets', 'out']) {
    if (!out[k]) fail(`missing --${k}`);
  }
  return out;
}

let browser = null;
let server = null;
function fail(message) {
  console.error(`FAIL: ${message}`);
  const done = () => process.exit(1);
  if (browser) browser.close().then(done, done);
  else done();
  setTimeout(done, 3000);
}
const watchdog = setTimeout(() => fail('the run took longer than 420 s'), 420000);

const started = Date.now();
const section = (name) => console.log(`${name} (at ${((Date.now() - started) / 1000).toFixed(1)} s)`);
const failures = [];
function check(ok, message) {
  if (ok) {
    console.log(`  ok: ${message}`);
  } else {
    console.log(`  NOT OK: ${message}`);
    failures.push(message);
  }
  return ok;
}

// The page's files over http on 127.0.0.1 (wasm is not loaded from file://).
// While `held` is set, the game's second package waits: the title must do
// without it.
// While `down` is set the server is gone: every request is cut and counted.
// While `spoilt` is set the rest of the game's package comes with a byte
// changed, as from a host still being copied to.
// While `site` is set the server serves that folder: the next version of
// the page, copied over the old one as a host would (queries ignored).
const held = {on: false, waiting: [], down: false, cut: 0, spoilt: false, site: null};
function release() {
  held.on = false;
  for (const go of held.waiting.splice(0)) go();
}
function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.data': 'application/octet-stream', '.png': 'image/png',
                 '.webmanifest': 'application/manifest+json'};
  return new Promise((resolve) => {
    server = http.createServer((req, res) => {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      if (held.down) {
        ++held.cut;
        req.socket.destroy();
        return;
      }
      if (held.spoilt && name === '/zendara-more.data') {
        const bytes = fs.readFileSync(path.join(path.resolve(dir), name));
        bytes[bytes.length >> 1] ^= 0x5a;
        res.writeHead(200, {'Content-Type': 'application/octet-stream'});
        res.end(bytes);
        return;
      }
      if (held.on && name === '/zendara-more.data') {
        held.waiting.push(() => server.emit('request', req, res));
        return;
      }
      const root = path.resolve(held.site || dir);
      const file = path.join(root, name === '/' ? 'index.html' : name);
      if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
      fs.createReadStream(file).pipe(res);
    });
    server.listen(0, '127.0.0.1', () => resolve(`http://127.0.0.1:${server.address().port}/`));
  });
}

// The touches and waits of the run, in the desktop program's script words.
const script = [];

// Where the run spends its time, printed at the end.
const spent = {};
async function timed(what, promise) {
  const t = Date.now();
  try {
    return await promise;
  } finally {
    spent[what] = (spent[what] || 0) + Date.now() - t;
  }
}

class Driver {
  constructor(page, out) {
    this.page = page;
    this.out = out;
  }
  // The title is up and the rest of the game is in.
  async ready() {
    await this.page.waitForFunction('window.zdAllLoaded || document.getElementById("message").style.display === "flex"',
                                    {timeout: 60000});
    const message = await this.page.evaluate(() => document.getElementById('message').textContent);
    if (message) fail(`the page shows "${message}"`);
  }
  scene() {
    return timed('scene', this.page.evaluate(() => JSON.parse(UTF8ToString(Module._zd_scene()))));
  }
  name(number) {
    return this.page.evaluate((n) => UTF8ToString(Module._zd_person_name(n)), number);
  }
  call(fn, ...a) {
    return this.page.evaluate((f, b) => Module['_' + f](...b), fn, a);
  }
  async step(seconds) {
    await timed('step', this.call('zd_step', seconds));
    script.push(`wait ${seconds}`);
  }
  // A touch by finger, or by mouse (both are the one touch of the game).
  async tap(x, y, how = 'touch') {
    if (how === 'touch') await timed('tap', this.page.touchscreen.tap(x, y));
    else await timed('tap', this.page.mouse.click(x, y));
    script.push(`tap ${x.toFixed(1)} ${(H - y).toFixed(1)}`);
  }
  async drag(x, y0, y1, steps) {
    await this.page.touchscreen.touchStart(x, y0);
    script.push(`down ${x.toFixed(1)} ${(H - y0).toFixed(1)}`);
    for (let i = 1; i <= steps; ++i) {
      const y = y0 + (y1 - y0) * i / steps;
      await this.page.touchscreen.touchMove(x, y);
      script.push(`move ${x.toFixed(1)} ${(H - y).toFixed(1)}`);
      await this.step(1 / 60);
    }
    await this.page.touchscreen.touchEnd();
    script.push(`up ${x.toFixed(1)} ${(H - y1).toFixed(1)}`);
  }
  async shot(name) {
    const file = path.join(this.out, `web_${name}.png`);
    await timed('shot', this.page.screenshot({path: file, clip: {x: 0, y: 0, width: W, height: H}}));
    script.push(`shot ${path.join(this.out, `desktop_${name}.png`)}`);
    return file;
  }
}

function visible(nodes, pred) {
  return nodes.filter((n) => n.visible && pred(n));
}

async function findTag(d, tag) {
  const all = visible(await d.scene(), (n) => n.tag === tag);
  return all.length ? all[all.length - 1] : null;  // the one drawn last is on top
}

async function tapTag(d, tag, what, how) {
  const n = await findTag(d, tag);
  if (!check(n !== null, `${what} is on the screen`)) return false;
  await d.tap(n.x, n.y, how);
  await d.step(1 / 60);
  return true;
}

async function unlockedSet(d) {
  const list = await d.page.evaluate(() => {
    const out = [];
    for (let i = 1; i <= 111; ++i) if (Module._zd_unlocked(i)) out.push(i);
    return out;
  });
  return new Set(list);
}

// Plays the board to the end by reading each name; the person won, or 0.
async function playNormalGame(d) {
  let found = 0;
  for (let turn = 0; turn < 16; ++turn) {
    const nodes = await d.scene();
    const plate = visible(nodes, (n) => n.tag === 40004 && n.kind === 'label');
    if (!plate.length) break;
    const name = plate[0].text;
    const faces = [];
    for (const n of visible(nodes, (m) => m.kind === 'sprite' && m.tag >= 1 && m.tag <= 111)) {
      if ((await d.name(n.tag)) === name) faces.push(n);
    }
    if (!check(faces.length === 1, `turn ${turn + 1}: one face on the board is "${name}" (found ${faces.length})`)) break;
    await d.tap(faces[0].x, faces[0].y, turn % 2 ? 'mouse' : 'touch');
    await d.step(2 / 60);
    ++found;
  }
  return found;
}

// Every sound the page plays, seen where it reaches Web Audio: the sources
// started and still playing (with their length and looping), the contexts'
// states, and the level at the output through an analyser.
function watchSound() {
  const C = window.AudioContext;
  const sounds = window.zdSounds = {contexts: [], playing: new Set(), started: []};
  window.AudioContext = class extends C {
    constructor(...a) {
      super(...a);
      sounds.contexts.push(this);
      this.zdAnalyser = this.createAnalyser();
      this.zdAnalyser.fftSize = 2048;
    }
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function(to, ...rest) {
    const r = connect.call(this, to, ...rest);
    if (to instanceof AudioDestinationNode && this.context.zdAnalyser) connect.call(this, this.context.zdAnalyser);
    return r;
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...a) {
    sounds.playing.add(this);
    sounds.started.push({seconds: this.buffer ? this.buffer.duration : 0, loop: this.loop});
    this.addEventListener('ended', () => sounds.playing.delete(this));
    return start.apply(this, a);
  };
  const stop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.stop = function(...a) {
    sounds.playing.delete(this);
    return stop.apply(this, a);
  };
}

function sound(page) {
  return page.evaluate(() => {
    const s = window.zdSounds;
    let level = 0;
    for (const c of s.contexts) {
      const v = new Float32Array(c.zdAnalyser.fftSize);
      c.zdAnalyser.getFloatTimeDomainData(v);
      let sum = 0;
      for (const x of v) sum += x * x;
      level = Math.max(level, Math.sqrt(sum / v.length));
    }
    const music = [...s.playing].filter((n) => n.buffer && n.buffer.duration >= 5)
                                .map((n) => ({seconds: n.buffer.duration, loop: n.loop}));
    return {states: s.contexts.map((c) => c.state), music, started: s.started.length,
            short: s.started.filter((x) => x.seconds < 1).length, level};
  });
}

// The music that plays (waiting a little for it to be decoded), once.
async function musicPlaying(page, what) {
  let now = await sound(page);
  for (let i = 0; i < 50 && now.music.length === 0; ++i) {
    await new Promise((r) => setTimeout(r, 100));
    now = await sound(page);
  }
  await new Promise((r) => setTimeout(r, 300));  // the analyser fills in real time
  return sound(page);
}

const sha256 = (bytes) => require('crypto').createHash('sha256').update(bytes).digest('hex');

// The next version of the site in a folder of its own: page.js changed, and
// the page's and the worker's lists of files, hashes and version made again
// as the packer makes them.
function nextVersion(site) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zendara-next-'));
  fs.cpSync(site, dir, {recursive: true});
  const read = (f) => fs.readFileSync(path.join(dir, f), 'utf8');
  const write = (f, text) => fs.writeFileSync(path.join(dir, f), text);
  const before = {page: sha256(fs.readFileSync(path.join(site, 'page.js')))};
  write('page.js', read('page.js') + '\n// the next version\n');
  const pageHash = sha256(fs.readFileSync(path.join(dir, 'page.js')));
  let html = read('index.html');
  const siteJson = /window\.zdSite = (.*?);<\/script>/.exec(html);
  const info = JSON.parse(siteJson[1]);
  before.version = info.version;
  info.files['page.js'] = pageHash.slice(0, 16);
  info.version = sha256(JSON.stringify(info.files)).slice(0, 16);
  html = html.replace(siteJson[0], `window.zdSite = ${JSON.stringify(info)};</script>`)
             .replace(`page.js?v=${before.page.slice(0, 16)}`, `page.js?v=${pageHash.slice(0, 16)}`);
  write('index.html', html);
  let sw = read('sw.js');
  const files = JSON.parse(/const FILES = (.*);/.exec(sw)[1]);
  files['page.js'] = pageHash;
  sw = sw.replace(/const VERSION = '[^']*';/, `const VERSION = '${info.version}';`)
         .replace(/const FILES = .*;/, `const FILES = ${JSON.stringify(files)};`)
         .replace(/const INDEX = '[^']*';/, `const INDEX = '${sha256(fs.readFileSync(path.join(dir, 'index.html')))}';`);
  write('sw.js', sw);
  return {dir, version: info.version, files: info.files, pageHash, before};
}

async function compare(page, a, b) {
  const data = (f) => 'data:image/png;base64,' + fs.readFileSync(f).toString('base64');
  return page.evaluate(async (x, y) => {
    const load = (src) => new Promise((ok, bad) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = () => bad(new Error('unreadable picture'));
      img.src = src;
    });
    const [p, q] = await Promise.all([load(x), load(y)]);
    if (p.width !== q.width || p.height !== q.height) {
      return {error: `sizes differ: ${p.width}x${p.height} and ${q.width}x${q.height}`};
    }
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    const u = pixels(p), v = pixels(q);
    let sum = 0, big = 0, lit = 0;
    for (let i = 0; i < u.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const e = Math.abs(u[i + k] - v[i + k]);
        sum += e;
        worst = Math.max(worst, e);
      }
      if (worst > 64) ++big;
      if (u[i] + u[i + 1] + u[i + 2] > 60) ++lit;
    }
    const count = u.length / 4;
    return {mean: sum / (count * 3), differ: big / count, lit: lit / count};
  }, data(a), data(b));
}

async function main() {
  const o = args();
  fs.mkdirSync(o.out, {recursive: true});
  const base = await serve(o.site);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--autoplay-policy=no-user-gesture-required', `--window-size=${W},${H}`],
  });
  const page = await browser.newPage();
  await page.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => {
    if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning') console.log(`  page: ${m.text()}`);
    if (m.type() === 'error' && !/favicon|404/.test(m.text())) errors.push(m.text());
  });
  const url = `${base}?w=${W}&h=${H}&dpr=1&clock=fixed&seed=${SEED}&lang=en`;
  const d = new Driver(page, o.out);
  await page.evaluateOnNewDocument(watchSound);

  section('the title before the rest of the game is in');
  {
    const ctx = await browser.createBrowserContext();
    const p = await ctx.newPage();
    await p.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    const warnings = [];
    p.on('console', (m) => warnings.push(m.text()));
    held.on = true;
    await p.goto(url, {waitUntil: 'load', timeout: 60000});
    await p.waitForFunction('window.zdReady', {timeout: 60000});
    const early = new Driver(p, o.out);
    await early.step(3);
    const more = await p.evaluate(() => ({
      shown: getComputedStyle(document.getElementById('more')).display !== 'none',
      text: document.getElementById('more-text').textContent,
      total: (window.zdSite.sizes['zendara-more.data'] / 1e6).toFixed(1),
    }));
    check(more.shown && more.text.includes(`/ ${more.total} MB`),
          `the title shows the rest of the download with its size ("${more.text}")`);
    const font = () => p.evaluate(() => UTF8ToString(Module._zd_ui_font()));
    const firstFont = await font();
    const missing = warnings.filter((t) => /missing/.test(t));
    check(missing.length === 0, `the title needs nothing of the rest (${missing.join('; ') || 'nothing missing'})`);
    const normal = await findTag(early, 30207);
    if (check(normal !== null, 'the title shows the Normal game button')) {
      await p.touchscreen.tap(normal.x, normal.y);
      await early.step(1);
      check((await findTag(early, 30207)) !== null, 'a touch on it before the rest is in opens nothing');
    }
    release();
    const arrived = await p.waitForFunction('window.zdAllLoaded', {timeout: 30000}).then(() => true, () => false);
    const hidden = await p.evaluate(() => getComputedStyle(document.getElementById('more')).display === 'none');
    check(arrived && hidden, 'then the rest arrives and the bar goes');
    const lastFont = await font();
    check(firstFont === '/fonts/ui-title.otf' && lastFont === '/fonts/ui.otf',
          `the title's cut of the font gives way to the whole font (${firstFont}, then ${lastFont})`);
    await ctx.close();
    script.length = 0;  // the desktop run starts with the title below
  }

  section('the title');
  await page.goto(url, {waitUntil: 'load', timeout: 60000});
  await d.ready();
  await d.step(3);
  const shots = {};
  check((await findTag(d, 30207)) !== null, 'the title shows the Normal game button');
  shots.title = await d.shot('title');
  const before = await unlockedSet(d);
  const titleSound = await musicPlaying(page);
  check(titleSound.music.length === 1 && !titleSound.music[0].loop && titleSound.music[0].seconds > 20,
        `the title tune plays, once, not looped (${JSON.stringify(titleSound.music)})`);
  check(titleSound.level > 1e-4, `it reaches the output (level ${titleSound.level.toExponential(1)})`);

  section('a Normal game, won by name');
  const shortBefore = (await sound(page)).short;
  if (!await tapTag(d, 30207, 'the Normal game button')) return;
  await d.step(4.5);
  await new Promise((r) => setTimeout(r, 300));
  const boardSound = await musicPlaying(page);
  check(boardSound.short > shortBefore, `the click and the countdown reach Web Audio (${boardSound.short - shortBefore} short sounds)`);
  check(boardSound.music.length === 1 && boardSound.music[0].loop,
        `the game music plays, once, looped, in place of the title tune (${JSON.stringify(boardSound.music)})`);
  shots.board = await d.shot('board');
  const found = await playNormalGame(d);
  check(found === 16, `all 16 faces were found by name (${found})`);
  await d.step(4);
  check((await findTag(d, 60008)) !== null, 'the win shows its medal');
  const after = await unlockedSet(d);
  const won = [...after].filter((p) => !before.has(p));
  check(won.length === 1, `the win unlocked one person (${won.join(', ') || 'none'})`);
  const person = won[0] || 0;
  const personName = person ? await d.name(person) : '';
  await tapTag(d, 20000, 'the button back to the title', 'mouse');
  await d.step(2);

  section('the encyclopedia opens the unlocked person');
  if (!await tapTag(d, 30210, 'the encyclopedia button')) return;
  await d.step(1);
  await tapTag(d, 102, 'the OK of the first-visit hint');
  let portrait = null;
  for (let pageNo = 0; pageNo < 8 && person; ++pageNo) {
    const n = visible(await d.scene(), (m) => m.tag === person && m.kind === 'node' && m.y > 0.2 * H && m.y < H - 150);
    if (n.length) {
      portrait = n[0];
      break;
    }
    await d.drag(W * 0.9, H * 0.7, H * 0.4, 10);
    await d.step(1.5);
  }
  if (check(portrait !== null, `the list shows ${personName || 'the person'}`)) {
    await d.tap(portrait.x, portrait.y);
    await d.step(1.5);
    const texts = visible(await d.scene(), (n) => n.kind === 'label').map((n) => n.text);
    check(texts.some((t) => t && t.includes(personName)), `the person's page names ${personName}`);
    shots.detail = await d.shot('detail');

    console.log('a lost WebGL context');
    const reloads = await d.call('zd_gl_reloads');
    await page.evaluate(() => {
      window.zdLose = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
      window.zdLose.loseContext();
    });
    await new Promise((r) => setTimeout(r, 300));
    await page.evaluate(() => window.zdLose.restoreContext());
    await page.waitForFunction((n) => Module._zd_gl_reloads() > n, {timeout: 10000}, reloads)
        .catch(() => {});
    check((await d.call('zd_gl_reloads')) > reloads, 'the renderer started again in the new context');
    await new Promise((r) => setTimeout(r, 300));
    const again = path.join(o.out, 'web_detail_after_context_loss.png');
    await page.screenshot({path: again, clip: {x: 0, y: 0, width: W, height: H}});
    const same = await compare(page, shots.detail, again);
    check(!same.error && same.mean < 0.5, `the same page is drawn after the loss (mean difference ${same.mean && same.mean.toFixed(3)})`);
  }

  section('the page hidden and shown');
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const playingBefore = (await sound(page)).music.length;
  await setHidden(true);
  check((await d.call('zd_animating')) === 0, 'a hidden page sends the game to the background');
  await new Promise((r) => setTimeout(r, 200));
  const away = await sound(page);
  check(away.states.length > 0 && away.states.every((st) => st === 'suspended'),
        `and its sound stops (${away.states.join(', ')})`);
  await setHidden(false);
  check((await d.call('zd_animating')) === 1, 'a shown page brings it back');
  await d.step(1 / 60);
  await new Promise((r) => setTimeout(r, 300));
  // (The game ends its sounds on going to the background, as on the phone:
  // no music comes back, and none may come back twice.)
  const back = await sound(page);
  check(back.states.every((st) => st === 'running') && back.music.length <= 1 && playingBefore === 1,
        `with its sound on again (${back.states.join(', ')}; ${back.music.length} music playing, ` +
        `${playingBefore} before)`);

  section('progress after a reload');
  await page.waitForFunction(() => {
    const s = Module.zdSaveState;
    return s && s.asked > 0 && !s.busy && !s.again;
  }, {timeout: 10000}).catch(() => {});
  const saved = await page.evaluate(() => Module.zdSaveState || {});
  check(saved.asked > 0 && saved.failed === 0, `the page saved to IndexedDB by itself (${saved.done} of ${saved.asked})`);
  await page.reload({waitUntil: 'load', timeout: 60000});
  await d.ready();
  const reloaded = await unlockedSet(d);
  check(person > 0 && reloaded.has(person), `${personName || 'the person'} is still unlocked after the reload`);
  check(reloaded.size === after.size, `the same ${after.size} persons are unlocked (${reloaded.size})`);

  section('the page offline');
  const kept = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 20000})
      .then(() => true, () => false);
  check(kept, 'the offline copy serves the page');
  if (kept) {
    held.down = true;
    held.cut = 0;
    await page.reload({waitUntil: 'load', timeout: 60000});
    await d.ready();
    await d.call('zd_step', 3);  // (not in the desktop's script: a page of its own)
    check((await findTag(d, 30207)) !== null,
          `with the server gone the whole game starts from the offline copy (${held.cut} requests tried the server)`);
    check((await unlockedSet(d)).has(person), `and ${personName || 'the person'} is still unlocked`);
    held.down = false;
  }

  section('no offline copy from a half-copied site');
  {
    const ctx = await browser.createBrowserContext();
    const p = await ctx.newPage();
    await p.goto(url, {waitUntil: 'load', timeout: 60000});
    await p.waitForFunction('window.zdAllLoaded', {timeout: 60000});
    // The page has its files; the worker's own copy of them comes spoilt.
    held.spoilt = true;
    const state = await p.evaluate(async () => {
      const r = await new Promise((ok) => {
        const wait = (n) => (window.zdWorker || n <= 0 ? ok(window.zdWorker) : setTimeout(() => wait(n - 1), 100));
        wait(100);
      });
      const w = r && (r.installing || r.waiting || r.active);
      if (w && w.state !== 'redundant' && w.state !== 'activated') {
        await new Promise((ok) => {
          w.addEventListener('statechange', () => (w.state === 'redundant' || w.state === 'activated') && ok());
          setTimeout(ok, 15000);
        });
      }
      return {worker: w ? w.state : 'none', caches: (await caches.keys()).filter((k) => k.startsWith('zendara-'))};
    });
    held.spoilt = false;
    // (Already gone, the worker shows as none.)
    check(['redundant', 'none'].includes(state.worker) && state.caches.length === 0,
          `a file that is not the version's keeps the worker out (${state.worker}, caches: ${state.caches.join(', ') || 'none'})`);
    await ctx.close();
  }

  section('a new version of the offline copy');
  {
    const next = nextVersion(o.site);
    const ctx = await browser.createBrowserContext();
    const open = async () => {
      const p = await ctx.newPage();
      await p.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
      await p.goto(url, {waitUntil: 'load', timeout: 60000});
      await p.waitForFunction('window.zdAllLoaded', {timeout: 60000});
      return p;
    };
    // What a page runs on: its version, the worker that answers it, the
    // caches, and the version of every file it asked for by hash.
    const state = (p) => p.evaluate(async () => {
      const asked = performance.getEntriesByType('resource').map((e) => new URL(e.name))
                               .filter((u) => u.searchParams.get('v') && !u.pathname.endsWith('sw.js'))
                               .map((u) => [u.pathname.slice(1), u.searchParams.get('v')]);
      return {version: window.zdSite.version, files: window.zdSite.files, asked,
              controlled: !!navigator.serviceWorker.controller,
              caches: (await caches.keys()).filter((k) => k.startsWith('zendara-'))};
    });
    const own = (st) => st.asked.every(([f, v]) => st.files[f] === v);
    // page.js of the given version, as the page's worker answers for it.
    const pageJsHash = (p, short) => p.evaluate(async (v) => {
      const bytes = await (await fetch('page.js?v=' + v)).arrayBuffer();
      return Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
                        (b) => b.toString(16).padStart(2, '0')).join('');
    }, short);
    const a = await open();
    const controlled = await a.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000})
        .then(() => true, () => false);
    check(controlled, 'the old version\'s worker answers the page');
    held.site = next.dir;
    const waiting = await a.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update().catch(() => {});
      for (let i = 0; i < 300 && r.installing; ++i) await new Promise((ok) => setTimeout(ok, 100));
      return {waiting: !!r.waiting, caches: (await caches.keys()).filter((k) => k.startsWith('zendara-')).length};
    });
    check(waiting.waiting && waiting.caches === 2,
          `the new version installs beside the old one and waits while a page of it is open (${JSON.stringify(waiting)})`);
    check((await pageJsHash(a, next.before.page.slice(0, 16))) === next.before.page,
          'the open page still gets its own version\'s files');
    await a.reload({waitUntil: 'load', timeout: 60000});
    await a.waitForFunction('window.zdAllLoaded', {timeout: 60000});
    const reloaded = await state(a);
    check(reloaded.version === next.before.version && own(reloaded),
          `a reload of the only page stays on the old version, with its own files (${reloaded.version})`);
    await a.close();
    // No page of the old version is open: the next page is the new one's.
    await new Promise((r) => setTimeout(r, 1000));
    const b = await open();
    const fresh = await state(b);
    check(fresh.version === next.version && own(fresh) && fresh.asked.length > 0,
          `the next page opened is the new version, every file of it (${fresh.version}, ${fresh.asked.length} files)`);
    check((await pageJsHash(b, next.files['page.js'])) === next.pageHash,
          'its worker answers with the new version\'s files');
    check(fresh.caches.length === 1 && fresh.caches[0] === `zendara-${next.version}`,
          `and the old version's cache is gone (${fresh.caches.join(', ')})`);
    held.site = null;
    await ctx.close();
    fs.rmSync(next.dir, {recursive: true, force: true});
  }

  section('the page where something is missing');
  for (const [what, hide] of [['WebAssembly', 'WebAssembly'], ['WebGL', 'WebGLRenderingContext']]) {
    const p = await browser.newPage();
    await p.evaluateOnNewDocument((name) => { delete window[name]; }, hide);
    await p.goto(base, {waitUntil: 'load', timeout: 30000});
    const text = await p.evaluate(() => {
      const m = document.getElementById('message');
      return m.style.display === 'flex' ? m.textContent : '';
    });
    check(text.includes(what), `without ${what} the page says so ("${text.slice(0, 60)}...")`);
    await p.close();
  }

  section('touches under faults');
  {
    const p = await browser.newPage();
    await p.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await p.goto(url, {waitUntil: 'load', timeout: 60000});
    // Its own driver and script: the desktop's run below does not see these.
    const e = new Driver(p, o.out);
    await e.ready();
    const step = (seconds) => p.evaluate((x) => Module._zd_step(x), seconds);
    await step(3);
    const cdp = await p.target().createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
    const hide = (hidden) => p.evaluate((h) => {
      Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
      Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const onTitle = async () => (await findTag(e, 30207)) !== null;
    const normal = await findTag(e, 30207);
    const at = normal ? {x: normal.x, y: normal.y} : {x: 0, y: 0};
    const sky = {x: 20, y: 20};  // no button there
    const cases = [
      ['a cancelled touch on the Normal button opens nothing', async () => {
        await touch('touchStart', [{...at, id: 1}]);
        await step(0.1);
        await touch('touchCancel', []);
      }],
      ['a touch held on it while the page is hidden opens nothing when it lifts', async () => {
        await touch('touchStart', [{...at, id: 1}]);
        await step(0.1);
        await hide(true);
        await hide(false);
        await touch('touchEnd', []);
      }],
      ['a second finger on it opens nothing, whichever lifts first', async () => {
        await touch('touchStart', [{...sky, id: 1}]);
        await touch('touchStart', [{...sky, id: 1}, {...at, id: 2}]);
        await touch('touchMove', [{...sky, id: 1}]);
        await step(0.1);
        await touch('touchEnd', []);
        await touch('touchStart', [{...sky, id: 3}]);
        await touch('touchStart', [{...sky, id: 3}, {...at, id: 4}]);
        await touch('touchMove', [{...at, id: 4}]);
        await step(0.1);
        await touch('touchEnd', []);
      }],
    ];
    if (check(normal !== null, 'the title shows the Normal game button')) {
      for (const [what, run] of cases) {
        await run();
        await step(1.5);
        check(await onTitle(), what);
      }
      // The same button does open the game with a plain touch: the checks
      // above can fail.
      await touch('touchStart', [{...at, id: 9}]);
      await touch('touchEnd', []);
      await step(1.5);
      check(!(await onTitle()), 'a plain touch on it opens the game');
    }
    await p.close();
  }

  section('a lost game\'s review, practice and the encyclopedia\'s marks');
  {
    // A context of its own, so the record of faces starts empty; its touches
    // stay out of the desktop's script.
    const ctx = await browser.createBrowserContext();
    const p = await ctx.newPage();
    await p.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await p.goto(url, {waitUntil: 'load', timeout: 60000});
    const e = new Driver(p, o.out);
    await e.ready();
    const step = (seconds) => p.evaluate((x) => Module._zd_step(x), seconds);
    const touch = async (n) => {
      await p.touchscreen.tap(n.x, n.y);
      await step(2 / 60);
    };
    const labels = async () => visible(await e.scene(), (n) => n.kind === 'label').map((n) => n.text || '');
    // The board's faces by name, and the one the plate asks for.
    const board = async () => {
      const nodes = await e.scene();
      const plate = visible(nodes, (n) => n.tag === 40004 && n.kind === 'label');
      const faces = [];
      for (const n of visible(nodes, (m) => m.kind === 'sprite' && m.tag >= 1 && m.tag <= 111)) {
        faces.push({...n, name: await e.name(n.tag)});
      }
      const asked = plate.length ? faces.find((f) => f.name === plate[0].text) : undefined;
      return {faces, asked};
    };
    await step(3);
    const mistakes = [];  // [asked, touched] person numbers
    const asked = new Set();
    if (await findTag(e, 30207)) {
      await touch(await findTag(e, 30207));
      await step(4.5);
      // A wrong face before each of the first ten right ones, then the
      // clock runs past a new player's limit (250 s).
      for (let turn = 0; turn < 16; ++turn) {
        if (turn === 10) await step(250);
        let b = await board();
        if (!b.asked) break;
        asked.add(b.asked.tag);
        if (turn < 10) {
          const wrong = b.faces.find((f) => !asked.has(f.tag));
          mistakes.push([b.asked.tag, wrong.tag]);
          await touch(wrong);
          b = await board();
        }
        await touch(b.asked);
      }
      await step(10);
    }
    const lost = visible(await e.scene(), (n) => n.file && n.file.includes('lose_caption_en_'));
    check(asked.size === 16 && lost.length > 0,
          `a Normal game over its time ends on the lose screen (${asked.size} faces asked, ${lost.map((n) => n.file).join(' ')})`);
    await p.screenshot({path: path.join(o.out, 'web_lose.png')});
    const review = await findTag(e, 20012);
    if (check(review !== null, 'the lose screen has its review button')) {
      await touch(review);
      await step(1);
      const texts = await labels();
      const names = async (pair) => [await e.name(pair[0]), await e.name(pair[1])];
      const first = await names(mistakes[0]);
      check(texts.includes(first[0]) && texts.includes(first[1]),
            `the review lists the first mistake, ${first[0]} asked and ${first[1]} touched`);
      check(texts.some((t) => t === `and ${mistakes.length - 5} more`),
            `and counts the mistakes past its five rows ("and ${mistakes.length - 5} more")`);
      await p.screenshot({path: path.join(o.out, 'web_review.png')});
    }
    const practise = await findTag(e, 101);
    if (check(practise !== null, 'the review offers practice of these faces')) {
      await touch(practise);
      await step(2);
      const b = await board();
      const on = new Set(b.faces.map((f) => f.tag));
      const missed = mistakes.map((m) => m[0]).filter((t) => !on.has(t));
      check((await findTag(e, 20011)) !== null && b.asked !== undefined,
            'practice opens with its title and a face to find');
      check(missed.length === 0, `its board holds every face the game missed (${missed.join(', ') || 'none left out'})`);
      if (b.asked) {
        await touch(b.faces.find((f) => f.tag !== b.asked.tag));
        const strips = visible(await e.scene(), (n) => n.tag >= 45000 && n.tag < 45016);
        check(strips.length >= 2, `a wrong touch in practice names both faces (${strips.length} name strips)`);
        await p.screenshot({path: path.join(o.out, 'web_practice_miss.png')});
        await step(3);
      }
      // Back to the result screen it came from, then to the title.
      const back = await findTag(e, 20000);
      if (back) await touch(back);
      await step(2);
      check((await findTag(e, 20012)) !== null, 'practice goes back to the lose screen');
      const title = await findTag(e, 20000);
      if (title) await touch(title);
      await step(2);
    }
    const zukan = await findTag(e, 30210);
    if (check(zukan !== null, 'back on the title')) {
      await touch(zukan);
      await step(1);
      const ok = await findTag(e, 102);
      if (ok) await touch(ok);
      await step(1);
      // Marks are on the rows, scrolled away or not.
      const marks = new Set((await e.scene()).filter((n) => n.tag > 30000 && n.tag <= 30111).map((n) => n.tag - 30000));
      const unmarked = [...asked].filter((t) => !marks.has(t));
      check(unmarked.length === 0, `the encyclopedia marks every face the game asked (${unmarked.join(', ') || 'all marked'})`);
      check(marks.size < 111, `and not the faces never asked (${marks.size} marked)`);
      await p.screenshot({path: path.join(o.out, 'web_encyclopedia_marks.png')});
    }
    await ctx.close();
  }

  section('the title holds still without freezing the page');
  {
    const p = await browser.newPage();
    await p.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await p.evaluateOnNewDocument(() => {
      window.zdFrames = [];
      const f = (t) => {
        window.zdFrames.push(t);
        requestAnimationFrame(f);
      };
      requestAnimationFrame(f);
    });
    await p.goto(`${base}?w=${W}&h=${H}&dpr=1&lang=en`, {waitUntil: 'load', timeout: 60000});
    // A touch on the sound button while the title holds still waits, as on
    // a phone whose main thread sleeps, and counts once the hold is over.
    // (The download's bar may still be over the frame: the test lifts it,
    // for what is checked here is the game's queue.)
    await p.waitForFunction('window.zdReady', {timeout: 60000});
    const soundButton = await p.evaluate(() => {
      if (Module.zdHoldOver) return null;
      document.getElementById('more').style.pointerEvents = 'none';
      const n = JSON.parse(UTF8ToString(Module._zd_scene())).find((m) => m.tag === 40002 && m.visible);
      return n ? {x: n.x, y: n.y} : null;
    });
    let tapped = null;
    if (soundButton) {
      await p.touchscreen.tap(soundButton.x, soundButton.y);
      tapped = await p.evaluate(() => ({during: !Module.zdHoldOver, sound: Module.ccall('zd_store_int', 'number', ['string'], ['sound_on_flg'])}));
    }
    await p.waitForFunction('window.Module && Module.zdHoldOver', {timeout: 60000});
    await new Promise((r) => setTimeout(r, 300));
    if (tapped && tapped.during) {
      const after = await p.evaluate(() => Module.ccall('zd_store_int', 'number', ['string'], ['sound_on_flg']));
      check(tapped.sound === 1 && after === 0,
            `a touch during the hold waits for it, then turns the sound off (${tapped.sound} during, ${after} after)`);
    } else {
      check(false, 'a touch during the hold: the sound button was not there in time');
    }
    const r = await p.evaluate(() => {
      const from = Module.zdMainAt, to = Module.zdHoldOver;
      const t = window.zdFrames.filter((x) => x >= from && x <= from + 1000);
      let gap = t.length ? t[0] - from : 1000;
      for (let i = 1; i < t.length; ++i) gap = Math.max(gap, t[i] - t[i - 1]);
      return {held: to - from, shown: window.zdReady && window.zdReady < to, gap, frames: t.length};
    });
    check(r.held >= 950 && r.shown,
          `the title's first picture holds still for its second (${r.held.toFixed(0)} ms from the start, shown ${r.shown})`);
    check(r.gap < 400 && r.frames >= 10,
          `and the page's frames keep coming meanwhile (${r.frames} in that second, the longest gap ${r.gap.toFixed(0)} ms)`);
    await p.close();
  }

  section('the page on a phone and on a wide screen');
  for (const [vw, vh, ratio, wantW] of [[390, 844, 3, 390], [1280, 800, 1, 600]]) {
    const p = await browser.newPage();
    await p.setViewport({width: vw, height: vh, deviceScaleFactor: ratio, hasTouch: ratio > 1, isMobile: ratio > 1});
    await p.goto(base, {waitUntil: 'load', timeout: 30000});
    await p.waitForFunction('window.zdReady', {timeout: 60000}).catch(() => {});
    const box = await p.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return {x: r.left, w: r.width, h: r.height, pw: Module.canvas.width, ph: Module.canvas.height,
              scroll: document.scrollingElement.scrollHeight};
    });
    check(Math.abs(box.w - wantW) <= 1 && Math.abs(box.h - vh) <= 1 && box.scroll <= vh,
          `${vw}x${vh}: the portrait frame is ${box.w}x${box.h} CSS pixels at x ${box.x}, nothing scrolls`);
    check(Math.abs(box.pw - wantW * ratio) <= 2, `${vw}x${vh}: it draws ${box.pw}x${box.ph} device pixels`);
    await p.screenshot({path: path.join(o.out, `web_screen_${vw}x${vh}.png`)});
    await p.close();
  }

  section('a phone turned on its side and back');
  {
    const p = await browser.newPage();
    await p.setViewport({width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    await p.goto(`${base}?lang=ja`, {waitUntil: 'load', timeout: 30000});
    await p.waitForFunction('window.zdReady', {timeout: 60000}).catch(() => {});
    const look = () => p.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      const t = document.getElementById('turn');
      return {x: r.left, w: r.width, h: r.height, pw: Module.canvas.width, ph: Module.canvas.height,
              hint: getComputedStyle(t).display !== 'none' ? t.textContent : ''};
    });
    const side = await look();
    check(Math.abs(side.x + side.w / 2 - 422) <= 1 && Math.abs(side.h - 390) <= 1 && side.w < 200,
          `on its side: the portrait frame stands upright in the middle (${side.w.toFixed(0)}x${side.h.toFixed(0)} at x ${side.x.toFixed(0)})`);
    check(side.pw === 1170 && side.ph === 2532, `and draws for the upright screen (${side.pw}x${side.ph})`);
    check(side.hint.includes('縦'), `with the hint to turn it ("${side.hint}")`);
    await p.screenshot({path: path.join(o.out, 'web_screen_844x390.png')});
    await p.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    await new Promise((r) => setTimeout(r, 300));
    const upright = await look();
    check(Math.abs(upright.w - 390) <= 1 && Math.abs(upright.h - 844) <= 1 && upright.hint === '',
          `turned upright: the frame fills the screen again, no hint (${upright.w.toFixed(0)}x${upright.h.toFixed(0)})`);
    await p.screenshot({path: path.join(o.out, 'web_screen_844x390_turned.png')});
    await p.close();
  }

  section('the desktop program after the same touches');
  const scriptFile = path.join(o.out, 'desktop_script.txt');
  fs.writeFileSync(scriptFile, script.join('\n') + '\nquit\n');
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'zendara-web-test-'));
  const run = await timed('desktop', Promise.resolve().then(() => spawnSync(o.desktop, ['--headless', '--size', `${W}x${H}`, '--lang', 'en', '--mute', '--seed',
                                    String(SEED), '--data-dir', data, '--assets', o.assets, '--script', scriptFile],
                        {timeout: 150000, encoding: 'utf8'})));
  fs.rmSync(data, {recursive: true, force: true});
  if (!check(run.status === 0 && !run.error, `the desktop program ran the script (status ${run.status}${run.error ? ', ' + run.error.message : ''}) ${run.stderr || ''}`)) {
    return;
  }
  for (const name of Object.keys(shots)) {
    const r = await compare(page, shots[name], path.join(o.out, `desktop_${name}.png`));
    if (r.error) {
      check(false, `${name}: ${r.error}`);
      continue;
    }
    check(r.lit > 0.05, `${name}: the page drew a picture (${(100 * r.lit).toFixed(1)}% lit)`);
    check(r.mean < MEAN_LIMIT && r.differ < DIFFER_LIMIT,
          `${name}: page and desktop agree (mean difference ${r.mean.toFixed(2)} < ${MEAN_LIMIT}, ` +
          `${(100 * r.differ).toFixed(2)}% of pixels off by more than 64 < ${100 * DIFFER_LIMIT}%)`);
  }
  section('two tabs of one origin, and a refused save');
  {
    // A context of its own: its own IndexedDB and locks, away from the tab above.
    const ctx = await browser.createBrowserContext();
    const open = async () => {
      const p = await ctx.newPage();
      await p.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
      p.on('pageerror', (e) => errors.push(e.message));
      await p.goto(url, {waitUntil: 'load', timeout: 60000});
      const dd = new Driver(p, o.out);
      await dd.ready();
      await dd.step(1);
      return dd;
    };
    const noteOf = (dd) => dd.page.evaluate(() => {
      const n = document.getElementById('tabnote');
      return n && n.style.display === 'block' ? n.textContent : '';
    });
    const settled = (dd) => dd.page.waitForFunction(() => {
      const s = Module.zdSaveState;
      return s && !s.busy && !s.again;
    }, {timeout: 10000}).catch(() => {});
    const state = (dd) => dd.page.evaluate(() => Object.assign({}, Module.zdSaveState || {}));
    const a = await open();
    const b = await open();
    check((await noteOf(a)) === '', 'the first tab saves and shows no note');
    check((await noteOf(b)).includes('Zendara is open in another tab'), `the second tab says "${await noteOf(b)}"`);
    await b.shot('second_tab');
    // Each tab wins a different person.
    check((await a.call('zd_test_unlock', 7)) === 1, 'the first tab saved its unlock');
    await b.call('zd_test_unlock', 9);
    await a.step(0.1);
    await b.step(0.1);
    await settled(a);
    const sb = await state(b);
    check(sb.asked > 0 && sb.done === 0 && sb.skipped > 0, `the second tab wrote nothing (${JSON.stringify(sb)})`);
    // The first tab closes: the second takes over with both unlocks.
    await a.page.close();
    await b.page.waitForFunction(() => Module.zdStorage && Module.zdStorage.writer, {timeout: 15000}).catch(() => {});
    check((await noteOf(b)) === '', 'the second tab takes over when the first closes');
    await b.step(0.1);
    await settled(b);
    await b.page.reload({waitUntil: 'load', timeout: 60000});
    await b.ready();
    const both = await unlockedSet(b);
    check(both.has(7) && both.has(9), `after a reload both tabs' unlocks are there (${[...both].join(', ')})`);

    // The browser refuses the write: told in the game, as on the desktop.
    await b.step(1);
    await b.page.evaluate(() => {
      window.zdPut = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function() {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await b.call('zd_test_unlock', 11);
    await b.step(0.1);
    await settled(b);
    await b.step(0.1);
    const refused = await state(b);
    const texts = visible(await b.scene(), (n) => n.kind === 'label').map((n) => n.text || '');
    check(refused.failed > 0, `the refused save counts as failed (${JSON.stringify(refused)})`);
    check(texts.some((t) => t.includes('Progress cannot be saved') && t.includes('quota')),
          `the game says the save was refused (${texts.filter((t) => t.includes('saved')).join(' | ') || 'no such text'})`);
    await b.shot('save_refused');
    await b.page.evaluate(() => { IDBObjectStore.prototype.put = window.zdPut; });
    await ctx.close();
  }
  check(errors.length === 0, `no script errors on the page${errors.length ? ': ' + errors.join('; ') : ''}`);
}

main().then(async () => {
  clearTimeout(watchdog);
  console.log('time spent (ms): ' + JSON.stringify(spent));
  if (browser) await browser.close();
  if (server) server.close();
  if (failures.length) {
    console.error(`FAIL: ${failures.length} check(s) of the web page failed:\n  ${failures.join('\n  ')}`);
    process.exit(1);
  }
  section('web page: all checks passed');
  process.exit(0);
}, (e) => fail(e && e.stack || String(e)));
