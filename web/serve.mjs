// Serves the built page on 127.0.0.1: node web/serve.mjs DIR [PORT]. Port 0 picks a free one.
// Text and wasm go out gzipped when the browser asks for it, as a web server would send them.
// Also a module: serve(dir, port) resolves to the running server and its address.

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
  ".png": "image/png",
  ".ico": "image/x-icon",
};
// The data file is PNG and Ogg Vorbis already, which gzip cannot shrink.
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".json"]);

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
      const headers = {
        "Content-Type": types[ext] || "application/octet-stream",
        "Cache-Control": "no-cache",
        // Cross-origin isolation: the page's clock ticks in microseconds, not in tenths of a
        // millisecond, which the frame and step figures need.
        "Cross-Origin-Opener-Policy": "same-origin",
        "Cross-Origin-Embedder-Policy": "require-corp",
      };
      let body;
      const wantsGzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      if (wantsGzip && compressible.has(ext)) {
        let cached = gzipped.get(file);
        if (!cached || cached.mtime !== info.mtimeMs) {
          cached = { mtime: info.mtimeMs, body: gzipSync(await readFile(file)) };
          gzipped.set(file, cached);
        }
        body = cached.body;
        headers["Content-Encoding"] = "gzip";
        headers["Vary"] = "Accept-Encoding";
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
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const { port: actual } = server.address();
      resolvePromise({ server, url: `http://127.0.0.1:${actual}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [dir, port] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node web/serve.mjs DIR [PORT]");
    process.exit(2);
  }
  const { url } = await serve(dir, Number(port || 8080));
  console.log(`Serving ${resolve(dir)} on ${url} (Ctrl+C stops)`);
}
