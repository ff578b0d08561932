// What the documents written by hand tell users, against the one place it
// is written (packaging/facts.json) or the files it is about: README's and
// the landing page's keys, titles and windows, the guide's windows and keys
// and its statement of how the tests compare the pages, README's sizes of
// the pages. The man pages, the metainfo, the zip's README and the pages'
// buttons are made from the facts (packaging/facts.cmake), and the programs'
// profiles checked against them (tests/facts_test.cpp).
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { CHANNEL_TOLERANCE, MAX_DIFFERENT_SHARE } from './pictures.mjs';

const SOURCE_DIR = fileURLToPath(new URL('../../', import.meta.url));
const read = (path) => readFileSync(join(SOURCE_DIR, path), 'utf8');
const facts = JSON.parse(read('packaging/facts.json'));
const README = read('README.md');
const LANDING = read('docs/index.html');
const GUIDE = read('docs/HOW-IT-WORKS.md');
const NUMBERS = ['zero', 'one', 'two', 'three', 'four', 'five'];

it('has README\'s table of keys as the facts list them', () => {
  const rows = facts.keys.map(({ labels, effect }) => `| ${labels.map((l) => (l.length === 1 ? `\`${l}\`` : l)).join(', ')} | ${effect} |`);
  const table = ['| key | effect, in both programs |', '|---|---|', ...rows].join('\n');
  assert.ok(README.includes(`${table}\n`), `README.md lacks the table of keys:\n${table}`);
});

it('has the landing page\'s table of keys as the facts list them', () => {
  const html = (text) => text.replace(/-(\d)/g, '&minus;$1');
  for (const { labels, effect } of facts.keys) {
    const row = `<tr><td>${labels.map((l) => `<kbd>${l}</kbd>`).join(', ')}</td><td>${html(effect)}</td></tr>`;
    assert.ok(LANDING.includes(row), `docs/index.html lacks the row ${row}`);
  }
  assert.equal(LANDING.match(/<tr><td><kbd>/g)?.length, facts.keys.length, 'docs/index.html lists other keys');
});

it('gives each program\'s title and window as the facts do, in README, the landing page and the guide', () => {
  for (const { name, title, width, height } of facts.programs) {
    assert.ok(README.includes(`\`${name}\` ("${title}", ${width} x ${height})`), `README.md: ${name}, ${title}, ${width} x ${height}`);
    assert.ok(LANDING.includes(`${name} (&ldquo;${title}&rdquo;)`), `docs/index.html: ${name}'s title ${title}`);
    assert.ok(LANDING.includes(`${width} &times; ${height}`), `docs/index.html: ${name}'s window ${width} x ${height}`);
    assert.ok(GUIDE.includes(`${width} x ${height}`), `docs/HOW-IT-WORKS.md: ${name}'s window ${width} x ${height}`);
  }
});

it('names in the guide\'s section on the keys every key the facts list', () => {
  const section = GUIDE.slice(GUIDE.indexOf('## What the keys change'), GUIDE.indexOf('## The floor'));
  for (const { labels } of facts.keys) {
    for (const label of labels) assert.match(section, new RegExp(`(\`${label}\`|\\b${label}\\b)`), `the guide's keys: ${label}`);
  }
});

it('says in README how large the pages are, as docs/try/ holds them', () => {
  const kib = ['sector_demo', 'floor_sector_demo'].map((name) => Math.round(statSync(join(SOURCE_DIR, 'docs', 'try',
    `${name}.html`)).size / 1024));
  assert.ok(README.includes(`about\n${kib[0]} and ${kib[1]} KiB`) || README.includes(`about ${kib[0]} and ${kib[1]} KiB`),
    `README.md should say the pages are about ${kib[0]} and ${kib[1]} KiB`);
});

it('says in the guide how closely the tests compare the pages with the native windows', () => {
  const levels = NUMBERS[CHANNEL_TOLERANCE] ?? String(CHANNEL_TOLERANCE);
  const share = `${MAX_DIFFERENT_SHARE * 100}%`;
  const flat = GUIDE.replace(/\s+/g, ' ');
  assert.ok(flat.includes(`at most ${share} of the pixels more than ${levels} levels of 255 apart`),
    `docs/HOW-IT-WORKS.md should say: at most ${share} of the pixels more than ${levels} levels of 255 apart`);
});

it('keeps the maintainers\' documents references: PERFORMANCE.md to 20 KiB, DEVELOPING.md to 32 KiB', () => {
  for (const [document, kib] of [['docs/PERFORMANCE.md', 20], ['docs/DEVELOPING.md', 32]]) {
    const size = statSync(join(SOURCE_DIR, document)).size;
    assert.ok(size <= kib * 1024, `${document} is ${size} bytes, over ${kib} KiB: its history belongs in the commits`);
  }
});
