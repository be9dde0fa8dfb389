// The service worker: keeps the game (page, code, scenes and content) so that it starts with
// no network after one visit. Everything it keeps is answered from its cache first; the rest
// (the game's web services, the connectivity probe) always goes to the network. A new build
// (another version below) fills a new cache and drops the old one.
"use strict";
const BUILD = "@BUILD@";
const CACHE = "zorano-" + BUILD;
const SHELL = ["./", "index.html", "boot.js", "zorano.js", "zorano.wasm", "manifest.webmanifest",
               "icon-192.png", "icon-512.png", "packs/index.json"];

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(SHELL);
    const index = await (await cache.match("packs/index.json")).json();
    await cache.addAll(index.order.map(name => "packs/" + index.packs[name].file));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("zorano-") && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

function kept(url) {
  if (url.origin !== self.location.origin) return false;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return false;
  const path = url.pathname.substring(scope.pathname.length);
  return path === "" || SHELL.includes(path) || (path.startsWith("packs/") && path.endsWith(".pack"));
}

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (!kept(url)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, {ignoreSearch: true});
    if (hit) return hit;
    const answer = await fetch(request);
    if (answer.ok) cache.put(request, answer.clone());
    return answer;
  })());
});
