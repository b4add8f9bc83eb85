// What a person types on the device page reaches the app, typed as a person types: key presses
// into the page's inputs, never the app's own `text` or `value` events. On iPhone 4 and iPad: a
// name with an apostrophe typed quickly and one with a hyphen typed slowly (each refused key alone
// is lost), a name with a hyphen pasted (refused whole) and one without (taken whole), the birth
// date typed into the page's date input and kept by Done, the reminder time typed into its time
// input, and the forecast date typed and stepped with an arrow key; the stored values are read
// back from the container's preferences file and from the screen. On iPhone 4 and iPhone 5 the
// passcode pad has the keyboard again after "Passcodes did not match" and after "Incorrect PIN",
// and the panel's chip names the device run. On iPad a row that takes the place of a deleted one
// shows no Delete button of the row before.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { bundleID } from './fixtures.mjs';
import { currentScreen, findNode, saveScreenshot, scrollToRow, typeKeys } from './support.mjs';
import {
  Devices, answerAlert, closeGuide, eventsAnswered, named, pickerHolds, typeDate,
} from './device.mjs';

// The days below are local days in this zone.
process.env.TZ = 'Europe/London';
const devices = new Devices('typing');
after(() => devices.close());

const screenHeights = { iphone4: 480, iphone5: 568, ipad: 768 };
const now = '2026-06-10T11:00:00';

