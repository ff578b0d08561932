// Measures the web pages in Chromium, Firefox and WebKit; nothing here
// passes or fails.
//
//   node bench/web_bench.mjs PAGES_DIR RUNS [NAME=BEFORE_DIR...]
//
// Each NAME=BEFORE_DIR names the pages of an earlier commit, measured in the
// same run beside PAGES_DIR's, each load and storm in turn, so that the
// machine's moods fall on all.
//
// The first frames are measured beside three references: the minimal page,
// the compiled anchor (bench/anchor/, in PAGES_DIR), and the anchor inside
// the first page's own markup, which parts what a page is from what its
// program does.
//
// Prints a Markdown report: each page's size; in each engine the WebAssembly
// memory and, in Chromium, the JavaScript heap after a storm; the time from
// opening the page to its first frame on screen (median of RUNS, loaded
// over several launches of the browser), and a storm of 2,000 presses of x
// and one of z, each key a task of its own as from a keyboard, at device
// pixel ratio 1 (and of 720 and one at ratios 2 and 3): the storm's time
// until the GPU side has drawn its last frame, and that time a frame; and in
// Chromium where the page's own time goes, by a sampling profile. Where the
// first frame's time goes, in every engine, comes from copies of the pages
// with a probe inlined first: when each step of the start happened, and how
// long the page waited in WebGL calls, by call.
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { ENGINES, sleep } from '../tests/web/engines.mjs';

const PROGRAMS = ['sector_demo', 'floor_sector_demo'];
const [pagesDir, runs, ...befores] = [resolve(process.argv[2]), Number(process.argv[3]), ...process.argv.slice(4)];
// The pages measured, by name: each program's, then each program's of each earlier commit.
const PAGES = Object.fromEntries([
  ...PROGRAMS.map((program) => [program, join(pagesDir, `${program}.html`)]),
  ...befores.flatMap((before) => {
    const [name, dir] = before.split('=');
    return PROGRAMS.map((program) => [`${program}, ${name}`, join(resolve(dir), `${program}.html`)]);
  }),
]);
// The fastest page that could show such a figure: the first frames' baseline.
const BASELINE = fileURLToPath(new URL('minimal_page.html', import.meta.url));
// The floor of a compiled page of one file (bench/anchor/), built beside the
// pages by the same Emscripten with their link options.
const ANCHOR = join(pagesDir, 'first_frame_anchor.html');
if (!existsSync(ANCHOR)) {
  throw new Error(`no ${ANCHOR}: cmake --build --preset web --target first_frame_anchor_page makes it (./scripts/bench.sh does)`);
}
// The anchor's program inside a page's markup: the page's head, style and
// markup, with the anchor's canvas in place of the view and the anchor's
// scripts in place of the page's (the page's own script, its module and its
// runtime, all after its markup), in the folder given.
const MARKUP = 'anchor in the markup';
function anchorInMarkup(pageFile, folder) {
  const page = readFileSync(pageFile, 'utf8');
  const anchor = readFileSync(ANCHOR, 'utf8');
  const view = /<canvas id="view"[^>]*><\/canvas>/;
  const markupEnd = page.indexOf('</main>');
  const anchorScripts = anchor.indexOf('<script>');
  if (!view.test(page) || markupEnd < 0 || anchorScripts < 0) {
    throw new Error(`${pageFile} has no view canvas or no </main>, or ${ANCHOR} no script`);
  }
  const copy = join(folder, 'anchor_in_markup.html');
  writeFileSync(copy, page.slice(0, markupEnd + '</main>'.length)
    .replace(view, '<canvas id="canvas" style="display:block;background:#000"></canvas>')
    + '\n' + anchor.slice(anchorScripts));
  return copy;
}

// The storm at ratio 1 is the page tests' 2,000 keys; at the higher ratios
// fewer keys measure a frame's cost.
const PRESSES = 2000;
const DENSE_PRESSES = 720;
const RATIOS = [1, 2, 3];
const VIEWPORT = { width: 800, height: 720 };

// Opening: from the request to navigate until the page says the program runs
// and two animation frames have passed, so the first frame is on screen.
// Polled from the driver, the same way in every engine. Then runs the
// script `then` in the page, and returns the time and what it returns.
async function openToFirstFrame(page, url, then = '') {
  const start = performance.now();
  await page.goto(url);
  while (await page.evaluate("return document.getElementById('status').textContent;") !== 'The program is running.') {
    await sleep(5);
  }
  const result = await page.evaluate(
    `await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))); ${then}`);
  return [performance.now() - start, result];
}

