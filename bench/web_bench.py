"""Measures the web pages in headless Chromium; nothing here passes or fails.

    web_bench.py PAGES_DIR RUNS

Prints a Markdown report: each page's size, the time from opening it to its
first frame (median of RUNS), and a storm of 720 presses of x and one of z:
the time a frame takes in the page's JavaScript and WebAssembly, the time the
GPU process (SwiftShader) still needs after the last key, and where the
page's own time goes by a sampling profile.
"""

import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'tests' / 'web'))
from browser import start_chromium, stop_process_group  # noqa: E402

PROGRAMS = ['sector_demo', 'floor_sector_demo']
PRESSES = 720

# Runs before the page: stamps the first WebGL draw and the end of the task
# that made it (the first frame is then whole), and counts the draw calls.
INSTRUMENT = '''
window.benchDraws = 0;
for (const name of ['drawArrays', 'drawElements']) {
  const draw = WebGLRenderingContext.prototype[name];
  WebGLRenderingContext.prototype[name] = function (...args) {
    window.benchDraws++;
    if (window.benchFirstFrame === undefined) {
      window.benchFirstFrame = null;
      queueMicrotask(() => { window.benchFirstFrame = performance.now(); });
    }
    return draw.apply(this, args);
  };
}
'''

# The storm, in one task, through the page's key buttons, which send each key
# as the keyboard does: each runs GLUT's handler and so one whole frame.
# readPixels then waits until the GPU process has drawn every frame.
STORM = '''
const presses = arguments[0];
const key = (name) => document.querySelector(`button[data-key="${name}"]`);
const [x, z] = [key('x'), key('z')];
const draws = window.benchDraws;
const start = performance.now();
for (let i = 0; i < presses; i++) x.click();
z.click();
const sent = performance.now();
Module.ctx.readPixels(0, 0, 1, 1, Module.ctx.RGBA, Module.ctx.UNSIGNED_BYTE, new Uint8Array(4));
return [sent - start, performance.now() - sent, window.benchDraws - draws];
'''


def category(frame):
    url, name = frame['url'], frame['functionName']
    if url.startswith('wasm://') or name.startswith('$') or name.startswith('wasm-function'):
        return 'WebAssembly (our code, libc)'
    if name in ('(garbage collector)', '(program)', '(idle)', '(root)'):
        return name
    if url:
        return "the page's JavaScript (GL emulation, GLUT)"
    return 'browser built-ins (WebGL calls, events)'


def profile_breakdown(profile):
    """Self time by category and by function, in milliseconds."""
    nodes = {node['id']: node for node in profile['nodes']}
    by_category, by_function = {}, {}
    for sample, delta in zip(profile['samples'], profile['timeDeltas']):
        frame = nodes[sample]['callFrame']
        ms = delta / 1000
        by_category[category(frame)] = by_category.get(category(frame), 0) + ms
        name = frame['functionName'] or '(anonymous)'
        by_function[name] = by_function.get(name, 0) + ms
    return by_category, by_function


def measure(driver, page, runs):
    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': INSTRUMENT})
    firsts = []
    for _ in range(runs):
        driver.get(page.as_uri())
        for _ in range(200):
            first = driver.execute_script('return window.benchFirstFrame;')
            if first:
                break
            driver.execute_script('return new Promise((done) => setTimeout(done, 25));')
        firsts.append(first)
    storm = driver.execute_script(STORM, PRESSES)
    driver.execute_cdp_cmd('Profiler.enable', {})
    driver.execute_cdp_cmd('Profiler.setSamplingInterval', {'interval': 100})
    driver.execute_cdp_cmd('Profiler.start', {})
    driver.execute_script(STORM, PRESSES)
    profile = driver.execute_cdp_cmd('Profiler.stop', {})['profile']
    return firsts, storm, profile_breakdown(profile)


def main():
    pages, runs = Path(sys.argv[1]).resolve(), int(sys.argv[2])
    frames = PRESSES + 1
    with tempfile.TemporaryDirectory() as work:
        driver, service = start_chromium(Path(work) / 'profile')
        try:
            results = {program: measure(driver, pages / f'{program}.html', runs) for program in PROGRAMS}
        finally:
            driver.quit()
            stop_process_group(service.process.pid)

    print(f'Chromium headless on SwiftShader; {runs} page loads, then {PRESSES} presses of x and one of z.\n')
    print('| page | size | open to first frame, median (min - max) | a frame, all told '
          '| of which in the page (JS, WebAssembly, WebGL calls) | GPU process after the last key '
          '| WebGL draw calls a frame |')
    print('|---|---|---|---|---|---|---|')
    for program, (firsts, (sent, drawn, draws), _) in results.items():
        size = (pages / f'{program}.html').stat().st_size
        print(f'| `{program}.html` | {size / 1024:.0f} KiB | {statistics.median(firsts):.0f} ms '
              f'({min(firsts):.0f} - {max(firsts):.0f}) | {(sent + drawn) / frames:.2f} ms '
              f'| {sent / frames:.2f} ms | {drawn:.0f} ms '
              f'| {draws / frames:.0f} |')
    for program, (_, _, (by_category, by_function)) in results.items():
        total = sum(ms for name, ms in by_category.items() if name != '(idle)')
        print(f'\n`{program}`: where the page spends a storm ({total:.0f} ms sampled, idle left out)\n')
        for name, ms in sorted(by_category.items(), key=lambda item: -item[1]):
            if name != '(idle)':
                print(f'- {name}: {ms:.0f} ms ({100 * ms / total:.0f}%)')
        top = sorted((item for item in by_function.items() if item[0] != '(idle)'), key=lambda item: -item[1])[:8]
        print('- busiest functions: ' + ', '.join(f'`{name}` {ms:.0f} ms' for name, ms in top))


if __name__ == '__main__':
    main()
