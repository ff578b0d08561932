// The browser engines the pages are tested and measured in, one row each,
// behind one small page interface: Chromium and Firefox through
// puppeteer-core (CDP and WebDriver BiDi), WebKit through WebKitWebDriver
// (W3C WebDriver). Every browser, driver and Xvfb started here is ended by
// its process id, also when a test fails or the process exits early.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { PUPPETEER_REVISIONS } from 'puppeteer-core/internal/revisions.js';

// MiniBrowser comes with WebKitGTK's library, under the machine's multiarch
// library folder.
const MINIBROWSER = readdirSync('/usr/lib').map((folder) => join('/usr/lib', folder, 'webkit2gtk-4.1', 'MiniBrowser'))
  .find((path) => existsSync(path));
const START_TIMEOUT_MS = 60000;
const POLL_MS = 50;

// Process groups started here, ended together at exit whatever happened,
// also when CTest's timeout or Ctrl-C stops the run.
const started = new Set();
process.on('exit', () => [...started].forEach(endProcessGroup));
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15]]) process.on(signal, () => process.exit(128 + number));

export function endProcessGroup(pid) {
  try {
    process.kill(-pid, 'SIGKILL');
  } catch {
    // already gone
  }
  started.delete(pid);
}

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

export const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

/** A private X server; Firefox and WebKit draw WebGL through Mesa there. */
export async function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { detached: true, stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  started.add(child.pid);
  let text = '';
  child.stdio[3].on('data', (data) => { text += data; });
  for (const deadline = Date.now() + START_TIMEOUT_MS; !text.includes('\n'); await sleep(POLL_MS)) {
    if (Date.now() > deadline || child.exitCode !== null) throw new Error('Xvfb did not start');
  }
  return { display: `:${text.trim()}`, pid: child.pid };
}

// Watches the page from its first script on: CSP violations, uncaught
// errors that the page itself does not handle, what it logs as errors (read
// here only where the driver has no log of the console), and what it fetches
// and which WebGL extensions it enables. Once a page.
export const WATCH = `
  if (!window.__watch) {
    window.__watch = { violations: [], errors: [], console: [] };
    const logError = console.error;
    console.error = function (...args) {
      window.__watch.console.push(args.map(String).join(' '));
      return logError.apply(this, args);
    };
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__watch.violations.push(e.violatedDirective + ' ' + e.blockedURI);
    });
    // Looked at once the event has reached every listener: the page marks
    // the program's own end as handled.
    window.addEventListener('error', (e) => {
      setTimeout(() => { if (!e.defaultPrevented) window.__watch.errors.push(String(e.message)); });
    });
    window.addEventListener('unhandledrejection', (e) => { window.__watch.errors.push(String(e.reason)); });
    // What the page asks of the network and of WebGL: each is a wait at start.
    window.__watch.fetched = [];
    window.__watch.extensions = [];
    const fetchResource = window.fetch;
    window.fetch = function (resource, ...options) {
      window.__watch.fetched.push(String(resource).slice(0, 40));
      return fetchResource.call(this, resource, ...options);
    };
    if (window.WebGLRenderingContext) {
      const getExtension = WebGLRenderingContext.prototype.getExtension;
      WebGLRenderingContext.prototype.getExtension = function (name) {
        window.__watch.extensions.push(name);
        return getExtension.call(this, name);
      };
    }
  }`;

// A key as the tests name it ("x", "X", "Tab", "Control+x"): the key and the
// modifiers held for it. A capital is typed with Shift held, as on a keyboard.
function chordOf(chord) {
  const parts = chord.length > 1 ? chord.split('+') : [chord];
  const key = parts.pop();
  return [key, /^[A-Z]$/.test(key) ? [...parts, 'Shift'] : parts];
}

// A page in a browser driven by puppeteer.
async function puppeteerPage(browser, { width, height, deviceScaleFactor = 1, isMobile = false, hasTouch = false }) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor, isMobile, hasTouch });
  await page.evaluateOnNewDocument(WATCH);
  let errors = [];
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => { errors.push(String(error)); });
  return {
    raw: page,
    async goto(url) {
      errors = [];
      await page.goto(url);
    },
    // body is a function body; it may return a promise.
    evaluate(body, ...args) {
      return page.evaluate(`(async function () { ${body} }).apply(null, ${JSON.stringify(args)})`);
    },
    // Each call sends its event at once, in order, and keeps the modifiers'
    // state: the presses are not waited for one by one.
    async press(keys) {
      const sent = [];
      for (const chord of keys) {
        const [key, held] = chordOf(chord);
        for (const modifier of held) sent.push(page.keyboard.down(modifier));
        sent.push(page.keyboard.down(key), page.keyboard.up(key));
        for (const modifier of held.reverse()) sent.push(page.keyboard.up(modifier));
      }
      await Promise.all(sent);
    },
    click: (selector) => page.click(selector),
    // The mouse's button held down on the element for a time, then let go;
    // with leaveAfterMs, the pointer moved off the element that long after
    // the press, still held.
    async hold(selector, ms, { leaveAfterMs = ms } = {}) {
      const box = await (await page.$(selector)).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await page.mouse.down();
      await sleep(Math.min(leaveAfterMs, ms));
      if (leaveAfterMs < ms) {
        await page.mouse.move(1, 1);
        await sleep(ms - leaveAfterMs);
      }
      await page.mouse.up();
    },
    tap: (selector) => page.tap(selector),
    // The viewport's size and device pixel ratio, as a resize or zoom sets them.
    viewport: ({ width, height, deviceScaleFactor = 1 }) => page.setViewport({ width, height, deviceScaleFactor }),
    screenshot: () => page.screenshot({ type: 'png' }),
    errors: () => errors,
    close: () => page.close(),
  };
}

