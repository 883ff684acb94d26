// Plays the web build in headless Chromium at a phone's viewport with touch:
// holds the game at a step and compares that picture with the native
// headless one, then steers level 0 to its end with a finger drag, reading
// the game's event lines from the console. Any console error fails the run.
//
// node play.mjs URL REFERENCE.png UNDISTURBED.jsonl OUT_DIR
// REFERENCE.png: the native headless picture of the held step;
// UNDISTURBED.jsonl: the native events of level 0 played without input.
// (scripts/test-web.sh serves the build and makes both.)

import { PHONE_VIEWPORT, launchChromium } from './chromium.mjs';
import fs from 'node:fs';
import path from 'node:path';

const [url, referencePng, undisturbedFile, outDir] = process.argv.slice(2);
if (!url || !referencePng || !undisturbedFile || !outDir) {
  console.error('usage: node play.mjs URL REFERENCE.png UNDISTURBED.jsonl OUT_DIR');
  process.exit(2);
}
// Kept in step with scripts/test-web.sh, which makes the reference picture.
// Step 90: after the first bone's sound, so the page has made its audio context.
const HOLD_STEP = Number(process.env.HOLD_STEP || 90);
const VIEWPORT = PHONE_VIEWPORT;
const LEVEL_TIMEOUT_MS = 120000;
// Pixels differing by more than this (0-255, any channel) count as different.
const PIXEL_TOLERANCE = 48;
// At most this share of them, and at most this mean difference: the
// browser's rasteriser and multisampling differ from the native one at edges
// (0.4 % and 0.6 measured), while the picture of a step half a second away
// differs in 3.2 % and by 4.9.
const MAX_DIFFERENT_SHARE = 0.01;
const MAX_MEAN_DIFFERENCE = 2;

const failures = [];
const fail = (what) => { failures.push(what); console.error('FAIL: ' + what); };
const events = [];

