// The page as a phone sees it, in headless Chromium driven over the DevTools protocol:
// - a slow 4G network (9 Mbps down, 750 kbps up, 150 ms round trip): the first frame and the
//   home screen of a cold visit, then of a second visit in the same profile, with the bytes
//   each visit transferred;
// - a slow processor (CPU throttled 6x, then 4x), phone landscape (844x390 at scale 3, touch),
//   GPU compositing: the first frame of a cold visit on the loopback, and the frame intervals,
//   the main thread's busy share, the audio callback's time and the memory of a battle.
// web/bench.cjs runs it after its own figures (or alone, with RUSHFIELD_BENCH=phone).

const path = require("node:path");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "..");
const SLOW_4G = { offline: false, latency: 150, downloadThroughput: 1125000, uploadThroughput: 93750 };
const PHONE = {
  viewport: { width: 844, height: 390 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
// Software compositing reads the canvas back every frame, which a phone's GPU does not.
const GPU_FLAGS = ["--use-angle=swiftshader", "--ignore-gpu-blocklist", "--enable-gpu-compositing"];
const COLD_LOADS = 3;
const BATTLE_SECONDS = 20;
const BUSY_SECONDS = 10;
const VIEW_W = 1280;
const VIEW_H = 720;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

function launch(args = []) {
  return chromium.launch({
    executablePath: process.env.RUSHFIELD_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    chromiumSandbox: false, // root has no sandbox
    args: ["--enable-unsafe-swiftshader", "--disable-dev-shm-usage", "--disable-quic",
      "--disable-background-networking", "--disable-component-update", "--disable-sync", ...args],
  });
}

// A page in a fresh profile with the network and processor as asked, counting the bytes each
// visit transfers.
async function open(browser, { network, cpu } = {}) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const visit = { bytes: 0, requests: 0 };
  page.visit = visit;
  await cdp.send("Network.enable");
  cdp.on("Network.loadingFinished", (e) => {
    visit.bytes += e.encodedDataLength;
    visit.requests += 1;
  });
  if (network) await cdp.send("Network.emulateNetworkConditions", network);
  if (cpu) await cdp.send("Emulation.setCPUThrottlingRate", { rate: cpu });
  page.cdp = cdp;
  return { context, page };
}

// Navigates and waits for the first frame and for the home screen. Times are from navigation.
async function visit(page, url) {
  page.visit.bytes = 0;
  page.visit.requests = 0;
  await page.goto(url, { waitUntil: "commit" });
  await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, null,
                             { timeout: 120000, polling: 10 });
  const first = await page.evaluate(() => Module.firstFrameMs);
  await page.waitForFunction(() => window.probe && window.probe("section") === "home", null,
                             { timeout: 120000, polling: 10 });
  const home = await page.evaluate(() => performance.now());
  // Whatever the page fetches behind the first frame has come by the time a battle starts.
  await page.waitForLoadState("networkidle");
  return { first_frame_ms: first, home_ms: home, bytes: page.visit.bytes, requests: page.visit.requests };
}

async function tapWorld(page, x, y) {
  const box = await page.locator("#canvas").boundingBox();
  await page.touchscreen.tap(box.x + ((x + VIEW_W / 2) / VIEW_W) * box.width,
                             box.y + ((VIEW_H / 2 - y) / VIEW_H) * box.height);
}

// From the home screen into a battle, then a second for its opening. Answers the frame
// figures of the tap and that second: the longest frame is the battle's start (its sheets
// drawn for the first time, its music decoded or opened).
async function toBattle(page) {
  await page.waitForFunction(() => window.probe("section") === "home", null, { timeout: 120000 });
  await page.waitForTimeout(1000); // the buttons pop in
  await page.evaluate(() => window.frameFigures(true));
  await tapWorld(page, 0, 100);
  await page.waitForFunction(() => window.probe("section") === "play", null, { timeout: 120000 });
  await page.waitForTimeout(1000);
  return page.evaluate(() => window.frameFigures());
}

