// The passcode lock on an iPhone 5, as its owner sets it up: a passcode set in the settings, the
// lock after a trip to the Home screen, a wrong and then the right passcode, a change, and the
// lock turned off again.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, currentScreen, scrollToRow, typeKeys } from './support.mjs';
import * as person from './device.mjs';

const devices = new person.Devices('settings');
let page;

before(async () => {
  ({ page } = await devices.open('iphone5'));
});

after(() => devices.close());

const named = (name) => person.named(page, name);
const prompt = (text) => named('passcodePrompt').getByText(text, { exact: true }).waitFor();

const passcodeInput = () => named('passcodeField').locator('input');

// Types the four digits into the entry screen's field, as the app reads them once all are in.
async function enterPasscode(digits) {
  await typeKeys(passcodeInput(), digits, { replace: true });
}

// A wrong passcode: the app reads it and empties the field for the next try.
async function enterWrongPasscode(digits) {
  await enterPasscode(digits);
  await page.waitForFunction((input) => input.value === '', await passcodeInput().elementHandle());
}

// Home, and back to the app once the Home screen shows.
async function leaveAndReopen() {
  await page.locator('#btn-home').click();
  await page.locator('#chip-state').getByText('background', { exact: true }).waitFor();
  await page.locator('#btn-reopen').click();
  await page.locator('#chip-state').getByText('active', { exact: true }).waitFor();
}

const scrollTo = (name) => scrollToRow(page, 'settingsTable', name, 568);

const turnText = (text) => named('turnPasscode').getByText(text, { exact: true }).waitFor();

test('a passcode set in the settings locks the app after the Home screen', async () => {
  await named('settingsButton').click();
  await named('settingsTable').waitFor();
  await saveScreenshot(page, 'settings-iphone5.png');
  await scrollTo('passcodeProtectionCell');
  await named('passcodeProtectionCell').click();
  await turnText('Turn Passcode On');

  await named('turnPasscode').click();
  await prompt('Enter a Passcode');
  await enterPasscode('1357');
  await prompt('Re-Enter Your Passcode');
  await enterPasscode('1357');
  await turnText('Turn Passcode Off');
  await saveScreenshot(page, 'settings-passcode-on.png');

  await leaveAndReopen();
  await prompt("Enter App's Passcode");
  assert.equal(await named('passcodeCancel').count(), 0, 'unlocking cannot be cancelled');
  await saveScreenshot(page, 'settings-lock.png');
  const screen = JSON.stringify(await currentScreen(page));
  assert.ok(!screen.includes('1357'), 'the passcode never reaches the page');

  await enterWrongPasscode('0000');
  await prompt("Enter App's Passcode");
  await enterPasscode('1357');
  await named('passcodePrompt').waitFor({ state: 'detached' });
  await turnText('Turn Passcode Off');
});

test('changing the passcode asks for the old one, then the new one twice', async () => {
  await named('changePasscode').click();
  await prompt('Enter Old Passcode');
  await enterPasscode('1357');
  await prompt('Enter New Passcode');
  await enterPasscode('2468');
  await prompt('Re-Enter New Passcode');
  await enterPasscode('2468');
  await named('passcodePrompt').waitFor({ state: 'detached' });
});

test('turning the passcode off takes the new passcode', async () => {
  await named('turnPasscode').click();
  await prompt('Enter the Passcode');
  await enterWrongPasscode('1357');
  await prompt('Enter the Passcode');
  await enterPasscode('2468');
  await turnText('Turn Passcode On');
  await saveScreenshot(page, 'settings-passcode-off.png');
  await leaveAndReopen();
  await turnText('Turn Passcode On');
  assert.equal(await named('passcodePrompt').count(), 0, 'no lock once it is off');
});
