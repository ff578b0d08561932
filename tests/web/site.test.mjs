// docs/ as a static host serves it: a copy of the folder alone over HTTP
// (a small server of this test's own, on the loopback), with every page of
// it (the landing page, the documents scripts/site.sh makes, the programs'
// pages) in every engine of engines.mjs, on a desktop and on a 360-pixel
// phone: every link and picture names a file of the site (and an anchor of
// its page), nothing is asked that the site does not have (a favicon among
// them), no error in the console, nothing scrolls sideways, axe finds
// nothing. And the documents are what their command makes now, where this
// machine's pandoc is the one that made them (docs/site/made-with.txt).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, relative } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { LOOK, SELECTED_ENGINES, axeViolations, sleep } from './engines.mjs';
import { madeElsewhere } from './made_with.mjs';
import { Picture } from './pictures.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
const DOCS = join(SOURCE_DIR, 'docs');
const DESKTOP = { width: 1280, height: 800 };
const PHONE = { width: 360, height: 740 };
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8', '.json': 'application/json', '.md': 'text/markdown; charset=utf-8',
};
const LIVE_TIMEOUT_MS = 60000;
const DOCUMENTS = ['README.html', 'HOW-IT-WORKS.html', 'DEVELOPING.html', 'PERFORMANCE.html'];
// Each picture of a page: its width on screen and its own, and whether a
// reader sees a caption for it (a table's header, or a figure's caption).
const PICTURES = `return [...document.images].map((image) => {
  const caption = image.closest('figure')?.querySelector('figcaption')?.textContent.trim() ?? '';
  return [image.getAttribute('src'), image.getBoundingClientRect().width, image.naturalWidth,
    image.closest('table') !== null || caption.length > 0];
});`;

// The site's files, as paths from its root.
function filesBelow(folder, root = folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => (entry.isDirectory()
    ? filesBelow(join(folder, entry.name), root) : [relative(root, join(folder, entry.name))]));
}

const site = mkdtempSync(join(tmpdir(), 'site.'));
cpSync(DOCS, site, { recursive: true });
const files = new Set(filesBelow(site));
const pages = [...files].filter((file) => file.endsWith('.html')).sort();
// What was asked and not found, by whom.
const missing = [];
const server = createServer((request, response) => {
  const path = decodeURIComponent(new URL(request.url, 'http://site').pathname).replace(/^\//, '') || 'index.html';
  if (!files.has(path)) {
    missing.push(`${path} (asked by ${request.headers.referer ?? 'the browser'})`);
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'content-type': TYPES[extname(path)] ?? 'application/octet-stream' });
  response.end(readFileSync(join(site, path)));
});
await new Promise((listening) => { server.listen(0, '127.0.0.1', listening); });
const origin = `http://127.0.0.1:${server.address().port}`;
after(() => {
  server.close();
  rmSync(site, { recursive: true, force: true });
});

it('names in its links and pictures only files and anchors of the site', () => {
  for (const page of pages) {
    const html = readFileSync(join(site, page), 'utf8');
    // A link names the page it leads to, not the file it was made from.
    for (const [, text] of html.matchAll(/<a\s[^>]*>(.*?)<\/a>/gs)) {
      assert.doesNotMatch(text.replace(/<[^>]*>/g, ''), /\.md\b/, `${page}: a link reads "${text}", a file's name`);
    }
    for (const [, target] of html.matchAll(/\s(?:href|src)="([^"]*)"/g)) {
      if (/^data:/.test(target)) continue;
      assert.doesNotMatch(target, /^[a-z]+:/i, `${page}: ${target} is not a file of the site`);
      const url = new URL(target, `${origin}/${page}`);
      const file = decodeURIComponent(url.pathname).replace(/^\//, '');
      assert.ok(files.has(file), `${page}: ${target} names no file of the site`);
      // The Markdown beside the pages is their source, which a browser shows as text.
      assert.doesNotMatch(file, /\.md$/, `${page}: ${target} is a document's Markdown, not its page`);
      const anchor = decodeURIComponent(url.hash.slice(1));
      if (anchor) {
        assert.match(readFileSync(join(site, file), 'utf8'), new RegExp(`\\sid="${anchor.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}"`),
          `${page}: ${target} names no anchor of ${file}`);
      }
    }
  }
  for (const document of DOCUMENTS) assert.ok(files.has(document), `no ${document}`);
  assert.ok(files.has('favicon.ico'), 'no favicon.ico');
});

it('has the documents as scripts/site.sh makes them now', (t) => {
  const here = execFileSync('pandoc', ['--version'], { encoding: 'utf8' }).split('\n')[0].trim();
  const elsewhere = madeElsewhere(join(DOCS, 'site', 'made-with.txt'), here);
  if (elsewhere) {
    t.skip(`the documents were ${elsewhere}`);
    return;
  }
  const made = mkdtempSync(join(tmpdir(), 'site-made.'));
  try {
    execFileSync('bash', [join(SOURCE_DIR, 'scripts', 'site.sh'), '--into', made], { stdio: 'pipe' });
    // The documents and the pages of code, each against what is committed.
    const madeNow = filesBelow(made);
    for (const document of DOCUMENTS) assert.ok(madeNow.includes(document), `site.sh made no ${document}`);
    assert.ok(madeNow.some((file) => file.startsWith('code/')), 'site.sh made no page of code');
    for (const file of madeNow) {
      assert.ok(files.has(file) && readFileSync(join(made, file)).equals(readFileSync(join(DOCS, file))),
        `docs/${file} is not what ./scripts/site.sh makes now: run it and commit docs/`);
    }
    const kept = [...files].filter((file) => file.startsWith('code/'));
    for (const file of kept) assert.ok(madeNow.includes(file), `docs/${file} is a page of code site.sh no longer makes`);
  } finally {
    rmSync(made, { recursive: true, force: true });
  }
});

