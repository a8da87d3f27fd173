// The browser build's figures, measured in headless Chromium (software WebGL) on this machine:
//   node bench/web/figures.mjs [--site DIR] [--bench CARPARK_BENCH] [--runs N] [--frames N]
// - the site's download size, each file and in all, as served and gzipped (level 9);
// - the time from opening the page to its first drawn menu frame (median of N fresh profiles);
// - the game's time on the page's thread per city frame at quality 2, 4 and 6, frames of 1/60 s
//   of game time: the whole frame and the drawing calls in it (the software WebGL draws in
//   Chromium's GPU process, off this thread), against the desktop build's game thread on the same
//   machine (BM_CityFrame under Xvfb, whose drawing calls include the software GL's own work)
//   when its benchmark program is given.
// Figures, not tests: nothing here passes or fails.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

import * as h from '../../tests/browser/harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const argv = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = argv.indexOf(name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : fallback;
};
const site = path.resolve(opt('--site', path.join(here, '../../build/web/site')));
const bench = opt('--bench', '');
const runs = Number(opt('--runs', '5'));
const FRAMES = Number(opt('--frames', '60'));

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const mb = (n) => `${(n / 1048576).toFixed(2)} MB`;

function sizes() {
  let raw = 0, gz = 0;
  console.log('site download (as served / gzip -9):');
  for (const f of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, f));
    const z = zlib.gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gz += z;
    console.log(`  ${f.padEnd(22)} ${kb(bytes.length).padStart(9)} ${kb(z).padStart(9)}`);
  }
  console.log(`  ${'all'.padEnd(22)} ${mb(raw).padStart(9)} ${mb(gz).padStart(9)}`);
}

async function firstFrames(chromium, server) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const browser = await h.launch(chromium, h.tempProfile());
    try {
      const page = await h.openPage(browser);
      await page.goto(server.url);
      await h.waitForGame(page, 1);
      times.push(await page.evaluate(() => window.carpark.page.firstFrameMs));
    } finally {
      await browser.close();
    }
  }
  console.log(`first menu frame after opening the page: median ${median(times).toFixed(0)} ms of ${runs} fresh profiles ` +
    `(${times.map((t) => t.toFixed(0)).join(', ')})`);
}

async function cityFrames(chromium, server) {
  const out = {};
  const browser = await h.launch(chromium, h.tempProfile());
  try {
    for (const q of [2, 4, 6]) {
      const page = await h.openPage(browser);
      await page.goto(server.url + '?level=10');
      await h.waitForGame(page);
      await page.evaluate((n) => window.carpark.ask('quality ' + n), q);
      // Frames of 1/60 s of game time, as BM_CityFrame steps them.
      await page.evaluate(() => window.carpark.ask('fixed-frames 1'));
      await h.frames(page, 10, 300000);
      const t0 = Date.now();
      await h.frames(page, FRAMES, 600000);
      const wall = Date.now() - t0;
      const {total, draw} = await page.evaluate((n) => ({
        total: window.carpark.page.frameMs.slice(-n), draw: window.carpark.page.drawMs.slice(-n)}), FRAMES);
      out[q] = {total: median(total), draw: median(draw), fps: FRAMES * 1000 / wall};
      await page.close();
    }
  } finally {
    await browser.close();
  }
  return out;
}

function desktopCity() {
  if (!bench || !fs.existsSync(bench)) return null;
  const env = {...process.env, LIBGL_ALWAYS_SOFTWARE: '1', ALSOFT_DRIVERS: 'null'};
  const r = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1920x1080x24', bench, '--benchmark_filter=BM_CityFrame',
    '--benchmark_format=json'], {encoding: 'utf8', env, maxBuffer: 16 << 20});
  if (r.status !== 0) return null;
  const out = {};
  for (const b of JSON.parse(r.stdout).benchmarks) out[b.quality] = {cpu: b.cpu_ms, game: b.game_cpu_ms, draw: b.draw_cpu_ms};
  return out;
}

async function main() {
  sizes();
  const chromium = h.findChromium();
  if (!chromium) {
    console.log('no Chromium here: no browser figures');
    return;
  }
  const server = await h.serve(site);
  try {
    await firstFrames(chromium, server);
    const web = await cityFrames(chromium, server);
    const desk = desktopCity();
    console.log(`city frame (level 10), the game on the page's thread, median ms of ${FRAMES} frames:`);
    for (const q of [2, 4, 6]) {
      const w = web[q];
      let line = `  quality ${q}: browser ${w.total.toFixed(2)} ms (drawing calls ${w.draw.toFixed(2)}, game ${(w.total - w.draw).toFixed(2)}), ` +
        `${w.fps.toFixed(1)} frames/s with software WebGL`;
      const d = desk && desk[q];
      if (d) {
        line += `; desktop ${d.cpu.toFixed(2)} ms (drawing calls with software GL ${d.draw.toFixed(2)}, game ${d.game.toFixed(2)}); ` +
          `game part browser/desktop ${((w.total - w.draw) / d.game).toFixed(2)}x`;
      }
      console.log(line);
    }
  } finally {
    await server.close();
  }
}

await main();
