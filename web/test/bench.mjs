// Measures the web build's frame time in headless Chromium at a phone's
// viewport: the game's bot plays a generated level for FRAMES steps, one a
// display frame, each drawn (the page's --frames), and the page's summary
// line gives the frame work (the step and its drawing, measured in the wasm)
// and the requestAnimationFrame interval. Writes them, with the WebGL
// renderer Chromium drew with, to OUT.json; screenshots half-way through and
// at the end go to OUT_DIR. Any console error fails the run.
//
// node bench.mjs URL OUT.json OUT_DIR [BOT.jsonl STRAIGHT.jsonl]
// BOT.jsonl, STRAIGHT.jsonl: the native events of the same seed, level and
// frames with `runner --headless --bot` and without input. The page's events
// must equal the native bot's, which eats more than running straight (the
// bot steers): the page plays the same run as the native benchmarks.
// BENCH_FRAMES (default 3000), BENCH_SEED (7), BENCH_LEVEL (1) choose the run;
// WEB_BENCH_ANGLE the renderer (chromium.mjs: swiftshader, or gl-egl for Mesa).
// (scripts/bench-web.sh serves the build and makes NATIVE.jsonl.)

import { PHONE_VIEWPORT, launchChromium } from './chromium.mjs';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [url, outJson, outDir, botFile, straightFile] = process.argv.slice(2);
if (!url || !outJson || !outDir || (botFile && !straightFile)) {
  console.error('usage: node bench.mjs URL OUT.json OUT_DIR [BOT.jsonl STRAIGHT.jsonl]');
  process.exit(2);
}
const FRAMES = Number(process.env.BENCH_FRAMES || 3000);
const SEED = Number(process.env.BENCH_SEED || 7);
const LEVEL = Number(process.env.BENCH_LEVEL || 1);
// A software renderer on a busy machine may take a quarter of a second a frame.
const RUN_TIMEOUT_MS = 60000 + FRAMES * 250;

const failures = [];
const fail = (what) => { failures.push(what); console.error('FAIL: ' + what); };
const events = [];
let summary = null;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// The game's sound plays from the start, as after a player's first touch.
const ANGLE = process.env.WEB_BENCH_ANGLE || 'swiftshader';
const browser = await launchChromium(['--autoplay-policy=no-user-gesture-required'], ANGLE);
const loadBefore = os.loadavg();
try {
  const page = await browser.newPage();
  await page.setViewport(PHONE_VIEWPORT);
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') fail('console error: ' + text);
    if (!text.startsWith('{')) return;
    try {
      const event = JSON.parse(text);
      if (event.event === 'summary') summary = event;
      else events.push(event);
      if (event.event === 'error') fail('game error: ' + event.message);
    } catch { /* not an event line */ }
  });
  page.on('pageerror', (error) => fail('page error: ' + error.message));
  page.on('requestfailed', (request) => fail('request failed: ' + request.url()));

  await page.goto(`${url}?seed=${SEED}&level=${LEVEL}&bot&frames=${FRAMES}`, { waitUntil: 'load' });
  const steps = () => page.evaluate(() => (window.runnerReady ? Module._runner_steps() : 0));
  const start = Date.now();
  let halfShot = false;
  while (!summary && failures.length === 0 && Date.now() - start < RUN_TIMEOUT_MS) {
    if (!halfShot && (await steps()) >= FRAMES / 2) {
      await page.screenshot({ path: path.join(outDir, 'web-bench-half.png') });
      halfShot = true;
    }
    await sleep(100);
  }
  if (!summary) throw new Error(failures.length ? failures.join('; ') :
    `no summary after ${RUN_TIMEOUT_MS / 1000} s (step ${await steps()} of ${FRAMES})`);
  await page.screenshot({ path: path.join(outDir, 'web-bench-end.png') });

  // What drew the frames: asked of a new context once the run is over.
  const renderer = await page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl2');
    if (!gl) return 'no WebGL 2';
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    return gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER);
  });
  const sound = await page.evaluate(() => window.runnerAudioStates());

  fs.writeFileSync(path.join(outDir, 'web-events.jsonl'), events.map((e) => JSON.stringify(e)).join('\n') + '\n');
  const names = events.map((e) => e.event);
  if (summary.frames !== FRAMES || summary.presented !== FRAMES)
    fail(`the page ran ${summary.frames} steps in ${summary.presented} frames, not ${FRAMES} in ${FRAMES}`);
  if (!names.includes('game_started')) fail('the game did not start');
  if (!names.includes('food_eaten')) fail('the bot ate nothing: it did not play');
  const eaten = (list) => list.filter((e) => e.event === 'food_eaten').length;
  let native = null;
  if (botFile) {
    const read = (file) => fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.startsWith('{'))
      .map((l) => JSON.parse(l)).filter((e) => e.event !== 'summary');
    const [bot, straight] = [read(botFile), read(straightFile)];
    const a = bot.map((e) => JSON.stringify(e));
    const b = events.map((e) => JSON.stringify(e));
    const firstDiff = a.findIndex((line, i) => line !== b[i]);
    native = {
      sameEventsAsBot: a.length === b.length && firstDiff < 0,
      firstDifferentFrame: firstDiff < 0 ? null : (events[firstDiff] ?? bot[firstDiff]).frame,
      foodEaten: { web: eaten(events), bot: eaten(bot), straight: eaten(straight) },
    };
    if (!native.sameEventsAsBot)
      fail(`the page's run differs from the native bot's from frame ${native.firstDifferentFrame} on ` +
           `(${b.length} against ${a.length} events)`);
    if (native.foodEaten.bot <= native.foodEaten.straight)
      fail(`the bot ate ${native.foodEaten.bot}, no more than running straight ` +
           `(${native.foodEaten.straight}): it did not steer`);
  }

  const stats = (name) => Object.fromEntries(['median', 'p90', 'p99', 'max']
    .map((q) => [q, summary[`${name}_ms_${q}`]]));
  const result = {
    measured: new Date().toISOString(),
    browser: await browser.version(),
    renderer,
    angle: ANGLE,
    // Mesa's llvmpipe (gl-egl) draws with this many threads; SwiftShader takes no such setting.
    lpNumThreads: process.env.LP_NUM_THREADS ? Number(process.env.LP_NUM_THREADS) : null,
    viewport: `${PHONE_VIEWPORT.width}x${PHONE_VIEWPORT.height} CSS px at ${PHONE_VIEWPORT.deviceScaleFactor}x`,
    run: { seed: SEED, level: LEVEL, frames: FRAMES, input: 'bot' },
    frameMs: stats('frame'),
    rafMs: stats('raf'),
    issueMsMedian: summary.issue_ms_median,
    levelsCompleted: summary.levels_completed,
    crashes: summary.crashes,
    events: events.length,
    foodEaten: eaten(events),
    native,
    sound,
    loadAverage: { before: loadBefore, after: os.loadavg() },
    cpus: os.cpus().length,
  };
  console.log(JSON.stringify(result, null, 2));
  if (failures.length === 0) fs.writeFileSync(outJson, JSON.stringify(result, null, 2) + '\n');
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(`web bench: ${failures.length} failure(s); ${outJson} not written`);
  process.exit(1);
}
console.log(`web bench: written to ${outJson}`);
