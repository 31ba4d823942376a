// The page as an app on a phone: its server's caching, installing it, starting it offline and
// taking a new build, the pause for a hidden tab or a lost focus, the card that asks to turn an
// upright phone, and one tab owning the progress. Played in headless Chromium as page.test.cjs
// does; screenshots go to build/web/shots/.

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const http = require("node:http");
const { spawn, execFileSync } = require("node:child_process");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "../..");
const pageDir = process.env.RUSHFIELD_PAGE || path.join(root, "build/web");
const shots = path.join(pageDir, "shots");
const executablePath = process.env.RUSHFIELD_CHROMIUM || "/usr/bin/chromium";
const VIEW_W = 1280;
const VIEW_H = 720;
const LONG = 30000;
const PLAY = [0, 100]; // the home screen's play button, in world units
const LANDSCAPE = { width: 844, height: 390 };
const PORTRAIT = { width: 390, height: 844 };
// CI runs as root, where Chromium's own sandbox cannot start; the page is our own.
const launchOptions = {
  executablePath,
  headless: true,
  chromiumSandbox: false,
  args: ["--enable-unsafe-swiftshader", "--disable-dev-shm-usage"],
};

let serveModule;
let browser;
let scratch;
let shared; // the built page, served for the tests that need no folder of their own

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), "rushfield-app-"));
  serveModule = await import(path.join(root, "web/serve.mjs"));
  shared = await serveModule.serve(pageDir, 0);
  browser = await chromium.launch(launchOptions);
});

after(async () => {
  if (browser) await browser.close();
  if (shared) shared.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// --- helpers ---------------------------------------------------------------------------------

// A phone's page in a fresh profile: touch, device scale 3.
async function phone(viewport = LANDSCAPE, extra = {}) {
  const context = await browser.newContext({
    viewport, hasTouch: true, isMobile: true, deviceScaleFactor: 3, ...extra,
  });
  const page = await watched(context);
  return { context, page };
}

async function watched(context) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (m) => page.consoleLines.push(m.text()));
  page.on("pageerror", (e) => page.consoleLines.push("page error: " + e.message));
  return page;
}

const started = (page) =>
  page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, null, { timeout: LONG });

const probe = (page, p) => page.evaluate((p) => window.probe(p), p);

async function waitFor(page, p, expected, timeout = LONG) {
  try {
    await page.waitForFunction(
      ([p, e]) => JSON.stringify(window.probe(p)) === JSON.stringify(e),
      [p, expected],
      { timeout, polling: 50 }
    );
  } catch (e) {
    const now = await probe(page, p).catch(() => "(no answer)");
    throw new Error(
      `${p} never became ${JSON.stringify(expected)} (it is ${JSON.stringify(now)})\n` +
        page.consoleLines.join("\n")
    );
  }
}

async function steps(page, n) {
  const start = await probe(page, "fps");
  await page.waitForFunction(([s, n]) => window.probe("fps") >= s + n, [start, n], {
    timeout: LONG,
    polling: 20,
  });
}

async function tapWorld(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  await page.touchscreen.tap(
    box.x + ((x + VIEW_W / 2) / VIEW_W) * box.width,
    box.y + ((VIEW_H / 2 - y) / VIEW_H) * box.height
  );
}

const visible = (page, selector) => page.locator(selector).isVisible();

// What the browser does when the tab goes to the background and comes back.
const setHidden = (page, hidden) =>
  page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
    Object.defineProperty(document, "visibilityState", {
      value: hidden ? "hidden" : "visible",
      configurable: true,
    });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);

// The game stands still: no step in a while.
async function standsStill(page, ms = 400) {
  const fps = await probe(page, "fps");
  await page.waitForTimeout(ms);
  assert.equal(await probe(page, "fps"), fps, "steps ran while the game was paused");
}

