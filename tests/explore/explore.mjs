// The seeded explorer: walks the app at random from a fresh start, checks the invariants after
// every step, and on the first failure prints the seed, device and steps, saves the last screens
// and screenshots, and shrinks the steps to a short replay file.
//
//   node explore.mjs --seeds 1-5 --devices iphone4,iphone5,ipad --steps 300 [--seconds 900]
//   node explore.mjs --replay replays/file.json
//   --jobs N: walks (or replays) N at a time, each in a world of its own; a walk is mostly waiting
//   for the app to settle, so a small machine takes several at once.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { openBrowser } from '../e2e/tests/support.mjs';
import { chooseAction, describe, fits, goals, Journey, markTried, random, readerGoals, shownScreens } from './actions.mjs';
import { closingReports, Finding, Walk } from './walk.mjs';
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
    known: { type: 'string' },
    jobs: { type: 'string', default: '1' },
  },
});

function seedList(text) {
  return text.split(/[ ,]+/).filter(Boolean).flatMap((part) => {
    const [from, to] = part.split('-').map(Number);
    return to === undefined ? [from] : Array.from({ length: to - from + 1 }, (_, i) => from + i);
  });
}

// What a seed fixes besides the walk: the container the app starts on, whether a reader joins,
// and the road the walk sets out on first (or none, a walk that only wanders). A quarter of the
// walks start on a passcode container, and half of those mistype the passcode until the lock erases
// the data, so the erase is checked. The reader's app joins every third walk, beside each device in
// turn. The walks are taken in turn, seed after seed and device after device, and each sets out on
// another road of the list, so that a run of a dozen walks sets out from all over it; every fifth
// walk has no road.
const deviceKinds = ['iphone4', 'iphone5', 'ipad'];

function setupFor(seed, device) {
  const turn = seed * deviceKinds.length + deviceKinds.indexOf(device) + 1;
  const rng = random(turn ^ 0x5eed);
  const drawn = rng.chance(0.25) ? containerKinds[0] : rng.chance(0.66) ? containerKinds[1] : containerKinds[2];
  const goal = turn % 5 === 0 ? -1 : (turn * 11) % goals.length;
  // The turn's own remainder would give the reader the same device on every seed.
  const reader = (seed + deviceKinds.indexOf(device)) % deviceKinds.length === 0;
  // A first road that needs the client's reading in some state has it ordered so, on an account
  // that no mistyped passcode erases.
  const needed = !reader && goal >= 0 ? goals[goal].needs?.readings : undefined;
  const container = needed && drawn === 'fresh' ? 'signedIn' : drawn;
  const mistypes = container === 'passcode' && !needed && rng.chance(0.5);
  // A reader joins where a reading waits for it (or two, one of them interpreted and answered by
  // the client); a signed-in client has mostly ordered one before, which the reader may have
  // answered with a question, a request or the interpretation.
  const reading = reader ? rng.pick(['new', 'desk']) : needed ? rng.pick(needed) : container !== 'fresh' && rng.chance(0.75)
    ? rng.pick(['new', 'question', 'askphoto', 'askspread', 'submit', 'reject']) : null;
  return { seed, device, container, reader, goal, ...(mistypes ? { mistypes } : {}), ...(reading ? { reading } : {}) };
}

// The known findings: `--ignore`, a pattern, and `--known`, a file of patterns, one a line. A
// blank line is no pattern: as an empty alternative it would match every finding.
const knownPatterns = [options.ignore, ...(options.known ? readFileSync(options.known, 'utf8').split('\n') : [])]
  .filter((line) => line?.trim());
let ignore = knownPatterns.length ? new RegExp(knownPatterns.map((line) => `(?:${line.trim()})`).join('|')) : null;
// The sanitizers write their reports into a folder of each world's own under this one.
const sanitizerFolder = path.resolve(options.reports);

// Everything the run has started and not yet stopped: the worlds (their programs) and the browser
// of the screenshots. Whatever ends the run (a signal, an error, its end) stops them all, and once it
// is stopping nothing new starts, so that a step the run was taking when the signal came leaves no
// program behind.
const running = new Set();
let stopping = false;