async function puppeteerBrowser(options) {
  const browser = await puppeteer.launch({ protocolTimeout: 60000, ...options });
  const { pid } = browser.process();
  started.add(pid);
  return {
    newPage: (viewport) => puppeteerPage(browser, viewport),
    pid,
    async close() {
      try {
        await browser.close();
      } finally {
        endProcessGroup(pid);
      }
    },
  };
}

function chromiumArguments(extra = []) {
  // SwiftShader gives WebGL without a GPU; no background requests to a
  // network that is not there.
  return ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--hide-scrollbars', '--no-first-run',
    '--disable-sync', '--disable-background-networking', '--disable-component-update', '--disable-quic',
    ...(process.getuid() === 0 ? ['--no-sandbox'] : []), ...extra];
}

// The browsers puppeteer-core is made for: an older one may hang on a
// protocol step it lacks (Firefox ESR 140 did, for a quarter of an hour), so
// it is refused at once, in one line.
const checkedBrowsers = new Set();
function checkBrowserVersion(executable, name, wanted) {
  if (checkedBrowsers.has(executable)) return;
  const said = execFileSync(executable, ['--version'], { encoding: 'utf8', env: { ...process.env, DISPLAY: '' } });
  const found = /\d+(\.\d+)+\S*/.exec(said)?.[0] ?? said.trim();
  const needed = parseInt(wanted, 10);
  if (!(parseInt(found, 10) >= needed)) {
    throw new Error(`${executable} is ${name} ${found}; the pinned puppeteer-core needs ${name} ${needed} or later`);
  }
  checkedBrowsers.add(executable);
}

function launchChromium({ extraArguments = [] } = {}) {
  checkBrowserVersion('/usr/bin/chromium', 'Chromium', PUPPETEER_REVISIONS.chrome);
  return puppeteerBrowser({ executablePath: '/usr/bin/chromium', headless: true, args: chromiumArguments(extraArguments) });
}

// Headless Firefox has no WebGL here: it runs with a window on a private Xvfb.
async function launchFirefox({ prefs = {} } = {}) {
  checkBrowserVersion('/usr/bin/firefox-esr', 'Firefox', PUPPETEER_REVISIONS.firefox.replace('stable_', ''));
  const xvfb = await startXvfb();
  try {
    const browser = await puppeteerBrowser({
      browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: false,
      env: { ...process.env, DISPLAY: xvfb.display }, extraPrefsFirefox: prefs,
    });
    return { ...browser, async close() { try { await browser.close(); } finally { endProcessGroup(xvfb.pid); } } };
  } catch (error) {
    endProcessGroup(xvfb.pid);
    throw error;
  }
}

// A port no one listens on now, for a driver of our own.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// W3C WebDriver over HTTP, as much of it as the tests use.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const WEBDRIVER_KEYS = {
  Escape: '\uE00C', Enter: '\uE007', Shift: '\uE008', Tab: '\uE004', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D',
};

// A copy of the page with the watch inlined right after its policy, which
// allows it: WebKitWebDriver has no script for new documents.
function withWatchInlined(file, folder) {
  const copy = join(folder, basename(file));
  writeFileSync(copy, readFileSync(file, 'utf8').replace(
    /<meta http-equiv="Content-Security-Policy"[^>]*>/, (policy) => `${policy}\n<script>${WATCH}</script>`));
  return copy;
}

// A page inside an iframe of the given size at the top left: the page's
// viewport, where the browser's window cannot be made that small.
function inFrame(url, { width, height }, folder) {
  const wrapper = join(folder, 'frame.html');
  writeFileSync(wrapper, '<!doctype html><title>frame</title><style>body { margin: 0; } iframe { border: 0; display: block; }</style>'
    + `<iframe src="${url}" width="${width}" height="${height}"></iframe>`);
  return pathToFileURL(wrapper).href;
}