// A copy of the built page in a folder of its own, to change and serve apart.
function copyPage(name) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  for (const entry of fs.readdirSync(pageDir, { withFileTypes: true })) {
    if (["cache", "bench", "shots"].includes(entry.name)) continue;
    fs.cpSync(path.join(pageDir, entry.name), path.join(dir, entry.name), { recursive: true });
  }
  return dir;
}

const buildOf = (dir) => /const BUILD = "([0-9a-f]+)"/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1];

// A browser with a profile on disk, as a phone's is (an incognito profile can install nothing).
async function persistent(name) {
  const context = await chromium.launchPersistentContext(path.join(scratch, name), {
    ...launchOptions,
    viewport: LANDSCAPE,
    hasTouch: true,
    isMobile: true,
    deviceScaleFactor: 3,
  });
  const page = context.pages()[0] || (await context.newPage());
  page.consoleLines = [];
  page.on("console", (m) => page.consoleLines.push(m.text()));
  return { context, page };
}

// The files of the build in a page folder, as its worker lists them.
const filesOf = (dir) =>
  JSON.parse(/const FILES = (\[[\s\S]*?\]);/.exec(fs.readFileSync(path.join(dir, "sw.js"), "utf8"))[1])
    .map((f) => f.url)
    .sort();

// Asks the page until its answer is true (an async question: waitForFunction would take the
// promise itself for a true answer).
async function until(page, question, arg, what) {
  const end = Date.now() + LONG;
  while (Date.now() < end) {
    if (await page.evaluate(question, arg).catch(() => false)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`${what}: not within ${LONG} ms\n${page.consoleLines.join("\n")}`);
}

// Waits until the page's worker is active and its cache holds every file of the build.
async function keptOffline(page, dir) {
  await until(
    page,
    async ([name, count]) => {
      const reg = await navigator.serviceWorker.getRegistration();
      if (!reg || !reg.active || !(await caches.keys()).includes(name)) return false;
      return (await (await caches.open(name)).keys()).length === count;
    },
    [`rushfield-${buildOf(dir)}`, filesOf(dir).length],
    "the build kept offline"
  );
}

// --- the server ------------------------------------------------------------------------------

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http
      .get(url, { headers }, (res) => {
        const chunks = [];
        res.on("data", (c) => chunks.push(c));
        res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
      })
      .on("error", reject);
  });
}

