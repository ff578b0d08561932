// README's pictures of the pages (page_pictures.mjs) against the pages as the
// build makes them now, brought to the same state in Chromium: the
// program's picture in each, every pixel within two levels a channel
// (CHANNEL_TOLERANCE), each difference reported "at (x, y) expected ...
// observed ..."; the page's words, the picture's size and the page's
// background as recorded when the pictures were made. The words are
// compared as text, not as drawn: another machine's fonts (Liberation Sans
// where Chromium's recommended packages are installed, DejaVu Sans where
// not) draw the same page with other pixels and move what lies below them.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { CHANNEL_TOLERANCE, Picture } from './pictures.mjs';
import { IMAGES, PAGE_PICTURES, closeBrowsers, launchBrowsers, openInState, readRecord, whatAReaderSees }
  from './page_pictures.mjs';

const REPORT_LIMIT = 25;
const AGAIN = './scripts/screenshots.sh makes them again';

function differences(observed, expected, origin) {
  if (observed.width !== expected.width || observed.height !== expected.height) {
    return [`size: expected ${expected.width} x ${expected.height}, observed ${observed.width} x ${observed.height}`];
  }
  const found = [];
  for (let y = 0; y < expected.height; y += 1) {
    for (let x = 0; x < expected.width; x += 1) {
      const [e, o] = [expected.pixel(x, y), observed.pixel(x, y)];
      if (e.some((c, i) => Math.abs(c - o[i]) > CHANNEL_TOLERANCE)) {
        found.push(`at (${x + origin[0]}, ${y + origin[1]}) of the picture expected (${e}) observed (${o})`);
      }
    }
  }
  return found.length > REPORT_LIMIT ? [...found.slice(0, REPORT_LIMIT), `... and ${found.length - REPORT_LIMIT} more`] : found;
}

const record = readRecord();

describe('README\'s pictures of the pages', () => {
  let browsers = {};
  before(async () => { browsers = await launchBrowsers(); });
  after(() => closeBrowsers(browsers));

  it('each picture has its record and nothing else is recorded', () => {
    assert.deepEqual(Object.keys(record).sort(), PAGE_PICTURES.map(({ image }) => image).sort(), AGAIN);
  });

  for (const picture of PAGE_PICTURES) {
    const { image, program, viewport } = picture;
    it(`${image} shows ${program}.html as it is now`, async () => {
      const stored = Picture.fromPng(readFileSync(join(IMAGES, image)));
      const recorded = record[image];
      assert.ok(recorded, `no record of ${image}: ${AGAIN}`);
      assert.deepEqual([stored.width, stored.height], [viewport.width, viewport.height], `${image}'s size; ${AGAIN}`);
      const page = await openInState(browsers, picture, process.env.WEB_PAGES_DIR);
      try {
        const now = await whatAReaderSees(page);
        assert.equal(now.text, recorded.text, `the page's words since ${image} was made; ${AGAIN}`);
        assert.equal(now.picture === null, recorded.picture === null, 'the program\'s picture shown in one and not the other');
        const shown = Picture.fromPng(await page.screenshot());
        assert.deepEqual(shown.pixel(0, 0), stored.pixel(0, 0), `the page's background in ${image}; ${AGAIN}`);
        if (now.picture) {
          assert.deepEqual(now.picture.slice(2), recorded.picture.slice(2), `the program's picture's size; ${AGAIN}`);
          const found = differences(shown.crop(...now.picture), stored.crop(...recorded.picture), recorded.picture);
          assert.deepEqual(found, [], `the program's picture in ${image} against the page (${AGAIN}):\n  `
            + `${found.join('\n  ')}`);
        }
      } finally {
        await page.close();
      }
    });
  }
});
