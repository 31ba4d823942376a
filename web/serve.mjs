// Serves the built page on 127.0.0.1: node web/serve.mjs DIR [PORT]. Port 0 picks a free one.
// Also a module: serve(dir, port) resolves to the running server and its address.
//
// As a web server would send them: every file with validators (ETag and Last-Modified; a
// request that still holds the file is answered 304), text, wasm and the data file gzipped when
// the browser asks for it, and a file whose name carries the build (name.0123abcd.ext) kept by
// the browser for a year without asking again. The rest (index.html, the manifest, the service
// worker, the game's files under their plain names) are checked with the server each time.
//
// A port already in use is said so, with the way to pick another, and the server exits 1: it
// does not move to another port by itself, because the page's progress and its offline copy
// belong to the address it was opened at, and a new port would look like a new, empty game.

import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { pathToFileURL } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".ogg": "audio/ogg",
  ".ico": "image/x-icon",
};
// PNG and Ogg Vorbis are packed already: gzip only costs time there. The data file holds them
// too, but its file table and the font shrink.
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".json", ".webmanifest"]);
// A name with the build in it: a dot, at least eight hex digits, a dot and the extension.
const stamped = /\.[0-9a-f]{8,}\.[A-Za-z0-9]+$/;

export const LONG_LIVED = "public, max-age=31536000, immutable";

// The strong validator of one file's bytes as sent: its size and time, and the encoding.
function entityTag(info, gzipped) {
  return `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${gzipped ? "-gz" : ""}"`;
}

// Whether the browser's copy is still the file (If-None-Match wins over If-Modified-Since).
function fresh(req, etag, modified) {
  const match = req.headers["if-none-match"];
  if (match !== undefined) {
    return match
      .split(",")
      .map((t) => t.trim().replace(/^W\//, ""))
      .some((t) => t === "*" || t === etag);
  }
  const since = Date.parse(req.headers["if-modified-since"] || "");
  return !Number.isNaN(since) && Math.floor(modified / 1000) * 1000 <= since;
}

export function serve(dir, port = 0) {
  const root = resolve(dir);
  const gzipped = new Map(); // path -> { mtime, body }
  const server = createServer(async (req, res) => {
    try {
      if (req.method !== "GET" && req.method !== "HEAD") {
        res.writeHead(405, { Allow: "GET, HEAD" }).end();
        return;
      }
      let path = decodeURIComponent(new URL(req.url, "http://x").pathname);
      if (path.endsWith("/")) path += "index.html";
      const file = normalize(join(root, path));
      // Nothing outside the page's folder, whatever the request says.
      if (file !== root && !file.startsWith(root + sep)) {
        res.writeHead(403).end();
        return;
      }
      const info = await stat(file).catch(() => null);
      if (!info || !info.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      const ext = extname(file);
      const wantsGzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      const zipped = wantsGzip && compressible.has(ext);
      const etag = entityTag(info, zipped);
      const headers = {
        "Content-Type": types[ext] || "application/octet-stream",
        "Cache-Control": stamped.test(file) ? LONG_LIVED : "no-cache",
        ETag: etag,
        "Last-Modified": new Date(info.mtimeMs).toUTCString(),
        // Cross-origin isolation: the page's clock ticks in microseconds, not in tenths of a
        // millisecond, which the frame and step figures need.
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
      };
      if (compressible.has(ext)) headers["Vary"] = "Accept-Encoding";
      if (fresh(req, etag, info.mtimeMs)) {
        res.writeHead(304, headers).end();
        return;
      }
      let body;
      if (zipped) {
        let cached = gzipped.get(file);
        if (!cached || cached.mtime !== info.mtimeMs) {
          cached = { mtime: info.mtimeMs, body: gzipSync(await readFile(file)) };
          gzipped.set(file, cached);
        }
        body = cached.body;
        headers["Content-Encoding"] = "gzip";
      } else {
        body = await readFile(file);
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch (e) {
      res.writeHead(500, { "Content-Type": "text/plain" }).end(String(e) + "\n");
    }
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", (e) => {
      if (e.code === "EADDRINUSE") {
        const taken = new Error(
          `port ${port} on 127.0.0.1 is in use by another program: pick another with PORT=N ` +
            `(PORT=${port + 1} bash scripts/web.sh serve), or end the one that holds it`
        );
        taken.code = e.code;
        reject(taken);
      } else {
        reject(e);
      }
    });
    server.listen(port, "127.0.0.1", () => {
      const { port: actual } = server.address();
      resolvePromise({ server, url: `http://127.0.0.1:${actual}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, portText] = process.argv.slice(2);
  const port = Number(portText || 8080);
  if (!dir || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("usage: node web/serve.mjs DIR [PORT]   (PORT: 0 to 65535; 0 picks a free one)");
    process.exit(2);
  }
  try {
    const { url } = await serve(dir, port);
    console.log(`Serving ${resolve(dir)} on ${url} (Ctrl+C stops)`);
  } catch (e) {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  }
}
