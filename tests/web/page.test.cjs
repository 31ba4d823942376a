// Plays the page in headless Chromium as a player would: taps on the canvas, a reload, a closed
// tab. The world is read through the page's probe (the runner's paths); taps go through the
// browser's touch events, the page's scaling and SDL's event handling like a real finger's.
//
// Screenshots and the measured figures are written to build/web/shots/.

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

const pageDir = process.env.RUSHFIELD_PAGE || path.resolve(__dirname, "../../build/web");
const shots = path.join(pageDir, "shots");
const VIEW_W = 1280;
const VIEW_H = 720;
// The logo screen owns the first 150 steps (3 s); everything else is quick. Generous, as CI
// machines may be slow.
const LONG = 30000;

let server;
let baseUrl;
let browser;
const figures = {};

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  const { serve } = await import(path.resolve(__dirname, "../../web/serve.mjs"));
  ({ server, url: baseUrl } = await serve(pageDir, 0));
  browser = await chromium.launch({
    executablePath: process.env.RUSHFIELD_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    // WebGL falls back to software where there is no GPU.
    args: ["--enable-unsafe-swiftshader"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.writeFileSync(path.join(shots, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
});

// A new browser profile (empty storage) with a page of its own; the console is kept so that a
// failure can show it.
async function open(options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: VIEW_W, height: VIEW_H },
    hasTouch: true,
    isMobile: !!options.mobile,
    deviceScaleFactor: options.mobile ? 3 : 1,
  });
  if (options.initScript) await context.addInitScript(options.initScript);
  const page = await newPage(context);
  return { context, page };
}

async function newPage(context) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (m) => page.consoleLines.push(m.text()));
  page.on("pageerror", (e) => page.consoleLines.push("page error: " + e.message));
  return page;
}

async function load(page, query = "?seed=2") {
  await page.goto(baseUrl + query);
  await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, null, {
    timeout: LONG,
  });
}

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

// Steps pass with the page's frames; waits until n more have run.
async function steps(page, n) {
  const start = await probe(page, "fps");
  await page.waitForFunction(([s, n]) => window.probe("fps") >= s + n, [start, n], {
    timeout: LONG,
    polling: 20,
  });
}

// Taps a point of the view given in world units (origin at the centre, y up), wherever the
// page has put and scaled the canvas.
// With mouse set, it is a click instead.
async function tapWorld(page, x, y, mouse = false) {
  const box = await page.locator("#canvas").boundingBox();
  const px = box.x + ((x + VIEW_W / 2) / VIEW_W) * box.width;
  const py = box.y + ((VIEW_H / 2 - y) / VIEW_H) * box.height;
  if (mouse) await page.mouse.click(px, py);
  else await page.touchscreen.tap(px, py);
}

// The play button of the home screen, in world units.
const PLAY = [0, 100];

async function toBattle(page, mouse = false) {
  await waitFor(page, "section", "home");
  await tapWorld(page, ...PLAY, mouse);
  await waitFor(page, "section", "play");
}

test("the logo hands over to the home screen and a tap on play starts a battle", async () => {
  const { context, page } = await open();
  const navigation = Date.now();
  await load(page);
  figures.first_frame_ms = await page.evaluate(() => Module.firstFrameMs);
  figures.first_frame_wall_ms = Date.now() - navigation;
  assert.equal(await probe(page, "section"), "logo");
  await page.screenshot({ path: path.join(shots, "logo.png") });

  await waitFor(page, "section", "home");
  await steps(page, 30); // the menu's tweens settle
  await page.screenshot({ path: path.join(shots, "home.png") });

  // Browsers hold sound back until the first tap (headless Chromium does not, so the test holds
  // it back itself); the tap that starts the battle starts the sound.
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "suspended");
  await tapWorld(page, ...PLAY);
  await waitFor(page, "section", "play");
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, {
    timeout: LONG,
  });

  // The opening armies: five units a side. (Which kinds depends on the step the tap came in.)
  await waitFor(page, "count(unit.team==0)", 5);
  assert.equal(await probe(page, "count(unit.team==1)"), 5);
  await steps(page, 60);
  await page.screenshot({ path: path.join(shots, "battle.png") });

  // The steps follow the clock, 50 a second, whatever the frame rate: 100 in 2 s, and never
  // more (a slow machine may fall behind, and then drops steps rather than piling them up).
  await page.evaluate(() => window.frameFigures(true));
  const t0 = await page.evaluate(() => performance.now());
  await page.waitForTimeout(2000);
  const battle = await page.evaluate(() => window.frameFigures());
  const seconds = ((await page.evaluate(() => performance.now())) - t0) / 1000;
  figures.battle = { ...battle, seconds };
  assert.ok(battle.steps <= 50 * seconds + 6, `${battle.steps} steps in ${seconds} s`);
  assert.ok(battle.steps >= 25 * seconds, `only ${battle.steps} steps in ${seconds} s`);
  await context.close();
});

