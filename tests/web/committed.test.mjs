// The pages kept in the repository (docs/try/) against the pages the build
// makes now (build-web/), byte for byte, where this machine's Emscripten is
// the one that made them; under another Emscripten they are tested as pages
// instead (try_pages.sh), and this says so.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { madeElsewhere } from './made_with.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
const KEPT = join(SOURCE_DIR, 'docs', 'try');
const BUILT = process.env.WEB_PAGES_DIR;
const PROGRAMS = ['sector_demo', 'floor_sector_demo'];
const AGAIN = 'make them again with ./scripts/web.sh --try and commit docs/try/';

const machine = execFileSync('emcc', ['--version'], { encoding: 'utf8' }).split('\n')[0].trim();

it('keeps in docs/try/ the pages the build makes now', (t) => {
  const elsewhere = madeElsewhere(join(KEPT, 'made-with.txt'), machine);
  if (elsewhere) {
    t.skip(`docs/try/ was ${elsewhere}: the pages are tested as pages (web.try.*) instead of byte for byte`);
    return;
  }
  for (const program of PROGRAMS) {
    const kept = join(KEPT, `${program}.html`);
    assert.ok(existsSync(kept), `docs/try/${program}.html is missing: ${AGAIN}`);
    const [a, b] = [readFileSync(kept), readFileSync(join(BUILT, `${program}.html`))];
    let at = 0;
    while (at < a.length && at < b.length && a[at] === b[at]) at += 1;
    assert.ok(a.equals(b), `docs/try/${program}.html differs from the build's (${a.length} bytes against `
      + `${b.length}, first at byte ${at}): ${AGAIN}`);
  }
});

it('has no page in docs/try/ but the programs\'', () => {
  const listed = execFileSync('git', ['ls-files', 'docs/try'], { cwd: SOURCE_DIR, encoding: 'utf8' }).split('\n')
    .filter(Boolean).sort();
  assert.deepEqual(listed, ['docs/try/floor_sector_demo.html', 'docs/try/made-with.txt', 'docs/try/sector_demo.html']);
});
