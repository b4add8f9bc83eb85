// Containers the browser tests start the app on.
import { execFile } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { copyFile, mkdtemp, mkdir, readdir, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const bundle = path.resolve(process.env.MORVANE_BIN || path.join(here, '..', '..', '..', 'build', 'bin'), 'Morvane.bundle');

export const bundleID = 'com.morvane.Morvane';
export const appGroup = 'group.Morvane.TodayForecasting';

// A Wednesday (the third day of the week ahead), with Monday to Sunday's cards and personal days:
// a different card and personal day on every day, so a wrong day shows.
export const forecastWeek = {
  now: '2026-12-16T10:00:00',
  start: '2026-12-14',
  cards: [1, 9, 18, 20, 60, 75, 90],
  days: [3, 4, 7, 8, 9, 1, 2],
  todaysCard: 'The Star',
  todaysNumber: 7,
  todaysKey: 'kMorvaneDailyForecastForDate_16-12-2026',
};

// A container that has launched before (the storage question is behind it, so the saved spreads
// load at launch) holding one week-ahead forecast spread as the drawing screen saves it.
export async function makeForecastContainer() {
  const root = await mkdtemp(path.join(tmpdir(), 'morvane-forecast-e2e-'));
  const spreads = path.join(root, 'Documents', 'TarotSpreads');
  const preferences = path.join(root, 'Library', 'Preferences');
  await mkdir(spreads, { recursive: true });
  await mkdir(preferences, { recursive: true });
  const created = Date.UTC(2026, 11, 14, 7, 30, 0) / 1000;
  const spread = {
    id: '', reference: '', deck: 1, type: 371, size: 7, cards: forecastWeek.cards.join(','), reversals: false,
    category: 3, question: 'What does my week hold?', notes: '',
    created: '2026-12-14 07:30:00', edited: '2026-12-14 07:30:00',
    numerology: forecastWeek.days.map((day) => `${day} Day`).join(','), timescale: forecastWeek.start, readings: '',
  };
  await writeFile(path.join(spreads, `${created}.spread`), JSON.stringify(spread));
  await writeFile(path.join(preferences, `${bundleID}.json`),
    JSON.stringify({ [`${bundleID}.firstLaunchWithiCloudAvailable`]: false }));
  return root;
}

// A container never launched, on a device signed in to iCloud: the launch asks where saved
// spreads live.
export async function makeFirstICloudLaunchContainer() {
  const root = await mkdtemp(path.join(tmpdir(), 'morvane-first-e2e-'));
  await writeFile(path.join(root, '.iCloudSignedIn'), '');
  return root;
}

// The launch writes the forecasts off the main thread; this waits for today's record to be saved
// in the container's app group.
export async function waitForTodaysRecord(data) {
  const file = path.join(data, 'AppGroup', appGroup, 'Library', 'Preferences', `${appGroup}.json`);
  for (let attempt = 0; attempt < 300; attempt += 1) {
    if (existsSync(file)) {
      const record = JSON.parse(readFileSync(file, 'utf8'))[forecastWeek.todaysKey];
      if (record) return record;
    }
    await delay(100);
  }
  throw new Error(`no forecast for today in ${file}`);
}

// A container whose passcode lock is on (passcode "1234"): the launch asks for it.
export async function makePasscodeContainer() {
  const root = await mkdtemp(path.join(tmpdir(), 'morvane-passcode-e2e-'));
  const preferences = path.join(root, 'Library', 'Preferences');
  await mkdir(preferences, { recursive: true });
  await writeFile(path.join(preferences, `${bundleID}.json`),
    JSON.stringify({ [`${bundleID}.firstLaunchWithiCloudAvailable`]: false }));
  const items = { service: { 'Morvane - passcode_on': 'YES', 'Morvane - passcode': '1234' } };
  await writeFile(path.join(root, '.keychain'), JSON.stringify(items), { mode: 0o600 });
  return root;
}

// A shop deck as the shop leaves it in the container `data`: the built-in deck's pictures under
// another name and id.
export async function deliverShopDeck(data, productID, id, name) {
  const folder = path.join(data, 'Documents', 'TarotDecks', productID);
  await mkdir(folder, { recursive: true });
  for (const file of await readdir(bundle)) {
    if (file.endsWith('.png') || file === 'tarotdeck.sqlite') await copyFile(path.join(bundle, file), path.join(folder, file));
  }
  await promisify(execFile)('sqlite3', [path.join(folder, 'tarotdeck.sqlite'),
    `UPDATE meta SET id=${id}, name='${name}', productID='${productID}', author='Ann Example'`]);
}

// A PNG picture of width x height pixels whose colour at (x, y) is `colourAt(x, y)`, [r, g, b], as a
// photo picked from the library would come.
export function png(width, height, colourAt) {
  const rows = [];
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; x++) row.set(colourAt(x, y), 1 + x * 3);
    rows.push(row);
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(body) >>> 0);
    return Buffer.concat([length, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))]);
}