test("a tap on the battlefield lands in the world where it was aimed", async () => {
  const { context, page } = await open();
  await load(page);
  await toBattle(page);
  await steps(page, 10);
  assert.equal(await probe(page, "count(plane.name==\"cursor\")"), 0);
  const aim = async () => (await probe(page, "screen_x")) - 300 / (await probe(page, "zoom"));
  const before = await aim();
  await tapWorld(page, -300, -150);
  await waitFor(page, "count(plane.name==\"cursor\")", 1);
  const after = await aim();
  // The game saw the finger exactly where the view shows that point...
  assert.equal(await probe(page, "mouse_x"), -300);
  assert.equal(await probe(page, "mouse_y"), -150);
  // ...and put the marker there in the world. The camera eases while the armies march, so the
  // world x of screen x -300 is known only roughly, from just before and just after the tap.
  const marker = await probe(page, "cursor_ar[1]");
  assert.ok(
    marker >= Math.min(before, after) - 30 && marker <= Math.max(before, after) + 30,
    `the marker is at ${marker}, the tap aimed between ${before} and ${after}`
  );
  assert.equal(await probe(page, "section"), "play");
  await context.close();
});

test("bought units are dropped with taps", async (t) => {
  const { context, page } = await open();
  await load(page);
  await toBattle(page);
  await steps(page, 250); // energy fills over time
  // The skill bar and the energy meter come with the gameplay; until both are there, there is
  // nothing to buy.
  if ((await probe(page, "boton_skill[0].o")) !== "on" || (await probe(page, "food")) < 3) {
    t.skip("no skill bar or no energy in this build yet");
    await context.close();
    return;
  }
  const before = await probe(page, "count(unit.team==0)");
  await tapWorld(page, -450, 200); // the warrior button: four warriors for three energy points
  await waitFor(page, "boton_skill[0].number_count", 4);
  await tapWorld(page, 200, -150);
  await waitFor(page, "count(unit.team==0)", before + 4);
  await context.close();
});

test("the purse survives a reload and a closed tab", async () => {
  const { context, page } = await open();
  await load(page);
  await waitFor(page, "section", "home");
  // A first start writes its values through to the browser's storage at once.
  const stored = await page.evaluate(() => ({
    once: localStorage.getItem("rushfield/once"),
    gold: localStorage.getItem("rushfield/gold"),
  }));
  assert.deepEqual(stored, { once: "s:once", gold: "i:0" });
  assert.equal(await probe(page, "gold"), 0);

  // A purse that an earlier visit left (the result screen writes it just so).
  await page.evaluate(() => localStorage.setItem("rushfield/gold", "i:2750"));
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, null, {
    timeout: LONG,
  });
  await waitFor(page, "section", "home");
  assert.equal(await probe(page, "gold"), 2750);
  assert.equal(await probe(page, "store[\"gold\"]"), 2750);
  await steps(page, 30);
  await page.screenshot({ path: path.join(shots, "home-returning.png") });

  // The tab closes; a new one in the same browser finds the same progress.
  await page.close();
  const again = await newPage(context);
  await load(again);
  await waitFor(again, "section", "home");
  assert.equal(await probe(again, "gold"), 2750);
  assert.equal(await probe(again, "store[\"once\"]"), "once");
  await context.close();
});

