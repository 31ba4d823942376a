// The page's service worker: it keeps one build of the page's files and serves the page from
// them, so that the game starts without a network once it has been visited.
//
// A build's files live in one cache named after the build. A new build's worker fetches every
// file of its own list into a new cache, each checked against the digest the build wrote, so a
// set half of one build and half of another is never kept; it waits while the old build's game
// runs, and the page lets it take over at its next start, before the game's files are loaded.
// Taking over deletes every older cache. The worker answers only from its own cache, and goes
// to the network for anything that is not one of its files.
//
// BUILD and FILES are written when the page is built (web/page_worker.mjs).
"use strict";
const BUILD = "@BUILD@";
const FILES = @FILES@;
const CACHE = "rushfield-" + BUILD;
const PREFIX = "rushfield-";
const scope = new URL(self.registration.scope);
const own = new Map(FILES.map((f) => [new URL(f.url, scope).href, f]));
const page = new URL("index.html", scope).href;

self.addEventListener("install", (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      try {
        await Promise.all(
          FILES.map(async (f) => {
            // Checked with the server (a validator makes that cheap), never taken unseen from
            // the browser's cache, and refused when it is not this build's file.
            const response = await fetch(new Request(f.url, { cache: "no-cache", integrity: f.integrity }));
            if (!response.ok) throw new Error(`${f.url}: ${response.status}`);
            await cache.put(new URL(f.url, scope).href, response);
          })
        );
      } catch (e) {
        // Nothing half made is left behind; the next visit tries again.
        await caches.delete(CACHE);
        throw e;
      }
    })()
  );
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys())
        if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
      await self.clients.claim();
    })()
  );
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin) return;
  let key = null;
  if (request.mode === "navigate" && url.pathname.startsWith(scope.pathname)) {
    const rest = url.pathname.slice(scope.pathname.length);
    if (rest === "" || rest === "index.html") key = page;
  } else {
    url.search = "";
    url.hash = "";
    if (own.has(url.href)) key = url.href;
  }
  if (key === null) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(CACHE);
      const hit = await cache.match(key);
      return hit || fetch(request);
    })()
  );
});