async function stopEverything() {
  stopping = true;
  await Promise.all([...running].map((thing) => thing.close().catch(() => {})));
}

for (const [signal, code] of [['SIGINT', 130], ['SIGTERM', 143], ['SIGHUP', 129]]) {
  process.once(signal, async () => {
    await stopEverything();
    process.exit(code);
  });
}

// Opens `thing` (a world or the browser) with `open()`, so that it is stopped whatever ends the run;
// one whose opening fails is stopped at once.
async function started(thing, open) {
  if (stopping) throw new Error('the run is stopping');
  running.add(thing);
  try {
    await open();
  } catch (error) {
    await stopped(thing);
    throw error;
  }
  return thing;
}

// Closes what `started` opened; it counts as running until its programs have ended.
async function stopped(thing) {
  await thing.close();
  running.delete(thing);
}

// Each world writes its sanitizer reports into a folder of its own: worlds of one seed and device
// (recordings written by hand, a shrink's tries) may be open side by side.
let worldsOpened = 0;

function openWorld(setup) {
  worldsOpened += 1;
  const world = new World({ ...setup, reports: path.join(sanitizerFolder, `seed-${setup.seed}-${setup.device}-${worldsOpened}`) });
  return started(world, () => world.open());
}

// A random walk of at most `steps` steps (or until `deadline`); answers the finding, if any.
async function explore(setup, steps, deadline) {
  const world = await openWorld(setup);
  const walk = new Walk(world, options.verbose ? console.log : () => {}, ignore);
  const rng = random(setup.seed);
  const tried = new Map();
  const fitting = { fits: (road) => fits(road, setup) };
  const journeys = { client: new Journey(goals, setup.goal, fitting),
    ...(world.readerApp ? { reader: new Journey(readerGoals, setup.seed % readerGoals.length, fitting) } : {}) };
  const result = { walk, finding: null, screensSeen: 0 };
  try {
    let screens = await walk.screens();
    for (let index = 0; index < steps && Date.now() < deadline; index += 1) {
      const action = chooseAction(rng, world, screens, tried, { journeys, mistypes: setup.mistypes });
      const role = action.on || 'client';
      markTried(tried, action, screens[role]);
      screens = await walk.step(action, screens);
      // A walk with no road of its own still goes back to the menus now and then.
      const home = journeys[role]?.stepped() || (setup.goal < 0 && index % 45 === 44);
      if (home) screens = await walk.step({ do: 'walkHome', on: role }, screens);
    }
  } catch (error) {
    if (!(error instanceof Finding)) throw error;
    result.finding = error;
  } finally {
    result.screensSeen = tried.size;
    await stopped(world);
  }
  result.finding = closingReports(world, result.finding);
  return result;
}

// Plays recorded steps on a fresh world, and waits out a wait the last step left on the screen;
// answers the finding they meet (or null) and the steps played, and calls `atStep(walk, index)`
// after each. A step whose control is missing is a finding, unless `skipMissing` (a shrink tries
// lists with steps removed, and closes the guides that removed steps had closed). `known`: the
// findings walked past.
async function replay(setup, steps, atStep = async () => {}, { skipMissing = false, log = options.verbose, known = ignore } = {}) {
  const world = await openWorld(setup);
  const walk = new Walk(world, log ? console.log : () => {}, known);
  let finding = null;
  try {
    let screens = await walk.screens();
    for (const [index, action] of steps.entries()) {
      screens = await walk.step(action, screens, { skipMissing });
      await atStep(walk, index);
    }
    await walk.outlast();
  } catch (error) {
    if (!(error instanceof Finding)) throw error;
    await atStep(walk, walk.steps.length - 1).catch(() => {});
    finding = error;
  } finally {
    await stopped(world);
  }
  return { finding: closingReports(world, finding), played: walk.played, walk };
}

