// The seeded explorer: walks the app at random from a fresh start, checks the invariants after
// every step, and on the first failure prints the seed, device and steps, saves the last screens
// and screenshots, and shrinks the steps to a short replay file.
//
//   node explore.mjs --seeds 1-5 --devices iphone4,iphone5,ipad --steps 300 [--seconds 900]
//   node explore.mjs --replay replays/file.json
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { openBrowser } from '../e2e/tests/support.mjs';
import { chooseAction, describe, markTried, random } from './actions.mjs';
import { Finding, Walk } from './walk.mjs';
import { containerKinds, World } from './world.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values: options } = parseArgs({
  options: {
    seeds: { type: 'string', default: '1' },
    devices: { type: 'string', default: 'iphone5' },
    steps: { type: 'string', default: '200' },
    seconds: { type: 'string', default: '0' },
    replay: { type: 'string' },
    artifacts: { type: 'string', default: path.join(here, 'artifacts') },
    reports: { type: 'string', default: path.join(here, 'artifacts', 'sanitizer-reports') },
    shrink: { type: 'string', default: '600' },
    verbose: { type: 'boolean', default: false },
    ignore: { type: 'string' },
  },
});

function seedList(text) {
  return text.split(/[ ,]+/).filter(Boolean).flatMap((part) => {
    const [from, to] = part.split('-').map(Number);
    return to === undefined ? [from] : Array.from({ length: to - from + 1 }, (_, i) => from + i);
  });
}

// What a seed fixes besides the walk: the container the app starts on and whether a reader joins.
function setupFor(seed, device) {
  const rng = random(seed ^ 0x5eed);
  const container = rng.chance(0.35) ? containerKinds[0] : rng.chance(0.8) ? containerKinds[1] : containerKinds[2];
  return { seed, device, container, reader: rng.chance(0.3) };
}

let ignore = options.ignore ? new RegExp(options.ignore) : null;
const sanitizerFolder = path.resolve(options.reports);
mkdirSync(sanitizerFolder, { recursive: true });
// The sanitizers write their reports there (one folder per explorer run, which must stay empty).
process.env.ASAN_OPTIONS = `halt_on_error=1:detect_leaks=1:log_path=${sanitizerFolder}/asan`;
process.env.UBSAN_OPTIONS = `halt_on_error=1:print_stacktrace=1:log_path=${sanitizerFolder}/ubsan`;

// The world open now, closed (its programs stopped, its folder removed) when the run is stopped.
let openedWorld = null;
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, async () => {
    await openedWorld?.close();
    process.exit(130);
  });
}

async function openWorld(setup) {
  const world = new World({ ...setup, reports: sanitizerFolder });
  openedWorld = world;
  await world.open();
  return world;
}

// A random walk of at most `steps` steps (or until `deadline`); answers the finding, if any.
async function explore(setup, steps, deadline) {
  const world = await openWorld(setup);
  const walk = new Walk(world, options.verbose ? console.log : () => {}, ignore);
  const rng = random(setup.seed);
  const tried = new Map();
  try {
    let screens = await walk.screens();
    for (let index = 0; index < steps && Date.now() < deadline; index += 1) {
      const action = chooseAction(rng, world, screens, tried);
      markTried(tried, action, screens[action.on || 'client']);
      screens = await walk.step(action, screens);
      if (index % 45 === 44) screens = await walk.step({ do: 'walkHome' }, screens);
    }
    return { walk, finding: null, screensSeen: tried.size };
  } catch (error) {
    if (!(error instanceof Finding)) throw error;
    return { walk, finding: error, screensSeen: tried.size };
  } finally {
    await world.close();
  }
}

// Plays recorded steps on a fresh world; answers the finding they meet (or null), and calls
// `atStep(walk, index)` after each.
async function replay(setup, steps, atStep = async () => {}) {
  const world = await openWorld(setup);
  const walk = new Walk(world, options.verbose ? console.log : () => {}, ignore);
  try {
    let screens = await walk.screens();
    for (const [index, action] of steps.entries()) {
      screens = await walk.step(action, screens);
      await atStep(walk, index);
    }
    return null;
  } catch (error) {
    if (!(error instanceof Finding)) throw error;
    await atStep(walk, walk.steps.length - 1).catch(() => {});
    return error;
  } finally {
    await world.close();
  }
}

// Delta debugging: removes chunks of steps while the rest still fails with the same kind, within
// `budgetMs`. Answers the shortest failing list found.
async function shrink(setup, steps, kind, budgetMs) {
  const deadline = Date.now() + budgetMs;
  const fails = async (candidate) => (await replay(setup, candidate).catch(() => null))?.kind === kind;
  let current = steps;
  let chunks = 2;
  while (current.length > 1 && Date.now() < deadline) {
    const size = Math.ceil(current.length / chunks);
    let removed = false;
    for (let start = 0; start < current.length && Date.now() < deadline; start += size) {
      const candidate = [...current.slice(0, start), ...current.slice(start + size)];
      if (candidate.length && await fails(candidate)) {
        current = candidate;
        chunks = Math.max(chunks - 1, 2);
        removed = true;
        break;
      }
    }
    if (!removed) {
      if (size === 1) break;
      chunks = Math.min(chunks * 2, current.length);
    }
  }
  return current;
}

