// Figures of the web page, beside the desktop program's: download size (raw
// and gzip; what comes before the first title frame and the whole game), the
// time to the first title frame on 127.0.0.1 and over a throttled link
// (Chromium's network emulation: 10 Mbit/s, 150 ms), a second start from the
// offline copy and one with no network at all, the first title frame at
// 1.6 Mbit/s, the share of full-redraw pixels the idle title draws at a
// phone's 3x, the page's install check list, memory, and for the title, a
// game and the lose screen at 1x and 3x the work of each frame as the
// native renderer counts it (draw calls, pixels drawn and blended, uploads)
// beside its CPU time and the interval between the browser's frames. The
// server compresses with gzip, as a host with compression on does.
//
// node measure.js [--size WxH] --site build/web --desktop build/release/platform/desktop/zendara --assets DIR
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const {spawnSync} = require('child_process');
const puppeteer = require('puppeteer-core');

const a = process.argv.slice(2);
const o = {};
for (let i = 0; i + 1 < a.length; i += 2) o[a[i].replace(/^--/, '')] = a[i + 1];
// 768x1024 by default: the size of the desktop's screens benchmark.
const [W, H] = (o.size || '768x1024').split('x').map(Number);
setTimeout(() => {
  console.error('measure: took longer than 300 s');
  process.exit(1);
}, 300000);

const median = (v) => {
  const s = [...v].sort((x, y) => x - y);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const notFound = [];
function serve(dir) {
  const root = path.resolve(dir);
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.ico': 'image/x-icon'};
  const packed = new Map();  // gzip of each file, made once
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(root, name === '/' ? 'index.html' : name);
      if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
        notFound.push(name);
        res.writeHead(404);
        res.end();
        return;
      }
      const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream'};
      let body = fs.readFileSync(file);
      if (/\bgzip\b/.test(req.headers['accept-encoding'] || '') && !/\.(png|ico)$/.test(file)) {
        if (!packed.has(file)) packed.set(file, zlib.gzipSync(body, {level: 6}));
        body = packed.get(file);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(body);
    });
    server.listen(0, '127.0.0.1', () => resolve({server, url: `http://127.0.0.1:${server.address().port}/`}));
  });
}

// The files before the first title frame, then the ones behind it.
// (zendara.data: the one package of older builds, for figures before and after.)
const FIRST = ['index.html', 'page.js', 'zendara.js', 'zendara.wasm', 'zendara-title.js', 'zendara-title.data',
               'zendara.data'];
const LATER = ['zendara-more.js', 'zendara-more.data', 'sw.js', 'manifest.webmanifest', 'favicon.ico',
               'icons/icon-192.png', 'icons/icon-512.png'];
const mb = (n) => (n / 1e6).toFixed(2);
function sizes(dir) {
  const rows = [];
  const sum = {first: [0, 0], all: [0, 0]};
  for (const f of [...FIRST, ...LATER]) {
    const file = path.join(dir, f);
    if (!fs.existsSync(file)) {
      if (f !== 'zendara.data') rows.push(`  ${f.padEnd(20)} missing`);
      continue;
    }
    const data = fs.readFileSync(file);
    const z = /\.(png|ico)$/.test(f) ? data.length : zlib.gzipSync(data, {level: 6}).length;
    for (const k of FIRST.includes(f) ? ['first', 'all'] : ['all']) {
      sum[k][0] += data.length;
      sum[k][1] += z;
    }
    rows.push(`  ${f.padEnd(20)} ${mb(data.length).padStart(6)} MB   gzip ${mb(z).padStart(6)} MB`);
  }
  rows.push(`  ${'before the title'.padEnd(20)} ${mb(sum.first[0]).padStart(6)} MB   gzip ${mb(sum.first[1]).padStart(6)} MB   (aim: 1.5 MB)`);
  rows.push(`  ${'the whole game'.padEnd(20)} ${mb(sum.all[0]).padStart(6)} MB   gzip ${mb(sum.all[1]).padStart(6)} MB   (aim: 5 MB)`);
  return rows.join('\n');
}

// What the page had fetched when its first title frame was drawn (bytes on
// the wire, from the browser's resource timing).
function firstBytes(page) {
  return page.evaluate(() => {
    const ready = window.zdReady;
    let bytes = 0, count = 0;
    for (const e of performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))) {
      if (e.responseEnd <= ready) {
        bytes += e.transferSize;
        ++count;
      }
    }
    return {bytes, count};
  });
}

async function throttle(page, conditions) {
  const cdp = await page.target().createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', conditions);
  return cdp;
}
// The whole game is in (older builds: at the first frame).
const ALL = 'window.zdAllLoaded || (window.zdReady && !window.zdSite)';
const LINK = {offline: false, latency: 150, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8};
// A slow phone link: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
const SLOW = {offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8};

