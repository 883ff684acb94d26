// Debian's Chromium, headless, as the web scripts drive it, at a phone's
// viewport. WebGL 2 is drawn through ANGLE on a software renderer (headless
// Chromium has no GPU): by default SwiftShader, Chromium's own; "gl-egl"
// draws with the system's Mesa llvmpipe instead (LP_NUM_THREADS applies).

import puppeteer from 'puppeteer-core';

// 360x640 CSS pixels at 2 device pixels each: a 720x1280 canvas.
export const PHONE_VIEWPORT = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export function launchChromium(extraArgs = [], angle = 'swiftshader') {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      `--use-angle=${angle}`, '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      ...extraArgs,
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    ],
  });
}