test("the view fills any window without scroll bars and taps land where they are aimed", async () => {
  const windows = [
    { name: "phone-portrait", viewport: { width: 390, height: 844 }, mobile: true },
    { name: "phone-landscape", viewport: { width: 844, height: 390 }, mobile: true },
    { name: "desktop-wide", viewport: { width: 1600, height: 700 }, mouse: true },
  ];
  for (const w of windows) {
    const { context, page } = await open(w);
    await load(page);
    const layout = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      const d = document.documentElement;
      return {
        x: r.x, y: r.y, width: r.width, height: r.height,
        innerWidth, innerHeight, scrollWidth: d.scrollWidth, scrollHeight: d.scrollHeight,
      };
    });
    const scale = Math.min(w.viewport.width / VIEW_W, w.viewport.height / VIEW_H);
    assert.ok(Math.abs(layout.width - VIEW_W * scale) <= 1, `${w.name}: width ${layout.width}`);
    assert.ok(Math.abs(layout.height - VIEW_H * scale) <= 1, `${w.name}: height ${layout.height}`);
    // Centred, inside the window, and nothing to scroll.
    assert.ok(Math.abs(layout.x * 2 + layout.width - layout.innerWidth) <= 2, `${w.name}: x`);
    assert.ok(Math.abs(layout.y * 2 + layout.height - layout.innerHeight) <= 2, `${w.name}: y`);
    assert.ok(layout.scrollWidth <= layout.innerWidth, `${w.name}: scrolls sideways`);
    assert.ok(layout.scrollHeight <= layout.innerHeight, `${w.name}: scrolls down`);

    // The play button is where the scaled view shows it, and the finger (or the mouse) lands on
    // that spot, to within two page pixels: positions reach the game in whole pixels.
    await toBattle(page, !!w.mouse);
    const pixel = (2 * VIEW_W) / layout.width;
    const seen = [await probe(page, "mouse_x"), await probe(page, "mouse_y")];
    assert.ok(
      Math.abs(seen[0] - PLAY[0]) <= pixel && Math.abs(seen[1] - PLAY[1]) <= pixel,
      `${w.name}: the tap on ${PLAY} was seen at ${seen}`
    );
    await steps(page, 20);
    await page.screenshot({ path: path.join(shots, `battle-${w.name}.png`) });
    await context.close();
  }
});

test("without usable storage the game still starts and says that progress is not kept", async () => {
  const cases = [
    {
      name: "storage forbidden",
      initScript: () => {
        Object.defineProperty(window, "localStorage", {
          get() { throw new DOMException("denied", "SecurityError"); },
        });
      },
      line: "the browser offers no storage to this page",
    },
    {
      name: "storage full",
      initScript: () => {
        Storage.prototype.setItem = function () {
          throw new DOMException("full", "QuotaExceededError");
        };
      },
      line: "the browser refused to keep progress",
    },
  ];
  for (const c of cases) {
    const { context, page } = await open({ initScript: c.initScript });
    await load(page);
    await waitFor(page, "section", "home");
    // The first start's values live on for the visit.
    assert.equal(await probe(page, "store[\"once\"]"), "once", c.name);
    assert.ok(
      page.consoleLines.some((l) => l.includes(c.line)),
      `${c.name}: no line "${c.line}" in\n${page.consoleLines.join("\n")}`
    );
    await toBattle(page);
    await context.close();
  }
});

test("the back key on the home screen ends the game and the page says so", async () => {
  // A window taller than the view: black bars above and below it.
  const { context, page } = await open({ viewport: { width: 1280, height: 900 } });
  await load(page);
  await waitFor(page, "section", "home");
  // A tap on a bar gives the canvas the keys again.
  await page.evaluate(() => document.activeElement.blur());
  await page.mouse.click(640, 20);
  await page.keyboard.press("Escape");
  await page.waitForSelector("#status.ended", { timeout: LONG });
  assert.match(await page.locator("#message").textContent(), /ended/);
  // The loop has stopped: no more steps.
  const fps = await probe(page, "fps");
  await page.waitForTimeout(300);
  assert.equal(await probe(page, "fps"), fps);
  await context.close();
});
