// Keeps the site in the browser's cache so a second visit plays offline. The build stamps the
// version below from the site's own files, so a new build replaces the cached one.
'use strict';

const VERSION = '@SITE_VERSION@';
const CACHE = 'carpark-' + VERSION;
const FILES = ['./', 'index.html', 'page.js', 'store.js', 'game.js', 'game.wasm', 'game.data',
  'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('carpark-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The site's own files from the cache (the page's options in its address do not matter), the
// network for anything else.
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE)
    .then((c) => c.match(e.request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(e.request)));
});
