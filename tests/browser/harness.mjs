// What the browser tests stand on: a static server for the site on 127.0.0.1, headless Chromium
// from the system (driven by puppeteer-core) on a phone-sized touch screen, and a PNG reader for
// looking at screenshots.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import puppeteer from 'puppeteer-core';

export const PHONE = {width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true, isLandscape: true};
/// The same touch screen at one pixel per CSS pixel, for the tests about what the game does rather
/// than how sharp it looks: software WebGL draws its frame in about a sixth of the time.
export const PHONE_1X = {...PHONE, deviceScaleFactor: 1};

export {serve} from '../../scripts/serve-site.mjs';

/// The system's Chromium: $CARPARK_CHROMIUM, else the first of chromium, chromium-browser,
/// google-chrome on PATH. Null when there is none.
export function findChromium() {
  if (process.env.CARPARK_CHROMIUM) return fs.existsSync(process.env.CARPARK_CHROMIUM) ? process.env.CARPARK_CHROMIUM : null;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], {encoding: 'utf8'});
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  return null;
}

const profiles = [];
process.on('exit', () => {
  for (const p of profiles) fs.rmSync(p, {recursive: true, force: true});
});

/// A new empty browser profile, removed when the tests end.
export function tempProfile() {
  const p = fs.mkdtempSync(path.join(os.tmpdir(), 'carpark-browser-'));
  profiles.push(p);
  return p;
}

/// Headless Chromium with WebGL 2 on software rendering, its profile in `profile`.
export async function launch(executablePath, profile) {
  const args = [
    '--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    '--no-first-run', '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-features=Translate,MediaRouter,OptimizationHints',
    '--autoplay-policy=user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    `--window-size=${PHONE.width},${PHONE.height}`,
  ];
  // Chromium refuses to start as root with its sandbox; nobody else needs it turned off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath, headless: true, userDataDir: profile, args,
    ignoreDefaultArgs: ['--enable-automation'], defaultViewport: PHONE, protocolTimeout: 120000,
  });
}

/// A page that records its console and errors: `messages` ({type, text}) and `errors`.
export async function openPage(browser, viewport = PHONE_1X) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.messages = [];
  page.errors = [];
  page.on('console', (m) => page.messages.push({type: m.type(), text: m.text()}));
  page.on('pageerror', (e) => page.errors.push(String(e)));
  return page;
}

/// Waits until the game has drawn `frames` frames.
export async function waitForGame(page, frames = 3, timeout = 60000) {
  await page.waitForFunction((n) => window.carpark && window.carpark.page.frames >= n, {timeout, polling: 50}, frames);
}

/// The game's lowest quality from now on: level 0 in a level; in the menus, which apply the stored
/// setting every frame, the player's LOW setting (written to the store). For the tests about what
/// happens rather than the picture: software WebGL draws a frame there in a third of the time.
export async function lowestQuality(page) {
  await page.evaluate(() => {
    window.carpark.set('Qlevel', 2);
    window.carpark.ask('quality 0');
  });
}

/// waitForGame, with every frame after the first at the lowest quality (see lowestQuality).
export async function waitForGameAtLowest(page, frames = 3, timeout = 60000) {
  await waitForGame(page, 1, timeout);
  await lowestQuality(page);
  await waitForGame(page, frames, timeout);
}

/// Waits until the game has drawn `n` more frames than now (the frame loop has caught up).
export async function frames(page, n, timeout = 60000) {
  const now = await page.evaluate(() => window.carpark.page.frames);
  await page.waitForFunction((m) => window.carpark.page.frames >= m, {timeout, polling: 16}, now + n);
}

/// The colours of an 8-bit RGB or RGBA PNG (as puppeteer writes them): {width, height, pixels}.
export function readPng(buffer) {
  const sig = buffer.subarray(0, 8).toString('hex');
  if (sig !== '89504e470d0a1a0a') throw new Error('not a PNG');
  let at = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < buffer.length) {
    const len = buffer.readUInt32BE(at);
    const type = buffer.toString('ascii', at + 4, at + 8);
    const data = buffer.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      const depth = data[8], colour = data[9], interlace = data[12];
      if (depth !== 8 || interlace !== 0 || (colour !== 2 && colour !== 6)) throw new Error('PNG form not read here');
      channels = colour === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = v & 0xff;
    }
  }
  return {width, height, channels, pixels};
}

export function countColours(png) {
  const seen = new Set();
  for (let i = 0; i < png.pixels.length; i += png.channels) seen.add((png.pixels[i] << 16) | (png.pixels[i + 1] << 8) | png.pixels[i + 2]);
  return seen.size;
}

/// A touch at (x, y) CSS pixels, held for `ms`.
export async function tap(page, x, y, ms = 60) {
  await page.touchscreen.touchStart(x, y);
  await new Promise((r) => setTimeout(r, ms));
  await page.touchscreen.touchEnd();
}

/// Taps the shown control of that name where a finger would reach it; fails when it is not shown.
export async function tapControl(page, name) {
  const r = await page.evaluate((n) => window.carpark.rect(n), name);
  if (!r) throw new Error(`${name} is not shown`);
  await tap(page, r.tx, r.ty);
  return r;
}
