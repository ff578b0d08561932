// README's three pictures of the pages (docs/images/*_page.png and the rest,
// made by scripts/screenshots.sh in headless Chromium): which page each
// shows, at which size and in which state, and what of it a reader sees
// whatever fonts a machine has: the program's picture, pixel for pixel, the
// page's words and its background. Run as a script, it writes that record
// (docs/images/pages.json) from the pages as they are now, for the pictures
// screenshots.sh has just made on this machine: the test (readme_pictures)
// compares the pictures and the pages now with it.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, sleep } from './engines.mjs';

export const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
export const IMAGES = join(SOURCE_DIR, 'docs', 'images');
export const RECORD = join(IMAGES, 'pages.json');
const RUNNING = 'The program is running.';
const STATE_TIMEOUT_MS = 30000;

export const PAGE_PICTURES = [
  { image: 'sector_demo_page.png', program: 'sector_demo', viewport: { width: 640, height: 600 }, webgl: true },
  { image: 'floor_sector_demo_phone.png', program: 'floor_sector_demo', viewport: { width: 360, height: 640 }, webgl: true },
  { image: 'sector_demo_no_webgl.png', program: 'sector_demo', viewport: { width: 640, height: 420 }, webgl: false },
];

export const chromium = ENGINES.find((engine) => engine.name === 'chromium');

/** The picture's page in its state (running, or told it has no WebGL), drawn. */
export async function openInState(browsers, { program, viewport, webgl }, pagesDir) {
  const page = await (webgl ? browsers.withWebGL : browsers.withoutWebGL).newPage(viewport);
  await page.goto(pathToFileURL(join(pagesDir, `${program}.html`)).href);
  const said = webgl ? RUNNING : /needs WebGL/;
  for (const deadline = Date.now() + STATE_TIMEOUT_MS;
    !(await page.evaluate("return document.getElementById('status').textContent;")).match(said); await sleep(50)) {
    if (Date.now() > deadline) {
      await page.close();
      throw new Error(`${program}.html did not get to the state of the picture within ${STATE_TIMEOUT_MS} ms`);
    }
  }
  await page.evaluate('await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));');
  return page;
}

/**
 * What the page shows a reader, apart from how its fonts draw: its words as
 * laid out in blocks (innerText, which wrapping does not change) and where
 * the program's picture lies, in CSS pixels (null when it is not shown).
 */
export function whatAReaderSees(page) {
  return page.evaluate(`
    const view = document.getElementById('view');
    const r = view.getClientRects().length > 0 ? view.getBoundingClientRect() : null;
    return { text: document.body.innerText,
      picture: r && [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)] };`);
}

export async function launchBrowsers() {
  return { withWebGL: await chromium.launch(), withoutWebGL: await chromium.withoutWebGL() };
}

export async function closeBrowsers(browsers) {
  await browsers.withWebGL?.close();
  await browsers.withoutWebGL?.close();
}

export const readRecord = () => JSON.parse(readFileSync(RECORD, 'utf8'));

// As a script: the record of the pages as they are now, picture by picture.
if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const browsers = await launchBrowsers();
  try {
    const record = {};
    for (const picture of PAGE_PICTURES) {
      const page = await openInState(browsers, picture, process.argv[2]);
      record[picture.image] = await whatAReaderSees(page);
      await page.close();
    }
    writeFileSync(RECORD, `${JSON.stringify(record, null, 2)}\n`);
  } finally {
    await closeBrowsers(browsers);
  }
}