// Frame intervals (from the animation frames' own timestamps), the main thread's busy share
// (the DevTools task time over the wall time), the audio callback's time, the game's own frame
// figures and the memory, over the given seconds of a battle.
async function measureBattle(page, seconds) {
  await page.evaluate(() => {
    window.__frames = [];
    window.__audioMs = 0;
    window.__audioCalls = 0;
    const node = Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode;
    if (node && !node.__timed) {
      const inner = node.onaudioprocess;
      node.onaudioprocess = function (e) {
        const t = performance.now();
        inner.call(this, e);
        window.__audioMs += performance.now() - t;
        window.__audioCalls += 1;
      };
      node.__timed = true;
    }
    const tick = (t) => {
      window.__frames.push(t);
      if (window.__framesOn) requestAnimationFrame(tick);
    };
    window.__framesOn = true;
    requestAnimationFrame(tick);
    window.frameFigures(true);
  });
  await page.cdp.send("Performance.enable");
  const metric = async (name) =>
    (await page.cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === name).value;
  const task0 = await metric("TaskDuration");
  const wall0 = await metric("Timestamp");
  await page.waitForTimeout(seconds * 1000);
  const task1 = await metric("TaskDuration");
  const wall1 = await metric("Timestamp");
  const heap = await metric("JSHeapUsedSize");
  const r = await page.evaluate(() => {
    window.__framesOn = false;
    return {
      frames: window.__frames,
      audio_ms: window.__audioMs,
      audio_calls: window.__audioCalls,
      game: window.frameFigures(),
      section: window.probe("section"),
      wasm_bytes: Module.HEAP8 ? Module.HEAP8.length : null,
    };
  });
  const t = r.frames;
  const intervals = t.slice(1).map((x, i) => x - t[i]);
  const span = (t[t.length - 1] - t[0]) / 1000;
  // The frame rate in each quarter of the run: a fall shows as a lower last quarter.
  const quarters = [0, 1, 2, 3].map((q) => {
    const from = t[0] + (q * span * 1000) / 4, to = t[0] + ((q + 1) * span * 1000) / 4;
    return t.filter((x) => x >= from && x < to).length / (span / 4);
  });
  return {
    seconds: span,
    fps: intervals.length / span,
    fps_quarters: quarters.map((x) => +x.toFixed(1)),
    interval_p50_ms: quantile(intervals, 0.5),
    interval_p95_ms: quantile(intervals, 0.95),
    interval_max_ms: Math.max(...intervals),
    busy: (task1 - task0) / (wall1 - wall0),
    audio_ms: r.audio_ms,
    audio_calls: r.audio_calls,
    game: r.game,
    section_at_end: r.section,
    js_heap_bytes: heap,
    wasm_bytes: r.wasm_bytes,
  };
}

