// The web pages in real browsers, against the native programs in the same run.
//
// One set of cases runs in every engine of engines.mjs; WEB_ENGINE picks one
// (CTest runs one engine a test). Each picture case brings the page and the
// native program (on a private Xvfb, through native_picture) to the same
// state and compares them by the rule of pictures.mjs. The environment names
// WEB_PAGES_DIR (the built pages), NATIVE_PICTURE and the native programs.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, axeViolations, sleep } from './engines.mjs';
import { Picture, missingLines, nativePrograms, pictureDifferences, unevenBlocks } from './pictures.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
const PROGRAMS = {
  sector_demo: { title: 'Pimbosk', path: process.env.SECTOR_DEMO },
  floor_sector_demo: { title: 'Dusvelk', path: process.env.FLOOR_SECTOR_DEMO },
};
const DESKTOP = { width: 800, height: 720 };
const PHONE = { width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
// Phones and Macs; and laptops, where Windows scales by a quarter or a half.
const DENSE_RATIOS = [2, 3];
const FRACTIONAL_RATIOS = [1.25, 1.5];
// A key button held this long repeats its key (after half a second, every
// 50 ms): some 14 times, and at least twice on a busy machine; once let go,
// nothing more comes in this time.
const HOLD_MS = 1200;
const LET_GO_MS = 400;
const REPEAT_DELAY_MS = 500;
const REPEAT_INTERVAL_MS = 50;
// A timer may fire a little before its time by the page's clock, whose
// resolution browsers coarsen.
const TIMER_EARLY_MS = 5;
// Left while repeating: after the delay and a few repeats.
const LEAVE_AFTER_MS = 700;
// Each key the page sends its program, by the page's own clock.
const RECORD_KEYS = "window.__keysSent = []; window.addEventListener('keydown', () => "
  + 'window.__keysSent.push(performance.now()), { capture: true });';
// A finger's target on a touch screen, in CSS pixels.
const TAP_SIZE = 44;
const SETTLE_QUIET_MS = 150;
const SETTLE_TIMEOUT_MS = 8000;
const PAGE_TIMEOUT_MS = 60000;
// A program's cases take a minute or two in an engine; a busy or 2-core
// machine may take several times as long.
const CASE_TIMEOUT_MS = 900000;
const GL_INVALID_OPERATION = 0x0502;
const RUNNING = 'The program is running.';
const ENDED_0 = 'The program ended with status 0.';
const ENDED_1 = 'The program ended with status 1.';
const GL_ERROR_LINES = 'Error while using OpenGL.\nAborting...\n';
const AWAY = /taken the graphics \(WebGL\) away from this page for now\. The picture comes back when the browser gives them back\./;
const RESTART = '#restart';
// The page's background, #f4f4f4, under a dimmed picture.
const PAGE_BACKGROUND = [244, 244, 244];
// The program's window size, as the page lays its view out for it.
const WINDOW_SIZE = "const d = document.getElementById('view').dataset; const size = [Number(d.width), Number(d.height)];";
const key = (name) => `button[data-key="${name}"]`;
const size = (name) => `button[data-size="${name}"]`;

// The pages kept in docs/try/ differ from the build's only by the Emscripten
// that made them, its runtime and its code; on them (WEB_CASES=kept, set by
// try_pages.sh) run the cases through each of the runtime's paths: the start
// and the printed lines, the keys, both exit statuses, WebGL away and back,
// the size from the page, the policy, no request, the empty folder and no
// WebGL. The rest, the template's own parts (the same bytes in both) or the
// same paths again at other ratios, widths and lengths, run on the built
// pages only.
const KEPT_PAGES = process.env.WEB_CASES === 'kept';
const builtPagesOnly = (options = {}) => ({ ...options,
  skip: options.skip || (KEPT_PAGES && 'run on the built pages only') });

const natives = nativePrograms({ tool: process.env.NATIVE_PICTURE, programs: PROGRAMS });
after(() => natives.close());

// What the page shows and says.
const status = (page) => page.evaluate("return document.getElementById('status').textContent;");
const printed = (page) => page.evaluate("return document.getElementById('output').textContent;");
const watched = (page) => page.evaluate('return window.__watch;');

// The page may be reloading meanwhile: a question it cannot answer yet is a no.
async function waitFor(page, condition, what) {
  const asked = () => condition().catch(() => false);
  for (const deadline = Date.now() + PAGE_TIMEOUT_MS; !(await asked()); await sleep(50)) {
    if (Date.now() > deadline) {
      assert.fail(`timed out waiting for ${what}; the page says "${await status(page).catch(() => '(no answer)')}"`);
    }
  }
}

/**
 * The canvas as shown, in device pixels, once it has stopped changing: after
 * two animation frames (GLUT draws in the next one), then unchanged for a while.
 */
async function picture(page) {
  const [left, top, width, height, ratio] = await page.evaluate(
    'await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));'
    + "const r = document.getElementById('view').getBoundingClientRect();"
    + 'return [r.left, r.top, r.width, r.height, devicePixelRatio];');
  const shot = async () => Picture.fromPng(await page.screenshot()).crop(
    Math.round(left * ratio), Math.round(top * ratio), Math.round(width * ratio), Math.round(height * ratio));
  let last = await shot();
  for (let changed = Date.now(), start = changed; Date.now() - start < SETTLE_TIMEOUT_MS;) {
    await sleep(50);
    const now = await shot();
    if (!now.equals(last)) [last, changed] = [now, Date.now()];
    else if (Date.now() - changed >= SETTLE_QUIET_MS) break;
  }
  return last;
}

async function open(page, file) {
  await page.goto(pathToFileURL(file).href);
  await waitFor(page, async () => (await status(page)) === RUNNING, 'the program to start');
  return picture(page);
}

async function typeKeys(page, keys) {
  await page.press(keys);
  return picture(page);
}

async function click(page, ...selectors) {
  for (const selector of selectors) await page.click(selector);
  return picture(page);
}

function assertSamePicture(observed, expected, what, reach = 0) {
  const differences = pictureDifferences(observed, expected, reach);
  assert.deepEqual(differences, [], `${what}, the page against the native window:\n  ${differences.join('\n  ')}`);
}

// No uncaught error, no error in the console, no request the policy refused.
async function assertQuiet(page) {
  const { violations, errors } = await watched(page);
  assert.deepEqual(violations, [], 'the page broke its own content security policy');
  assert.deepEqual(errors, [], 'uncaught errors');
  assert.deepEqual(await page.errors(), [], 'errors in the console');
}


// The buttons of the program's keys and window size.
async function allButtonsDisabled(page) {
  return page.evaluate("return [...document.querySelectorAll('button[data-key], button[data-size]')].every((b) => b.disabled);");
}

// Whether the button that starts the program again is shown, and can be pressed.
async function restartOffered(page) {
  return page.evaluate("const b = document.querySelector('#restart'); return !b.hidden && !b.disabled;");
}

// WebGL taken from the page's program, or given back, as a browser does.
const takeWebGL = (page) => page.evaluate("window.__lose = document.getElementById('view').getContext('webgl')"
  + ".getExtension('WEBGL_lose_context'); window.__lose.loseContext();");
const giveWebGLBack = (page) => page.evaluate('window.__lose.restoreContext();');

const selected = ENGINES.filter((engine) => !process.env.WEB_ENGINE || process.env.WEB_ENGINE.split(',').includes(engine.name));
// WEB_PART picks a part of an engine's cases: one program's, or those of a
// browser without WebGL (without_webgl); CTest runs each part as a test of
// its own, so that the parts spread over the machine's cores.
const PARTS = process.env.WEB_PART ? process.env.WEB_PART.split(',') : [...Object.keys(PROGRAMS), 'without_webgl'];
const programsRun = Object.entries(PROGRAMS).filter(([program]) => PARTS.includes(program));

for (const engine of selected) {
  describe(engine.name, { timeout: CASE_TIMEOUT_MS * 20 }, () => {
    let browser;
    let page;
    before(async () => {
      if (programsRun.length === 0) return;
      browser = await engine.launch();
      page = await browser.newPage(DESKTOP);
    });
    after(async () => {
      await browser?.close();
    });

    for (const [program, { title }] of programsRun) {
      const file = join(process.env.WEB_PAGES_DIR, `${program}.html`);
      const native = (keys, atSize) => natives.state(program, keys, atSize);
      // A copy of the page, in a folder of its own while `use` runs, with
      // `insertion` right after its charset, before anything of the page's.
      const withCopy = async (insertion, use) => {
        const folder = mkdtempSync(join(tmpdir(), 'copy.'));
        const copy = join(folder, `${program}.html`);
        const charset = '<meta charset="utf-8">';
        writeFileSync(copy, readFileSync(file, 'utf8').replace(charset, `${charset}\n${insertion}`));
        try {
          return await use(copy);
        } finally {
          rmSync(folder, { recursive: true, force: true });
        }
      };

      describe(title, { timeout: CASE_TIMEOUT_MS }, () => {
        // Each buffer WebGL keeps beside the colour, smoothing and a kept
        // picture would cost the page memory and time, and smoothing would
        // change the pixels: the context has none of them.
        it('draws in a WebGL 1 context without alpha, depth, stencil, antialiasing or a kept buffer', async () => {
          await open(page, file);
          const attributes = await page.evaluate("const a = document.getElementById('view').getContext('webgl')"
            + '.getContextAttributes(); return [a.alpha, a.depth, a.stencil, a.antialias, a.preserveDrawingBuffer];');
          assert.deepEqual(attributes, [false, false, false, false, false],
            '[alpha, depth, stencil, antialias, preserveDrawingBuffer]');
        });

        it('shows the native title, canvas size and printed lines, and the program icon', async () => {
          const { picture: expected, printed: lines } = await native();
          await open(page, file);
          assert.equal(await page.evaluate('return document.title;'), title);
          assert.equal(await page.evaluate("return document.querySelector('h1').textContent;"), title);
          // The program draws at the window's size; the view shows it one CSS
          // pixel a window pixel, with a buffer of the device pixels it covers.
          assert.deepEqual(await page.evaluate(`${WINDOW_SIZE}`
            + "const v = document.getElementById('view'); const r = v.getBoundingClientRect();"
            + 'return [...size, r.width, r.height, v.width, v.height];'),
          [expected.width, expected.height, expected.width, expected.height, expected.width, expected.height]);
          assert.equal(await printed(page), lines);
          assert.equal(lines.split('\n').length, 3);
          // The page gives its icon a moment after it has loaded.
          const icon = readFileSync(join(SOURCE_DIR, program, 'icons', '32.png')).toString('base64');
          const iconGiven = "return document.querySelectorAll('link[rel=icon]').length;";
          await waitFor(page, async () => (await page.evaluate(iconGiven)) > 0, 'the icon');
          assert.equal(await page.evaluate(iconGiven), 1, 'icons given');
          assert.equal(await page.evaluate("return document.querySelector('link[rel=icon]').href;"),
            `data:image/png;base64,${icon}`);
          await assertQuiet(page);
        });

        it('turns with the keys as natively, with nothing clicked', async () => {
          for (const [what, keys] of [['at start', []], ['after six x', Array(6).fill('x')],
            ['after six z', Array(6).fill('z')], ['after X then Z', ['X', 'Z']]]) {
            const { picture: expected } = await native(keys);
            await open(page, file);
            assert.equal(await page.evaluate('return document.activeElement === document.body;'), true,
              'something on the page has the focus');
            const shown = await typeKeys(page, keys);
            assert.ok(shown.countYellow() > 1000, `${what}: ${shown}`);
            assertSamePicture(shown, expected, what);
          }
          await assertQuiet(page);
        });

        it('sends the keys from its buttons', builtPagesOnly(), async () => {
          await open(page, file);
          assertSamePicture(await click(page, key('x'), key('X'), key('X')), (await native(['x', 'x', 'x'])).picture,
            'after the buttons x, X and X');
          assertSamePicture(await click(page, key('z'), key('Z')), (await native(['x'])).picture,
            'after the buttons x, X, X, z and Z');
          await click(page, key('Escape'));
          assert.equal(await status(page), ENDED_0);
        });

        // docs/try/ is on the site; a page elsewhere (the build's, or one
        // copied alone) has no site to go back to.
        it('offers a way back to the site where the page is on it, and none elsewhere', builtPagesOnly(), async () => {
          const siteLink = "const s = document.getElementById('site'); return [!s.hidden, s.querySelector('a').href];";
          await open(page, file);
          assert.equal((await page.evaluate(siteLink))[0], false, 'a way back to a site the page is not on');
          await page.goto(pathToFileURL(join(SOURCE_DIR, 'docs', 'try', `${program}.html`)).href, { watch: false });
          await waitFor(page, async () => (await status(page)) === RUNNING, 'the program to start in docs/try/');
          assert.deepEqual(await page.evaluate(siteLink), [true, pathToFileURL(join(SOURCE_DIR, 'docs', 'index.html')).href]);
        });

        it('repeats a key button held down, as a held key repeats, and sends it once from the keyboard', builtPagesOnly(), async () => {
          const start = await open(page, file);
          await page.evaluate(RECORD_KEYS);
          await page.hold(key('x'), HOLD_MS);
          const held = await picture(page);
          // By the page's own clock: the first repeat a delay after the
          // press, the next an interval apart. A timer comes late on a busy
          // machine, never early: the shortest gaps are the page's own.
          const [sent] = await page.evaluate('return [window.__keysSent];');
          const gaps = sent.slice(1).map((time, i) => time - sent[i]);
          assert.ok(gaps.length >= 2, `held ${HOLD_MS} ms, the button sent ${sent.length} key(s)`);
          assert.ok(gaps[0] >= REPEAT_DELAY_MS - TIMER_EARLY_MS, `the first repeat came ${gaps[0].toFixed(1)} ms after the press`);
          const shortest = Math.min(...gaps.slice(1));
          assert.ok(shortest >= REPEAT_INTERVAL_MS - TIMER_EARLY_MS && shortest < REPEAT_INTERVAL_MS * 1.8,
            `the repeats came ${gaps.slice(1).map((g) => g.toFixed(0)).join(', ')} ms apart, not every ${REPEAT_INTERVAL_MS}`);
          await sleep(LET_GO_MS);
          assert.ok((await picture(page)).equals(held), 'the key went on after the button was let go');
          // As many z as the button sent x bring the figure back to its start.
          let steps = 0;
          for (let now = held; !now.equals(start); now = await typeKeys(page, ['z'])) {
            steps += 1;
            assert.ok(steps < 72, 'no number of z brought the figure back to its start');
          }
          assert.ok(steps >= 2, `held for ${HOLD_MS} ms, the button sent its key ${steps} time(s)`);
          // Pressed from the keyboard (Enter on the button), it sends its key once.
          await page.evaluate(`document.querySelector('${key('x')}').focus();`);
          await typeKeys(page, ['Enter']);
          assert.ok((await typeKeys(page, ['z'])).equals(start), 'Enter on the x button did not send x once');
          await assertQuiet(page);
        });

        it('stops a held key button that the pointer leaves, still pressed', builtPagesOnly(), async () => {
          await open(page, file);
          await page.evaluate(RECORD_KEYS);
          await page.evaluate(`document.querySelector('${key('x')}').addEventListener('pointerleave', () => {
            window.__leftAt = performance.now(); }, { capture: true, once: true });`);
          await page.hold(key('x'), HOLD_MS, { leaveAfterMs: LEAVE_AFTER_MS });
          const [sent, leftAt] = await page.evaluate('return [window.__keysSent, window.__leftAt];');
          assert.ok(leftAt !== undefined, 'the pointer never left the button');
          assert.ok(sent.length >= 2, `the button sent ${sent.length} key(s) before it was left`);
          const after = sent.filter((time) => time > leftAt);
          assert.deepEqual(after.map((time) => `${(time - leftAt).toFixed(0)} ms`), [],
            'keys came after the pointer left the button');
        });

        it('ends with status 0 on Esc, and later keys change nothing', async () => {
          await open(page, file);
          await typeKeys(page, ['x']);
          const ended = await typeKeys(page, ['Escape']);
          assert.equal(await status(page), ENDED_0);
          // Keys that would turn the figure (a net +10 degrees), then Esc again.
          assert.ok((await typeKeys(page, ['x', 'X', 'Escape'])).equals(ended), 'the picture changed after the end');
          assert.equal(await status(page), ENDED_0);
          assert.ok(await allButtonsDisabled(page));
          assert.ok(await restartOffered(page), 'no button to start the program again');
          await assertQuiet(page);
        });

        it('ends with status 1 after a GL error, and later keys change nothing', async () => {
          const { printed: lines } = await native();
          await open(page, file);
          // The browser's GL reports an error from now on, as a driver would.
          await page.evaluate("document.getElementById('view').getContext('webgl').getError = "
            + `() => ${GL_INVALID_OPERATION};`);
          await typeKeys(page, ['x']);
          await waitFor(page, async () => (await status(page)) === ENDED_1, 'the GL error to end the program');
          assert.equal(await printed(page), lines + GL_ERROR_LINES);
          const ended = await picture(page);
          assert.ok((await typeKeys(page, ['x', 'X'])).equals(ended), 'the picture changed after the end');
          assert.equal(await printed(page), lines + GL_ERROR_LINES);
          assert.ok(await allButtonsDisabled(page));
          await assertQuiet(page);
        });

        // Ended either way, the program starts again from the start, as the
        // native program does when the reader runs it again.
        it('starts again from the start after it has ended', builtPagesOnly(), async () => {
          const { picture: expected, printed: lines } = await native();
          for (const [how, endIt, ended] of [
            ['Esc', () => typeKeys(page, ['Escape']), ENDED_0],
            ['a GL error', async () => {
              await page.evaluate("document.getElementById('view').getContext('webgl').getError = "
                + `() => ${GL_INVALID_OPERATION};`);
              await typeKeys(page, ['x']);
              await waitFor(page, async () => (await status(page)) === ENDED_1, 'the GL error to end the program');
            }, ENDED_1]]) {
            await open(page, file);
            assert.equal(await restartOffered(page), false, 'the program can be started again while it runs');
            await typeKeys(page, ['x', 'x']);
            await endIt();
            assert.equal(await status(page), ended, how);
            await page.click(RESTART);
            await waitFor(page, async () => (await status(page)) === RUNNING, `the program to start again after ${how}`);
            assertSamePicture(await picture(page), expected, `started again after ${how}`);
            assert.equal(await printed(page), lines, `what the program printed, started again after ${how}`);
            assert.equal(await restartOffered(page), false);
            await assertQuiet(page);
          }
        });

        // A phone takes WebGL from a background tab; a desktop after a GPU
        // reset. The program's GLUT gives it back to the program as it was,
        // in the same page.
        it('waits while WebGL is taken away, and shows the reader\'s picture again when it is given back', async () => {
          const sixX = Array(6).fill('x');
          const { picture: expected, printed: lines } = await native(sixX, [300, 300]);
          const { picture: afterZ } = await native(Array(5).fill('x'), [300, 300]);
          await open(page, file);
          await click(page, size('300x300'));
          const before = await typeKeys(page, sixX);
          await page.evaluate('window.__notReloaded = true;');
          await takeWebGL(page);
          await waitFor(page, async () => AWAY.test(await status(page)), 'the page to say that WebGL is away');
          assert.ok(await allButtonsDisabled(page), 'buttons enabled without WebGL');
          const away = await picture(page);
          // The picture kept once the program was idle, dimmed over the page.
          assertSamePicture(away, before.dimmedOver(PAGE_BACKGROUND), 'away, against the picture before, dimmed');
          // Keys and buttons do nothing meanwhile, and the program fails on nothing.
          assert.ok((await typeKeys(page, ['x', 'z', 'Escape'])).equals(away), 'a key changed the picture without WebGL');
          assert.match(await status(page), AWAY);
          assert.equal(await printed(page), lines);
          await giveWebGLBack(page);
          await waitFor(page, async () => (await status(page)) === RUNNING, 'the program to run again');
          assert.equal(await page.evaluate('return window.__notReloaded === true;'), true, 'the page was loaded again');
          assertSamePicture(await picture(page), expected, 'given back, against the native window at 300 x 300 after six x', 1);
          assert.deepEqual(await page.evaluate(`${WINDOW_SIZE} return size;`), [300, 300]);
          assert.equal(await printed(page), lines);
          assertSamePicture(await typeKeys(page, ['z']), afterZ, 'given back, after one z', 1);
          await assertQuiet(page);
        });

        // The page's keys stay the page's too: Tab moves the focus and Space
        // presses the focused button; with Ctrl, Alt or Meta a key is the
        // browser's, and the figure does not turn.
        it('leaves the keys\' own actions to the page, and the browser\'s keys to the browser', builtPagesOnly(), async () => {
          const start = await open(page, file);
          for (const chord of ['Control+x', 'Alt+x', 'Meta+x', 'Control+z']) {
            assert.ok((await typeKeys(page, [chord])).equals(start), `${chord} turned the figure`);
          }
          await typeKeys(page, ['Tab']);
          assert.equal(await page.evaluate('return document.activeElement.dataset.key;'), 'x',
            'Tab did not move the focus to the first button');
          assertSamePicture(await typeKeys(page, [' ']), (await native(['x'])).picture, 'after Space on the button x');
          assert.equal(await status(page), RUNNING);
          await assertQuiet(page);
        });

        // Window resizes, zoom and moves between screens of other ratios,
        // each a frame apart: the view follows and nothing is reported.
        it('takes a storm of resizes and pixel ratio changes without a console error', builtPagesOnly(), async () => {
          const { picture: expected } = await native();
          const sizes = [[800, 720], [500, 600], [360, 640], [1000, 700], [640, 480]];
          const ratios = engine.viewportRatios ? [1, 2, 1.5, 3, 1.25] : [1];
          await open(page, file);
          try {
            for (let i = 0; i < 40; i += 1) {
              const [width, height] = sizes[i % sizes.length];
              await page.viewport({ width, height, deviceScaleFactor: ratios[i % ratios.length] });
              if (i % 3 === 0) await page.evaluate('await new Promise((drawn) => requestAnimationFrame(drawn));');
            }
            // The page's column narrowed and widened with no window resize,
            // as when a scroll bar comes and goes: only the observer sees it.
            for (const width of [200, 500, 150, 700, 260, 580, 800]) {
              await page.evaluate(`document.querySelector('main').style.maxWidth = '${width}px';`
                + 'await new Promise((drawn) => requestAnimationFrame(drawn));');
            }
          } finally {
            await page.evaluate("document.querySelector('main').style.maxWidth = '';");
            await page.viewport(DESKTOP);
          }
          assertSamePicture(await picture(page), expected, 'after the storm, back at the first size');
          await assertQuiet(page);
        });

        it('resizes by the native reshape rule', async () => {
          const start = await open(page, file);
          // Resized, a unit is no longer a whole number of pixels.
          assertSamePicture(await click(page, size('300x300')), (await native([], [300, 300])).picture, 'at 300 x 300', 1);
          await typeKeys(page, Array(6).fill('x'));
          assertSamePicture(await click(page, size('640x480')), (await native(Array(6).fill('x'), [640, 480])).picture,
            'at 640 x 480 after six x', 1);
          await typeKeys(page, Array(6).fill('z'));
          assert.ok((await click(page, size('start'))).equals(start), 'as started is not the first picture');
        });

        it('has no accessibility violations, a named canvas and an announced status', builtPagesOnly(), async () => {
          await open(page, file);
          assert.deepEqual(await axeViolations(page), []);
          // The canvas the reader sees carries the name.
          const [role, label] = await page.evaluate(
            "const c = document.getElementById('view'); return [c.getAttribute('role'), c.getAttribute('aria-label')];");
          assert.equal(role, 'img');
          assert.match(label, /60-degree sector/);
          // A live region: a screen reader says each new status.
          assert.equal(await page.evaluate("return document.getElementById('status').getAttribute('role');"), 'status');
        });

        it('lets nothing be fetched, and breaks no rule of its policy while it runs', async () => {
          await open(page, file);
          const policy = await page.evaluate(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content;");
          assert.match(policy, /default-src 'none'/);
          assert.doesNotMatch(policy, /https?:|\*/, 'the policy allows a network source');
          await typeKeys(page, ['x', 'z']);
          await assertQuiet(page);
          // A request the page's own script might make is refused.
          const outcome = await page.evaluate(`
            try { await fetch('http://127.0.0.1:9/'); return 'fetched'; } catch (error) { return 'refused'; }`);
          assert.equal(outcome, 'refused');
          const { violations } = await watched(page);
          assert.ok(violations.some((v) => v.startsWith('connect-src')), `no violation reported: ${violations}`);
        });

        // Each request, and each WebGL extension enabled, is a round trip
        // that the first frame waits for: the page's module is inlined, and
        // the GL layer needs no extension.
        it('starts without a request or a WebGL extension', async () => {
          await open(page, file);
          const { fetched, extensions } = await watched(page);
          assert.deepEqual(fetched, [], 'the page fetched');
          assert.deepEqual(extensions, [], 'the page enabled WebGL extensions');
        });

        // The page at a ratio, at start and after six x, against the native
        // window in the same states.
        async function checkAtRatio(dense, ratio, check) {
          try {
            for (const keys of [[], Array(6).fill('x')]) {
              const { picture: expected } = await native(keys);
              await open(dense, file);
              assert.equal(await dense.evaluate('return devicePixelRatio;'), ratio);
              check(await typeKeys(dense, keys), expected, `after ${keys.length} x at device pixel ratio ${ratio}`);
            }
          } finally {
            await dense.close();
          }
        }

        for (const ratio of DENSE_RATIOS) {
          it(`shows each window pixel as an exact ${ratio} x ${ratio} block at device pixel ratio ${ratio}`, builtPagesOnly(), async () => {
            await checkAtRatio(await engine.dense(browser, DESKTOP, ratio), ratio, (shown, expected, what) => {
              assert.deepEqual(unevenBlocks(shown, ratio), [], `smoothed, not in ${ratio} x ${ratio} blocks`);
              assertSamePicture(shown, expected.scaled(ratio), what);
            });
          });
        }

        it('keeps every line at a fractional device pixel ratio, in blocks as even as the ratio allows', builtPagesOnly({
          skip: !engine.fractional,
        }), async () => {
          for (const ratio of FRACTIONAL_RATIOS) {
            await checkAtRatio(await engine.fractional(DESKTOP, ratio), ratio, (shown, expected, what) => {
              assert.deepEqual([shown.width, shown.height],
                [Math.round(expected.width * ratio), Math.round(expected.height * ratio)], what);
              assert.deepEqual(missingLines(shown, expected), [], what);
              // Each window pixel a block of the nearest whole number of device
              // pixels: the native window resampled by the nearest pixel, within
              // a pixel where a block boundary falls.
              assertSamePicture(shown, expected.resampled(shown.width, shown.height), what, 1);
            });
          }
        });

        it('fits a narrow screen: no sideways scrolling, the whole canvas; on touch, buttons to tap', builtPagesOnly(), async () => {
          const phone = await engine.narrow(browser, engine.touch ? PHONE : { width: PHONE.width, height: PHONE.height });
          try {
            const start = await open(phone, file);
            const layout = await phone.evaluate(`
              const c = document.getElementById('view').getBoundingClientRect();
              return { scrollWidth: document.documentElement.scrollWidth, innerWidth,
                canvas: [c.left, c.top, c.right, c.width, c.height],
                buttons: [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length > 0)
                  .map((b) => b.getBoundingClientRect().height) };`);
            assert.equal(layout.innerWidth, PHONE.width);
            assert.ok(layout.scrollWidth <= layout.innerWidth, `the page scrolls sideways: ${JSON.stringify(layout)}`);
            const [left, , right, width, height] = layout.canvas;
            const { picture: expected } = await native();
            assert.ok(left >= 0 && right <= layout.innerWidth, `the canvas is cut off: ${layout.canvas}`);
            assert.ok(Math.abs(width / height - expected.width / expected.height) < 0.01, `aspect ${width} x ${height}`);
            // Shrunk, the figure keeps its one-pixel lines.
            assert.deepEqual(missingLines(start, expected), []);
            if (!engine.touch) return;
            assert.ok(layout.buttons.every((h) => h >= TAP_SIZE), `buttons lower than ${TAP_SIZE}: ${layout.buttons}`);
            // A tap on x shows what the key x shows.
            await phone.tap(key('x'));
            const tapped = await picture(phone);
            assert.ok(!tapped.equals(start), 'the tap did not turn the figure');
            await open(phone, file);
            assert.ok((await typeKeys(phone, ['x'])).equals(tapped), 'a tap on x is not the key x');
          } finally {
            await phone.close();
          }
        });

        it('is right after a storm of 2,000 keys', builtPagesOnly({ skip: !engine.storm }), async () => {
          // A fixed sequence: x, X, z, Z and keys the program ignores.
          let seed = 8;
          const random = () => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed / 2147483648; };
          const choices = ['x', 'X', 'z', 'Z', 'a', 'q', '1', ' '];
          const keys = Array.from({ length: 2000 }, () => choices[Math.floor(random() * choices.length)]);
          const net = keys.filter((k) => 'xX'.includes(k)).length - keys.filter((k) => 'zZ'.includes(k)).length;
          await open(page, file);
          const lines = await printed(page);
          const shown = await typeKeys(page, keys);
          assert.equal(await status(page), RUNNING);
          assert.equal(await printed(page), lines);
          assertSamePicture(shown, (await native(Array(Math.abs(net) % 72).fill(net > 0 ? 'x' : 'z'))).picture,
            `after 2,000 keys, net ${net} turns`);
          await assertQuiet(page);
        });

        it('works alone in an empty folder with the network off', { skip: !engine.offline }, async () => {
          const folder = mkdtempSync(join(tmpdir(), 'alone.'));
          const alone = join(folder, `${program}.html`);
          copyFileSync(file, alone);
          const requests = [];
          const listen = (request) => { if (!request.url().startsWith('data:')) requests.push(request.url()); };
          page.raw.on('request', listen);
          await page.raw.setOfflineMode(true);
          try {
            const shown = await open(page, alone);
            const { picture: expected, printed: lines } = await native();
            assertSamePicture(shown, expected, 'offline, at start');
            assert.equal(await printed(page), lines);
            // The WebAssembly and the icon are inside the page; anything else would be fetched.
            assert.deepEqual(requests, [pathToFileURL(alone).href]);
          } finally {
            await page.raw.setOfflineMode(false);
            page.raw.off('request', listen);
            rmSync(folder, { recursive: true, force: true });
          }
        });

        // Where the browser has no Uint8Array.fromBase64, the page decodes its
        // module itself.
        it('starts as natively where the browser cannot decode base64 itself', async () => {
          await withCopy('<script>delete Uint8Array.fromBase64;</script>', async (copy) => {
            const shown = await open(page, copy);
            assert.equal(await page.evaluate('return typeof Uint8Array.fromBase64;'), 'undefined');
            const { picture: expected, printed: lines } = await native();
            assertSamePicture(shown, expected, 'decoded by the page, at start');
            assert.equal(await printed(page), lines);
            await assertQuiet(page);
          });
        });

        // The first layout takes the window's width from the viewport's
        // alone; a column narrower than that from the start (a reader's own
        // style, say) must still hold the whole view once the page is laid out.
        it('fits a column narrower than the window from the start, on a wide screen', builtPagesOnly(), async () => {
          const { picture: expected } = await native();
          // Narrow enough to shrink the view, not so narrow that smoothing may drop a line.
          const column = Math.round((expected.width * 3) / 4);
          await withCopy(`<style>main { max-width: ${column}px; }</style>`, async (copy) => {
            await open(page, copy);
            // The column's observer lays the view out anew a frame or two
            // after the first, which a busy machine may not have shown yet.
            const viewWidth = () => page.evaluate("return document.getElementById('view').getBoundingClientRect().width;");
            await waitFor(page, async () => (await viewWidth()) === column, `the view to take the column's ${column} pixels`);
            const shown = await picture(page);
            const ratio = await page.evaluate('return devicePixelRatio;');
            // The window's aspect, to the nearest device pixel.
            const shownWidth = Math.round(column * ratio);
            assert.deepEqual([shown.width, shown.height],
              [shownWidth, Math.round((shownWidth * expected.height) / expected.width)]);
            // Shrunk, the figure keeps its one-pixel lines.
            assert.deepEqual(missingLines(shown, expected), []);
            await assertQuiet(page);
          });
        });
      });
    }

    describe('without WebGL', { timeout: CASE_TIMEOUT_MS, skip: !PARTS.includes('without_webgl') && 'not in WEB_PART' }, () => {
      let bare;
      let barePage;
      before(async () => {
        bare = await engine.withoutWebGL();
        barePage = await bare.newPage(DESKTOP);
      });
      after(async () => {
        await bare?.close();
      });

      it('says so in plain words, disables the buttons and does not start the program', async () => {
        for (const program of Object.keys(PROGRAMS)) {
          await barePage.goto(pathToFileURL(join(process.env.WEB_PAGES_DIR, `${program}.html`)).href);
          // The module is compiled and run in the page's script: once the page
          // has loaded, main() would have been called.
          await waitFor(barePage, () => barePage.evaluate("return document.readyState === 'complete';"), 'the page');
          await barePage.evaluate('await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));');
          const said = await status(barePage);
          assert.match(said, /WebGL/);
          assert.match(said, /another browser/);
          assert.match(said, /turn WebGL on/);
          assert.ok(await allButtonsDisabled(barePage));
          assert.equal(await printed(barePage), '', 'the program started');
          // The message is what the reader sees first, where the picture would be.
          const [messageBottom, viewHeight, canvasShown] = await barePage.evaluate(
            "return [document.getElementById('status').getBoundingClientRect().bottom, innerHeight,"
            + " document.getElementById('view').getClientRects().length > 0];");
          assert.ok(messageBottom <= viewHeight, 'the message is out of view');
          assert.equal(canvasShown, false, 'an empty canvas is shown');
          await barePage.press(['x']);
          await sleep(300);
          assert.equal(await status(barePage), said);
          await assertQuiet(barePage);
          assert.deepEqual(await axeViolations(barePage), []);
        }
      });
    });
  });
}