// scale: GTK's window scale, which is the page's device pixel ratio; args:
// WebKit's settings, which MiniBrowser takes on its command line.
async function launchWebKit({ scale = 1, args = [] } = {}) {
  if (!MINIBROWSER) throw new Error('No MiniBrowser in /usr/lib/*/webkit2gtk-4.1/: apt-get install libwebkit2gtk-4.1-0');
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    detached: true, stdio: 'ignore', env: { ...process.env, DISPLAY: xvfb.display, GDK_SCALE: String(scale) },
  });
  started.add(driver.pid);
  const folder = mkdtempSync(join(tmpdir(), 'webkit.'));
  const close = () => {
    endProcessGroup(driver.pid);
    endProcessGroup(xvfb.pid);
    rmSync(folder, { recursive: true, force: true });
  };
  async function call(method, path, body) {
    const response = await fetch(`http://127.0.0.1:${port}${path}`, {
      method, headers: { 'content-type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
    return value;
  }
  try {
    for (const deadline = Date.now() + START_TIMEOUT_MS; ; await sleep(POLL_MS)) {
      try {
        if ((await call('GET', '/status')).ready) break;
      } catch (error) {
        if (Date.now() > deadline) throw error;
      }
    }
  } catch (error) {
    close();
    throw error;
  }
  return {
    pid: driver.pid,
    // frame: the page's viewport, when it is to be smaller than the window.
    async newPage({ width, height }, { frame = null } = {}) {
      const { sessionId } = await call('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation', ...args] } } },
      });
      const session = (method, path, body) => call(method, `/session/${sessionId}${path}`, body);
      const evaluate = (body, ...args) => session('POST', '/execute/sync', { script: body, args });
      const find = async (selector) => (await session('POST', '/element', { using: 'css selector', value: selector }))[ELEMENT];
      // The window's size, so that the page's viewport is the one asked for.
      async function setViewportSize(wanted) {
        await session('POST', '/window/rect', { width: wanted.width, height: wanted.height });
        const [innerWidth, innerHeight] = await evaluate('return [innerWidth, innerHeight];');
        await session('POST', '/window/rect', { width: 2 * wanted.width - innerWidth, height: 2 * wanted.height - innerHeight });
      }
      await setViewportSize({ width, height });
      return {
        // watch: false opens the page itself, where a copy elsewhere would
        // lose what its relative links name.
        async goto(url, { watch = true } = {}) {
          const watched = watch ? pathToFileURL(withWatchInlined(fileURLToPath(url), folder)).href : url;
          await session('POST', '/url', { url: frame ? inFrame(watched, frame, folder) : watched });
          if (frame) await session('POST', '/frame', { id: { [ELEMENT]: await find('iframe') } });
        },
        // WebDriver runs a function body with the arguments as `arguments`.
        evaluate,
        async press(keys) {
          const actions = [];
          for (const chord of keys) {
            const [key, held] = chordOf(chord);
            const value = WEBDRIVER_KEYS[key] ?? key;
            for (const modifier of held) actions.push({ type: 'keyDown', value: WEBDRIVER_KEYS[modifier] });
            actions.push({ type: 'keyDown', value }, { type: 'keyUp', value });
            for (const modifier of held.reverse()) actions.push({ type: 'keyUp', value: WEBDRIVER_KEYS[modifier] });
          }
          await session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
          await session('DELETE', '/actions');
        },
        async click(selector) {
          await session('POST', `/element/${await find(selector)}/click`, {});
        },
        async hold(selector, ms, { leaveAfterMs = ms } = {}) {
          const origin = { [ELEMENT]: await find(selector) };
          const away = leaveAfterMs < ms
            ? [{ type: 'pointerMove', origin: 'viewport', x: 1, y: 1 }, { type: 'pause', duration: ms - leaveAfterMs }] : [];
          await session('POST', '/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
            actions: [{ type: 'pointerMove', origin, x: 0, y: 0 }, { type: 'pointerDown', button: 0 },
              { type: 'pause', duration: Math.min(leaveAfterMs, ms) }, ...away, { type: 'pointerUp', button: 0 }] }] });
          await session('DELETE', '/actions');
        },
        tap() {
          throw new Error('WebKitWebDriver has no touch');
        },
        // The window's size only: GTK's scale is the MiniBrowser's for its life.
        viewport: setViewportSize,
        // The element screenshot of a WebGL canvas comes out black here; the page's is right.
        screenshot: async () => Buffer.from(await session('GET', '/screenshot'), 'base64'),
        // WebKitWebDriver has no log of the console: what the page logs as errors, by the watch.
        errors: () => evaluate('return window.__watch.console;'),
        close: () => session('DELETE', ''),
      };
    },
    close,
  };
}

