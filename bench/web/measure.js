// Figures of the web page, beside the desktop program's: download size (raw
// and gzip; what comes before the first title frame and the whole game), the
// time to the first title frame on 127.0.0.1 and over a throttled link
// (Chromium's network emulation: 10 Mbit/s, 150 ms), a second start from the
// offline copy and one with no network at all, the share of full-redraw
// pixels the idle title draws at a phone's 3x, the page's install check
// list, the CPU time of a board frame with bursts, and memory. The server
// compresses with gzip, as a host with compression on does.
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

async function main() {
  console.log('download size');
  console.log(sizes(o.site));
  const {server, url} = await serve(o.site);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--enable-precise-memory-info'],
  });

  // A first visit over the throttled link, then a second one (from the
  // offline copy), then one with no network at all.
  {
    const ctx = await browser.createBrowserContext();
    const p = await ctx.newPage();
    const errors = [];
    p.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    p.on('pageerror', (e) => errors.push(e.message));
    await p.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
    const cdp = await throttle(p, LINK);
    const t0 = Date.now();
    await p.goto(`${url}?lang=ja`, {waitUntil: 'load', timeout: 120000});
    await p.waitForFunction('window.zdReady', {timeout: 120000, polling: 50});
    const cold = await p.evaluate(() => window.zdReady);
    const got = await firstBytes(p);
    await p.waitForFunction(ALL, {timeout: 120000, polling: 100});
    const all = await p.evaluate(() => window.zdAllLoaded || window.zdReady);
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

  // The title after its intro, then a board with a burst at every touch.
  await sleep(6000);
  await page.evaluate(() => Module._zd_frame_times_clear());
  await sleep(2000);
  const title = await page.evaluate(() => Module._zd_frame_ms_median());
  const scene = () => page.evaluate(() => JSON.parse(UTF8ToString(Module._zd_scene())));
  const normal = (await scene()).find((n) => n.tag === 30207 && n.visible);
  await page.touchscreen.tap(normal.x, normal.y);
  await sleep(4500);
  await page.evaluate(() => Module._zd_frame_times_clear());
  const intervals = [];
  let touches = 0;
  for (let turn = 0; turn < 15; ++turn) {
    const nodes = await scene();
    const plate = nodes.find((n) => n.tag === 40004 && n.kind === 'label' && n.visible);
    if (!plate) break;
    let face = null;
    for (const n of nodes) {
      if (n.kind === 'sprite' && n.visible && n.tag >= 1 && n.tag <= 111 &&
          (await page.evaluate((t) => UTF8ToString(Module._zd_person_name(t)), n.tag)) === plate.text) face = n;
    }
    if (!face) break;
    await page.touchscreen.tap(face.x, face.y);
    ++touches;
    intervals.push(await page.evaluate(() => new Promise((resolve) => {
      const t = [];
      const f = (now) => {
        t.push(now);
        if (t.length < 20) requestAnimationFrame(f);
        else resolve((t[t.length - 1] - t[0]) / (t.length - 1));
      };
      requestAnimationFrame(f);
    })));
  }
  const board = await page.evaluate(() => Module._zd_frame_ms_median());
  const memory = await page.evaluate(() => ({
    wasm: Module.HEAP8.length,
    js: performance.memory ? performance.memory.usedJSHeapSize : 0,
  }));
  const metrics = await page.metrics();
  console.log(`frame CPU time (median): title ${title.toFixed(2)} ms, board with bursts ${board.toFixed(2)} ms over ${touches} touches`);
  console.log(`frame interval on the board (rAF, median): ${median(intervals).toFixed(1)} ms`);
  console.log(`memory: wasm heap ${(memory.wasm / 1048576).toFixed(1)} MiB, JS heap ${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MiB`);
  await browser.close();
  server.close();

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
