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
    // CI runs as root, where Chromium's own sandbox cannot start; the page is our own.
    chromiumSandbox: false,
    // WebGL falls back to software where there is no GPU; a container's small /dev/shm is not
    // used for the renderer's memory.
    args: ["--enable-unsafe-swiftshader", "--disable-dev-shm-usage"],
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

// The house advert's card, as the page's adCard() tells it.
const card = (page) => page.evaluate(() => window.adCard());

// Closes an advert's card that is up, with taps on its buttons as a player would: Continue on
// the popup before, the close button once the countdown has run, OK on the popup after.
async function closeAdCard(page, screenshot) {
  for (let guard = 0; guard < 10; ++guard) {
    const c = await card(page);
    if (c.stage === "closed") return;
    if (c.stage === "popup before") {
      await tapWorld(page, 0, -90);
    } else if (c.stage === "playing") {
      await page.waitForFunction(() => window.adCard().can_close, null, { timeout: LONG });
      if (screenshot) await page.screenshot({ path: path.join(shots, screenshot) });
      await tapWorld(page, 570, 290);
    } else if (c.stage === "popup after") {
      await tapWorld(page, 0, -90);
    }
    await page.waitForFunction((s) => window.adCard().stage !== s, c.stage, { timeout: LONG });
  }
  assert.fail("the advert's card does not close");
}

// A player's live units, by the step each was spawned in (its spawn stamp).
const playerUnits = (page) =>
  page.evaluate(() =>
    window.probe("unit").filter((u) => u.o === "on" && u.team === 0).map((u) => u.victim_id)
  );

test("a whole game: home, a battle with units bought and dropped, its loss, the result, the shop and the purse after a reload", async () => {
  const { context, page } = await open();
  const navigation = Date.now();
  await load(page);
  figures.first_frame_ms = await page.evaluate(() => Module.firstFrameMs);
  figures.first_frame_wall_ms = Date.now() - navigation;
  // The first picture is the game's own.
  assert.equal(await probe(page, "section"), "logo");
  await page.screenshot({ path: path.join(shots, "logo.png") });

  await waitFor(page, "section", "home");
  // A first start writes its values through to the browser's storage at once.
  assert.deepEqual(
    await page.evaluate(() => [
      localStorage.getItem("rushfield/once"),
      localStorage.getItem("rushfield/gold"),
    ]),
    ["s:once", "i:0"]
  );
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
  // Every clip decodes, the music as well: the page's sounds are Ogg Vorbis, none refused.
  // The game decodes a clip when it first plays it; the rest are decoded here.
  assert.equal(await page.evaluate(() => Module.ccall("rf_decode_unplayed_clips", "number", [], [])), 0);
  const refused = page.consoleLines.filter((l) => /cannot (decode|read|load)/.test(l));
  assert.deepEqual(refused, [], refused.join("\n"));
  assert.equal(await probe(page, "ads_cs.add_on"), "on"); // house adverts unless the page says
  // The opening armies: five units a side.
  await waitFor(page, "count(unit.team==0)", 5);
  assert.equal(await probe(page, "count(unit.team==1)"), 5);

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

  // Energy fills over time; at three points the warrior button sells a batch of four, which
  // wait at the button until a tap on the field drops them there, all in one step.
  await page.waitForFunction(() => window.probe("food") >= 3, null, { timeout: LONG, polling: 50 });
  const bought = await probe(page, "fps");
  await tapWorld(page, -450, 200);
  await waitFor(page, "boton_skill[0].number_count", 4);
  assert.equal(await probe(page, "boton_skill[0].select"), "on");
  await tapWorld(page, -200, -150);
  await waitFor(page, "boton_skill[0].number_count", 0);
  const stamps = (await playerUnits(page)).filter((s) => s > bought);
  assert.equal(stamps.length, 4, `units spawned after step ${bought}: ${stamps}`);
  assert.ok(stamps.every((s) => s === stamps[0]), `dropped in steps ${stamps}`);
  await steps(page, 40);
  await page.screenshot({ path: path.join(shots, "battle.png") });

  // Nothing more is bought: the enemy's waves grow until the army falls, and the result screen
  // comes up over the battlefield.
  await page.waitForFunction(() => window.probe("section_effect") > 0, null, {
    timeout: 180000,
    polling: 100,
  });
  assert.equal(await probe(page, "count(unit.team==0)"), 0);
  assert.equal(await probe(page, "section"), "play");
  // The run is paid into the store on the result screen's second step.
  await page.waitForFunction(() => window.probe("section_effect") > 2, null, { timeout: LONG });
  const caught = await probe(page, "gold_catch");
  assert.equal(await probe(page, 'store["gold"]'), caught);
  assert.equal(await probe(page, 'store["score kills"]'), await probe(page, "score_kills"));

  // The loss asks for an advert: our own house advert's card covers the result screen until it
  // is closed.
  await page.waitForFunction(() => window.adCard().stage !== "closed", null, { timeout: LONG });
  assert.equal((await card(page)).stage, "popup before");
  await page.screenshot({ path: path.join(shots, "advert.png") });
  const pointer = async () => [await probe(page, "mouse_x"), await probe(page, "mouse_y")];
  const before = await pointer();
  await closeAdCard(page, "advert-card.png");
  // The card took its three taps: the game never saw them.
  assert.deepEqual(await pointer(), before);
  assert.equal((await card(page)).shown, 1);
  await steps(page, 20);
  await page.screenshot({ path: path.join(shots, "result.png") });
  assert.equal(await probe(page, "section"), "play");

  // The result screen's button leads home.
  await tapWorld(page, 0, -280);
  await waitFor(page, "section", "home");
  // The result screen's step hands over to the home screen after the home screen's routine has
  // run, so the battlefield is cleared on the step after.
  await steps(page, 1);
  assert.equal(await probe(page, "count(unit)"), 0);

  // The free-coin offer of the top bar: 500 coins into the purse at once (and an advert when
  // one is ready).
  await tapWorld(page, 350, 300);
  await waitFor(page, "menu", "free gold");
  await waitFor(page, 'count(plane.name=="window simple")', 4); // its OK button is shown
  await tapWorld(page, -129, -277);
  const purse = caught + 500;
  await waitFor(page, "gold", purse);
  assert.equal(await probe(page, 'store["gold"]'), purse);
  await page.waitForTimeout(200);
  await closeAdCard(page);

  // Into the shop.
  await tapWorld(page, 0, -67);
  await waitFor(page, "section", "item");
  await steps(page, 40);
  await page.screenshot({ path: path.join(shots, "shop.png") });

  // A reload finds the purse in the browser's storage, and so does a new tab once this one is
  // closed.
  assert.equal(await page.evaluate(() => localStorage.getItem("rushfield/gold")), `i:${purse}`);
  await page.reload();
  await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, null, {
    timeout: LONG,
  });
  await waitFor(page, "section", "home");
  assert.equal(await probe(page, "gold"), purse);
  await steps(page, 30);
  await page.screenshot({ path: path.join(shots, "home-returning.png") });
  await page.close();
  const again = await newPage(context);
  await load(again);
  await waitFor(again, "section", "home");
  assert.equal(await probe(again, "gold"), purse);
  assert.equal(await probe(again, 'store["once"]'), "once");
  await context.close();
});