async function phonePage(browser, dpr) {
  const ctx = await browser.createBrowserContext();
  const p = await ctx.newPage();
  await p.setViewport({width: 390, height: 844, deviceScaleFactor: dpr, hasTouch: true, isMobile: true});
  return {ctx, p};
}

// A first visit over a link: the first title frame, what it took, and the
// whole game.
async function firstVisit(p, url, link) {
  const cdp = await throttle(p, link);
  await p.goto(`${url}?lang=ja`, {waitUntil: 'load', timeout: 180000});
  await p.waitForFunction('window.zdReady', {timeout: 180000, polling: 50});
  const cold = await p.evaluate(() => window.zdReady);
  const got = await firstBytes(p);
  await p.waitForFunction(ALL, {timeout: 180000, polling: 100});
  const all = await p.evaluate(() => window.zdAllLoaded || window.zdReady);
  return {cdp, cold, got, all};
}

const pct = (v, q) => {
  const s = [...v].sort((x, y) => x - y);
  return s.length ? s[Math.min(s.length - 1, Math.floor(q * s.length))] : NaN;
};

// The frames of one screen: the page's own rAF times and the game's work
// rows since the clear (see zd_frame_work in platform/web/test_hooks.cpp).
async function clearFrames(p) {
  await p.evaluate(() => {
    Module._zd_frame_times_clear();
    window.zdRaf = [];
  });
}
async function screenFigures(p) {
  const {raf, rows} = await p.evaluate(() => ({
    raf: window.zdRaf.slice(),
    rows: Module._zd_frame_work ? JSON.parse(UTF8ToString(Module._zd_frame_work())) : null,
  }));
  const gaps = raf.slice(1).map((t, i) => t - raf[i]);
  if (!rows) return {gaps, rows: null};
  const drew = rows.filter((r) => r[1] > 0);
  const col = (k, from = drew) => from.map((r) => r[k]);
  const screens = (k) => drew.map((r) => r[k] / r[10]);
  return {
    gaps, frames: rows.length, drew: drew.length,
    cpu: col(0, rows), calls: col(1), switches: drew.map((r) => r[2] + r[3]),
    drawn: screens(5), blended: screens(6),
    uploads: rows.reduce((n, r) => n + r[8], 0), uploadBytes: rows.reduce((n, r) => n + r[9], 0),
  };
}
function printScreen(what, f) {
  const mw = (v, d = 2) => v.length ? `${median(v).toFixed(d)}/${Math.max(...v).toFixed(d)}` : '-';
  let line = `  ${what.padEnd(22)} frame interval median ${median(f.gaps).toFixed(1)} ms, p95 ${pct(f.gaps, 0.95).toFixed(1)} ms`;
  if (f.rows === null) {
    console.log(line + '; this build counts no work');
    return;
  }
  line += `; ${f.drew} of ${f.frames} frames drew; CPU ${mw(f.cpu)} ms; draw calls ${mw(f.calls, 0)}; ` +
          `switches ${mw(f.switches, 0)}; pixels drawn ${mw(f.drawn)} screens, blended ${mw(f.blended)} screens; ` +
          `uploads ${f.uploads} (${mb(f.uploadBytes)} MB)`;
  console.log(line);
}

