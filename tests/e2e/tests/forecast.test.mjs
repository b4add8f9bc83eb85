// The daily forecast end to end: a saved week-ahead spread covering today lies in the container;
// the app's launch writes today's forecast into the app group and shows the daily pop-up with the
// day's card and personal day, and the widget's panel shows the same card, also framed beside the
// phone. Started ten seconds before the reminder time, the app gets the day's notification at
// 08:00: in front, and on the Home screen as a banner that opens the app; one that came due while
// the app was not running waits as a banner from its next start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import path from 'node:path';
import { setTimeout as delay } from 'node:timers/promises';
import { forecastWeek, makeForecastContainer, waitForTodaysRecord } from './fixtures.mjs';

import { startApp, stopApp, saveScreenshot } from './support.mjs';
import { Devices, named } from './device.mjs';

// Both executables read local days; the fixture's dates are written for this zone.
process.env.TZ = 'Europe/London';

const { now, todaysCard, todaysNumber } = forecastWeek;

let data;
let app;
let widget;
const devices = new Devices('forecast');
const others = [];
const extraContainers = [];

async function sendAppEvent(action) {
  const answer = await fetch(`${app.origin}/api/event`, {
    method: 'POST',
    headers: { 'X-Morvane-Token': app.token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ type: 'app', action }),
  });
  assert.equal(answer.status, 200, await answer.text());
}

before(async () => {
  data = await makeForecastContainer();
});

after(async () => {
  await devices.close();
  await stopApp(app);
  for (const other of others) await stopApp(other);
  await stopApp(widget);
  for (const folder of [data, ...extraContainers]) if (folder) await rm(folder, { recursive: true, force: true });
});

test('the launch shows the daily pop-up with today\'s card and personal day', async () => {
  app = await startApp(['--data', data, '--token', 'forecastE2eApp', '--now', now, '--device', 'iphone5']);
  const record = await waitForTodaysRecord(data);
  assert.equal(record.kMorvaneTarotCardTitle, todaysCard);
  assert.equal(record.kMorvanePersonalDayNumber, todaysNumber);
  // When the record was saved after the app became active, the pop-up comes at the next becoming
  // active; when it came at launch it stays up through the round trip.
  await sendAppEvent('background');
  await sendAppEvent('foreground');

  const page = await devices.page(app.address);
  await named(page, 'cardNameLabel').getByText(todaysCard, { exact: true }).waitFor();
  await named(page, 'personalDayLabel').getByText(`${todaysNumber} Personal Day`, { exact: true })
    .waitFor();
  await saveScreenshot(page, 'forecast-popup.png');
  await page.close();
});

test('the widget panel shows the same card and personal day', async () => {
  widget = await startApp(['--data', data, '--token', 'forecastE2eWidget', '--now', now], 'forecaster');
  const page = await devices.page(widget.address);
  await named(page, 'tarotText').getByText(todaysCard).waitFor();
  await named(page, 'numerologyText').getByText(`Numerology ${todaysNumber} Personal Day`).waitFor();
  await saveScreenshot(page, 'forecast-widget.png');
  await page.close();
});

test('the widget is framed beside the phone at its own size, without a second phone or panel', async () => {
  const framing = await startApp(['--data', data, '--token', 'forecastE2eFraming', '--now', now,
    '--widget-page', widget.address]);
  others.push(framing);
  const page = await devices.page(framing.address);
  const frameElement = page.locator('#widget-frame');
  await frameElement.waitFor();
  const widgetPage = page.frameLocator('#widget-frame');
  await named(widgetPage, 'tarotText').getByText(todaysCard).waitFor();
  assert.equal(await widgetPage.locator('.panel').isVisible(), false, 'the widget page brings no panel');
  assert.equal(await widgetPage.locator('.home-button').isVisible(), false, 'nor a second phone');
  const screen = await (await fetch(`${widget.origin}/api/screen`, { headers: { 'X-Morvane-Token': widget.token } })).json();
  const [, , width, height] = screen.root.frame;
  await page.waitForFunction(([w, h]) => {
    const box = document.getElementById('widget-frame').getBoundingClientRect();
    return Math.round(box.width) === w && Math.round(box.height) === h;
  }, [width, height]);
  await saveScreenshot(page, 'forecast-widget-beside-phone.png');
  await page.close();
});