test("a tap on the battlefield lands in the world where it was aimed", async () => {
  const { context, page } = await open();
  await load(page, "?seed=2&ads=off");
  // The page's query reaches the game.
  assert.equal(await probe(page, "ads_cs.add_on"), "off");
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

// The home screen's and the battle's packages come behind the first frame. Held back here, the
// game waits on the logo's last step for the first and on the home screen for the second, with
// a bar after a moment, and goes on once each has come, with nothing missing.
test("the game waits for a package still on its way, on the screen before the one that needs it", async () => {
  const { context, page } = await open();
  const held = {};
  for (const name of ["menus", "battle"]) {
    held[name] = {};
    held[name].done = new Promise((resolve) => (held[name].release = resolve));
    await page.route(`**/rushfield-${name}.data`, async (route) => {
      await held[name].done;
      await route.continue();
    });
  }
  await load(page);
  await waitFor(page, "fps", 148);
  await page.waitForTimeout(600);
  assert.equal(await probe(page, "fps"), 148);
  assert.equal(await probe(page, "section"), "logo");
  assert.equal(await page.locator("#status").isVisible(), true, "the bar shows");
  await page.screenshot({ path: path.join(shots, "waiting.png") });

  held.menus.release();
  await waitFor(page, "section", "home");
  assert.equal(await page.locator("#status").isVisible(), false);
  await steps(page, 30);
  await tapWorld(page, ...PLAY);
  await page.waitForTimeout(600);
  assert.equal(await probe(page, "section"), "home", "the battle waits for its sheets");
  const fps = await probe(page, "fps");
  await page.waitForTimeout(200);
  assert.equal(await probe(page, "fps"), fps, "no steps while it waits");

  held.battle.release();
  await waitFor(page, "section", "play");
  await steps(page, 50);
  const missing = page.consoleLines.filter((l) => /cannot/.test(l));
  assert.deepEqual(missing, [], missing.join("\n"));
  await context.close();
});

test("a hidden tab stops the sound, and a tap on the pause card brings it back", async () => {
  const { context, page } = await open();
  await load(page);
  await toBattle(page);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, {
    timeout: LONG,
  });
  // What a browser does when the tab goes to the background and comes back.
  const show = (hidden) =>
    page.evaluate((hidden) => {
      Object.defineProperty(document, "hidden", { value: hidden, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
  await show(true);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", null, {
    timeout: LONG,
  });
  // Shown again, the game waits under the pause card, silent, until a tap plays on.
  await show(false);
  await page.waitForSelector("#pause:not(.hidden)", { timeout: LONG });
  await page.waitForTimeout(200);
  assert.equal(await page.evaluate(() => Module.SDL2.audioContext.state), "suspended");
  await tapWorld(page, 0, 0);
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, {
    timeout: LONG,
  });
  assert.equal(await probe(page, "section"), "play");
  await context.close();
});

test("the view fills any window without scroll bars and taps land where they are aimed", async () => {
  const windows = [
    // Upright, a phone is asked to turn: the card covers the view, which is laid out all the same.
    { name: "phone-portrait", viewport: { width: 390, height: 844 }, mobile: true, upright: true },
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
    assert.equal(await page.locator("#turn").isVisible(), !!w.upright, `${w.name}: the turn card`);
    if (w.upright) {
      await page.screenshot({ path: path.join(shots, `battle-${w.name}.png`) });
      await context.close();
      continue;
    }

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
