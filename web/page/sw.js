'use strict';
// The page's service worker: after one visit the page opens without a
// network. Each of the page's files comes from the network while there is
// one (so that a new build shows at once) and is kept; without a network the
// kept copy answers.
const kCache = 'morvane-page';
const kFiles = ['index.html', 'page.css', 'page.js', 'morvane.js', 'morvane.wasm', 'fflate.js',
                'guide.html', 'guide.en.html', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return response;
    } catch (error) {
      const kept = await cache.match(request, { ignoreSearch: true });
      if (kept) return kept;
      throw error;
    }
  })());
});
