// Pictures for the page tests: the page's canvas as shown and the native
// program's window, read pixel by pixel and compared by one rule. No
// reference pictures are stored: the native side is made in the same run.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { PNG } from 'pngjs';

// The rule: yellow on exactly the same pixels, and at most 0.2% of all
// pixels more than two levels apart in a channel.
export const CHANNEL_TOLERANCE = 2;
export const MAX_DIFFERENT_SHARE = 0.002;
// A report lists this many differing pixels, then how many more there are.
const REPORT_LIMIT = 25;

/** An RGB picture, row by row from the top left. */
export class Picture {
  constructor(width, height, rgb) {
    Object.assign(this, { width, height, rgb });
  }

  static fromPng(data) {
    const png = PNG.sync.read(data);
    const rgb = Buffer.alloc(png.width * png.height * 3);
    for (let i = 0, j = 0; i < png.data.length; i += 4, j += 3) png.data.copy(rgb, j, i, i + 3);
    return new Picture(png.width, png.height, rgb);
  }

  // A binary PPM: "P6", width, height and 255, separated by white space.
  static fromPpm(data) {
    const header = data.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
    if (!header) throw new Error(`not a binary PPM: ${JSON.stringify(data.toString('latin1', 0, 16))}`);
    const [width, height] = [Number(header[1]), Number(header[2])];
    return new Picture(width, height, data.subarray(header[0].length, header[0].length + width * height * 3));
  }

  pixel(x, y) {
    const i = 3 * (y * this.width + x);
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }

  crop(left, top, width, height) {
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y += 1) {
      const from = 3 * ((top + y) * this.width + left);
      this.rgb.copy(rgb, 3 * y * width, from, from + 3 * width);
    }
    return new Picture(width, height, rgb);
  }

  /** Shown at half opacity over a background of one colour. */
  dimmedOver(background) {
    const rgb = Buffer.alloc(this.rgb.length);
    for (let i = 0; i < rgb.length; i += 1) rgb[i] = Math.round((this.rgb[i] + background[i % 3]) / 2);
    return new Picture(this.width, this.height, rgb);
  }

  /** Each pixel as a factor x factor block, the way a crisp scaled canvas shows it. */
  scaled(factor) {
    const width = this.width * factor;
    const rgb = Buffer.alloc(width * this.height * factor * 3);
    for (let y = 0; y < this.height * factor; y += 1) {
      for (let x = 0; x < width; x += 1) {
        const from = 3 * (Math.floor(y / factor) * this.width + Math.floor(x / factor));
        this.rgb.copy(rgb, 3 * (y * width + x), from, from + 3);
      }
    }
    return new Picture(width, this.height * factor, rgb);
  }

  /**
   * Resized by the nearest pixel, the way a browser draws a canvas with
   * smoothing off: each new pixel takes the pixel under its centre.
   */
  resampled(width, height) {
    const rgb = Buffer.alloc(width * height * 3);
    for (let y = 0; y < height; y += 1) {
      const sy = Math.floor(((y + 0.5) * this.height) / height);
      for (let x = 0; x < width; x += 1) {
        const from = 3 * (sy * this.width + Math.floor(((x + 0.5) * this.width) / width));
        this.rgb.copy(rgb, 3 * (y * width + x), from, from + 3);
      }
    }
    return new Picture(width, height, rgb);
  }

  equals(other) {
    return this.width === other.width && this.height === other.height && this.rgb.equals(other.rgb);
  }

  countYellow() {
    let count = 0;
    for (let y = 0; y < this.height; y += 1) for (let x = 0; x < this.width; x += 1) count += isYellow(this.pixel(x, y));
    return count;
  }

  toString() {
    return `<picture ${this.width} x ${this.height}, ${this.countYellow()} yellow pixels>`;
  }
}

/** A sector point: red equal to green (one rounding step apart at most), no blue, not black. */
export function isYellow([r, g, b]) {
  return r > 0 && b === 0 && Math.abs(r - g) <= 1;
}

const close = (p, q) => p.every((c, i) => Math.abs(c - q[i]) <= CHANNEL_TOLERANCE);

/** Whether a pixel within reach of (x, y) is what is wanted. */
function near(picture, x, y, reach, wanted) {
  for (let j = Math.max(0, y - reach); j < Math.min(picture.height, y + reach + 1); j += 1) {
    for (let i = Math.max(0, x - reach); i < Math.min(picture.width, x + reach + 1); i += 1) {
      if (wanted(picture.pixel(i, j))) return true;
    }
  }
  return false;
}

/**
 * Every way the page's picture differs from the native one beyond the rule.
 * With a reach, a pixel also matches the other picture's pixels within that
 * many pixels: when the panel is scaled down a point or line can fall on a
 * pixel boundary, and two rasterisers then round it to neighbouring pixels.
 */
