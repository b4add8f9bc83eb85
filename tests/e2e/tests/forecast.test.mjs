// The daily forecast end to end: a saved week-ahead spread covering today lies in the container;
// the app's launch writes today's forecast into the app group and shows the daily pop-up with the
// day's card and personal day, and the widget's panel shows the same card.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { mkdtemp, mkdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';

// Both executables read local days; the fixture's dates are written for this zone.
process.env.TZ = 'Europe/London';

// The harness starts the executable MORVANE_APP names when it loads, so each executable gets its own
// instance of it.
process.env.MORVANE_APP = 'morvane';
const { startApp, stopApp, openBrowser, saveScreenshot } = await import('./support.mjs');
process.env.MORVANE_APP = 'forecaster';
const widgetHarness = await import('./support.mjs?forecaster');

const now = '2026-12-16T10:00:00'; // a Wednesday: the third day of the week ahead
const weekStart = '2026-12-14';
// Monday to Sunday: a different card and personal day on every day, so a wrong day shows.
const weekCards = [1, 9, 18, 20, 60, 75, 90];
const weekDays = [3, 4, 7, 8, 9, 1, 2];
const todaysCard = 'The Star';
const todaysNumber = 7;

const bundleID = 'com.morvane.Morvane';
const appGroup = 'group.Morvane.TodayForecasting';
const todaysKey = 'kMorvaneDailyForecastForDate_16-12-2026';

let data;
let app;
let widget;
let browser;

// A container that has launched before (the storage question is behind it, so the saved spreads
// load at launch) holding one week-ahead forecast spread as the drawing screen saves it.
async function makeContainer() {
  const root = await mkdtemp(path.join(tmpdir(), 'morvane-forecast-e2e-'));
  const spreads = path.join(root, 'Documents', 'TarotSpreads');
  const preferences = path.join(root, 'Library', 'Preferences');
  await mkdir(spreads, { recursive: true });
  await mkdir(preferences, { recursive: true });
  const created = Date.UTC(2026, 11, 14, 7, 30, 0) / 1000;
  const spread = {
    id: '', reference: '', deck: 1, type: 371, size: 7, cards: weekCards.join(','), reversals: false,
    category: 3, question: 'What does my week hold?', notes: '',
    created: '2026-12-14 07:30:00', edited: '2026-12-14 07:30:00',
    numerology: weekDays.map((day) => `${day} Day`).join(','), timescale: weekStart, readings: '',
  };
  await writeFile(path.join(spreads, `${created}.spread`), JSON.stringify(spread));
  await writeFile(path.join(preferences, `${bundleID}.json`),
    JSON.stringify({ [`${bundleID}.firstLaunchWithiCloudAvailable`]: false }));
  return root;
}

// The launch writes the forecasts off the main thread; this waits for today's record to be saved.
async function waitForTodaysRecord() {
  const file = path.join(data, 'AppGroup', appGroup, 'Library', 'Preferences', `${appGroup}.json`);
  for (let attempt = 0; attempt < 300; attempt += 1) {
    if (existsSync(file)) {
      const record = JSON.parse(readFileSync(file, 'utf8'))[todaysKey];
      if (record) return record;
    }
    await delay(100);
  }
  throw new Error(`no forecast for today in ${file}`);
}

async function sendAppEvent(action) {
  const answer = await fetch(`${app.origin}/api/event`, {
    method: 'POST',
    headers: { 'X-Morvane-Token': app.token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ type: 'app', action }),
  });
  assert.equal(answer.status, 200, await answer.text());
}

before(async () => {
  data = await makeContainer();
  browser = await openBrowser();
});

after(async () => {
  await browser?.close();
  await stopApp(app);
  await widgetHarness.stopApp(widget);
  if (data) await rm(data, { recursive: true, force: true });
});

test('the launch shows the daily pop-up with today\'s card and personal day', async () => {
  app = await startApp(['--data', data, '--token', 'forecastE2eApp', '--now', now, '--device', 'iphone5']);
  const record = await waitForTodaysRecord();
  assert.equal(record.kMorvaneTarotCardTitle, todaysCard);
  assert.equal(record.kMorvanePersonalDayNumber, todaysNumber);
  // When the record was saved after the app became active, the pop-up comes at the next becoming
  // active; when it came at launch it stays up through the round trip.
  await sendAppEvent('background');
  await sendAppEvent('foreground');

  const page = await browser.context.newPage();
  await page.goto(app.address);
  await page.locator('[data-name="cardNameLabel"]').getByText(todaysCard, { exact: true }).waitFor();
  await page.locator('[data-name="personalDayLabel"]').getByText(`${todaysNumber} Personal Day`, { exact: true })
    .waitFor();
  await saveScreenshot(page, 'forecast-popup.png');
  await page.close();
});

test('the widget panel shows the same card and personal day', async () => {
  widget = await widgetHarness.startApp(['--data', data, '--token', 'forecastE2eWidget', '--now', now]);
  const page = await browser.context.newPage();
  await page.goto(widget.address);
  await page.locator('[data-name="tarotText"]').getByText(todaysCard).waitFor();
  await page.locator('[data-name="numerologyText"]').getByText(`Numerology ${todaysNumber} Personal Day`).waitFor();
  await saveScreenshot(page, 'forecast-widget.png');
  await page.close();
});
