// The programs an exploration drives: the stand-in service on its own database, the client's app
// on its container, and now and then a second app as the reader. Each is reached only through its
// device page's JSON interface; the stand-in's database is read with the sqlite3 shell.
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { promisify } from 'node:util';
import { bundleID, forecastWeek, makeForecastContainer, png } from '../e2e/tests/fixtures.mjs';
import { serviceRequest } from '../e2e/tests/service-session.mjs';
import { startPrinting } from '../e2e/tests/support.mjs';
import { clientAccount, readerAccount } from '../e2e/tests/device.mjs';

export { clientAccount, readerAccount };

const pagePattern = /Device page: (http:\/\/127\.0\.0\.1:\d+\/\?token=\w+)/;
const servicePattern = /Service: (http:\/\/127\.0\.0\.1:\d+\/)/;
const passcode = '1234';

// A page that does not answer a screen read within this many milliseconds has hung.
export const answerBudgetMs = 2000;
// An event may take longer than a read: it runs what it queued before answering.
const eventBudgetMs = 15000;

// A device page's interface: reads of the screen and events, each with a deadline.
class DevicePage {
  constructor(address) {
    const url = new URL(address);
    this.origin = url.origin;
    this.address = address;
    this.headers = { 'X-Morvane-Token': url.searchParams.get('token'), 'Content-Type': 'application/json' };
  }

  async screen(budget = answerBudgetMs) {
    const response = await fetch(`${this.origin}/api/screen`, { headers: this.headers, signal: AbortSignal.timeout(budget) });
    if (!response.ok) throw new Error(`the screen read answered ${response.status}`);
    return response.json();
  }

  // Sends one event; answers { ok, error } (a refused event is no fault: the screen moved on).
  async event(event) {
    const response = await fetch(`${this.origin}/api/event`, {
      method: 'POST', headers: this.headers, body: JSON.stringify(event), signal: AbortSignal.timeout(eventBudgetMs),
    });
    const body = await response.json().catch(() => ({}));
    return response.ok ? { ok: true, screen: body } : { ok: false, error: body.error || String(response.status) };
  }

  // Waits until the screen stops changing (timers, answers of the service, animations), for at most
  // `limitMs`; answers the last screen read.
  async settle(limitMs = 4000) {
    const start = Date.now();
    let last = await this.screen(eventBudgetMs);
    let quiet = 0;
    while (Date.now() - start < limitMs && quiet < 2) {
      await delay(150);
      const next = await this.screen(eventBudgetMs);
      quiet = next.version === last.version ? quiet + 1 : 0;
      last = next;
    }
    return last;
  }
}

// One app process on a container, relaunched on the same container after a kill or a clock move.
class AppProcess {
  constructor(world, role, data, device) {
    Object.assign(this, { world, role, data, device });
    this.token = `explore${role}${world.seed}`;
    // A fixed start for the clock, so that dates on the screen (and so the walk) are the same on
    // every day the walk is played.
    this.now = forecastWeek.now;
  }

  async launch() {
    const args = ['--port', String(this.port || 0), '--data', this.data, '--device', this.device,
      '--service', this.world.serviceURL, '--token', this.token, '--now', this.now];
    const { child, address } = await this.world.start('morvane', args, pagePattern);
    this.launchedAt = Date.now();
    this.child = child;
    this.port = Number(new URL(address).port);
    this.page = new DevicePage(address);
    this.world.watch(child, `the ${this.role}'s app`);
  }

  alive() {
    return this.child && this.child.exitCode === null && this.child.signalCode === null;
  }

  // kill -9, as the system ends a hung app, and a fresh launch on the same container.
  // The clock runs on from where it stood, `hours` later.
  moveClock(hours) {
    const ranMs = Date.now() - this.launchedAt + hours * 3600 * 1000;
    this.now = new Date(new Date(`${this.now}Z`).getTime() + ranMs).toISOString().slice(0, 19);
  }

