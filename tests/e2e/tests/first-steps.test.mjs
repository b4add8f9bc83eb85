// A newcomer's first hour, as the README leads it: two copies of `make run`'s script started at once,
// each with its own DATA folder and the widget beside the phone, one on a Wednesday and one on a
// Sunday. In each, the widget steps (name and birth date, Forecast's "+", "Card for Today only",
// Save) fill the widget with today's card; the first copy then walks the README's first steps
// (statistics, the demo client's order screen for Yes or No, the deck shop, the deck editor, the
// reader's desk). Neither copy sees the other's data. Beside the widget the phone fits a narrow
// window, and the widget's own page offers nothing but the widget.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { saveScreenshot, scrollToRow, startRun, stopRun } from './support.mjs';
import {
  Devices, answerAlert, clientAccount, closeGuide, logIn, named, pickerHolds, readerAccount, type, typeDate,
} from './device.mjs';

process.env.TZ = 'Europe/London';
const here = path.dirname(fileURLToPath(import.meta.url));
const bin = path.resolve(process.env.MORVANE_BIN || path.join(here, '..', '..', '..', 'build', 'bin'));
const screenHeight = 568;

const copies = [
  { label: 'wednesday', now: '2026-12-16T10:00:00', day: '2026-12-16', name: 'Ann May', birth: '11221982', born: '1982-11-22' },
  { label: 'sunday', now: '2026-12-20T10:00:00', day: '2026-12-20', name: 'Bea Lund', birth: '03031975', born: '1975-03-03' },
];
const devices = new Devices('first-steps');

before(async () => {
  await Promise.all(copies.map(async (copy) => {
    copy.data = await mkdtemp(path.join(tmpdir(), `morvane-first-steps-${copy.label}-`));
    const started = await startRun(['--now', copy.now], undefined, { DATA: copy.data, WIDGET: 'yes' });
    Object.assign(copy, started);
    copy.page = await devices.page(started.device);
  }));
});

after(async () => {
  await devices.close();
  for (const copy of copies) {
    await stopRun(copy.run);
    if (copy.data) await rm(copy.data, { recursive: true, force: true });
  }
});

const bar = (page) => page.locator('.v.navigationBar').last();
const back = (page) => named(page, 'backButton').click();

// Numerology › Personal Details, typed as the README says: the full name and Return, then the birth
// row, the date typed into the page's date input (month, day and year, as the browser shows it),
// and Done.
async function enterPersonalDetails(page, copy) {
  await named(page, 'numerologyButton').click();
  await type(page, 'nameLabel', copy.name);
  await named(page, 'nameLabel').locator('input').press('Enter');
  await named(page, 'dobLabel').click();
  await named(page, 'dobPicker').waitFor();
  await typeDate(page, 'dobPicker', copy.birth);
  await pickerHolds(page, 'dobPicker', copy.born);
  await bar(page).getByText('Done', { exact: true }).click();
  await named(page, 'dobPicker').waitFor({ state: 'detached' });
  await back(page);
}

async function openForecast(page) {
  await named(page, 'forecastButton').click();
  await named(page, 'forecastTable').waitFor();
}

// Forecast › "+" beside "Tarot Card for Today" › "Card for Today only", one card, then Save.
async function drawCardForToday(page) {
  await openForecast(page);
  await scrollToRow(page, 'forecastTable', 'TodaysTarotCard', screenHeight);
  await named(page, 'dayOrWeekForecastButton').click();
  await answerAlert(page, 'Card for Today only');
  await closeGuide(page);
  await named(page, 'gridCard7').click();
  await closeGuide(page);
  await named(page, 'navControlButton').click();
  await bar(page).getByText('Save', { exact: true }).click();
  await named(page, 'forecastButton').waitFor();
}

// Today's card as the widget reads it from the copy's container.
async function widgetCard(copy) {
  const { stdout } = await promisify(execFile)(path.join(bin, 'forecaster'),
    ['--data', path.join(copy.data, 'container'), '--now', copy.now, '--text']);
  return stdout.split('\n')[0];
}

test('the widget steps fill today on a Wednesday and on a Sunday, each copy on its own data', async () => {
  // Both copies run all along; their pages are walked in turn, each in front (a page behind
  // another gets no animation frames, and every click would wait for them).
  for (const copy of copies) {
    const { page } = copy;
    await page.bringToFront();
    await enterPersonalDetails(page, copy);
    await drawCardForToday(page);
    copy.card = await widgetCard(copy);
    const widget = page.frameLocator('#widget-frame');
    await named(widget, 'refreshButton').click();
    await named(widget, 'tarotText').getByText(copy.card).waitFor();
    await saveScreenshot(page, `first-steps-widget-${copy.label}.png`);
  }

  for (const copy of copies) {
    assert.ok(existsSync(path.join(copy.data, 'service.sqlite')), `${copy.label} has its own stand-in database`);
    const folder = path.join(copy.data, 'container', 'Documents', 'TarotSpreads');
    const spreads = await Promise.all((await readdir(folder)).map(async (name) => JSON.parse(await readFile(path.join(folder, name), 'utf8'))));
    assert.deepEqual(spreads.map((spread) => spread.timescale), [copy.day], `${copy.label} holds only its own spread`);
  }
  assert.notEqual(copies[0].service, copies[1].service);
});

