// A picture of the browser build in a phone-sized page (915 × 412 CSS pixels, touch), as the
// README shows it:
//   node tests/browser/shot.mjs OUT.png [QUERY] [--frames N] [--density D]
// QUERY is the page's address query (e.g. "?level=1"); the site is build/web/site.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import * as h from './harness.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const take = (name, fallback) => {
  const i = args.indexOf(name);
  if (i < 0) return fallback;
  const v = args[i + 1];
  args.splice(i, 2);
  return v;
};
const frames = Number(take('--frames', '30'));
const density = Number(take('--density', '2'));
const [out, query = ''] = args;
if (!out) {
  console.error('usage: node tests/browser/shot.mjs OUT.png [QUERY] [--frames N] [--density D]');
  process.exit(2);
}
const chromium = h.findChromium();
if (!chromium) {
  console.error('no Chromium to take the picture with');
  process.exit(1);
}
const server = await h.serve(path.join(here, '../../build/web/site'));
const browser = await h.launch(chromium, h.tempProfile());
try {
  const page = await h.openPage(browser);
  await page.setViewport({...h.PHONE, deviceScaleFactor: density});
  await page.goto(server.url + query);
  await h.waitForGame(page);
  await h.frames(page, frames, 300000);
  fs.writeFileSync(out, await page.screenshot());
  console.log(`${out}: ${query || 'the menu'} after ${frames} frames`);
} finally {
  await browser.close();
  await server.close();
}