  async killAndRelaunch(hours = 0) {
    this.moveClock(hours);
    this.world.expectExit(this.child);
    this.child.kill('SIGKILL');
    await new Promise((resolve) => (this.child.exitCode !== null || this.child.signalCode ? resolve() : this.child.once('exit', resolve)));
    await this.launch();
  }
}

// The containers an exploration starts from: never launched, launched and signed in as the
// client (with a saved spread), or locked by a passcode whose failures erase the data.
export const containerKinds = ['fresh', 'signedIn', 'passcode'];

// What the passcode container holds besides the saved spread, each in a place the erase must
// reach: a sent mail, a shared picture, a spread in iCloud, statistics and personal details.
async function addPersonalData(data) {
  const put = async (relative, content) => {
    await mkdir(path.dirname(path.join(data, relative)), { recursive: true });
    await writeFile(path.join(data, relative), content);
  };
  await put('Outbox/sent.eml', `To: ${clientAccount.email}\n\n${personalMarker}\n`);
  await put('Shared/spread.png', personalMarker);
  await put('Documents/TarotStats/2026-12.json', '[]');
  const preferences = path.join(data, 'Library', 'Preferences', `${bundleID}.json`);
  const settings = JSON.parse(readFileSync(preferences, 'utf8'));
  settings[`${bundleID}.FullName`] = personalMarker;
  await writeFile(preferences, JSON.stringify(settings));
}

// The device's photo library holds a picture, so that a photo can be sent and then looked at.
async function addLibraryPhoto(data) {
  await mkdir(path.join(data, 'PhotoLibrary'), { recursive: true });
  await writeFile(path.join(data, 'PhotoLibrary', 'palm.png'), png(48, 64, (x, y) => [200 - y, 150 + (x % 40), 120]));
}

// `account`: whose account the container is signed in to, with its groups.
async function prepareContainer(kind, data, account) {
  if (kind === 'fresh') {
    await addLibraryPhoto(data);
    return;
  }
  const made = await makeForecastContainer();
  await rm(data, { recursive: true, force: true });
  await mkdir(path.dirname(data), { recursive: true });
  await promisify(execFile)('mv', [made, data]);
  await addLibraryPhoto(data);
  if (kind === 'passcode') await addPersonalData(data);
  const items = {
    // The balance the service holds for the client: a refresh that finds nothing new must be met too.
    [bundleID]: { MorvaneEmail: account.email, MorvanePassword: account.password,
      MorvaneCredits: String(account.credits), MorvaneGroups: account.groups },
    service: kind === 'passcode'
      ? { 'Morvane - passcode_on': 'YES', 'Morvane - passcode': passcode, 'Morvane - erase_data_on': 'YES' }
      : { 'Morvane - passcode_on': 'NO', 'Morvane - erase_data_on': 'NO' },
  };
  await writeFile(path.join(data, '.keychain'), JSON.stringify(items), { mode: 0o600 });
}

export class World {
  // `reports`: the folder the sanitizers write into, this world's own (it must stay empty).
  // `reading`: the client has ordered a reading from the demo reader before the walk begins, and
  // the reader has taken it this step on the website ('new': none yet).
  constructor({ seed, device, reader, container, reports, reading = null }) {
    Object.assign(this, { seed, device, reader, container, reports, reading });
    this.deaths = [];
    this.expected = new Set();
    this.children = new Set();
    this.serviceUp = false;
    this.closed = false;
  }

  // Starts one of the build's programs; every process is known from its first moment, so that a
  // close while it starts ends it too.
  async start(name, args, pattern) {
    if (this.closed) throw new Error('the world is closed');
    return startPrinting(name, args, pattern, (child) => this.children.add(child), this.sanitizerOptions());
  }

