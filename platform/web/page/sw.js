// The page offline: this worker keeps one version's files in a cache of its
// own and answers from it. A new version installs beside the old one (each
// file checked against its hash, so a half-copied site is never cached) and
// takes over only when no page of the old one is open: a page never mixes
// two versions' files.
'use strict';
const VERSION = '@VERSION@';
const FILES = @FILES@;
const INDEX = '@INDEX@';
const CACHE = 'zendara-' + VERSION;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The answer for url, only when its bytes are the ones this version names.
async function fetchChecked(url, want) {
  // The names carry the version, so what the browser already has will do.
  const response = await fetch(url);
  if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
  const bytes = await response.clone().arrayBuffer();
  const got = hex(await crypto.subtle.digest('SHA-256', bytes));
  if (got !== want) throw new Error(url + ' is of another version');
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const jobs = Object.keys(FILES).map(async (name) => {
      const url = name + '?v=' + FILES[name].slice(0, 16);
      await cache.put(url, await fetchChecked(url, FILES[name]));
    });
    jobs.push((async () => {
      await cache.put('./', await fetchChecked('index.html?v=' + INDEX.slice(0, 16), INDEX));
    })());
    try {
      await Promise.all(jobs);
    } catch (e) {
      // Nothing half-made stays behind; the next visit tries again.
      await caches.delete(CACHE);
      throw e;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('zendara-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page, whatever its query (language, seed...), is this version's.
    const key = request.mode === 'navigate' ? './' : request;
    // Asked without its version (favicon.ico by the browser): this version's.
    const hit = (await cache.match(key)) || (await cache.match(key, {ignoreSearch: true}));
    return hit || fetch(request);
  })());
});