// The screen trees and screenshots of each step of a short replay, into `folder`.
async function recordReplay(setup, steps, folder) {
  const browser = await openBrowser();
  const page = await browser.context.newPage();
  try {
    await replay(setup, steps, async (walk, index) => {
      for (const app of walk.world.apps()) {
        const screen = walk.lastScreens?.[app.role];
        if (screen) writeFileSync(path.join(folder, `step-${index + 1}-${app.role}.json`), JSON.stringify(screen, null, 1));
        if (!app.alive()) continue;
        await page.goto(app.page.address);
        await page.waitForSelector('.v', { timeout: 5000 }).catch(() => {});
        await page.screenshot({ path: path.join(folder, `step-${index + 1}-${app.role}.png`) });
      }
    });
  } finally {
    await browser.close();
  }
}

async function report(setup, result) {
  const { walk, finding } = result;
  const name = `seed-${setup.seed}-${setup.device}`;
  const folder = path.join(options.artifacts, name);
  mkdirSync(folder, { recursive: true });
  console.log(`\nFOUND ${finding.message}`);
  console.log(`seed ${setup.seed}, device ${setup.device}, container ${setup.container}${setup.reader ? ', with a reader' : ''}, after ${walk.steps.length} steps:`);
  walk.steps.forEach((action, index) => console.log(`${String(index + 1).padStart(4)} ${describe(action)}`));
  walk.history.forEach((entry, index) => writeFileSync(path.join(folder, `last-${index + 1}.json`),
    JSON.stringify({ step: describe(entry.action), screens: entry.screens }, null, 1)));
  writeFileSync(path.join(folder, 'failure.json'), JSON.stringify({ finding: finding.message, screens: walk.lastScreens }, null, 1));
  const shrunk = await shrink(setup, walk.steps, finding.kind, Number(options.shrink) * 1000);
  const file = path.join(folder, 'replay.json');
  writeFileSync(file, JSON.stringify({ ...setup, finding: finding.kind, message: finding.message, found: walk.steps.length,
    ignore: options.ignore, steps: shrunk }, null, 1));
  console.log(`shrunk to ${shrunk.length} steps:`);
  shrunk.forEach((action, index) => console.log(`${String(index + 1).padStart(4)} ${describe(action)}`));
  await recordReplay(setup, shrunk, folder).catch((error) => console.log(`(screenshots failed: ${error.message})`));
  console.log(`replay: make explore REPLAY=${path.relative(path.resolve(here, '..', '..'), file)}`);
}

async function main() {
  if (options.replay) {
    const recorded = JSON.parse(readFileSync(options.replay, 'utf8'));
    const { steps, finding: expected, message: _m, found: _f, ignore: known, about: _a, ...setup } = recorded;
    // The findings the recording walked past are walked past again.
    if (known && !ignore) ignore = new RegExp(known);
    options.verbose = true;
    const finding = await replay(setup, steps);
    console.log(finding ? `FOUND ${finding.message}` : 'the replay met no failure');
    if (expected && finding?.kind !== expected) console.log(`(the recording met ${expected})`);
    process.exitCode = finding ? 1 : 0;
    return;
  }
  const seconds = Number(options.seconds);
  const deadline = seconds > 0 ? Date.now() + seconds * 1000 : Infinity;
  const devices = options.devices.split(/[ ,]+/).filter(Boolean);
  let failures = 0;
  let walked = 0;
  const seeds = seedList(options.seeds);
  for (let i = 0; i < seeds.length || (seconds > 0 && Date.now() < deadline); i += 1) {
    if (Date.now() >= deadline) break;
    const seed = i < seeds.length ? seeds[i] : seeds[seeds.length - 1] + i - seeds.length + 1;
    for (const device of devices) {
      if (Date.now() >= deadline) break;
      const setup = setupFor(seed, device);
      const started = Date.now();
      const result = await explore(setup, Number(options.steps), deadline);
      walked += result.walk.steps.length;
      // Every walk's steps, to see afterwards which roads the walks took.
      mkdirSync(path.join(options.artifacts, 'walks'), { recursive: true });
      writeFileSync(path.join(options.artifacts, 'walks', `seed-${seed}-${device}.txt`), result.walk.steps.map(describe).join('\n'));
      for (const problem of result.walk.ignored) console.log(`  known: ${problem}`);
      console.log(`seed ${seed} ${device} (${setup.container}${setup.reader ? ', reader' : ''}): ${result.walk.steps.length} steps, ${result.screensSeen} screens in ${Math.round((Date.now() - started) / 1000)} s${result.finding ? `: ${result.finding.kind}` : ', no failure'}`);
      if (result.finding) {
        failures += 1;
        await report(setup, result);
      }
    }
  }
  console.log(`explored ${walked} steps; ${failures} finding(s)`);
  process.exitCode = failures ? 1 : 0;
}

await main();