  // The sanitizers' options for this world's programs, passed to each program rather than set in
  // the process's environment, which worlds opened side by side share.
  sanitizerOptions() {
    return {
      ASAN_OPTIONS: `halt_on_error=1:detect_leaks=1:log_path=${this.reports}/asan`,
      UBSAN_OPTIONS: `halt_on_error=1:print_stacktrace=1:log_path=${this.reports}/ubsan`,
    };
  }

  watch(child, what) {
    child.on('exit', (code, signal) => {
      if (!this.expected.has(child)) this.deaths.push(`${what} ended (${signal || `status ${code}`})`);
    });
  }

  expectExit(child) {
    if (child) this.expected.add(child);
  }

  async open() {
    // A report left by an earlier world is no finding of this one.
    rmSync(this.reports, { recursive: true, force: true });
    mkdirSync(this.reports, { recursive: true });
    this.home = await mkdtemp(path.join(tmpdir(), `morvane-explore-${this.seed}-`));
    this.database = path.join(this.home, 'service.sqlite');
    await this.startService(0);
    if (this.reading) await this.orderReading(this.reading);
    const clientData = path.join(this.home, 'client');
    await prepareContainer(this.container, clientData, { ...clientAccount, credits: await this.clientCredits(), groups: '2' });
    this.client = new AppProcess(this, 'client', clientData, this.device);
    await this.client.launch();
    if (this.reader) {
      // The reader's app is signed in as the reader, so its desk is one road away.
      const readerData = path.join(this.home, 'reader');
      await prepareContainer('signedIn', readerData, { ...readerAccount, credits: 0, groups: '2,10' });
      this.readerApp = new AppProcess(this, 'reader', readerData, 'ipad');
      await this.readerApp.launch();
    }
  }

  apps() {
    return [this.client, this.readerApp].filter(Boolean);
  }

  // A reading of a drawn Past, Present, Future ordered from the demo reader, as another device of
  // the client's would order it, and the reader's `step` on it as the website sends it: the
  // reader's desk and the client's reading screens have a conversation to show. 'desk': two
  // readings, the first interpreted and answered by the client, the second new, so that the desk
  // has a reply to answer and a client with a reading before.
  async orderReading(step) {
    if (step === 'desk') {
      const first = await this.order(1);
      await this.readerAnswers(first, 'submit');
      const reply = await serviceRequest(this.serviceURL, { view: 'reading', task: 'reply', ...clientAccount, reading_id: first,
        question: 'Thank you. What does the Tower ask of me while I wait for the move?' });
      if (reply.status !== 'ok') throw new Error(`the client could not reply: ${JSON.stringify(reply)}`);
      await this.order(2);
      return;
    }
    const reading = await this.order(1);
    if (step !== 'new') await this.readerAnswers(reading, step);
  }

  // Orders the `n`th reading; answers its id.
  async order(n) {
    const order = await serviceRequest(this.serviceURL, {
      view: 'reading', task: 'spreadreading', ...clientAccount, spread: '305', reader: '1', cards: '12,-47,3', deck: '1',
      pid: `explore-${this.seed}-${n}`, rquestion: 'Will the move bring me peace?',
    });
    if (order.status !== 'ok') throw new Error(`the reading could not be ordered: ${JSON.stringify(order)}`);
    return String(order.readingID);
  }

  async readerAnswers(readingID, step) {
    const answer = await serviceRequest(this.serviceURL, {
      view: 'clients', task: step, ...readerAccount, readingID,
      message: 'The Tower stands in your present, reversed: tell me more about the move you are planning.',
    });
    if (answer.status !== 'ok') throw new Error(`the reader could not ${step} the reading: ${JSON.stringify(answer)}`);
  }

  async startService(port) {
    const { child, address } = await this.start('morvane-service',
      ['--port', String(port), '--database', this.database], servicePattern);
    this.service = child;
    this.serviceURL = address;
    this.serviceUp = true;
    this.watch(child, 'the stand-in service');
  }