// A page at a device pixel ratio in a browser that can emulate it.
async function densePuppeteerPage(browser, viewport, ratio) {
  return browser.newPage({ ...viewport, deviceScaleFactor: ratio });
}

// A page in a browser of its own, closed with it.
async function pageOfItsOwn(launch, viewport, pageOptions = {}) {
  const browser = await launch();
  try {
    const page = await browser.newPage(viewport, pageOptions);
    return { ...page, async close() { try { await page.close(); } finally { await browser.close(); } } };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

// WebKitWebDriver drives one page at a time: a page with other settings is
// the page of a second MiniBrowser.
const ownWebKitPage = (launchOptions, viewport, pageOptions) => pageOfItsOwn(() => launchWebKit(launchOptions), viewport,
  pageOptions);

// WebKit takes its ratio from the screen, which GTK scales.
const denseWebKitPage = (_, viewport, ratio) => ownWebKitPage({ scale: ratio }, viewport);

// A fractional ratio, as Windows sets it, in a Chromium of its own: the
// emulated ratio lays the page out in whole CSS pixels and then scales it,
// which a real screen of that ratio does not. The page keeps the screen's
// ratio (a ratio of 0 leaves it).
function fractionalChromiumPage(viewport, ratio) {
  return pageOfItsOwn(() => launchChromium({ extraArguments: [`--force-device-scale-factor=${ratio}`] }),
    { ...viewport, deviceScaleFactor: 0 });
}

// A narrow page where the driver sets the viewport itself.
const narrowPuppeteerPage = (browser, viewport) => browser.newPage(viewport);

// MiniBrowser's window is at least 447 pixels wide: the page in a frame of
// the phone's width, in a window of the desktop's size.
const narrowWebKitPage = (_, viewport) => ownWebKitPage({}, { width: 800, height: viewport.height }, { frame: viewport });

/**
 * One row an engine. What an engine cannot do, or need not repeat, is said
 * in its row; the cases never fork on the engine's name.
 */
export const ENGINES = [
  {
    name: 'chromium',
    launch: launchChromium,
    dense: densePuppeteerPage,
    // Ratios such as 1.25 and 1.5, as on Windows laptops.
    fractional: fractionalChromiumPage,
    // A viewport 360 pixels wide, with touch.
    narrow: narrowPuppeteerPage,
    touch: true,
    // The network's state is emulated: the empty-folder check runs here.
    offline: true,
    // The storm of 2,000 keys needs to run in one engine only.
    storm: true,
    // The device pixel ratio changes with the viewport, as with zoom.
    viewportRatios: true,
    withoutWebGL: () => launchChromium({ extraArguments: ['--disable-3d-apis'] }),
    // The DevTools protocol's sampling profiler, for the benchmark.
    profiler: true,
  },
  {
    name: 'firefox',
    launch: launchFirefox,
    dense: densePuppeteerPage,
    fractional: null,
    // WebDriver BiDi sets a 360-pixel viewport, but has no touch to emulate.
    narrow: narrowPuppeteerPage,
    touch: false,
    offline: false,
    storm: false,
    viewportRatios: true,
    withoutWebGL: () => launchFirefox({ prefs: { 'webgl.disabled': true } }),
    profiler: false,
  },
  {
    name: 'webkit',
    launch: launchWebKit,
    // Whole ratios only: GTK scales a window by a whole number.
    dense: denseWebKitPage,
    fractional: null,
    // WebKitWebDriver has no touch, no log of the console and no script for
    // new documents: each page is opened as a copy with the watch inlined
    // first, which also reads what the page logs as errors.
    narrow: narrowWebKitPage,
    touch: false,
    offline: false,
    storm: false,
    // A MiniBrowser keeps the ratio it started with: resizes only.
    viewportRatios: false,
    withoutWebGL: () => launchWebKit({ args: ['--enable-webgl=false'] }),
    profiler: false,
  },
];

// The engines WEB_ENGINE names (all when it is unset), as CTest runs one a test.
export const SELECTED_ENGINES = ENGINES.filter((engine) => !process.env.WEB_ENGINE
  || process.env.WEB_ENGINE.split(',').includes(engine.name));

// A document's look, for a page script: whether each picture shows, what
// the page loaded, and how wide it is against its viewport.
export const LOOK = `return {
  pictures: [...document.images].map((image) => [image.getAttribute('src'), image.complete && image.naturalWidth > 0]),
  loaded: performance.getEntriesByType('resource').map((entry) => entry.name),
  scrollWidth: document.documentElement.scrollWidth, innerWidth };`;

// axe-core's WCAG 2.1 A and AA rules and its best practices: each violation with the elements it names.
export async function axeViolations(page) {
  await page.evaluate(AXE);
  return page.evaluate(`
    const result = await axe.run(document, { runOnly: { type: 'tag',
      values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'] } });
    return result.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(', '));`);
}
