// Writes the page's service worker for the files the build made:
//   node web/page_worker.mjs TEMPLATE PAGE_DIR
// Every file under PAGE_DIR is the page's, except the build's own folders (cache/, bench/ and
// the tests' shots/) and the worker itself. The worker gets their list, each with its SHA-256
// digest, and the build's name: a digest of the whole list, so that any change of any file
// makes a new worker, which the browser then installs.
import { createHash } from "node:crypto";
import { existsSync, readFileSync, readdirSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const [template, dir] = process.argv.slice(2);
if (!template || !dir) {
  console.error("usage: node web/page_worker.mjs TEMPLATE PAGE_DIR");
  process.exit(2);
}
const WORKER = "sw.js";
const notThePage = new Set(["cache", "bench", "shots"]);

function walk(folder, prefix, out) {
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const rel = prefix + entry.name;
    if (entry.name.startsWith(".") || entry.name.endsWith(".new")) continue;
    if (entry.isDirectory()) {
      if (prefix === "" && notThePage.has(entry.name)) continue;
      walk(join(folder, entry.name), rel + "/", out);
    } else if (entry.isFile() && rel !== WORKER) {
      out.push(rel);
    }
  }
  return out;
}

const files = walk(dir, "", []).sort();
if (!files.includes("index.html")) {
  console.error(`page_worker: ${dir} has no index.html`);
  process.exit(1);
}
const list = files.map((rel) => {
  const digest = createHash("sha256").update(readFileSync(join(dir, rel))).digest("base64");
  return { url: rel.split("/").map(encodeURIComponent).join("/"), integrity: `sha256-${digest}` };
});
const build = createHash("sha256")
  .update(list.map((f) => `${f.url} ${f.integrity}\n`).join(""))
  .digest("hex")
  .slice(0, 16);
const worker = readFileSync(template, "utf8")
  .replace("@BUILD@", () => build)
  .replace("@FILES@", () => JSON.stringify(list, null, 1));
const target = join(dir, WORKER);
// An unchanged worker keeps its file, and so its validators.
if (!existsSync(target) || readFileSync(target, "utf8") !== worker) {
  writeFileSync(target + ".new", worker);
  renameSync(target + ".new", target);
}
console.log(`page_worker: build ${build}, ${list.length} files`);
