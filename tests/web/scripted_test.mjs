// The page runs key scripts on virtual time: its trace must equal the native
// headless runner's byte for byte, and its canvas the native snapshots.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { canvasRgb, firstDifference, runNative, useBrowser, watchErrors } from './support.mjs';

// "TIME KEY" lines, the keys every gap seconds from start.
function typed(start, keys, gap = 0.2) {
  return keys.map((key, i) => `${(start + i * gap).toFixed(2)} ${key}\n`).join('');
}

// The menu takes keys from about 8.9 s on.
const menu = 9.1;
const shots = (key, from, count) => Array.from({ length: count }, (_, i) => `${from + i / 2} ${key}\n`).join('');

const cases = [
  {
    name: 'a match against the computer',
    script: '9 enter\n11 enter\n12 5\n' + shots('5', 15, 50),
    until: 45, pauses: [12.5, 20, 30, 44.5],
  },
  {
    name: 'a two-human match with hits',
    // The computer off on the second options page, then tanks 1 and 2, both fire along the row.
    script: typed(menu, ['backspace', 'backspace', 'down', 'down', 'down', 'down', 'left', 'left', 'left',
                         'esc', 'esc', 'enter']) +
            '14 space\n15 6\n16 enter\n17 q\n18 5\n' + shots('q', 21, 40) + shots('5', 21.25, 40),
    until: 45, pauses: [10.85, 13.5, 20, 24, 30],
  },
  {
    name: 'the options with a save',
    script: typed(menu, ['backspace', 'right', 'down', 'left', 'esc', 'up', 'enter']),
    until: 70, pauses: [9.85, 11, 30],
  },
  {
    name: 'the about pages',
    script: typed(menu, ['down', 'down', 'enter']) + typed(10, Array(9).fill('right'), 0.5) +
            typed(15, ['left', 'left', 'esc']),
    until: 17, pauses: [9.9, 11.2, 13.7, 15.3, 16.9],
  },
  {
    name: 'Quit through the credits',
    script: typed(menu, ['up', 'enter']),
    until: 70, pauses: [10, 20, 35, 50.3], exit: true,
  },
];

const shared = useBrowser();

// Runs the script on the page, reading the canvas at each pause.
async function runPage(script, until, pauses) {
  const page = await shared.browser.newPage();
  const errors = [];
  watchErrors(page, errors);
  try {
    const query = new URLSearchParams({ script, until: String(until), pause: pauses.join(',') });
    await page.goto(`${shared.server.url}index.html?${query}`);
    const canvases = [];
    for (;;) {
      await page.waitForFunction(() => gravlok.pausedAt !== null || gravlok.status !== null, null, { timeout: 60_000 });
      if (await page.evaluate(() => gravlok.pausedAt === null)) break;
      canvases.push(await canvasRgb(page));
      await page.evaluate(() => gravlok.resume());
    }
    const end = await page.evaluate(() => ({ status: gravlok.status, trace: gravlok.trace }));
    return { ...end, canvases, exit: await canvasRgb(page), errors };
  } finally {
    await page.close();
  }
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}

for (const c of cases) {
  test(c.name, { timeout: 120_000 }, async () => {
    const native = runNative(c.script, { until: c.until, snaps: c.pauses, snapExit: c.exit });
    const web = await runPage(c.script, c.until, c.pauses);
    assert.deepEqual(web.errors, []);
    assert.equal(web.status, native.status);
    assert.equal(firstDifference(web.trace, native.trace), null);
    assert.equal(web.canvases.length, c.pauses.length);
    c.pauses.forEach((time, i) => {
      assert.equal(differingPixels(web.canvases[i], native.snaps[i]), 0, `the canvas at ${time} s`);
    });
    if (c.exit) assert.equal(differingPixels(web.exit, native.exit), 0, 'the canvas at the end');
  });
}
