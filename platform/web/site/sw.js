// The offline copy of the game. Each build's files are kept under that build's name, filled when
// this worker installs; a build served later comes with a different worker (the name below
// changes with the files), which fills its own copy, takes over and drops the old one, so the
// next start runs the new build. The page is served from the copy first and the network only for
// what the copy lacks.
'use strict';

const BUILD = '@BUILD@'; // a digest of the site's files, written by scripts/web-build.sh
const FILES = [@FILES@];
const CACHE = 'poker-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('poker-') && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The analytics lines the game keeps in the browser, as a file to save: /analytics.jsonl.
const analyticsPath = new URL('analytics.jsonl', self.registration.scope).pathname;

function storedFile(path) {
  return new Promise((resolve) => {
    const open = indexedDB.open('/data');
    open.onerror = () => resolve(null);
    // No database yet: nothing was saved, and none is made here.
    open.onupgradeneeded = () => open.transaction.abort();
    open.onsuccess = () => {
      const db = open.result;
      try {
        const read = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
        read.onsuccess = () => resolve(read.result && read.result.contents ? read.result.contents : null);
        read.onerror = () => resolve(null);
      } catch {
        resolve(null);
      } finally {
        db.close();
      }
    };
  });
}

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (url.pathname === analyticsPath) {
    event.respondWith(storedFile('/data/analytics.jsonl').then((contents) => new Response(contents || '', {
      headers: { 'Content-Type': 'application/x-ndjson; charset=utf-8',
                 'Content-Disposition': 'attachment; filename="analytics.jsonl"' },
    })));
    return;
  }
  // The game's flags ride in the query; the copy holds each file once.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
