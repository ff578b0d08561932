// What each page's WebAssembly takes from its JavaScript: no GL, GLU or GLUT
// call may be among it. Every such call the programs make is the browser
// platform's own (web/glut.cpp, web/gl_layer.cpp), compiled in; one linked
// to Emscripten's binding instead would reach WebGL past the layer's batch.
// The page's import names are minified: the link's symbol map
// (<page>.symbols, index:name) names them, imports being the first functions.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';

const PAGES = ['sector_demo', 'floor_sector_demo'];
// GL's, GLU's and GLUT's entry points by name; the layer's own WebGL calls
// are emscripten_gl*.
const BYPASS = /^(gl|glu|glut)[A-Z]/;

// The WebAssembly inlined in the page: its data block of base64, "\0asm" first.
function moduleOf(page) {
  const found = /<script type="application\/wasm;base64" id="module">(AGFzbQ[A-Za-z0-9+/=]*)<\/script>/
    .exec(readFileSync(page, 'utf8'));
  assert.ok(found, `no WebAssembly in ${page}`);
  return new WebAssembly.Module(Buffer.from(found[1], 'base64'));
}

function importedFunctions(page) {
  const count = WebAssembly.Module.imports(moduleOf(page)).filter((entry) => entry.kind === 'function').length;
  const names = new Map(readFileSync(`${page}.symbols`, 'utf8').trim().split('\n').map((line) => {
    const at = line.indexOf(':');
    return [Number(line.slice(0, at)), line.slice(at + 1)];
  }));
  return Array.from({ length: count }, (_, index) => names.get(index) ?? `(function ${index}, not in the map)`);
}

describe('the pages\' imports', () => {
  for (const program of PAGES) {
    it(`${program}: every GL, GLU and GLUT call is the platform's own`, () => {
      const imports = importedFunctions(join(process.env.WEB_PAGES_DIR, `${program}.html`));
      // Read right, the imports hold the layer's draws and GLUT's frames.
      assert.ok(imports.includes('emscripten_glDrawArrays'), `not the layer's imports: ${imports}`);
      assert.ok(imports.includes('emscripten_request_animation_frame'), `not GLUT's imports: ${imports}`);
      assert.deepEqual(imports.filter((name) => BYPASS.test(name)), [], 'linked past the platform');
      assert.deepEqual(imports.filter((name) => name.startsWith('(')), [], 'imports the symbol map does not name');
    });
  }
});