test("the server sends validators, answers 304 to a copy still held, caches built names for a year and gzips what shrinks", async () => {
  const dir = path.join(scratch, "served");
  fs.mkdirSync(dir, { recursive: true });
  const text = "x".repeat(4000);
  const files = {
    "index.html": text, "manifest.webmanifest": text, "sw.js": text, "game.js": text,
    "game.wasm": text, "game.data": text, "game.0123abcdef.data": text, "icon.png": text,
    "clip.ogg": text,
  };
  for (const [name, body] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), body);
  const { server, url } = await serveModule.serve(dir, 0);
  try {
    const cases = [
      // name, cache control, gzipped when asked
      ["index.html", "no-cache", true],
      ["manifest.webmanifest", "no-cache", true],
      ["sw.js", "no-cache", true],
      ["game.js", "no-cache", true],
      ["game.wasm", "no-cache", true],
      ["game.data", "no-cache", true],
      ["game.0123abcdef.data", serveModule.LONG_LIVED, true],
      ["icon.png", "no-cache", false],
      ["clip.ogg", "no-cache", false],
    ];
    for (const [name, cacheControl, gzips] of cases) {
      const plain = await get(url + name);
      assert.equal(plain.status, 200, name);
      assert.equal(plain.body.toString(), text, name);
      assert.equal(plain.headers["cache-control"], cacheControl, name);
      assert.equal(plain.headers["content-encoding"], undefined, `${name}: gzip unasked`);
      const etag = plain.headers["etag"];
      const modified = plain.headers["last-modified"];
      assert.match(etag || "", /^"[^"]+"$/, `${name}: no ETag`);
      assert.ok(!Number.isNaN(Date.parse(modified || "")), `${name}: no Last-Modified`);

      const zipped = await get(url + name, { "Accept-Encoding": "gzip, br" });
      assert.equal(zipped.headers["content-encoding"], gzips ? "gzip" : undefined, name);
      if (gzips) {
        assert.ok(zipped.body.length < text.length / 10, `${name}: ${zipped.body.length} bytes`);
        assert.notEqual(zipped.headers["etag"], etag, `${name}: one tag for two bodies`);
      }

      // A copy still held is not sent again; a changed or different one is.
      const held = [
        [{ "If-None-Match": etag }, 304],
        [{ "If-None-Match": `"other", ${etag}` }, 304],
        [{ "If-Modified-Since": modified }, 304],
        [{ "If-None-Match": '"other"' }, 200],
        [{ "If-None-Match": '"other"', "If-Modified-Since": modified }, 200],
        [{ "If-Modified-Since": new Date(Date.parse(modified) - 60000).toUTCString() }, 200],
      ];
      for (const [headers, status] of held) {
        const answer = await get(url + name, headers);
        assert.equal(answer.status, status, `${name} with ${JSON.stringify(headers)}`);
        if (status === 304) assert.equal(answer.body.length, 0, name);
      }
    }
    // A file changed on disk gets a new tag, and a copy of the old one is sent again.
    const before = (await get(url + "game.js")).headers["etag"];
    fs.writeFileSync(path.join(dir, "game.js"), text + "y");
    const future = new Date(Date.now() + 5000);
    fs.utimesSync(path.join(dir, "game.js"), future, future);
    const changed = await get(url + "game.js", { "If-None-Match": before });
    assert.equal(changed.status, 200);
    assert.equal(changed.body.toString(), text + "y");
    // Nothing outside the folder, and nothing that is not there.
    assert.equal((await get(url + "..%2f..%2fetc%2fpasswd")).status, 403);
    assert.equal((await get(url + "missing.js")).status, 404);
  } finally {
    server.close();
  }
});

test("a port in use is named with the way to pick another, and the server exits 1", async () => {
  const { server, url } = await serveModule.serve(scratch, 0);
  const port = new URL(url).port;
  try {
    const child = spawn(process.execPath, [path.join(root, "web/serve.mjs"), scratch, port]);
    let stderr = "";
    child.stderr.on("data", (d) => (stderr += d));
    const code = await new Promise((resolve) => child.on("exit", resolve));
    assert.equal(code, 1, stderr);
    assert.match(stderr, new RegExp(`port ${port} .*in use`));
    assert.match(stderr, /PORT=N/);
    assert.doesNotMatch(stderr, /\n\s+at /, "a stack instead of a message");
    // A port that is no port is refused as a usage mistake.
    const bad = spawn(process.execPath, [path.join(root, "web/serve.mjs"), scratch, "eighty"]);
    assert.equal(await new Promise((resolve) => bad.on("exit", resolve)), 2);
  } finally {
    server.close();
  }
});

// --- installed and offline -------------------------------------------------------------------