test('beside the widget the phone fits a 1,100-point window, and the widget\'s own page offers only the widget', async () => {
  const copy = copies[1];
  const narrow = await devices.page(copy.device);
  await narrow.setViewportSize({ width: 1100, height: 900 });
  await narrow.frameLocator('#widget-frame').locator('[data-name="tarotText"]').waitFor();
  await narrow.waitForFunction(() => {
    const phone = document.getElementById('device').getBoundingClientRect();
    const area = document.querySelector('.device-area').getBoundingClientRect();
    return phone.left >= area.left && phone.right <= area.right;
  }, null, { timeout: 5000 });
  await saveScreenshot(narrow, 'first-steps-narrow-window.png');
  await narrow.close();

  const page = await devices.page(copy.widget);
  await page.locator('#widget-today').getByText('Sunday, December 20, 2026', { exact: true }).waitFor();
  assert.equal(await page.locator('#panel-title').textContent(), 'Widget');
  for (const control of ['#btn-rotate', '#btn-home', '#icloud-switch', '#url-input', '#push-input', '#home-button']) {
    assert.equal(await page.locator(control).isVisible(), false, `${control} is not offered`);
  }
  await named(page, 'refreshButton').waitFor();
  await saveScreenshot(page, 'first-steps-widget-page.png');
  await page.close();
});

test('the first steps lead to statistics, ordering, the shop, the editor and the reader\'s desk', async () => {
  const [copy] = copies;
  const { page } = copy;
  await page.bringToFront();
  await openForecast(page);
  await scrollToRow(page, 'forecastTable', 'TarotCurrentTrendsCell', screenHeight);
  await named(page, 'TarotCurrentTrendsCell').click();
  await named(page, 'trendsTable').getByText(copy.card, { exact: true }).waitFor();
  await back(page);
  await back(page);

  await logIn(page, clientAccount);
  await named(page, 'tarotButton').click();
  // Tarot › Browse: the category on the wheel, the spread, the question, three cards; the picker's
  // and the spread's guides came with today's card already.
  await named(page, 'Browse').click();
  await named(page, 'categoryPicker').getByText('Quick Readings', { exact: true }).click();
  await named(page, 'spreadsTable').getByText('Yes or No', { exact: true }).click();
  await type(page, 'questionBox', 'Should I move?');
  await named(page, 'continueButton').click();
  for (const card of ['gridCard3', 'gridCard20', 'gridCard40']) await named(page, card).click();
  await named(page, 'spreadCard2').waitFor();
  await named(page, 'navControlButton').click();
  await named(page, 'bottomToolBar').getByText('Readers', { exact: true }).click();
  await closeGuide(page);
  const readers = named(page, 'spreadReadersTable');
  for (const reader of ['Isolde Marrow', 'Casimir Vale']) await readers.getByText(reader, { exact: true }).waitFor();
  await readers.getByText('Isolde Marrow', { exact: true }).click();
  await named(page, 'spreadReaderTable').getByText('Request Reading', { exact: true }).waitFor();
  await saveScreenshot(page, 'first-steps-reader.png');
  await back(page);
  await back(page);
  await bar(page).getByText('Save', { exact: true }).click();

  await named(page, 'Deck Shop').click();
  await closeGuide(page);
  await named(page, 'shopTable').getByText('Tidewater Tarot', { exact: true }).waitFor();
  await back(page);
  await named(page, 'Manage').click();
  await named(page, 'Create & Edit Decks').click();
  await closeGuide(page);
  await named(page, 'userDecks').getByText('Create New Deck', { exact: true }).waitFor();
  await back(page);
  await back(page);
  await back(page);

  await named(page, 'settingsButton').click();
  await named(page, 'userAccountCell').click();
  await bar(page).getByText('Logout', { exact: true }).click();
  await answerAlert(page, 'Logout');
  await back(page);
  await back(page);
  await logIn(page, readerAccount);
  await named(page, 'tarotButton').click();
  await named(page, 'tarotMenuTable').waitFor();
  await scrollToRow(page, 'tarotMenuTable', 'My Clients', screenHeight);
  await named(page, 'My Clients').click();
  await named(page, 'clientsTable').waitFor();
  await saveScreenshot(page, 'first-steps-desk.png');
});