export function pictureDifferences(observed, expected, reach = 0) {
  if (observed.width !== expected.width || observed.height !== expected.height) {
    return [`size: expected ${expected.width} x ${expected.height}, observed ${observed.width} x ${observed.height}`];
  }
  const yellow = [];
  const far = [];
  for (let y = 0; y < expected.height; y += 1) {
    for (let x = 0; x < expected.width; x += 1) {
      const e = expected.pixel(x, y);
      const o = observed.pixel(x, y);
      if (close(e, o)) continue;
      if (isYellow(e) !== isYellow(o)
          && !(isYellow(e) ? near(observed, x, y, reach, isYellow) : near(expected, x, y, reach, isYellow))) {
        yellow.push(`at (${x}, ${y}) expected ${isYellow(e) ? 'yellow' : 'not yellow'} (${e}) observed (${o})`);
      }
      if (!(near(observed, x, y, reach, (p) => close(p, e)) && near(expected, x, y, reach, (p) => close(p, o)))) {
        far.push(`at (${x}, ${y}) expected (${e}) observed (${o})`);
      }
    }
  }
  const report = yellow.slice(0, REPORT_LIMIT);
  if (yellow.length > REPORT_LIMIT) report.push(`... and ${yellow.length - REPORT_LIMIT} more`);
  const allowed = Math.floor(MAX_DIFFERENT_SHARE * expected.width * expected.height);
  if (far.length > allowed) {
    report.push(`${far.length} pixels differ by more than ${CHANNEL_TOLERANCE} levels, ${allowed} are allowed:`,
      ...far.slice(0, REPORT_LIMIT));
  }
  return report;
}

/** Pixels of a picture shown at factor x that are not in uniform factor x factor blocks. */
export function unevenBlocks(picture, factor) {
  const report = [];
  for (let y = 0; y < picture.height; y += 1) {
    for (let x = 0; x < picture.width; x += 1) {
      const corner = picture.pixel(x - (x % factor), y - (y % factor));
      const p = picture.pixel(x, y);
      if (p.some((c, i) => c !== corner[i])) report.push(`at (${x}, ${y}) expected (${corner}) observed (${p})`);
    }
  }
  return report.length > REPORT_LIMIT ? [...report.slice(0, REPORT_LIMIT), `... and ${report.length - REPORT_LIMIT} more`]
    : report;
}

// A pixel of one of the figure's grey or white lines, or of a line smoothed
// into the black around it: the same level in all three channels. Scaled to
// about half, a browser's bilinear filter may leave a one-pixel line at a
// sixteenth of its level, dim but there; a dropped line is black.
const isLine = ([r, g, b]) => r >= 8 && Math.abs(r - g) <= 2 && Math.abs(r - b) <= 2;
// A line may be missing on a few rows where the figure crosses it.
const MIN_LINE_SHARE = 0.9;

/**
 * Whether the native picture's longest vertical and horizontal lines (the
 * panel's axes) still show in a scaled-down picture of it: nearest-pixel
 * scaling drops whole one-pixel lines. Returns what is missing.
 */
export function missingLines(shown, native) {
  const scale = shown.width / native.width;
  const report = [];
  for (const vertical of [true, false]) {
    const [across, along] = vertical ? [native.width, native.height] : [native.height, native.width];
    const at = (i, j) => (vertical ? native.pixel(i, j) : native.pixel(j, i));
    // The line's pixels along it, where nothing of the figure covers it.
    let best = { position: 0, on: [] };
    for (let i = 0; i < across; i += 1) {
      const on = [];
      for (let j = 0; j < along; j += 1) if (isLine(at(i, j))) on.push(j);
      if (on.length > best.on.length) best = { position: i, on };
    }
    const centre = Math.round(best.position * scale);
    const rows = [...new Set(best.on.map((j) => Math.round(j * scale)))];
    const shows = rows.filter((j) => [-1, 0, 1].some((d) => {
      const i = centre + d;
      const limit = vertical ? shown.width : shown.height;
      return i >= 0 && i < limit && isLine(vertical ? shown.pixel(i, j) : shown.pixel(j, i));
    })).length;
    if (shows < MIN_LINE_SHARE * rows.length) {
      report.push(`the ${vertical ? 'vertical' : 'horizontal'} line at ${best.position} in the native picture `
        + `(${centre} scaled) shows on ${shows} of ${rows.length} ${vertical ? 'rows' : 'columns'}`);
    }
  }
  return report;
}

const run = promisify(execFile);

/**
 * The native programs brought to a state on a private Xvfb by native_picture;
 * each state is made once a run and kept.
 */
export function nativePrograms({ tool, programs }) {
  const work = mkdtempSync(join(tmpdir(), 'native_picture.'));
  const made = new Map();
  return {
    /** { picture, printed } of the program after the keys, then resized to size [w, h]. */
    async state(program, keys = [], size = null) {
      const key = JSON.stringify([program, keys, size]);
      if (!made.has(key)) {
        const out = join(work, `${made.size}.ppm`);
        const args = [programs[program].path, programs[program].title, out];
        if (size) args.push('--size', `${size[0]}x${size[1]}`);
        made.set(key, run(tool, [...args, ...keys], { timeout: 60000 }).then(({ stdout }) => (
          { picture: Picture.fromPpm(readFileSync(out)), printed: stdout })));
      }
      return made.get(key);
    },
    close() {
      rmSync(work, { recursive: true, force: true });
    },
  };
}
