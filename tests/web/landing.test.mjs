// The landing page (docs/index.html) in every engine of engines.mjs, opened
// from disk as from a clone: every link it has names a file beside it in
// docs/, its pictures show, it loads nothing but files beside it, axe
// finds nothing, and on a 360-pixel phone nothing scrolls sideways.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { LOOK, SELECTED_ENGINES, axeViolations } from './engines.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
const LANDING = join(SOURCE_DIR, 'docs', 'index.html');
const DESKTOP = { width: 800, height: 720 };
const PHONE = { width: 360, height: 740 };
const html = readFileSync(LANDING, 'utf8');

it('names in its links and pictures only files that are there', () => {
  const targets = [...html.matchAll(/\s(?:href|src)="([^"]*)"/g)].map(([, target]) => target);
  assert.ok(targets.length >= 7, `too few links: ${targets}`);
  for (const target of targets) {
    assert.doesNotMatch(target, /^[a-z]+:/i, `${target}: not a file beside the page`);
    assert.ok(existsSync(resolve(dirname(LANDING), target)), `${target}: no such file`);
    assert.ok(resolve(dirname(LANDING), target).startsWith(`${dirname(LANDING)}/`), `${target}: outside docs/, the site`);
  }
  for (const page of ['try/sector_demo.html', 'try/floor_sector_demo.html', 'images/sector_demo.png',
    'images/floor_sector_demo.png', 'HOW-IT-WORKS.html', 'DEVELOPING.html', 'README.html', 'favicon.ico']) {
    assert.ok(targets.includes(page), `no link to ${page}`);
  }
  const policy = /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(html)?.[1] ?? '';
  assert.match(policy, /default-src 'none'/);
  assert.doesNotMatch(policy, /https?:|\*/, 'the policy allows a network source');
  assert.doesNotMatch(html, /<script/i, 'the landing page has a script');
});

for (const engine of SELECTED_ENGINES) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    it('shows its pictures, loads only files beside it and has no accessibility violation', async () => {
      const page = await browser.newPage(DESKTOP);
      try {
        await page.goto(pathToFileURL(LANDING).href, { watch: false });
        const look = await page.evaluate(LOOK);
        assert.equal(look.pictures.length, 2);
        for (const [src, shown] of look.pictures) assert.ok(shown, `${src} does not show`);
        for (const url of look.loaded) assert.match(url, /^file:/, `loaded from elsewhere: ${url}`);
        const violations = await axeViolations(page);
        assert.deepEqual(violations, []);
      } finally {
        await page.close();
      }
    });

    it('fits a 360-pixel phone without scrolling sideways', async () => {
      const phone = await engine.narrow(browser, PHONE);
      try {
        await phone.goto(pathToFileURL(LANDING).href, { watch: false });
        const look = await phone.evaluate(LOOK);
        assert.equal(look.innerWidth, PHONE.width);
        assert.ok(look.scrollWidth <= look.innerWidth, `the page scrolls sideways: ${look.scrollWidth} > ${look.innerWidth}`);
        for (const [src, shown] of look.pictures) assert.ok(shown, `${src} does not show`);
      } finally {
        await phone.close();
      }
    });
  });
}