// Sound starts suspended as on a phone, until the page is touched.
const browser = await launchChromium(['--autoplay-policy=document-user-activation-required']);
try {
  const page = await browser.newPage();
  await page.setViewport(VIEWPORT);
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') fail('console error: ' + text);
    if (text.startsWith('{')) {
      try {
        const event = JSON.parse(text);
        events.push(event);
        if (event.event === 'error') fail('game error: ' + event.message);
      } catch { /* not an event line */ }
    }
  });
  page.on('pageerror', (error) => fail('page error: ' + error.message));
  page.on('requestfailed', (request) => fail('request failed: ' + request.url()));

  // Until the finger touches, the page is read without a user gesture
  // (puppeteer's evaluate counts as one, and would let sound start).
  const cdp = await page.createCDPSession();
  const peek = async (expression) => {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (exceptionDetails) {
      const why = exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text;
      throw new Error(why + ' in ' + expression);
    }
    return result.value;
  };
  // WEB_TEST_CPU_THROTTLE=4 plays as on a phone four times slower.
  if (process.env.WEB_TEST_CPU_THROTTLE)
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: Number(process.env.WEB_TEST_CPU_THROTTLE) });
  await page.goto(`${url}?seed=7&level=0&hold-at=${HOLD_STEP}`, { waitUntil: 'load' });
  for (const start = Date.now(); ; await new Promise((done) => setTimeout(done, 50))) {
    if (await peek(`!!(window.runnerReady && Module._runner_steps() >= ${HOLD_STEP})`)) break;
    if (Date.now() - start > 60000) throw new Error(`the game did not reach step ${HOLD_STEP} in a minute`);
  }
  // Two more display frames, so the held picture is on screen.
  await peek('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))');
  const steps = await peek('Module._runner_steps()');
  if (steps !== HOLD_STEP) fail(`held at step ${steps}, not ${HOLD_STEP}`);
  const layout = await peek(`(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height,
             overlayHidden: document.getElementById('overlay').classList.contains('hidden') };
  })()`);
  console.log('canvas', JSON.stringify(layout));
  if (layout.cssWidth !== VIEWPORT.width || layout.cssHeight !== VIEWPORT.height) fail('the canvas does not fill the screen');
  if (!layout.overlayHidden) fail('the loading overlay is still shown');
  const shotFile = path.join(outDir, `web-step${HOLD_STEP}.png`);
  await page.screenshot({ path: shotFile });

  // Compare in the page: both pictures drawn into 2D canvases.
  const reference = fs.readFileSync(referencePng).toString('base64');
  const shot = fs.readFileSync(shotFile).toString('base64');
  const diff = await page.evaluate(async (a, b, tolerance) => {
    const load = (data) => new Promise((done, error) => {
      const image = new Image();
      image.onload = () => done(image);
      image.onerror = () => error(new Error('cannot decode a picture'));
      image.src = 'data:image/png;base64,' + data;
    });
    const [ia, ib] = [await load(a), await load(b)];
    if (ia.width !== ib.width || ia.height !== ib.height)
      return { sizeMismatch: `${ia.width}x${ia.height} against ${ib.width}x${ib.height}` };
    const pixels = (image) => {
      const c = document.createElement('canvas');
      c.width = image.width;
      c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const [pa, pb] = [pixels(ia), pixels(ib)];
    let different = 0;
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4) {
      const d = Math.max(Math.abs(pa[i] - pb[i]), Math.abs(pa[i + 1] - pb[i + 1]), Math.abs(pa[i + 2] - pb[i + 2]));
      sum += d;
      if (d > tolerance) different++;
    }
    const count = pa.length / 4;
    return { differentShare: different / count, meanDifference: sum / count };
  }, reference, shot, PIXEL_TOLERANCE);
  console.log('picture against native', JSON.stringify(diff));
  if (diff.sizeMismatch) fail('picture size ' + diff.sizeMismatch);
  else if (!(diff.differentShare <= MAX_DIFFERENT_SHARE && diff.meanDifference <= MAX_MEAN_DIFFERENCE))
    fail(`${(100 * diff.differentShare).toFixed(2)} % of the pixels differ from the native picture ` +
         `(mean difference ${diff.meanDifference.toFixed(2)})`);

  const soundBefore = await peek('window.runnerAudioStates()');
  await peek('Module._runner_release()');

  // A finger on the lower half, dragged one lane (a tenth of the screen) to
  // the left and lifted: level 0 is won on that lane too, with other bones
  // and bystanders than straight ahead.
  const y = VIEWPORT.height * 0.75;
  const x0 = VIEWPORT.width * 0.5;
  // The finger keeps to game steps, not to the clock: a slow software
  // renderer on a busy machine draws few frames a second.
  const waitSteps = async (count) => {
    const target = (await peek('Module._runner_steps()')) + count;
    while ((await peek('Module._runner_steps()')) < target) await new Promise((done) => setTimeout(done, 10));
  };
  await page.touchscreen.touchStart(x0, y);
  for (let i = 1; i <= 10; i++) {
    await page.touchscreen.touchMove(x0 - i * 0.01 * VIEWPORT.width, y);
    await waitSteps(2);
  }
  await waitSteps(40);
  await page.touchscreen.touchEnd();
  const soundAfter = await page.evaluate(() => window.runnerAudioStates());
  console.log('sound', JSON.stringify({ before: soundBefore, after: soundAfter }));
  if (soundBefore.length === 0 || !soundBefore.every((state) => state === 'suspended'))
    fail('sound should wait for the first touch, as on a phone: ' + soundBefore.join());
  if (soundAfter.length === 0) fail('the game made no audio context');
  else if (!soundAfter.every((state) => state === 'running')) fail('sound is not running after the first touch');

  const start = Date.now();
  while (!events.some((e) => e.event === 'level_completed' || e.event === 'crashed') && Date.now() - start < LEVEL_TIMEOUT_MS)
    await new Promise((done) => setTimeout(done, 200));
  await page.screenshot({ path: path.join(outDir, 'web-end.png') });
  fs.writeFileSync(path.join(outDir, 'web-events.jsonl'), events.map((e) => JSON.stringify(e)).join('\n') + '\n');
  const names = events.map((e) => e.event);
  console.log('events', JSON.stringify(names.filter((n) => n !== 'food_eaten')), 'food', names.filter((n) => n === 'food_eaten').length);
  if (!(events[0] && events[0].event === 'level_loaded' && events[0].level === 0)) fail('level 0 was not loaded first');
  if (!names.includes('game_started')) fail('the game did not start');
  if (!names.includes('level_completed')) fail('level 0 was not completed');
  // The drag steered: the run differs from level 0 played without input.
  const undisturbed = fs.readFileSync(undisturbedFile, 'utf8').split('\n').filter((l) => l.startsWith('{'))
    .map((l) => JSON.parse(l));
  const tally = (list) => {
    const end = list.findIndex((e) => e.event === 'level_completed');
    const level = end < 0 ? list : list.slice(0, end);
    return ['food_eaten', 'bystander_hit'].map((n) => level.filter((e) => e.event === n).length);
  };
  const [webTally, nativeTally] = [tally(events), tally(undisturbed)];
  console.log('bones and bystanders', JSON.stringify({ web: webTally, withoutInput: nativeTally }));
  if (webTally.join() === nativeTally.join()) fail('the touch drag changed nothing: ' + webTally.join());
  for (const e of events) if (typeof e.time !== 'number' || Math.abs(e.time - e.frame / 60) > 0.001) {
    fail('event without its game time: ' + JSON.stringify(e));
    break;
  }

  // Without WebGL 2 the page says so instead of starting.
  const plain = await browser.newPage();
  await plain.setViewport(VIEWPORT);
  await plain.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  await plain.goto(url, { waitUntil: 'load' });
  const shown = await plain.evaluate(() => document.getElementById('message').textContent);
  console.log('without WebGL 2:', JSON.stringify(shown));
  if (!shown.includes('WebGL 2')) fail('no clear message without WebGL 2: ' + shown);
  await plain.screenshot({ path: path.join(outDir, 'web-no-webgl2.png') });
} finally {
  await browser.close();
}
if (failures.length) {
  console.error(`web test: ${failures.length} failure(s)`);
  process.exit(1);
}
console.log('web test: passed');