// The title after its intro, a Normal game (eight faces found, each with its
// burst), then the same game lost (wrong faces cost time) and its lose
// screen with the rain, on a 390x844 phone at pixel ratio `dpr`.
async function screens(browser, url, dpr) {
  const {ctx, p} = await phonePage(browser, dpr);
  await p.evaluateOnNewDocument(() => {
    window.zdRaf = [];
    const f = (t) => {
      window.zdRaf.push(t);
      requestAnimationFrame(f);
    };
    requestAnimationFrame(f);
  });
  await p.goto(`${url}?lang=ja&sw=0&seed=20261223&count=1`, {waitUntil: 'load', timeout: 60000});
  await p.waitForFunction(ALL, {timeout: 60000});
  const out = {};
  await sleep(6000);
  await clearFrames(p);
  await sleep(3000);
  out.title = await screenFigures(p);

  const scene = () => p.evaluate(() => JSON.parse(UTF8ToString(Module._zd_scene())));
  const asked = new Set();
  // The face the plate asks for (right), or one not asked yet (wrong).
  const faces = async (right) => {
    const nodes = await scene();
    const plate = nodes.find((n) => n.tag === 40004 && n.kind === 'label' && n.visible);
    if (!plate) return null;
    const shown = nodes.filter((n) => n.kind === 'sprite' && n.visible && n.tag >= 1 && n.tag <= 111);
    for (const n of shown) {
      if ((await p.evaluate((t) => UTF8ToString(Module._zd_person_name(t)), n.tag)) === plate.text) asked.add(n.tag);
    }
    for (const n of shown) {
      const name = await p.evaluate((t) => UTF8ToString(Module._zd_person_name(t)), n.tag);
      if (right ? name === plate.text : !asked.has(n.tag)) return n;
    }
    return null;
  };
  // 106 faces unlocked: the first level, whose 35 s nine wrong faces pass.
  await p.evaluate(() => {
    for (let n = 1; n <= 106; ++n) Module._zd_test_unlock(n);
  });
  const normal = (await scene()).find((n) => n.tag === 30207 && n.visible);
  if (!normal) return out;
  await p.touchscreen.tap(normal.x, normal.y);
  await sleep(4500);
  await clearFrames(p);
  let found = 0;
  for (let turn = 0; turn < 8; ++turn) {
    const face = await faces(true);
    if (!face) break;
    await p.touchscreen.tap(face.x, face.y);
    ++found;
    await sleep(400);
  }
  out.board = await screenFigures(p);
  out.board.touches = found;
  // A wrong face before each of the next right ones: 5 s each.
  for (let turn = 0; turn < 8; ++turn) {
    const wrong = await faces(false);
    if (wrong) {
      await p.touchscreen.tap(wrong.x, wrong.y);
      await sleep(400);
    }
    const face = await faces(true);
    if (!face) break;
    await p.touchscreen.tap(face.x, face.y);
    await sleep(400);
  }
  await sleep(8000);  // the scroll is up and the rain fills the sky
  const lost = (await scene()).some((n) => n.visible && n.file && /lose_caption/.test(n.file));
  await clearFrames(p);
  await sleep(3000);
  out.lose = await screenFigures(p);
  out.lose.shown = lost;
  await ctx.close();
  return out;
}