for (const engine of SELECTED_ENGINES) {
  describe(engine.name, () => {
    let browser;
    before(async () => { browser = await engine.launch(); });
    after(async () => { await browser?.close(); });

    // The guide's first live program, where it says to press the keys: x
    // turns it, and z brings back the very picture it had.
    it('runs the program in the guide, and its keys turn it there', async () => {
      const page = await browser.newPage(DESKTOP);
      try {
        await page.goto(`${origin}/HOW-IT-WORKS.html`, { watch: false });
        const live = "const frame = document.querySelector('figure.live iframe');";
        for (const deadline = Date.now() + LIVE_TIMEOUT_MS; ; await sleep(50)) {
          const said = await page.evaluate(`${live} return frame.contentDocument?.getElementById('status')?.textContent;`);
          if (said === 'The program is running.') break;
          assert.ok(Date.now() < deadline, `the program in the guide did not start: "${said}"`);
        }
        await page.evaluate(`${live} frame.scrollIntoView(); frame.contentWindow.focus();`);
        // The program's canvas alone, where it is at each look: a scroll bar
        // may still be fading beside it, and on a busy machine the scroll or
        // the view's first layout may not be done yet.
        const shown = async () => {
          const [left, top, width, height] = await page.evaluate(`${live} const f = frame.getBoundingClientRect();`
            + " const c = frame.contentDocument.getElementById('view').getBoundingClientRect();"
            + ' return [f.left + frame.clientLeft + c.left, f.top + frame.clientTop + c.top, c.width, c.height].map(Math.round);');
          return Picture.fromPng(await page.screenshot()).crop(left, top, width, height);
        };
        // Whether the picture comes to be as wanted within the time.
        const becomes = async (wanted) => {
          for (const deadline = Date.now() + LIVE_TIMEOUT_MS; Date.now() < deadline; await sleep(50)) {
            if (wanted(await shown())) return true;
          }
          return false;
        };
        // The picture before the keys, once two looks in a row agree on it.
        let before = await shown();
        assert.ok(await becomes((now) => {
          const settled = now.equals(before);
          before = now;
          return settled;
        }), 'the program in the guide did not settle on a picture');
        await page.press(['x']);
        assert.ok(await becomes((now) => !now.equals(before)), 'x did not turn the program in the guide');
        await page.press(['z']);
        assert.ok(await becomes((now) => now.equals(before)), 'z did not turn it back');
        // The way back to the site opens in the whole window, not in the guide's frame.
        await page.evaluate(`${live} frame.contentDocument.querySelector('#site a').click();`);
        for (const deadline = Date.now() + LIVE_TIMEOUT_MS; ; await sleep(50)) {
          const where = await page.evaluate('return location.pathname;').catch(() => '');
          if (where === '/index.html') break;
          assert.ok(Date.now() < deadline, `the program's way back opened in the guide's frame: the window shows "${where}"`);
        }
      } finally {
        await page.close();
      }
    });

    for (const [screen, open] of [
      ['a desktop', () => browser.newPage(DESKTOP)],
      ['a 360-pixel phone', () => engine.narrow(browser, PHONE)],
    ]) {
      it(`shows every page on ${screen} with its pictures, all it asks for, no error, no sideways scroll`, async () => {
        const page = await open();
        const titles = new Map();
        try {
          for (const file of pages) {
            missing.length = 0;
            await page.goto(`${origin}/${file}`, { watch: false });
            await page.evaluate("await new Promise((loaded) => { if (document.readyState === 'complete') loaded(); "
              + "else addEventListener('load', loaded); });");
            const look = await page.evaluate(LOOK);
            for (const [src, shown] of look.pictures) assert.ok(shown, `${file}: ${src} does not show`);
            assert.ok(look.scrollWidth <= look.innerWidth,
              `${file} scrolls sideways on ${screen}: ${look.scrollWidth} > ${look.innerWidth}`);
            // WebKitWebDriver keeps no log of the console, and a page served
            // as itself has no watch inlined: nothing to read there.
            assert.deepEqual(await Promise.resolve(page.errors()).catch(() => []), [], `${file}: errors in the console`);
            assert.deepEqual(await axeViolations(page), [], `${file}: accessibility`);
            assert.deepEqual(missing, [], `${file}: asked the site for what it does not have`);
            const title = await page.evaluate('return document.title;');
            assert.ok(!titles.has(title), `${file} has the title of ${titles.get(title)}: "${title}"`);
            titles.set(title, file);
            if (!DOCUMENTS.includes(file)) continue;
            // A document's pictures at their own size or a whole multiple of
            // it, each outside a table with a caption a reader sees.
            const pictures = await page.evaluate(PICTURES);
            for (const [src, shown, natural, captioned] of pictures) {
              assert.ok(shown > 0 && natural > 0 && Number.isInteger(shown / natural),
                `${file}: ${src} shown ${shown} pixels wide, ${natural} its own, no whole multiple`);
              assert.ok(captioned, `${file}: ${src} has no caption a reader sees`);
            }
          }
        } finally {
          await page.close();
        }
      });
    }
  });
}
