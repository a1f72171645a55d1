// The offline cache: the game's files are kept on the first visit, so a later one plays with no
// network. Each visit still asks the network first (a rebuilt game is picked up) and falls back
// on the kept copy when there is none.
'use strict';
const CACHE = 'splatdash-v1';
const FILES = [
  './', 'index.html', 'splatdash-page.js', 'splatdash.js', 'splatdash.wasm', 'splatdash.data',
  'manifest.webmanifest', 'icons/splatdash.png', 'icons/splatdash.svg',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())));
});