  // A paused stand-in keeps its connections and answers nothing until it is resumed: a slow service.
  pauseService(paused) {
    if (!this.serviceUp || this.servicePaused === paused) return;
    this.service.kill(paused ? 'SIGSTOP' : 'SIGCONT');
    this.servicePaused = paused;
  }

  async stopService() {
    if (!this.serviceUp) return;
    this.pauseService(false);
    this.expectExit(this.service);
    const exited = new Promise((resolve) => this.service.once('exit', resolve));
    this.service.kill('SIGTERM');
    await exited;
    this.serviceUp = false;
  }

  async restartService() {
    if (this.serviceUp) return;
    // The port may linger a moment after the stop; a few tries.
    for (let attempt = 1; ; attempt += 1) {
      try {
        await this.startService(Number(new URL(this.serviceURL).port));
        return;
      } catch (error) {
        if (attempt === 5) throw error;
        await delay(300);
      }
    }
  }

  // One value from the stand-in's database, read behind the service's back.
  async query(sql) {
    const { stdout } = await promisify(execFile)('sqlite3', ['-readonly', '-cmd', '.timeout 2000', this.database, sql]);
    return stdout.trim();
  }

  // The client's credits on the service.
  async clientCredits() {
    return Number(await this.query(`SELECT credits FROM accounts WHERE email = '${clientAccount.email}'`));
  }

  // The client's credits on the service; what the client's readings cost by the service's price
  // lists (a package's price, or the price of the spread a reading reads), so that an order is seen
  // to take its price; and the credits of the readings that readers declined, which the service gave
  // back. Read at once.
  async clientAccount() {
    const [credits, ordered, refunded] = (await this.query(`SELECT credits,
      (SELECT COALESCE(SUM(COALESCE((SELECT packages.credits FROM packages WHERE packages.title = readings.package),
        (SELECT prices.credits FROM spreads JOIN prices ON prices.spread = json_extract(spreads.record, '$.type')
          WHERE spreads.id = CAST(readings.spreads AS INTEGER)), 0)), 0) FROM readings WHERE readings.account_id = accounts.id),
      (SELECT COALESCE(SUM(readings.credits), 0) FROM readings WHERE readings.account_id = accounts.id AND readings.status = 10)
      FROM accounts WHERE email = '${clientAccount.email}'`)).split('|').map(Number);
    return { credits, ordered, refunded };
  }

  // Whether a reader of the service goes by this name.
  async isReader(name) {
    this.readerNames ??= new Set((await this.query('SELECT name FROM readers')).split('\n'));
    return this.readerNames.has(name);
  }

  // How many readings the service holds for the client from the reader of that name.
  async clientReadingsFrom(readerName) {
    const name = readerName.replaceAll("'", "''");
    return Number(await this.query(`SELECT COUNT(*) FROM readings JOIN accounts ON accounts.id = readings.account_id
      JOIN readers ON readers.id = readings.reader_id WHERE accounts.email = '${clientAccount.email}' AND readers.name = '${name}'`));
  }

  sanitizerReports() {
    return existsSync(this.reports) ? readdirSync(this.reports).filter((file) => statSync(path.join(this.reports, file)).size > 0) : [];
  }

  // Stops every program the world started and removes its folder; a second call (a signal while the
  // walk closes the world) waits for the first.
  close() {
    this.closing ??= this.stopAll();
    return this.closing;
  }

  async stopAll() {
    this.closed = true;
    for (const child of this.children) {
      if (child.exitCode !== null || child.signalCode) continue;
      this.expectExit(child);
      if (child === this.service) this.pauseService(false);
      const exited = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await Promise.race([exited, delay(10000)]);
      if (child.exitCode === null && !child.signalCode) child.kill('SIGKILL');
    }
    if (this.home) await rm(this.home, { recursive: true, force: true });
    // A world's reports folder is kept only when it holds a report: a run opens many worlds.
    if (!this.sanitizerReports().length) await rm(this.reports, { recursive: true, force: true });
  }
}