async function main() {
  const load = () => os.loadavg().map((x) => x.toFixed(1)).join(' ');
  console.log(`load average ${load()} on ${os.cpus().length} processors`);
  console.log('download size');
  console.log(sizes(o.site));
  const {server, url} = await serve(o.site);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--enable-precise-memory-info'],
  });

  // A first visit over a slow phone link.
  {
    const {ctx, p} = await phonePage(browser, 3);
    const v = await firstVisit(p, url, SLOW);
    console.log(`1.6 Mbit/s, 150 ms: first title frame ${(v.cold / 1000).toFixed(2)} s after ` +
                `${mb(v.got.bytes)} MB in ${v.got.count} responses; the whole game in ${(v.all / 1000).toFixed(2)} s`);
    await ctx.close();
  }

  // A first visit over the throttled link, then a second one (from the
  // offline copy), then one with no network at all.
  {
    const {ctx, p} = await phonePage(browser, 3);
    const errors = [];
    p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    p.on('pageerror', (e) => errors.push(e.message));
    const {cdp, cold, got, all} = await firstVisit(p, url, LINK);
    console.log(`10 Mbit/s, 150 ms: first title frame ${(cold / 1000).toFixed(2)} s (aim: 3 s) after ` +
                `${mb(got.bytes)} MB in ${got.count} responses; the whole game in ${(all / 1000).toFixed(2)} s`);
    const worker = await p.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                                           {timeout: 60000, polling: 100})
        .then(() => true, () => false);
    await p.reload({waitUntil: 'load', timeout: 60000});
    await p.waitForFunction('window.zdReady', {timeout: 60000, polling: 50});
    const warm = await p.evaluate(() => window.zdReady);
    const warmBytes = await firstBytes(p);
    console.log(`second visit (10 Mbit/s, 150 ms): first title frame ${(warm / 1000).toFixed(2)} s (aim: 1 s), ` +
                `${mb(warmBytes.bytes)} MB from the network`);
    await cdp.send('Network.emulateNetworkConditions', {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    let offline = false;
    try {
      await p.reload({waitUntil: 'load', timeout: 30000});
      offline = await p.waitForFunction(ALL, {timeout: 30000, polling: 50}).then(() => true, () => false);
    } catch (e) {
      offline = false;
    }
    console.log(`offline start: ${offline ? 'the whole game starts' : 'FAILS'}`);
    await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    // A page that could not start offline is the browser's error page: the
    // figures below need the game again.
    if (!offline) {
      await p.reload({waitUntil: 'load', timeout: 60000});
      await p.waitForFunction(ALL, {timeout: 60000, polling: 100});
    }

    // The install check list.
    const facts = await p.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      let m = null;
      try {
        m = link ? await (await fetch(link.href)).json() : null;
      } catch (e) {
        m = null;
      }
      const sizes = m && m.icons ? m.icons.map((i) => i.sizes) : [];
      const viewport = document.querySelector('meta[name="viewport"]');
      return {
        manifest: !!m && !!m.name && !!m.start_url && ['standalone', 'fullscreen'].includes(m.display),
        portrait: !!m && m.orientation === 'portrait',
        icons: sizes.includes('192x192') && sizes.includes('512x512'),
        worker: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
        viewport: !!viewport && /width=device-width/.test(viewport.content),
        themeColor: !!document.querySelector('meta[name="theme-color"]'),
        icon: !!document.querySelector('link[rel="icon"]'),
      };
    });
    facts.offline = offline;
    facts.noConsoleErrors = errors.length === 0;
    facts.noMissingFiles = notFound.length === 0;
    const failed = Object.keys(facts).filter((k) => !facts[k]);
    console.log(`install check list: ${failed.length ? 'FAILS ' + failed.join(', ') : 'all ' + Object.keys(facts).length + ' pass'}` +
                ` (${Object.keys(facts).join(', ')})${worker ? '' : '; the worker never took the page'}` +
                `${errors.length ? '; console: ' + errors.join(' | ') : ''}${notFound.length ? '; 404: ' + notFound.join(' ') : ''}`);

    // The idle title at 3x: the pixels it redraws against full redraws.
    await sleep(6000);
    await p.evaluate(() => Module._zd_frame_times_clear());
    await sleep(3000);
    const px = await p.evaluate(() => Module._zd_frame_pixels ? [0, 1, 2, 3].map((i) => Module._zd_frame_pixels(i)) : null);
    if (px) {
      console.log(`idle title at 3x (390x844): ${px[1]} of ${px[0]} frames drew; ${(100 * px[2] / px[3]).toFixed(1)}% ` +
                  `of the full-redraw pixels (aim: under 10%)`);
    } else {
      console.log('idle title at 3x: this build counts no pixels');
    }
    await ctx.close();
  }
  const firsts = [];
  let page = null;
  for (let run = 0; run < 3; ++run) {
    const ctx = await browser.createBrowserContext();
    page = await ctx.newPage();
    await page.setViewport({width: W, height: H, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    await page.goto(`${url}?w=${W}&h=${H}&dpr=1&seed=20261223&lang=ja&sw=0`, {waitUntil: 'load', timeout: 60000});
    await page.waitForFunction('window.zdReady', {timeout: 60000});
    await page.waitForFunction(ALL, {timeout: 60000});
    firsts.push(await page.evaluate(() => window.zdReady));
    if (run < 2) await ctx.close();
  }
  console.log(`127.0.0.1: first title frame: median ${median(firsts).toFixed(0)} ms of ${firsts.map((t) => t.toFixed(0)).join(', ')} (from navigation start)`);

  await sleep(3000);
  const memory = await page.evaluate(() => ({
    wasm: Module.HEAP8.length,
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  const metrics = await page.metrics();
  console.log(`memory (${W}x${H}, the title): wasm heap ${(memory.wasm / 1048576).toFixed(1)} MiB, JS heap ${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MiB`);

  // Each screen's frames at 1x and 3x: medians/worsts over the frames that
  // drew (CPU over every frame); pixels in screens of the frame.
  for (const dpr of [1, 3]) {
    console.log(`frames on a 390x844 phone at ${dpr}x (${390 * dpr}x${844 * dpr} pixels), median/worst:`);
    const f = await screens(browser, url, dpr);
    if (f.title) printScreen('title after its intro', f.title);
    if (f.board) printScreen(`board, ${f.board.touches} touches`, f.board);
    if (f.lose) printScreen(f.lose.shown ? 'lose screen with rain' : 'lose screen NOT SHOWN', f.lose);
    if (dpr === 3 && f.board) {
      console.log(`  board at 3x: median frame interval ${median(f.board.gaps).toFixed(1)} ms (aim: 33 ms)`);
    }
  }
  await browser.close();
  server.close();
  console.log(`load average ${load()}`);

  if (o.desktop) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'zendara-measure-'));
    const script = path.join(data, 'first.txt');
    fs.writeFileSync(script, `wait 0.016\nshot ${path.join(data, 'first.png')}\nquit\n`);
    const times = [];
    let rss = '';
    for (let run = 0; run < 3; ++run) {
      const t = process.hrtime.bigint();
      const r = spawnSync('/usr/bin/time', ['-f', '%M', o.desktop, '--headless', '--size', `${W}x${H}`, '--mute', '--lang', 'ja',
                                             '--data-dir', data, '--assets', o.assets, '--script', script],
                          {encoding: 'utf8', timeout: 60000});
      times.push(Number(process.hrtime.bigint() - t) / 1e6);
      rss = (r.stderr || '').trim().split('\n').pop();
    }
    fs.rmSync(data, {recursive: true, force: true});
    console.log(`desktop first title frame (process start to the first picture saved): median ${median(times).toFixed(0)} ms of ${times.map((x) => x.toFixed(0)).join(', ')}; peak RSS ${(Number(rss) / 1024).toFixed(1)} MiB`);
  }
  process.exit(0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