// The storm, through the page's key buttons, which send each key as the
// keyboard does: each runs GLUT's handler and so one whole frame, in a task
// of its own (a message to itself: a timeout would wait at least 4 ms), as
// real keys come, so that the browser may show frames between them. It is
// sent in parts, each timed in the page, so that no call to the page runs
// long; after the last part's z, readPixels waits until the GPU side has
// drawn every frame. The program's WebGL context is on the view now, on a
// hidden canvas before.
const STORM_PART = `
  const [presses, last] = arguments;
  const gl = ['canvas', 'view'].map((id) => document.getElementById(id)?.getContext('webgl')).find(Boolean);
  if (!window.__draws) {
    window.__draws = { count: 0 };
    for (const name of ['drawArrays', 'drawElements']) {
      const draw = gl[name];
      gl[name] = function (...args) { window.__draws.count += 1; return draw.apply(this, args); };
    }
  }
  const channel = new MessageChannel();
  const nextTask = () => new Promise((run) => { channel.port1.onmessage = run; channel.port2.postMessage(0); });
  const key = (name) => document.querySelector('button[data-key="' + name + '"]');
  const start = performance.now();
  for (let i = 0; i < presses; i += 1) {
    key('x').click();
    await nextTask();
  }
  if (!last) return [performance.now() - start, 0, window.__draws.count];
  key('z').click();
  const sent = performance.now();
  gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
  return [sent - start, performance.now() - sent, window.__draws.count];`;
// Short enough for a slow page at ratio 3 to stay within WebDriver's 30 s a script.
const STORM_PART_PRESSES = 50;

// The keys' time, the GPU side's after the last, the WebGL draws and the
// frames; null, saying why, if the page failed.
async function runStorm(page, total) {
  let sent = 0;
  try {
    for (let done = 0; ; done += STORM_PART_PRESSES) {
      const presses = Math.min(STORM_PART_PRESSES, total - done);
      const [partSent, drawn, draws] = await page.evaluate(STORM_PART, presses, done + presses >= total);
      sent += partSent;
      if (done + presses >= total) return [sent, drawn, draws, total + 1];
    }
  } catch (error) {
    console.error(`a storm failed: ${error.message}`);
    return null;
  }
}

function category({ url, functionName: name }) {
  if (url.startsWith('wasm://') || name.startsWith('$') || name.startsWith('wasm-function')) {
    return 'WebAssembly (our code, the GL layer, libc)';
  }
  if (['(garbage collector)', '(program)', '(idle)', '(root)'].includes(name)) return name;
  return url ? "the page's JavaScript (Emscripten's runtime, events and WebGL bindings; its GLUT, and the GL emulation, before)"
    : 'browser built-ins (WebGL calls, events)';
}