// What the user made in a container, each thing by its identity: saved spreads (by their file and
// the time they were made, so that a file written over with another spread's is another spread) and
// those with notes, user decks and readings, wherever they are kept (the device or its iCloud folder);
// the version of each reading's record, and the readings with an unsent reply kept beside them.
export function userMade(data) {
  const things = { spreads: new Set(), notes: new Set(), decks: new Set(), readings: new Set() };
  const records = {};
  const replies = new Set();
  const files = (folder) => (existsSync(folder) ? readdirSync(folder).filter((name) => !name.startsWith('.')) : []);
  for (const root of [path.join(data, 'Documents'), path.join(data, 'iCloud')]) {
    for (const name of files(path.join(root, 'TarotSpreads')).filter((file) => file.endsWith('.spread'))) {
      const spread = readSpread(path.join(root, 'TarotSpreads', name));
      const id = `${name} (made ${spread.created ?? '?'})`;
      things.spreads.add(id);
      if (spread.notes) things.notes.add(id);
    }
    files(path.join(root, 'UserTarotDecks')).forEach((name) => things.decks.add(name));
    const readings = path.join(root, 'TarotReadings');
    for (const name of files(readings).filter((file) => file.endsWith('.reading'))) {
      things.readings.add(name);
      records[name] = recordVersion(path.join(readings, name));
    }
    for (const name of files(readings).filter((file) => file.endsWith('.reply'))) replies.add(name.replace(/\.reply$/, '.reading'));
  }
  return { things, records, replies };
}

function readSpread(file) {
  try {
    return JSON.parse(readFileSync(file, 'utf8'));
  } catch {
    // The app writes a spread beside its file and moves it into place: a file that does not read
    // has been removed since it was listed.
    return {};
  }
}

// Which writing of a file this is (a file written again is a new one put in its place), or null.
function recordVersion(file) {
  try {
    const { ino, mtimeMs, size } = statSync(file);
    return `${ino}:${mtimeMs}:${size}`;
  } catch {
    return null;
  }
}

// A text the passcode container holds in every place the erase must reach.
export const personalMarker = 'explore-personal-marker';

// The places an erase must leave empty, each with the files still in it.
const erasedFolders = ['Documents/TarotSpreads', 'Documents/UserTarotDecks', 'Documents/TarotReadings', 'Documents/TarotStats',
  'iCloud', 'Outbox', 'Shared', 'AppGroup'];

function filesUnder(folder) {
  if (!existsSync(folder)) return [];
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(full) : [full];
  });
}

// What an erase left behind in a container: the account, files in the places it erases, and
// personal details in the preferences.
export function personalLeft(data) {
  const left = [];
  if (signedIn(data)) left.push('the account in the keychain');
  for (const folder of erasedFolders) {
    const files = filesUnder(path.join(data, folder));
    if (files.length) left.push(`${files.length} file(s) in ${folder}`);
  }
  for (const file of filesUnder(path.join(data, 'Library', 'Preferences'))) {
    const text = readFileSync(file, 'utf8');
    if (text.includes(personalMarker) || text.includes(clientAccount.email)) left.push(`personal details in ${path.relative(data, file)}`);
  }
  return left;
}

// Whether the container still holds the client's account (the keychain's email entry).
export function signedIn(data) {
  try {
    return Boolean(JSON.parse(readFileSync(path.join(data, '.keychain'), 'utf8'))[bundleID]?.MorvaneEmail);
  } catch {
    return false;
  }
}

// Whether the container's passcode lock is on with Erase Data.
export function eraseArmed(data) {
  try {
    const items = JSON.parse(readFileSync(path.join(data, '.keychain'), 'utf8')).service || {};
    return items['Morvane - passcode_on'] === 'YES' && items['Morvane - erase_data_on'] === 'YES';
  } catch {
    return false;
  }
}

export { passcode };
