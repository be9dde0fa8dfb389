// The service worker: keeps one version of the game (page, code, scenes and content) so that it
// starts with no network after one visit. What it keeps is answered from its cache; the rest
// (the game's web services, the connectivity probe) always goes to the network.
//
// A new version (another sw.js) fetches every file of its list past the browser's HTTP cache
// and keeps it only when its bytes and SHA-256 are the listed ones, so that a plain static
// server's old dates never bring back the old files; then it waits. The page lets it take over
// between screens: before the game starts (when no other tab runs it) or when the child taps
// the offer on the home menu, and reloads once. A page never sees files of two versions.
"use strict";
const BUILD = "@BUILD@";
const CACHE = "zorano-" + BUILD;
const FILES = @FILES@;  // path -> [bytes, SHA-256]

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), b => b.toString(16).padStart(2, "0")).join("");
}
// The file as listed, else an error: first as the browser has it (cheap when this version's
// files are already in its HTTP cache), then from the server itself.
async function listedFile(path) {
  const [bytes, sha256] = FILES[path];
  let last = null;
  for (const cache of ["no-cache", "reload"]) {
    const answer = await fetch(path, {cache});
    if (!answer.ok) { last = new Error(path + ": HTTP " + answer.status); continue; }
    const body = await answer.arrayBuffer();
    if (body.byteLength === bytes && hex(await crypto.subtle.digest("SHA-256", body)) === sha256)
      return new Response(body, {headers: {"Content-Type": answer.headers.get("Content-Type") || ""}});
    last = new Error(`${path}: ${body.byteLength} bytes that are not the listed ones`);
  }
  throw last;
}

self.addEventListener("install", event => {
  event.waitUntil((async () => {
    console.log("zorano: keeping version " + BUILD);
    const cache = await caches.open(CACHE);
    for (const path of Object.keys(FILES)) {
      if (await cache.match(path)) continue;  // kept by an install that did not finish
      await cache.put(path, await listedFile(path));
    }
    await cache.put("./", (await cache.match("index.html")).clone());
  })().catch(error => {
    console.warn("zorano: version " + BUILD + " not kept: " + error.message);
    throw error;
  }));
});

async function windows() {
  return self.clients.matchAll({type: "window", includeUncontrolled: true});
}

self.addEventListener("message", event => {
  if (event.data === "switch") {
    event.waitUntil(self.skipWaiting());
  } else if (event.data === "switch-if-alone") {
    event.waitUntil((async () => {
      if ((await windows()).length <= 1) await self.skipWaiting();
      else event.source.postMessage("not-alone");
    })());
  }
});

self.addEventListener("activate", event => {
  event.waitUntil((async () => {
    await self.clients.claim();
    // An older version's files stay while another tab may still read them.
    if ((await windows()).length > 1) return;
    for (const name of await caches.keys())
      if (name.startsWith("zorano-") && name !== CACHE) await caches.delete(name);
  })());
});

function keptPath(url) {
  if (url.origin !== self.location.origin) return null;
  const scope = new URL(self.registration.scope);
  if (!url.pathname.startsWith(scope.pathname)) return null;
  const path = url.pathname.substring(scope.pathname.length);
  return path === "" ? "./" : path in FILES ? path : path.startsWith("packs/") ? path : null;
}

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET") return;
  const path = keptPath(new URL(request.url));
  if (!path) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // A page of an older version still running in another tab finds its packs in its cache.
    const hit = (await cache.match(path)) || (path.startsWith("packs/") && await caches.match(request, {ignoreSearch: true}));
    return hit || fetch(request);
  })());
});