// Shortens a failing list of steps, within `budgetMs`, keeping it failing with the same kind.
// It first tries the cheap cuts: the steps before the finding's screen was last left for a menu
// (each walk home, each return to the home screen), then halves from the front; then it removes
// chunks (delta debugging) while time is left. Answers the shortest failing list found.
async function shrink(setup, steps, kind, budgetMs, homes = []) {
  const deadline = Date.now() + budgetMs;
  // A candidate that fails the same way is kept as it played: without the steps that found no
  // control, with the guides it closed.
  const fails = async (candidate) => {
    const { finding, played } = await replay(setup, candidate, undefined, { skipMissing: true }).catch(() => ({}));
    return finding?.kind === kind ? played : null;
  };
  let current = steps;
  // From a fresh start the walk is on the home screen: whatever came before a return home may go.
  for (const home of [...homes].reverse()) {
    if (Date.now() >= deadline) return current;
    const candidate = current.slice(home + 1);
    const played = candidate.length && candidate.length < current.length ? await fails(candidate) : null;
    if (played) {
      current = played;
      break;
    }
  }
  for (let cut = Math.floor(current.length / 2); cut >= 1 && Date.now() < deadline; cut = Math.floor(cut / 2)) {
    const played = await fails(current.slice(cut));
    if (played && played.length < current.length) current = played;
  }
  let chunks = 2;
  while (current.length > 1 && Date.now() < deadline) {
    const size = Math.ceil(current.length / chunks);
    let removed = false;
    for (let start = 0; start < current.length && Date.now() < deadline; start += size) {
      const candidate = [...current.slice(0, start), ...current.slice(start + size)];
      const played = candidate.length ? await fails(candidate) : null;
      if (played && played.length < current.length) {
        current = played;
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
  // The shrunk list plays as it stands: its steps all find their controls.
  return (await replay(setup, current).catch(() => ({}))).finding?.kind === kind ? current : steps;
}

// The screens each app shows, as a replay's `reaches` names them: the client's by their names,
// the reader's as "reader:" and the name.
const reachedOn = (screens) => Object.entries(screens).flatMap(([role, screen]) => shownScreens(screen)
  .map((name) => (role === 'client' ? name : `${role}:${name}`)));

// The screen trees and screenshots of each step of a short replay, into `folder`; answers the
// apps' screens after the last step.
async function recordReplay(setup, steps, folder) {
  const browser = { close: async () => browser.opened?.close() };
  await started(browser, async () => {
    browser.opened = await openBrowser();
  });
  const page = await browser.opened.context.newPage();
  let last = null;
  try {
    await replay(setup, steps, async (walk, index) => {
      last = walk.lastScreens ?? last;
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
    await stopped(browser);
  }
  return last;
}

// Writes the finding's files and replay; says what it found through `say`, a line at a time.
async function report(setup, result, say) {
  const { walk, finding } = result;
  const name = `seed-${setup.seed}-${setup.device}`;
  const folder = path.join(options.artifacts, name);
  mkdirSync(folder, { recursive: true });
  say(`\nFOUND ${finding.message}`);
  say(`seed ${setup.seed}, device ${setup.device}, container ${setup.container}${setup.reader ? ', with a reader' : ''}, after ${walk.steps.length} steps:`);
  walk.steps.forEach((action, index) => say(`${String(index + 1).padStart(4)} ${describe(action)}`));
  walk.history.forEach((entry, index) => writeFileSync(path.join(folder, `last-${index + 1}.json`),
    JSON.stringify({ step: describe(entry.action), screens: entry.screens }, null, 1)));
  writeFileSync(path.join(folder, 'failure.json'), JSON.stringify({ finding: finding.message, screens: walk.lastScreens }, null, 1));
  // With no time to shrink, the walk's own steps are the replay, and no time goes on screenshots.
  const budgetMs = Number(options.shrink) * 1000;
  const shrunk = budgetMs > 0 ? await shrink(setup, walk.steps, finding.kind, budgetMs, walk.homes) : walk.steps;
  say(`shrunk to ${shrunk.length} steps:`);
  shrunk.forEach((action, index) => say(`${String(index + 1).padStart(4)} ${describe(action)}`));
  const last = budgetMs > 0 ? await recordReplay(setup, shrunk, folder).catch((error) => {
    say(`(screenshots failed: ${error.message})`);
    return null;
  }) : null;
  // The screens the finding showed on: once it is mended, its replay must still reach them.
  const file = path.join(folder, 'replay.json');
  writeFileSync(file, JSON.stringify({ ...setup, finding: finding.kind, message: finding.message, found: walk.steps.length,
    ignore: ignore?.source, reaches: reachedOn(last ?? walk.lastScreens), steps: shrunk }, null, 1));
  say(`replay: make explore REPLAY=${path.relative(path.resolve(here, '..', '..'), file)}`);
}

// The screens no person's taps can show, and why.
const unreachable = {
  WhatsNewViewController: 'shows on the first launch of a version whose bundle lists new features; this bundle lists none',
  LikeThisAppViewController: 'a screen of the storyboard with no behaviour of its own that no control or segue leads to',
  HomeSectionViewController: 'stands in for a home section not yet built; the four sections are, and every title a screen asks for has a screen of its own',
};

// The app's own screens, by their controllers' names: one class per header named like it; the
// containers (stacks, split views) are not screens of their own, nor are the classes other screens
// are made from and that the app never shows by themselves (the device page names a screen by its
// own class).
function allScreens() {
  const root = path.resolve(here, '..', '..');
  const git = (...args) => execFileSync('git', args, { cwd: root, encoding: 'utf8' });
  const headers = git('ls-files', '*ViewController.h').split('\n').filter((file) => file && !/^(platform|tests|widget)\//.test(file));
  const texts = headers.map((file) => readFileSync(path.join(root, file), 'utf8'));
  const names = headers.map((file) => path.basename(file, '.h'));
  const made = new Set(git('grep', '-ho', 'make_shared<[A-Za-z]*ViewController>', '--', '*.cpp', ':!tests').split('\n')
    .map((line) => line.slice('make_shared<'.length, -1)));
  const onlyBase = (name) => !made.has(name) && texts.some((text) => new RegExp(`public ${name}\\b`).test(text));
  return names.filter((name, index) => !/public ui::(NavigationController|SplitViewController)\b/.test(texts[index]) && !onlyBase(name)).sort();
}

// Prints the screens the walks showed, those of the app's that none reached, and those no taps reach.
function reachReport(reached) {
  const names = (role) => [...reached].filter((entry) => entry.startsWith(`${role}:`)).map((entry) => entry.slice(role.length + 1));
  const seen = new Set([...names('client'), ...names('reader')]);
  const screens = allScreens();
  const never = screens.filter((name) => !seen.has(name) && !unreachable[name]);
  console.log(`screens reached (${screens.filter((name) => seen.has(name)).length} of ${screens.length}): client ${names('client').sort().join(', ')}`);
  if (names('reader').length) console.log(`  reader ${names('reader').sort().join(', ')}`);
  console.log(`never reached (${never.length}): ${never.join(', ') || 'none'}`);
  for (const [name, why] of Object.entries(unreachable)) console.log(`  not reached by taps: ${name}: ${why}`);
  // A screen the list calls out of reach that a walk reached, or that the app no longer has, is listed wrongly.
  const misnamed = Object.keys(unreachable).filter((name) => seen.has(name) || !screens.includes(name));
  if (misnamed.length) console.log(`wrongly listed as not reached by taps: ${misnamed.join(', ')}`);
}

// The recordings to play: a file, or every .json file of a folder.
function recordings(where) {
  return statSync(where).isDirectory()
    ? readdirSync(where).filter((name) => name.endsWith('.json')).sort().map((name) => path.join(where, name)) : [where];
}

// Plays each recording, `options.jobs` at a time; each must meet no finding, every one of its steps
// must find its control, and its last step must show the screens it was recorded on (`reaches`, the
// reader's as "reader:" and the name), so that a recording whose road has changed does not pass
// without reaching the screen it guards. A recording that names `credits` must move the client's
// credits by that much over its steps (a refund that must come).
async function playRecordings() {
  let failed = 0;
  const files = recordings(options.replay);
  await inTurns(() => files.shift(), async (file) => {
    const recorded = JSON.parse(readFileSync(file, 'utf8'));
    const { steps, finding: expected, message: _m, found: _f, ignore: walkedPast, about: _a, reaches = [], credits, ...setup } = recorded;
    // The findings the recording walked past are walked past again.
    const known = ignore ?? (walkedPast ? new RegExp(walkedPast) : null);
    const { finding, walk } = await replay(setup, steps, undefined, { log: options.verbose, known });
    const last = reachedOn(walk.lastScreens ?? {});
    const missed = finding ? [] : reaches.filter((name) => !last.includes(name));
    const moved = (walk.lastAccount?.credits ?? 0) - (walk.creditsAtStart ?? 0);
    const problems = [...(missed.length ? [`ends on ${last.join(', ')}, not on ${missed.join(', ')}`] : []),
      ...(!finding && credits !== undefined && moved !== credits ? [`moved the client's credits by ${moved}, not by ${credits}`] : [])];
    const lines = [`${path.basename(file)}: ${finding ? `FOUND ${finding.message}`
      : problems.length ? problems.join('; ') : `${steps.length} steps to ${last.join(', ')}, no finding`}`];
    if (expected && finding && finding.kind !== expected) lines.push(`  (the recording met ${expected})`);
    console.log(lines.join('\n'));
    if (finding || problems.length) failed += 1;
  });
  process.exitCode = failed ? 1 : 0;
}

// Runs `work` on each item `next()` answers, `options.jobs` at once, until `next()` answers undefined.
async function inTurns(next, work) {
  const worker = async () => {
    for (let item = next(); item !== undefined; item = next()) await work(item);
  };
  await Promise.all(Array.from({ length: Math.max(1, Number(options.jobs) || 1) }, worker));
}

// The walks of the run in turn, seed after seed and device after device; with a time limit the seeds
// go on past the list until it runs out.
function* plannedWalks(seeds, devices, seconds, deadline) {
  for (let i = 0; i < seeds.length || (seconds > 0 && Date.now() < deadline); i += 1) {
    const seed = i < seeds.length ? seeds[i] : seeds[seeds.length - 1] + i - seeds.length + 1;
    for (const device of devices) {
      if (Date.now() >= deadline) return;
      yield setupFor(seed, device);
    }
  }
}

// One walk and, on a finding, its report; its lines are printed together, as walks run side by side.
async function walkAndReport(setup, deadline, reached) {
  const started = Date.now();
  const result = await explore(setup, Number(options.steps), deadline);
  result.walk.reached.forEach((entry) => reached.add(entry));
  // Every walk's steps, to see afterwards which roads the walks took.
  mkdirSync(path.join(options.artifacts, 'walks'), { recursive: true });
  writeFileSync(path.join(options.artifacts, 'walks', `seed-${setup.seed}-${setup.device}.txt`), result.walk.steps.map(describe).join('\n'));
  const lines = result.walk.ignored.map((problem) => `  known: ${problem}`);
  const about = [setup.container, setup.reader && 'reader', setup.reading && `reading ${setup.reading}`, setup.mistypes && 'mistypes', setup.goal >= 0 && `goal ${setup.goal}`,
    result.walk.eraseChecked && 'erase checked'].filter(Boolean).join(', ');
  lines.push(`seed ${setup.seed} ${setup.device} (${about}): ${result.walk.steps.length} steps, ${result.screensSeen} screens in ${Math.round((Date.now() - started) / 1000)} s${result.finding ? `: ${result.finding.kind}` : ', no failure'}`);
  if (result.finding) await report(setup, result, (line) => lines.push(line));
  console.log(lines.join('\n'));
  return { steps: result.walk.steps.length, failed: Boolean(result.finding) };
}

async function main() {
  if (options.replay) {
    await playRecordings();
    return;
  }
  const seconds = Number(options.seconds);
  const deadline = seconds > 0 ? Date.now() + seconds * 1000 : Infinity;
  const devices = options.devices.split(/[ ,]+/).filter(Boolean);
  let failures = 0;
  let walked = 0;
  const reached = new Set();
  const planned = plannedWalks(seedList(options.seeds), devices, seconds, deadline);
  await inTurns(() => planned.next().value, async (setup) => {
    const { steps, failed } = await walkAndReport(setup, deadline, reached);
    walked += steps;
    failures += failed ? 1 : 0;
  });
  console.log(`explored ${walked} steps; ${failures} finding(s)`);
  reachReport(reached);
  process.exitCode = failures ? 1 : 0;
}

try {
  await main();
} finally {
  await stopEverything();
}
