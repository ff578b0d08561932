// README's three pictures of the pages (docs/images/*_page.png and the rest,
// made by scripts/screenshots.sh in headless Chromium) against the pages as
// the build makes them now, brought to the same state in Chromium: at start
// on a desktop, at start on a 360-pixel screen, and without WebGL. Every
// pixel within two levels a channel (CHANNEL_TOLERANCE), each difference
// reported "at (x, y) expected ... observed ...": the page tests' share of
// pixels allowed to differ would let a changed word pass. The pictures hold
// the page's text, which
// another Chromium or another system's fonts draw otherwise: where this
// machine is not the one that made them (docs/images/pages-made-with.txt),
// this says so and checks nothing.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES } from './engines.mjs';
import { CHANNEL_TOLERANCE, Picture } from './pictures.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
const IMAGES = join(SOURCE_DIR, 'docs', 'images');
const RUNNING = 'The program is running.';
const PICTURES = [
  { image: 'sector_demo_page.png', program: 'sector_demo', viewport: { width: 640, height: 600 }, webgl: true },
  { image: 'floor_sector_demo_phone.png', program: 'floor_sector_demo', viewport: { width: 360, height: 640 }, webgl: true },
  { image: 'sector_demo_no_webgl.png', program: 'sector_demo', viewport: { width: 640, height: 420 }, webgl: false },
];

// What screenshots.sh writes beside the pictures: Chromium's major version
// and Debian's release, as "Chromium 156, Debian 12".
function pagesMachine() {
  const said = execFileSync('/usr/bin/chromium', ['--version'], { encoding: 'utf8', env: { ...process.env, DISPLAY: '' } });
  const debian = readFileSync('/etc/debian_version', 'utf8').trim().split('.')[0];
  return `Chromium ${/\d+/.exec(said)?.[0]}, Debian ${debian}`;
}

const madeOn = readFileSync(join(IMAGES, 'pages-made-with.txt'), 'utf8').trim();
const here = pagesMachine();
const chromium = ENGINES.find((engine) => engine.name === 'chromium');
const REPORT_LIMIT = 25;

function differences(observed, expected) {
  if (observed.width !== expected.width || observed.height !== expected.height) {
    return [`size: expected ${expected.width} x ${expected.height}, observed ${observed.width} x ${observed.height}`];
  }
  const found = [];
  for (let y = 0; y < expected.height; y += 1) {
    for (let x = 0; x < expected.width; x += 1) {
      const [e, o] = [expected.pixel(x, y), observed.pixel(x, y)];
      if (e.some((c, i) => Math.abs(c - o[i]) > CHANNEL_TOLERANCE)) found.push(`at (${x}, ${y}) expected (${e}) observed (${o})`);
    }
  }
  return found.length > REPORT_LIMIT ? [...found.slice(0, REPORT_LIMIT), `... and ${found.length - REPORT_LIMIT} more`] : found;
}

describe('README\'s pictures of the pages', {
  skip: madeOn !== here && `made with ${madeOn}; this machine has ${here}, whose fonts and rendering may differ`,
}, () => {
  const browsers = {};
  before(async () => {
    browsers.withWebGL = await chromium.launch();
    browsers.withoutWebGL = await chromium.withoutWebGL();
  });
  after(async () => {
    await browsers.withWebGL?.close();
    await browsers.withoutWebGL?.close();
  });

  for (const { image, program, viewport, webgl } of PICTURES) {
    it(`${image} is ${program}.html as it shows now`, async () => {
      const page = await (webgl ? browsers.withWebGL : browsers.withoutWebGL).newPage(viewport);
      try {
        await page.goto(pathToFileURL(join(process.env.WEB_PAGES_DIR, `${program}.html`)).href);
        const said = webgl ? RUNNING : /needs WebGL/;
        for (let tries = 0; !(await page.evaluate("return document.getElementById('status').textContent;")).match(said); tries += 1) {
          assert.ok(tries < 300, 'the page did not get to the state of the picture');
          await new Promise((wait) => { setTimeout(wait, 50); });
        }
        await page.evaluate('await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));');
        const shown = Picture.fromPng(await page.screenshot());
        const expected = Picture.fromPng(readFileSync(join(IMAGES, image)));
        const found = differences(shown, expected);
        assert.deepEqual(found, [], `${image} against the page (./scripts/screenshots.sh makes it again):\n  `
          + `${found.join('\n  ')}`);
      } finally {
        await page.close();
      }
    });
  }
});