// The app's preferences as its container holds them on disk, once `ready(preferences)` holds.
async function storedPreferences(data, ready) {
  const file = path.join(data, 'Library', 'Preferences', `${bundleID}.json`);
  let preferences = {};
  for (let attempt = 0; attempt < 100; attempt += 1) {
    if (existsSync(file)) {
      preferences = JSON.parse(await readFile(file, 'utf8'));
      if (ready(preferences)) return preferences;
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return preferences;
}

// The text the app holds in the view named `name`, as the page last drew it.
const appHolds = async (page, name) => findNode((await currentScreen(page)).root, name)?.text;

// Waits until the app holds `text` in the field named `name` and the page shows it there.
async function fieldShows(page, name, text) {
  await page.waitForFunction(([field, wanted]) => {
    const find = (n) => (n.name === field ? n : (n.children || []).map(find).find(Boolean));
    const input = document.querySelector(`[data-name="${field}"] input`);
    return find(window.devicePage.screen.root)?.text === wanted && input?.value === wanted;
  }, [name, text], { timeout: 10000 }).catch(async () => {
    const input = named(page, name).locator('input');
    assert.fail(`${name}: the app holds "${await appHolds(page, name)}", the page shows "${await input.inputValue()}", not "${text}"`);
  });
}

const bar = (page) => page.locator('.v.navigationBar');
const tapInBar = (page, title) => bar(page).getByText(title, { exact: true }).last().click();
const isFocused = (input) => input.evaluate((el) => document.activeElement === el);

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: names with a key the field refuses, typed key by key and pasted`, () => devices.walk(device, async (page, { data }) => {
    const shot = (step) => saveScreenshot(page, `typing-${device}-${step}.png`);
    await named(page, 'numerologyButton').click();
    const name = named(page, 'nameLabel').locator('input');

    // Typed quickly, key by key: the apostrophe alone has no effect, and the keys after it count.
    await name.click();
    await name.pressSequentially("Kevin O'Brien");
    await name.press('Enter');
    await fieldShows(page, 'nameLabel', 'Kevin OBrien');
    let preferences = await storedPreferences(data, (p) => p.kMorvaneFullName === 'Kevin OBrien');
    assert.equal(preferences.kMorvaneFullName, 'Kevin OBrien');
    await shot('name');

    // Typed slowly over the name: the hyphen alone is lost.
    await name.click();
    await name.press('Control+A');
    await name.pressSequentially('Mary-Jane Kay', { delay: 250 });
    await fieldShows(page, 'nameLabel', 'MaryJane Kay');
    // Pasted over it, a name with a hyphen is refused whole; one without is taken whole.
    await name.press('Control+A');
    await page.keyboard.insertText('Mary-Jane Kay');
    await fieldShows(page, 'nameLabel', 'MaryJane Kay');
    await name.press('Control+A');
    await page.keyboard.insertText('Mary Jane Kay');
    await fieldShows(page, 'nameLabel', 'Mary Jane Kay');
    await name.press('Enter');
    preferences = await storedPreferences(data, (p) => p.kMorvaneFullName === 'Mary Jane Kay');
    assert.equal(preferences.kMorvaneFullName, 'Mary Jane Kay');
  }, { args: ['--now', now] }));

  test(`${device}: the birth date, the reminder time and the forecast date, typed`, () => devices.walk(device, async (page, { data }) => {
    const shot = (step) => saveScreenshot(page, `typing-${device}-${step}.png`);
    let preferences;
    await named(page, 'numerologyButton').click();

    // The birth date typed into the page's date input: it keeps the focus while the digits go in,
    // the row follows, and Done keeps the date.
    await named(page, 'dobLabel').click();
    await named(page, 'dobPicker').waitFor();
    const birth = await typeDate(page, 'dobPicker', '06151985');
    assert.ok(await isFocused(birth), 'the date input keeps the focus while the date is typed');
    assert.equal(await birth.inputValue(), '1985-06-15');
    await pickerHolds(page, 'dobPicker', '1985-06-15');
    await named(page, 'dobLabel').getByText('June 15, 1985', { exact: true }).waitFor();
    await shot('birth-date');
    await tapInBar(page, 'Done');
    await named(page, 'dobPicker').waitFor({ state: 'detached' });
    preferences = await storedPreferences(data, (p) => p.kMorvaneBirthDate);
    assert.equal(preferences.kMorvaneBirthDate?.$date, new Date(1985, 5, 15).getTime() / 1000);
    await named(page, 'dobLabel').getByText('June 15, 1985', { exact: true }).waitFor();
    if (device === 'ipad') await tapInBar(page, 'Home');
    else await named(page, 'backButton').click();

    // The reminder time typed into the page's time input, AM or PM by its key; leaving the screen
    // stores it.
    await named(page, 'settingsButton').click();
    await named(page, 'settingsTable').waitFor();
    await scrollToRow(page, 'settingsTable', 'dailyReminderTime', screenHeights[device]);
    await named(page, 'dailyReminderTime').click();
    await named(page, 'timePicker').waitFor();
    const time = await typeDate(page, 'timePicker', '0930P');
    assert.ok(await isFocused(time), 'the time input keeps the focus while the time is typed');
    await pickerHolds(page, 'timePicker', '21:30');
    await shot('reminder-time');
    await named(page, 'backButton').click();
    await named(page, 'dailyReminderTime').getByText('09:30 PM', { exact: true }).waitFor();
    preferences = await storedPreferences(data, (p) => p.kMorvaneDailyReminderTime === 77400);
    assert.equal(preferences.kMorvaneDailyReminderTime, 21 * 3600 + 30 * 60);
    await named(page, 'backButton').click();

    // The forecast date typed slowly (the app hears of each date the input holds on the way: the
    // year 2, 20, 202, then 2026), then its day stepped on with the arrow key; Done keeps it.
    await named(page, 'forecastButton').click();
    await named(page, 'forecastDateCell').getByText('Wednesday, June 10, 2026', { exact: true }).waitFor();
    await named(page, 'forecastDateCell').click();
    await named(page, 'forecastDatePicker').waitFor();
    const day = await typeDate(page, 'forecastDatePicker', '06202026', 250);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('ArrowUp');
    assert.ok(await isFocused(day), 'the date input keeps the focus while the date is typed and stepped');
    await pickerHolds(page, 'forecastDatePicker', '2026-06-21');
    await tapInBar(page, 'Done');
    await named(page, 'forecastDatePicker').waitFor({ state: 'detached' });
    await named(page, 'forecastDateCell').getByText('Sunday, June 21, 2026', { exact: true }).waitFor();
    await shot('forecast-date');
  }, { args: ['--now', now] }));
}

// The pad has the keyboard whenever the lock screen waits for digits: the keys typed after an
// alert's OK reach it without a click on the field.
for (const device of ['iphone4', 'iphone5']) {
  test(`${device}: the passcode pad has the keyboard again after an alert, and the chip names the device`, () => devices.walk(device, async (page) => {
    const prompt = (text) => named(page, 'passcodePrompt').getByText(text, { exact: true }).waitFor();
    // The keyboard shows on the page as the app gives the pad the keyboard; a person types then.
    const keyboardUp = () => page.locator('#keyboard:not(.hidden)').waitFor({ timeout: 10000 });

    await named(page, 'settingsButton').click();
    await named(page, 'settingsTable').waitFor();
    await scrollToRow(page, 'settingsTable', 'passcodeProtectionCell', screenHeights[device]);
    await named(page, 'passcodeProtectionCell').click();
    await named(page, 'turnPasscode').click();
    await prompt('Enter a Passcode');
    await keyboardUp();
    await page.keyboard.type('1234');
    await prompt('Re-Enter Your Passcode');
    await page.keyboard.type('9999');
    await answerAlert(page, 'OK');
    // The first entry is kept: the passcode typed again confirms it.
    await prompt('Enter a Passcode');
    await keyboardUp();
    await page.keyboard.type('1234');
    await named(page, 'turnPasscode').getByText('Turn Passcode Off', { exact: true }).waitFor();
    await named(page, 'eraseDataSwitch').click();
    await page.getByText('Enable', { exact: true }).click();
    await page.getByText('Enable', { exact: true }).waitFor({ state: 'detached' });

    await page.locator('#btn-home').click();
    await page.locator('#chip-state').getByText('background', { exact: true }).waitFor();
    await page.locator('#btn-reopen').click();
    await page.locator('#chip-state').getByText('active', { exact: true }).waitFor();
    await prompt("Enter App's Passcode");
    await keyboardUp();
    await page.keyboard.type('0000');
    await alertShows(page, 'You have 4 attempts remaining');
    await answerAlert(page, 'OK');
    await keyboardUp();
    await saveScreenshot(page, `typing-${device}-passcode-after-alert.png`);
    await page.keyboard.type('1234');
    await named(page, 'passcodePrompt').waitFor({ state: 'detached' });
    await named(page, 'turnPasscode').getByText('Turn Passcode Off', { exact: true }).waitFor();

    const chip = { iphone4: 'iPhone 4 · 3.5″', iphone5: 'iPhone 5 · 4″' }[device];
    assert.equal(await page.locator('#chip-device').textContent(), chip, 'the chip names the device run');
  }));
}

const alertShows = (page, text) => page.locator('.v.alert').getByText(text, { exact: true }).waitFor();

// iPad, My Decks › Edit › ⊖ › Delete on the last deck: the row that takes the deleted row's cell
// ("Create New Deck") shows no Delete button.
test('ipad: a row that takes the place of a deleted deck keeps no Delete button', () => devices.walk('ipad', async (page) => {
  await named(page, 'tarotButton').click();
  await named(page, 'Manage').click();
  await page.getByText('Create & Edit Decks', { exact: true }).click();
  await closeGuide(page);
  await page.getByText('Create New Deck', { exact: true }).click();
  const deckName = named(page, 'deckNameBox').locator('input');
  await typeKeys(deckName, 'Sun Deck');
  await deckName.press('Enter');
  await page.getByText('Adornments (Optional)', { exact: true }).waitFor();
  await named(page, 'backButton').click();
  const decks = named(page, 'userDecks');
  await decks.getByText('Sun Deck', { exact: true }).waitFor();
  // The list comes back from the new deck in editing mode (else Edit puts it there).
  await eventsAnswered(page);
  if (await bar(page).getByText('Edit', { exact: true }).count()) await tapInBar(page, 'Edit');
  await decks.locator('.edit-control.delete').first().click();
  await decks.locator('.delete-button').click();
  await decks.getByText('Sun Deck', { exact: true }).waitFor({ state: 'detached' });
  await saveScreenshot(page, 'typing-ipad-deck-deleted.png');
  assert.equal(await decks.locator('.delete-button').count(), 0, 'no Delete button is left on the list');
}));
