// The page's figures beside the desktop build's, in one run: the step benchmark of bench/ (the
// desktop's build/release/bench/rf_bench and the same source built for the page, in headless
// Chromium), the page's weight, the time from navigation to the first frame, and the frame
// times of a battle in the page beside the desktop renderer's benchmark; then the page as a phone
// sees it (web/bench_phone.cjs): a slow network, a slow processor. Prints them and writes them to
// build/web/shots/bench.json. scripts/web.sh bench runs it; RUSHFIELD_BENCH=phone runs only the
// phone's figures (into build/web/shots/bench_phone.json).

const { execFileSync } = require("node:child_process");
const zlib = require("node:zlib");
const fs = require("node:fs");
const path = require("node:path");
const { chromium } = require("playwright-core");

const root = path.resolve(__dirname, "..");
const pageDir = path.join(root, "build/web");
const filter = process.argv[2] || "BM_(PlayStep|CombatStep)";
const LOADS = 5;

// Google Benchmark writes NaN for figures it has none of (a deviation over too few runs); JSON
// has no such word.
const parseReport = (text) => JSON.parse(text.replace(/(?<=[:\s\[,])-?(nan|NaN|inf|Infinity)\b/g, "null"));

// name -> mean microseconds per iteration
function means(report) {
  const scale = { ns: 1e-3, us: 1, ms: 1e3, s: 1e6 };
  const out = {};
  for (const b of report.benchmarks) {
    if (b.aggregate_name !== "mean") continue;
    out[b.run_name.replace(/\/manual_time$/, "")] = b.real_time * scale[b.time_unit || "ns"];
  }
  return out;
}

function runNative(f) {
  return parseReport(
    execFileSync(path.join(root, "build/release/bench/rf_bench"), [
      `--benchmark_filter=${f}`,
      "--benchmark_format=json",
    ], { encoding: "utf8", maxBuffer: 64 << 20 })
  );
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

(async () => {
  const { phoneFigures, printPhone } = require("./bench_phone.cjs");
  if (process.env.RUSHFIELD_BENCH === "phone") {
    const phone = await phoneFigures(pageDir);
    printPhone(phone);
    fs.mkdirSync(path.join(pageDir, "shots"), { recursive: true });
    fs.writeFileSync(path.join(pageDir, "shots/bench_phone.json"), JSON.stringify(phone, null, 2) + "\n");
    return;
  }
  const native = runNative(filter);
  const nativeFrames = means(runNative("BM_(FrameWindow|StartToFirstFrame)"));

  const weight = {};
  // Every file the page loads: the first package's and the later packages' with their loaders.
  const files = fs.readdirSync(pageDir).filter((f) => /^(index\.html|rushfield.*\.(js|wasm|data))$/.test(f));
  for (const f of files) {
    const bytes = fs.readFileSync(path.join(pageDir, f));
    weight[f] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }

  const { serve } = await import(path.join(root, "web/serve.mjs"));
  const { server, url } = await serve(pageDir, 0);
  const browser = await chromium.launch({
    executablePath: process.env.RUSHFIELD_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    chromiumSandbox: false, // as in the page test: root has no sandbox
    args: ["--enable-unsafe-swiftshader", "--disable-dev-shm-usage"],
  });
  let web;
  const firstFrames = [];
  let battle;
  try {
    const page = await browser.newPage();
    await page.goto(`${url}bench/?filter=${encodeURIComponent(filter)}`);
    await page.waitForFunction(() => window.benchStatus !== undefined, null, { timeout: 600000 });
    const text = await page.evaluate(() => window.benchText);
    web = text ? parseReport(text) : null;
    if (!web) throw new Error("the page's benchmark wrote no report:\n" +
      (await page.locator("#out").textContent()));
    web.isolated = await page.evaluate(() => window.crossOriginIsolated);
    await page.close();

    // Fresh profiles, so nothing comes from the browser's cache.
    for (let k = 0; k < LOADS; ++k) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
      const game = await context.newPage();
      await game.goto(`${url}?seed=2`);
      await game.waitForFunction(() => window.Module && Module.firstFrameMs > 0, null, { timeout: 60000 });
      firstFrames.push(await game.evaluate(() => Module.firstFrameMs));
      if (k === LOADS - 1) {
        // A battle: the frames of five seconds of its opening, and of three seconds from the
        // coming of the enemy's first wave, with the most units and effects on the field.
        await game.waitForFunction(() => window.probe("section") === "home", null, { timeout: 60000 });
        await game.touchscreen.tap(640, 260);
        await game.waitForFunction(() => window.probe("section") === "play", null, { timeout: 60000 });
        const measure = async (seconds) => {
          const units = await game.evaluate(() => window.probe("count(unit)"));
          await game.evaluate(() => window.frameFigures(true));
          await game.waitForTimeout(seconds * 1000);
          const f = await game.evaluate(() => window.frameFigures());
          f.seconds = seconds;
          f.units = [units, await game.evaluate(() => window.probe("count(unit)"))];
          f.lost = (await game.evaluate(() => window.probe("section_effect"))) > 0;
          return f;
        };
        await game.waitForTimeout(1000);
        battle = { opening: await measure(5) };
        await game.waitForFunction(() => window.probe("count(unit.team==1)") >= 8, null,
                                   { timeout: 60000, polling: 50 });
        battle.wave = await measure(3);
      }
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }

  const n = means(native);
  const w = means(web);
  const rows = Object.keys(n).map((name) => ({
    name,
    native_us: n[name],
    page_us: w[name],
    ratio: w[name] / n[name],
  }));
  console.log("step benchmark, mean of repetitions (microseconds per step)");
  console.log("name".padEnd(28) + "native".padStart(10) + "page".padStart(10) + "page/native".padStart(13));
  for (const r of rows) {
    console.log(r.name.padEnd(28) + r.native_us.toFixed(2).padStart(10) +
      (r.page_us ?? NaN).toFixed(2).padStart(10) + r.ratio.toFixed(2).padStart(13));
  }
  console.log(`(the page's clock: ${web.isolated ? "cross-origin isolated, microseconds" : "coarse"})`);
  console.log("\npage weight (bytes, and gzipped as the server sends them)");
  let total = 0, totalGzip = 0;
  for (const [f, v] of Object.entries(weight)) {
    console.log(f.padEnd(16) + String(v.bytes).padStart(10) + String(v.gzip).padStart(10));
    total += v.bytes;
    totalGzip += v.gzip;
  }
  console.log("all".padEnd(16) + String(total).padStart(10) + String(totalGzip).padStart(10));
  console.log(`\nnavigation to first frame, ${LOADS} fresh loads (ms): ` +
    `${firstFrames.map((x) => x.toFixed(0)).join(" ")}; median ${median(firstFrames).toFixed(0)}`);
  const start = Object.entries(nativeFrames).find(([k]) => k.startsWith("BM_StartToFirstFrame"));
  console.log(`desktop, start to first offscreen frame (ms): ${start ? (start[1] / 1000).toFixed(1) : "?"}`);
  console.log("\nbattle in the page, opening: " + JSON.stringify(battle.opening));
  console.log("battle in the page, first wave: " + JSON.stringify(battle.wave));
  console.log("desktop renderer benchmark (microseconds per frame): " + JSON.stringify(nativeFrames));

  const phone = await phoneFigures(pageDir);
  printPhone(phone);

  fs.mkdirSync(path.join(pageDir, "shots"), { recursive: true });
  fs.writeFileSync(path.join(pageDir, "shots/bench.json"), JSON.stringify({
    rows, weight, first_frame_ms: firstFrames, battle, native_frames_us: nativeFrames, phone,
    native_context: native.context, page_context: web.context,
  }, null, 2) + "\n");
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
