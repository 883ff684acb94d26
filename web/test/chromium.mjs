// Debian's Chromium, headless, as the web scripts drive it: WebGL 2 drawn by
// SwiftShader (headless Chromium has no GPU), at a phone's viewport.

import puppeteer from 'puppeteer-core';

// 360x640 CSS pixels at 2 device pixels each: a 720x1280 canvas.
export const PHONE_VIEWPORT = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export function launchChromium(extraArgs = []) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      ...extraArgs,
      ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    ],
  });
}