// RUSHFIELD_PHONE_PARTS=net,cpu6,cpu4 picks the parts (all by default); RUSHFIELD_BENCH_PAGE
// measures another build of the page (a copy of an earlier one, say) instead of build/web/.
async function phoneFigures(pageDir) {
  pageDir = process.env.RUSHFIELD_BENCH_PAGE || pageDir;
  const parts = (process.env.RUSHFIELD_PHONE_PARTS || "net,cpu6,cpu4").split(",");
  const { serve } = await import(path.join(root, "web/serve.mjs"));
  const { server, url } = await serve(pageDir, 0);
  const out = { page: pageDir, slow_4g: { cold: [] }, cpu6: {}, cpu4: {} };
  try {
    let browser = await launch();
    if (parts.includes("net")) try {
      // Slow 4G: cold visits in fresh profiles, then a second visit in the last one.
      for (let k = 0; k < COLD_LOADS; ++k) {
        const { context, page } = await open(browser, { network: SLOW_4G });
        out.slow_4g.cold.push(await visit(page, `${url}?seed=2`));
        if (k === COLD_LOADS - 1) out.slow_4g.second = await visit(page, `${url}?seed=2`);
        await context.close();
      }
    } finally {
      await browser.close();
    }

    else await browser.close();

    browser = await launch(GPU_FLAGS);
    try {
      // 6x: cold first frames on the loopback, and a battle in the last profile.
      out.cpu6.cold = [];
      if (parts.includes("cpu6"))
      for (let k = 0; k < COLD_LOADS; ++k) {
        const { context, page } = await open(browser, { cpu: 6 });
        out.cpu6.cold.push(await visit(page, `${url}?seed=2`));
        if (k === COLD_LOADS - 1) {
          out.cpu6.start = await toBattle(page);
          out.cpu6.battle = await measureBattle(page, BATTLE_SECONDS);
        }
        await context.close();
      }
      if (parts.includes("cpu4")) {
        const { context, page } = await open(browser, { cpu: 4 });
        out.cpu4.cold = [await visit(page, `${url}?seed=2`)];
        out.cpu4.start = await toBattle(page);
        out.cpu4.battle = await measureBattle(page, BUSY_SECONDS);
        await context.close();
      }
    } finally {
      await browser.close();
    }
  } finally {
    server.close();
  }
  return out;
}

function printPhone(p) {
  const ms = (x) => x.toFixed(0).padStart(6);
  const kb = (x) => (x / 1000).toFixed(0).padStart(6);
  console.log(`\nthe page as a phone sees it (${p.page})`);
  if (p.slow_4g.second) {
  console.log("slow 4G, cold    first frame / home (ms), KB transferred: " +
    p.slow_4g.cold.map((v) => `${ms(v.first_frame_ms)} /${ms(v.home_ms)} ${kb(v.bytes)}`).join(" |") +
    `; median first frame ${median(p.slow_4g.cold.map((v) => v.first_frame_ms)).toFixed(0)}`);
  const s = p.slow_4g.second;
  console.log(`slow 4G, second  first frame / home (ms), KB transferred: ${ms(s.first_frame_ms)} /${ms(s.home_ms)} ${kb(s.bytes)}`);
  }
  if (p.cpu6.cold.length) console.log("6x, loopback, cold first frame (ms): " +
    p.cpu6.cold.map((v) => v.first_frame_ms.toFixed(0)).join(" ") +
    `; median ${median(p.cpu6.cold.map((v) => v.first_frame_ms)).toFixed(0)}`);
  for (const [name, b, start] of [["6x", p.cpu6.battle, p.cpu6.start], ["4x", p.cpu4.battle, p.cpu4.start]]) {
    if (!b) continue;
    if (start) console.log(`${name} the battle's start: longest frame's work ${start.work_ms_max.toFixed(1)} ms`);
    console.log(`${name} battle, ${b.seconds.toFixed(1)} s: ${b.fps.toFixed(1)} frames/s ` +
      `(by quarter ${b.fps_quarters.join(" ")}), interval p50 ${b.interval_p50_ms.toFixed(1)} ` +
      `p95 ${b.interval_p95_ms.toFixed(1)} max ${b.interval_max_ms.toFixed(1)} ms, main thread busy ` +
      `${(100 * b.busy).toFixed(0)} %, audio callback ${b.audio_ms.toFixed(0)} ms in ` +
      `${b.audio_calls} calls, game work ${b.game.work_ms_mean.toFixed(2)} ms/frame ` +
      `(max ${b.game.work_ms_max.toFixed(1)}), ${b.game.steps} steps, section ${b.section_at_end}, ` +
      `wasm memory ${(b.wasm_bytes / 1048576).toFixed(0)} MiB, JS heap ${(b.js_heap_bytes / 1048576).toFixed(1)} MiB`);
  }
}

module.exports = { phoneFigures, printPhone };