// Chromium's sampling profiler during a second storm: self time by category and by function.
async function profile(page) {
  const session = await page.raw.createCDPSession();
  await session.send('Profiler.enable');
  await session.send('Profiler.setSamplingInterval', { interval: 100 });
  await session.send('Profiler.start');
  await runStorm(page, PRESSES);
  const { profile: { nodes, samples, timeDeltas } } = await session.send('Profiler.stop');
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const byCategory = new Map();
  const byFunction = new Map();
  samples.forEach((id, i) => {
    const frame = byId.get(id).callFrame;
    const ms = timeDeltas[i] / 1000;
    byCategory.set(category(frame), (byCategory.get(category(frame)) ?? 0) + ms);
    const name = frame.functionName || '(anonymous)';
    byFunction.set(name, (byFunction.get(name) ?? 0) + ms);
  });
  return { byCategory, byFunction };
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
// The mean of the middle 80% of the values: a tenth of the loads at either
// end, a busy machine's outliers, left out.
function middleMean(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const cut = Math.floor(sorted.length / 10);
  const middle = sorted.slice(cut, sorted.length - cut);
  return middle.reduce((sum, value) => sum + value, 0) / middle.length;
}

// The probe: the time since navigation of each step of a start, and the
// time spent in each WebGL call until the first frame is on screen. It
// times every call, so its copies are never the ones whose first frame is
// measured.
const PROBE = `
  window.__probe = { steps: { script: performance.now() }, waits: {} };
  (() => {
    const { steps, waits } = window.__probe;
    const once = (step) => { steps[step] ??= performance.now(); };
    const prototype = WebGLRenderingContext.prototype;
    for (const name of Object.getOwnPropertyNames(prototype)) {
      const call = Object.getOwnPropertyDescriptor(prototype, name).value;
      if (typeof call !== 'function') continue;
      // The first question about a shader program waits for its link.
      const asks = name === 'getProgramParameter' || name === 'useProgram';
      prototype[name] = function (...args) {
        const start = performance.now();
        if (asks) once('linkAsked');
        try {
          return call.apply(this, args);
        } finally {
          if (asks) once('linkAnswered');
          if (!steps.shown) waits[name] = (waits[name] ?? 0) + performance.now() - start;
        }
      };
    }
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (...args) {
      if (args[0] === 'webgl') once('contextAsked');
      const context = getContext.apply(this, args);
      if (args[0] === 'webgl') once('context');
      return context;
    };
    // The first frame is drawn in the first animation frame.
    const requestFrame = window.requestAnimationFrame;
    window.requestAnimationFrame = (callback) => requestFrame((time) => {
      const first = !steps.frameStart;
      once('frameStart');
      callback(time);
      if (first) once('frameEnd');
    });
    // The module compiled as the runtime's script runs.
    const Module = WebAssembly.Module;
    WebAssembly.Module = function (...args) {
      once('compile');
      const module = new Module(...args);
      once('compiled');
      return module;
    };
    WebAssembly.Module.prototype = Module.prototype;
    // The page's first layout, which the first read of an element's width
    // forces, and how long it took.
    const clientWidth = Object.getOwnPropertyDescriptor(Element.prototype, 'clientWidth');
    Object.defineProperty(Element.prototype, 'clientWidth', {
      get() {
        const start = performance.now();
        const width = clientWidth.get.call(this);
        if (!steps.layout) {
          steps.layout = start;
          window.__probe.layoutMs = performance.now() - start;
        }
        return width;
      },
    });
    // The module's memory, whichever of its exports it is.
    const Instance = WebAssembly.Instance;
    WebAssembly.Instance = function (...args) {
      const instance = new Instance(...args);
      window.__probe.memory = Object.values(instance.exports).find((e) => e instanceof WebAssembly.Memory);
      return instance;
    };
    document.addEventListener('DOMContentLoaded', () => once('domContentLoaded'));
    // The drivers' navigation returns once the page has loaded.
    window.addEventListener('load', () => once('load'));
    new MutationObserver(() => {
      if (document.getElementById('status').textContent !== 'The program is running.' || steps.running) return;
      once('running');
      // By the page's own clock, free of the driver's round trips: two
      // animation frames after the program runs, its first frame is shown.
      requestFrame(() => requestFrame(() => once('painted')));
    }).observe(document, { subtree: true, childList: true, characterData: true });
  })();`;

// A copy of the page with the probe as its first script, after the page's
// charset: Firefox looks for it in the file's first 1,024 bytes only.
function probedCopy(file, folder, name) {
  const copy = join(folder, `${name}.html`);
  const page = readFileSync(file, 'utf8');
  const charset = '<meta charset="utf-8">';
  if (!page.includes(charset)) throw new Error(`${file} does not declare its charset as ${charset}`);
  writeFileSync(copy, page.replace(charset, `${charset}\n<script>${PROBE}</script>`));
  return copy;
}

// The page each load starts from, untimed: an empty one, so that no page's
// time holds the tearing down of the page loaded before it (of the pages
// in turn, each would follow the same other page every time).
function emptyPage(folder) {
  const file = join(folder, 'empty.html');
  writeFileSync(file, '<!doctype html>\n<meta charset="utf-8">\n<title>Between two loads</title>\n');
  return pathToFileURL(file).href;
}

// A storm on a page just opened.
async function storm(page, url, presses) {
  await openToFirstFrame(page, url);
  return runStorm(page, presses);
}

// At a ratio above 1, in a page of its own, closed before the next measure: a
// page behind another gets no animation frames.
async function densely(engine, browser, ratio, measured) {
  const dense = await engine.dense(browser, VIEWPORT, ratio);
  try {
    return await measured(dense);
  } finally {
    await dense.close();
  }
}

// The baseline's file, the anchors' and each page's, by name.
function startFiles(folder) {
  return { baseline: BASELINE, anchor: ANCHOR, [MARKUP]: anchorInMarkup(PAGES[PROGRAMS[0]], folder), ...PAGES };
}

// Opens each page to its first frame, in turn in one tab, RUNS times, each
// from the empty page: each run loads all, so that what the machine does
// meanwhile falls on all, and in an order of its own, so that no page always
// follows the same one or holds the same place in a run. Each navigation
// waits a random part of a display frame first: a load ends two animation
// frames after its page runs, so the driver's next navigation would start at
// much the same point of the display's frame every time, and a page whose
// first frame lands just past a frame's start could pay a whole frame in
// most loads, one just before it in few. By page, the time of each load and
// what `then` returned.
const FRAME_MS = 1000 / 60;
function shuffled(items) {
  const order = [...items];
  for (let i = order.length - 1; i > 0; i -= 1) {
    const j = Math.floor(Math.random() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  return order;
}
async function loadsInTurn(browser, files, runs, empty, then = '') {
  const loads = Object.fromEntries(Object.keys(files).map((name) => [name, []]));
  const page = await browser.newPage(VIEWPORT);
  try {
    for (let run = 0; run < runs; run += 1) {
      for (const [name, file] of shuffled(Object.entries(files))) {
        await page.goto(empty);
        await sleep(Math.random() * FRAME_MS);
        loads[name].push(await openToFirstFrame(page, pathToFileURL(file).href, then));
      }
    }
  } finally {
    await page.close();
  }
  return loads;
}

// The first frames' loads, spread over SESSIONS launches of the browser, an
// equal share each: one session's margins can stand 5 ms from another's
// (Chromium's, above all), and the pages of one session share its state.
// Each session loads every page once, untimed, before its share: a new
// browser's first WebGL page also starts its GPU side.
const SESSIONS = 5;
async function loadsInSessions(engine, files, runs, empty, then = '') {
  const loads = Object.fromEntries(Object.keys(files).map((name) => [name, []]));
  for (let session = 0; session < SESSIONS; session += 1) {
    const share = Math.floor((runs * (session + 1)) / SESSIONS) - Math.floor((runs * session) / SESSIONS);
    const browser = await engine.launch();
    try {
      await loadsInTurn(browser, files, 1, empty, then);
      for (const [name, times] of Object.entries(await loadsInTurn(browser, files, share, empty, then))) loads[name].push(...times);
    } finally {
      await browser.close();
    }
  }
  return loads;
}

const byName = (loads, pick) => Object.fromEntries(Object.entries(loads).map(([name, runs]) => [name, runs.map(pick)]));

// Chromium's JavaScript heap in use after a collection, in bytes; null elsewhere.
async function jsHeap(engine, page) {
  if (!engine.profiler) return null;
  const session = await page.raw.createCDPSession();
  await session.send('HeapProfiler.collectGarbage');
  const { usedSize } = await session.send('Runtime.getHeapUsage');
  return usedSize;
}

async function measure(engine, runs) {
  const folder = mkdtempSync(join(tmpdir(), 'web_bench.'));
  let browser = null;
  try {
    const files = startFiles(folder);
    const empty = emptyPage(folder);
    const firsts = byName(await loadsInSessions(engine, files, runs, empty), ([time]) => time);
    // Where each start's time goes, from probed copies loaded the same way.
    const probed = Object.fromEntries(Object.entries(files).map(([name, file]) => [name, probedCopy(file, folder, name)]));
    const starts = byName(await loadsInSessions(engine, probed, runs, empty,
      'window.__probe.steps.shown = performance.now(); '
      + 'return { ...window.__probe, memory: window.__probe.memory?.buffer.byteLength };'), ([, probe]) => probe);
    browser = await engine.launch();
    const results = { baseline: firsts.baseline, anchor: firsts.anchor, markup: firsts[MARKUP], starts };
    for (const [program, file] of Object.entries(PAGES)) {
      const url = pathToFileURL(file).href;
      const page = await browser.newPage(VIEWPORT);
      const atRatio = [await storm(page, url, PRESSES)];
      const heap = await jsHeap(engine, page);
      const sampled = engine.profiler ? await profile(page) : null;
      await page.close();
      for (const ratio of RATIOS.slice(1)) atRatio.push(await densely(engine, browser, ratio, (dense) => storm(dense, url, DENSE_PRESSES)));
      results[program] = { firsts: firsts[program], heap, atRatio, profile: sampled };
    }
    return results;
  } finally {
    await browser?.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

// The storm's time until its last frame is drawn, and that time a frame.
function stormCost(storm) {
  if (!storm) return 'failed';
  const [sent, drawn, , frames] = storm;
  return `${((sent + drawn) / 1000).toFixed(2)} s, ${((sent + drawn) / frames).toFixed(2)} ms`;
}

const results = [];
// WEB_ENGINE, as for the tests, picks engines by name.
const selected = ENGINES.filter((engine) => !process.env.WEB_ENGINE || process.env.WEB_ENGINE.split(',').includes(engine.name));
for (const engine of selected) results.push([engine.name, await measure(engine, runs)]);

console.log(`${runs} page loads a page and engine, over ${SESSIONS} launches of the browser, then ${PRESSES} presses `
  + `of x and one of z, each key a task, at device pixel ratio 1, and ${DENSE_PRESSES} and one at ratios 2 and 3. `
  + 'Chromium headless on SwiftShader; Firefox and WebKit (MiniBrowser) with a window on a private Xvfb, WebGL on Mesa.\n');
console.log('| page | size | engine | open to first frame, median (min - max) | the storm at ratio 1, and a frame '
  + '| the storm at ratio 2, and a frame | at ratio 3 | GPU side after the last key | WebGL draw calls a frame | WebAssembly memory '
  + '| JavaScript heap after the storm |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|');
const mib = (bytes) => (bytes == null ? 'n/a' : `${(bytes / 1048576).toFixed(1)} MiB`);
for (const [program, file] of Object.entries(PAGES)) {
  const size = statSync(file).size;
  for (const [name, byProgram] of results) {
    const { firsts, atRatio, heap } = byProgram[program];
    const [, drawn, draws, frames] = atRatio[0] ?? [NaN, NaN, NaN, NaN];
    const memory = median(byProgram.starts[program].map((probe) => probe.memory ?? NaN));
    console.log(`| \`${program}\` | ${(size / 1024).toFixed(1)} KiB | ${name} | ${median(firsts).toFixed(0)} ms `
      + `(${Math.min(...firsts).toFixed(0)} - ${Math.max(...firsts).toFixed(0)}) `
      + `| ${atRatio.map(stormCost).join(' | ')} | ${drawn.toFixed(0)} ms | ${(draws / frames).toFixed(1)} | ${mib(memory)} `
      + `| ${mib(heap)} |`);
  }
}
const range = (values) => `${median(values).toFixed(0)} ms (${Math.min(...values).toFixed(0)} - ${Math.max(...values).toFixed(0)})`;
console.log('\nThe first frame against the baseline (`bench/minimal_page.html`: a WebGL context, one shader program, '
  + '1,800 points) and the compiled anchor (`bench/anchor/`: the same points from C++ through a texture, as a page of '
  + `one file built like the pages, ${(statSync(ANCHOR).size / 1024).toFixed(1)} KiB), and the anchor inside `
  + `\`${PROGRAMS[0]}\`'s markup (its head, style and markup, the anchor's canvas and scripts for the page's), `
  + 'loaded in turn with the pages in one tab, in an order drawn anew each round, '
  + `over ${SESSIONS} launches of the browser, each from an empty page at a `
  + 'random point of a display frame. Each margin is over the baseline and over the anchor: by the medians, then by '
  + 'the means of the middle 80% of the loads.\n');
const margin = (values, over) => `${(median(values) - median(over)).toFixed(0)} / ${(middleMean(values) - middleMean(over)).toFixed(1)}`;
console.log(`| engine | baseline | anchor, margin | anchor in the markup, margins | ${Object.keys(PAGES).map((page) => `\`${page}\` | margins`).join(' | ')} |`);
console.log(`|---|---|---|---|${Object.keys(PAGES).map(() => '---|---|').join('')}`);
for (const [name, byProgram] of results) {
  const { baseline, anchor, markup } = byProgram;
  const cells = Object.keys(PAGES).map((program) => {
    const { firsts } = byProgram[program];
    return `${range(firsts)} | ${margin(firsts, baseline)} ms; ${margin(firsts, anchor)} ms`;
  });
  console.log(`| ${name} | ${range(baseline)} | ${range(anchor)}, ${margin(anchor, baseline)} ms `
    + `| ${range(markup)}, ${margin(markup, baseline)} ms; ${margin(markup, anchor)} ms | ${cells.join(' | ')} |`);
}
console.log("\nWhere each start's time goes: probed copies of the pages, loaded as above; medians, in ms since the "
  + 'navigation began. The probe times every WebGL call, which slows the pages a little. The waits are the time '
  + 'spent inside WebGL calls until the frame is on screen: the calls that wait for the GPU side.\n');
console.log('| engine | page | first script | module compiled | first layout (its time) | WebGL context | first question of a '
  + 'program (answered) | program running | first frame drawn | DOMContentLoaded | loaded | two frames after running '
  + '| on screen | in WebGL calls | the longest |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|');
const STEPS = ['script', 'compile', 'compiled', 'layout', 'contextAsked', 'context', 'linkAsked', 'linkAnswered', 'running',
  'frameStart', 'frameEnd', 'domContentLoaded', 'load', 'painted', 'shown'];
for (const [name, { starts }] of results) {
  for (const [page, probes] of Object.entries(starts)) {
    const at = Object.fromEntries(STEPS.map((step) => [step, median(probes.map(({ steps }) => steps[step] ?? NaN))]));
    const calls = new Set(probes.flatMap(({ waits }) => Object.keys(waits)));
    const waits = [...calls].map((call) => [call, median(probes.map(({ waits: w }) => w[call] ?? 0))]).sort((a, b) => b[1] - a[1]);
    const total = median(probes.map(({ waits: w }) => Object.values(w).reduce((sum, ms) => sum + ms, 0)));
    const ms = (value) => value.toFixed(0);
    const layoutMs = median(probes.map((probe) => probe.layoutMs ?? NaN));
    const span = (from, to) => (Number.isNaN(from) ? 'none' : `${ms(from)} - ${ms(to)}`);
    console.log(`| ${name} | ${page} | ${ms(at.script)} | ${span(at.compile, at.compiled)} `
      + `| ${Number.isNaN(at.layout) ? 'none' : `${ms(at.layout)} (${layoutMs.toFixed(1)} ms)`} `
      + `| ${span(at.contextAsked, at.context)} | ${span(at.linkAsked, at.linkAnswered)} | ${ms(at.running)} `
      + `| ${ms(at.frameStart)} - ${ms(at.frameEnd)} | ${ms(at.domContentLoaded)} | ${ms(at.load)} | ${ms(at.painted)} `
      + `| ${ms(at.shown)} | ${ms(total)} `
      + `| ${waits.slice(0, 3).map(([call, wait]) => `\`${call}\` ${wait.toFixed(1)}`).join(', ')} |`);
  }
}
console.log("\nThe first frame by the page's own clock (two animation frames after the program runs, in the probed "
  + "copies), over the anchor's: by the medians, then by the means of the middle 80% of the loads. The driver's "
  + 'figure above adds its own round trips after the page has loaded.\n');
const overAnchor = [MARKUP, ...Object.keys(PAGES)];
console.log(`| engine | anchor | anchor in the markup | ${Object.keys(PAGES).map((page) => `\`${page}\``).join(' | ')} |`);
console.log(`|---|---|${overAnchor.map(() => '---|').join('')}`);
for (const [name, { starts }] of results) {
  const painted = (page) => starts[page].map(({ steps }) => steps.painted ?? NaN);
  const cells = overAnchor.map((page) => `${range(painted(page))}, ${margin(painted(page), painted('anchor'))} ms`);
  console.log(`| ${name} | ${range(painted('anchor'))} | ${cells.join(' | ')} |`);
}
for (const [name, byProgram] of results) {
  for (const program of Object.keys(PAGES)) {
    const { profile: sampled } = byProgram[program];
    if (!sampled) continue;
    const { byCategory, byFunction } = sampled;
    const busy = [...byCategory].filter(([category]) => category !== '(idle)');
    const total = busy.reduce((sum, [, ms]) => sum + ms, 0);
    console.log(`\n\`${program}\` in ${name}: where the page spends a storm (${total.toFixed(0)} ms sampled, idle left out)\n`);
    for (const [category, ms] of busy.sort((a, b) => b[1] - a[1])) {
      console.log(`- ${category}: ${ms.toFixed(0)} ms (${((100 * ms) / total).toFixed(0)}%)`);
    }
    const top = [...byFunction].filter(([fn]) => fn !== '(idle)').sort((a, b) => b[1] - a[1]).slice(0, 8);
    console.log(`- busiest functions: ${top.map(([fn, ms]) => `\`${fn}\` ${ms.toFixed(0)} ms`).join(', ')}`);
  }
}
