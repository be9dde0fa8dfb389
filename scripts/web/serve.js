#!/usr/bin/env node
// Serves the web edition's site on the loopback address, gzipped where the browser takes it:
//   node scripts/web/serve.js SITE [PORT]     (PORT 0: any free one; the first line says which)
// Packs have their content's hash in their names and are kept by the browser for good; every
// other file is checked again at each load. Besides the site, /probe answers as the game's
// connectivity probe does (a small html page), so that tests can point the game at this server.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const root = path.resolve(process.argv[2] || "build-web/site");
const port = Number(process.argv[3] || 8080);
const types = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
               ".wasm": "application/wasm", ".json": "application/json",
               ".webmanifest": "application/manifest+json", ".png": "image/png",
               ".pack": "application/octet-stream"};
const gzipped = new Map();  // file -> {mtime, body}

function send(request, response, file) {
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) {
      response.writeHead(404, {"Content-Type": "text/plain"});
      return response.end("not found\n");
    }
    const type = types[path.extname(file)] || "application/octet-stream";
    const etag = `"${stat.size}-${stat.mtimeMs}"`;
    const headers = {"Content-Type": type, "ETag": etag, "Vary": "Accept-Encoding",
                     "Cache-Control": file.endsWith(".pack") ? "public, max-age=31536000, immutable"
                                                             : "no-cache"};
    if (request.headers["if-none-match"] === etag) {
      response.writeHead(304, headers);
      return response.end();
    }
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "") && type !== "image/png") {
      let entry = gzipped.get(file);
      if (!entry || entry.mtime !== stat.mtimeMs) {
        entry = {mtime: stat.mtimeMs, body: zlib.gzipSync(body, {level: 6})};
        gzipped.set(file, entry);
      }
      body = entry.body;
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
}

const server = http.createServer((request, response) => {
  const url = new URL(request.url, "http://127.0.0.1");
  if (url.pathname === "/probe") {
    response.writeHead(200, {"Content-Type": "text/plain", "Cache-Control": "no-store",
                             "Access-Control-Allow-Origin": "*"});
    return response.end("<html>ok</html>\n");
  }
  let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403);
    return response.end();
  }
  if (url.pathname.endsWith("/")) file = path.join(file, "index.html");
  send(request, response, file);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`serving ${root} on http://127.0.0.1:${server.address().port}/`);
});