// A fresh container with the week-ahead spread, the app started `secondsBefore` the day's 08:00
// reminder (its clock runs on from there) on its page.
async function startBeforeReminder(token, secondsBefore = 10) {
  const folder = await makeForecastContainer();
  extraContainers.push(folder);
  const now = new Date(Date.UTC(2026, 11, 16, 8, 0, -secondsBefore)).toISOString().slice(0, 19);
  const started = await startApp(['--data', folder, '--token', token, '--now', now]);
  others.push(started);
  const page = await devices.page(started.address);
  await page.locator('#chip-state').getByText('active').waitFor();
  return page;
}

const todaysBody = new RegExp(`Tarot Card: ${todaysCard}`);

test('at 08:00 the day\'s notification reaches the app in front', async () => {
  const page = await startBeforeReminder('notifyFrontE2e');
  await page.locator('#received li').filter({ hasText: todaysBody }).waitFor({ timeout: 40000 });
  assert.equal(await page.locator('#notifications li.empty').count(), 1, 'no banner waits');
  await saveScreenshot(page, 'notification-in-front.png');
  await page.close();
});

test('at 08:00 on the Home screen the notification shows as a banner that opens the app', async () => {
  // The app must be on Home before its clock reaches 08:00: a sanitizer build on a busy machine can
  // take many seconds from its start to the Home press, so the clock starts well before.
  const page = await startBeforeReminder('notifyBannerE2e', 60);
  await page.locator('#btn-home').click();
  await page.locator('#chip-state').getByText('background').waitFor();
  const banner = page.locator('#banner');
  await banner.filter({ hasText: todaysBody }).waitFor({ timeout: 90000 });
  await saveScreenshot(page, 'notification-banner.png');
  await banner.click();
  await page.locator('#chip-state').getByText('active').waitFor();
  assert.equal(await banner.isVisible(), false);
  assert.equal(await page.locator('#notifications li.empty').count(), 1, 'opened, so no longer waiting');
  // The day's pop-up: shown by these launch windows, or still up from the launch.
  await named(page, 'cardNameLabel').getByText(todaysCard, { exact: true }).waitFor();
  await saveScreenshot(page, 'notification-opened.png');
  await page.close();
});

test('a notification that came due while the app was not running waits as a banner at the next start', async () => {
  const folder = await makeForecastContainer();
  extraContainers.push(folder);
  const first = await startApp(['--data', folder, '--token', 'notifyMissedE2e', '--now', '2026-12-16T07:58:00']);
  const schedule = path.join(folder, 'Library', 'LocalNotifications.json');
  const eight = new Date(2026, 11, 16, 8, 0, 0).getTime() / 1000;
  for (let attempt = 0; ; attempt += 1) {
    const text = existsSync(schedule) ? readFileSync(schedule, 'utf8') : '';
    if (text && JSON.parse(text).scheduled.some((n) => n.fireDate === eight)) break;
    assert.ok(attempt < 300, 'the launch schedules today\'s notification');
    await delay(100);
  }
  await stopApp(first);

  const again = await startApp(['--data', folder, '--token', 'notifyMissedE2e', '--now', '2026-12-16T08:05:00']);
  others.push(again);
  const page = await devices.page(again.address);
  const waiting = page.locator('#notifications li').filter({ hasText: todaysBody });
  await waiting.waitFor();
  await waiting.getByRole('button', { name: 'Open' }).click();
  await page.locator('#notifications li.empty').waitFor();
  await page.locator('#chip-state').getByText('active').waitFor();
  await page.close();
});