test("Chromium finds the page installable, and after one visit it starts and plays a battle offline", async () => {
  const dir = copyPage("offline");
  const served = await serveModule.serve(dir, 0);
  const { context, page } = await persistent("profile-offline");
  try {
    await page.goto(served.url + "?seed=2&ads=off");
    await started(page);
    await keptOffline(page, dir);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.name, "Rushfield");
    assert.equal(parsed.display, "fullscreen");
    assert.equal(parsed.orientation, "landscape");
    // Every icon the manifest names is there, at the size it says.
    for (const icon of parsed.icons) {
      const size = await page.evaluate(async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        return `${img.naturalWidth}x${img.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes, icon.src);
    }

    // The network goes: the server stops.
    served.server.closeAllConnections();
    await new Promise((resolve) => served.server.close(resolve));
    await page.reload();
    await started(page);
    await waitFor(page, "section", "home");
    await tapWorld(page, ...PLAY);
    await waitFor(page, "section", "play");
    await waitFor(page, "count(unit.team==0)", 5);
    await steps(page, 100);
    assert.equal(await probe(page, "section"), "play");
  } finally {
    await context.close();
    served.server.close();
  }
});

test("a new build is taken whole at the next start, and the old one's files are gone", async () => {
  const dir = copyPage("builds");
  const first = buildOf(dir);
  const served = await serveModule.serve(dir, 0);
  const { context, page: first_page } = await persistent("profile-builds");
  let page = first_page;
  const cached = () =>
    page.evaluate(async () => {
      const out = {};
      for (const name of await caches.keys()) {
        const cache = await caches.open(name);
        out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
      }
      return out;
    });
  try {
    await page.goto(served.url + "?seed=2&ads=off");
    await started(page);
    await keptOffline(page, dir);
    assert.deepEqual(await cached(), { [`rushfield-${first}`]: filesOf(dir) });

    // A second build: another page and another data file, and the worker written again.
    const marker = "<!-- the second build -->";
    const index = path.join(dir, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("</body>", marker + "\n</body>"));
    fs.appendFileSync(path.join(dir, "rushfield.data"), Buffer.alloc(16));
    execFileSync(process.execPath, [path.join(root, "web/page_worker.mjs"), path.join(root, "web/sw.js"), dir]);
    const second = buildOf(dir);
    assert.notEqual(second, first);

    // A start fetches the new worker, which keeps the new build while the old one plays on.
    await page.reload();
    await started(page);
    assert.ok(!(await page.content()).includes(marker), "the old build's page came from the worker");
    // The browser looks for a new worker at a start; headless Chromium may put its look off
    // for a while, so the test asks for it at once.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await until(
      page,
      async () => !!(await navigator.serviceWorker.getRegistration()).waiting,
      null,
      "a new worker waiting"
    );
    assert.deepEqual(Object.keys(await cached()).sort(), [`rushfield-${first}`, `rushfield-${second}`].sort());

    // The next start is the new build's, whole: the player closes the game and opens it again,
    // and the page lets the new worker take over before it loads the game. The page gives the
    // browser 5 s for that; headless Chromium on a loaded machine has been seen to hold the old
    // worker for about a minute, and then that start plays the old build, whole, and says so,
    // and the new one comes at a start after.
    for (let start = 1; ; start++) {
      await page.close();
      page = await watched(context);
      await page.goto(served.url + "?seed=2&ads=off", { waitUntil: "commit", timeout: 150000 });
      const end = Date.now() + 150000;
      while (!(await page.evaluate(() => !!window.Module && Module.firstFrameMs > 0).catch(() => false))) {
        assert.ok(Date.now() < end, `start ${start}: no game within 150 s\n${page.consoleLines.join("\n")}`);
        await new Promise((r) => setTimeout(r, 100));
      }
      if ((await page.content()).includes(marker)) break;
      assert.ok(
        page.consoleLines.some((l) => l.includes("the new build did not take over in time")),
        `start ${start} played the old build without saying why:\n${page.consoleLines.join("\n")}`
      );
      assert.ok(start < 3, "the new build was not taken in three starts");
    }
    await waitFor(page, "section", "home");
    assert.deepEqual(await cached(), { [`rushfield-${second}`]: filesOf(dir) });
    // The data file the game loaded is the new one (longer by the 16 bytes added).
    const size = fs.statSync(path.join(dir, "rushfield.data")).size;
    const cachedSize = await page.evaluate(
      async (name) => (await (await caches.match("rushfield.data", { cacheName: name })).arrayBuffer()).byteLength,
      `rushfield-${second}`
    );
    assert.equal(cachedSize, size);
  } finally {
    await context.close();
    served.server.close();
  }
});

test("without service workers the page starts as before", async () => {
  const { context, page } = await phone(LANDSCAPE);
  await context.addInitScript(() => {
    delete Navigator.prototype.serviceWorker;
  });
  await page.goto(shared.url + "?seed=2&ads=off");
  await started(page);
  assert.equal(await page.evaluate(() => "serviceWorker" in navigator), false);
  await waitFor(page, "section", "home");
  await tapWorld(page, ...PLAY);
  await waitFor(page, "section", "play");
  await context.close();
});

// --- the pause -------------------------------------------------------------------------------

test("a hidden tab or a lost focus pauses the game; the tap that plays on is the card's, with no burst of steps", async () => {
  const { context, page } = await phone(LANDSCAPE);
  await page.goto(shared.url + "?seed=2&ads=off");
  await started(page);
  await waitFor(page, "section", "home");
  await steps(page, 30);
  await page.screenshot({ path: path.join(shots, "app-home-844x390.png") });
  await tapWorld(page, ...PLAY);
  await waitFor(page, "section", "play");
  await steps(page, 60);
  await page.screenshot({ path: path.join(shots, "app-battle-844x390.png") });
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: LONG });

  const ways = [
    ["hidden tab", async () => { await setHidden(page, true); await setHidden(page, false); }],
    ["lost focus", () => page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")))],
  ];
  for (const [name, pause] of ways) {
    await pause();
    assert.equal(await page.evaluate(() => window.gamePaused()), true, name);
    assert.ok(await visible(page, "#pause"), `${name}: no pause card`);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", null, { timeout: LONG });
    await standsStill(page);
    if (name === "hidden tab") await page.screenshot({ path: path.join(shots, "app-pause-844x390.png") });

    // The tap lands where the battlefield would take it (a tap there marks the field): the
    // card takes it, the game sees nothing of it.
    const seen = [await probe(page, "mouse_x"), await probe(page, "mouse_y")];
    const marks = await probe(page, 'count(plane.name=="cursor")');
    // Each frame's steps from here on, to see that none owes the paused time.
    await page.evaluate(() => {
      window.stepLog = [];
      const record = () => {
        window.stepLog.push([performance.now(), window.probe("fps")]);
        if (window.stepLog.length < 40) requestAnimationFrame(record);
      };
      requestAnimationFrame(record);
    });
    await page.waitForTimeout(300);
    await tapWorld(page, -300, -150);
    await page.waitForFunction(() => window.gamePaused() === false, null, { timeout: LONG });
    assert.equal(await visible(page, "#pause"), false, name);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: LONG });
    await page.waitForFunction(() => window.stepLog.length >= 40, null, { timeout: LONG });
    const log = await page.evaluate(() => window.stepLog);
    for (let i = 1; i < log.length; ++i) {
      const ms = log[i][0] - log[i - 1][0];
      const ran = log[i][1] - log[i - 1][1];
      assert.ok(ran <= Math.ceil(ms / 20) + 1, `${name}: ${ran} steps in a frame of ${ms.toFixed(1)} ms`);
    }
    assert.ok(log[log.length - 1][1] > log[0][1], `${name}: the game did not play on`);
    assert.deepEqual([await probe(page, "mouse_x"), await probe(page, "mouse_y")], seen, name);
    assert.equal(await probe(page, 'count(plane.name=="cursor")'), marks, `${name}: the tap reached the field`);
    // The next tap is the game's again.
    await tapWorld(page, -300, -150);
    await waitFor(page, "mouse_x", -300);
  }
  await context.close();
});

test("an upright phone shows the card that asks to turn it, paused, and turned it waits for a tap", async () => {
  const { context, page } = await phone(PORTRAIT);
  await page.goto(shared.url + "?seed=2&ads=off");
  await started(page);
  assert.ok(await visible(page, "#turn"));
  assert.match(await page.locator("#turn").textContent(), /Turn your phone/);
  assert.equal(await page.evaluate(() => window.gamePaused()), true);
  await standsStill(page);
  // A tap on the card is the card's; the first tap asks for the full screen.
  await page.touchscreen.tap(195, 600);
  assert.equal(await page.evaluate(() => window.gamePaused()), true);
  await page.waitForFunction(() => document.fullscreenElement === document.documentElement, null, {
    timeout: LONG,
  });
  await page.evaluate(() => document.exitFullscreen());
  await page.screenshot({ path: path.join(shots, "app-turn-390x844.png") });

  await page.setViewportSize(LANDSCAPE);
  await page.waitForFunction(() => document.getElementById("turn").classList.contains("hidden"), null, { timeout: LONG });
  assert.ok(await visible(page, "#pause"));
  assert.equal(await page.evaluate(() => window.gamePaused()), true);
  await tapWorld(page, 0, 0);
  await page.waitForFunction(() => window.gamePaused() === false, null, { timeout: LONG });
  await waitFor(page, "section", "home");
  await steps(page, 30);
  await page.screenshot({ path: path.join(shots, "app-home-after-turn-844x390.png") });
  await tapWorld(page, ...PLAY);
  await waitFor(page, "section", "play");
  await steps(page, 60);

  // Held upright again in battle: the card is back and the battle stands still.
  await page.setViewportSize(PORTRAIT);
  await page.waitForFunction(() => !document.getElementById("turn").classList.contains("hidden"), null, { timeout: LONG });
  assert.equal(await page.evaluate(() => window.gamePaused()), true);
  await standsStill(page);
  await page.screenshot({ path: path.join(shots, "app-turn-battle-390x844.png") });
  // A pause card at this size, seen beneath once the phone is turned.
  await page.setViewportSize(LANDSCAPE);
  await page.waitForFunction(() => !document.getElementById("pause").classList.contains("hidden"), null, { timeout: LONG });
  await page.screenshot({ path: path.join(shots, "app-pause-battle-844x390.png") });
  await context.close();
});

test("a desktop window taller than wide is not asked to turn, and plays on with P", async () => {
  const context = await browser.newContext({ viewport: { width: 700, height: 1000 } });
  const page = await watched(context);
  await page.goto(shared.url + "?seed=2&ads=off");
  await started(page);
  await waitFor(page, "section", "home");
  assert.equal(await visible(page, "#turn"), false);
  assert.equal(await page.evaluate(() => window.gamePaused()), false);
  // Its pause card names the keyboard's way to play on, and a click asks for no full screen.
  await page.evaluate(() => window.dispatchEvent(new FocusEvent("blur")));
  assert.equal(await page.locator("#pause .hint").textContent(), "P or a click to play on");
  await page.keyboard.press("p");
  await page.waitForFunction(() => window.gamePaused() === false, null, { timeout: LONG });
  await page.mouse.click(350, 500);
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  await context.close();
});

// --- one tab ---------------------------------------------------------------------------------

test("a second tab is refused while the first owns the progress, and starts once it is closed", async () => {
  const { context, page: first } = await phone(LANDSCAPE);
  await first.goto(shared.url + "?seed=2&ads=off");
  await started(first);
  await waitFor(first, "section", "home");

  const second = await watched(context);
  await second.goto(shared.url + "?seed=2&ads=off");
  await second.waitForSelector("#elsewhere:not(.hidden)", { timeout: LONG });
  assert.match(await second.locator("#elsewhere").textContent(), /Rushfield is open in another tab/);
  // Its game never started: no code of it runs, nothing of its store is written.
  await second.waitForTimeout(500);
  assert.equal(await second.evaluate(() => !!(window.Module && Module.started)), false);
  assert.equal(await second.evaluate(() => window.probe("section")), null);
  await second.screenshot({ path: path.join(shots, "app-other-tab-844x390.png") });

  await first.close();
  await started(second);
  assert.equal(await visible(second, "#elsewhere"), false);
  await waitFor(second, "section", "home");
  assert.equal(await probe(second, 'store["once"]'), "once");
  await context.close();
});
