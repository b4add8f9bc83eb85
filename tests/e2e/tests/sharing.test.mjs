// Telling a friend about the app on an iPhone 5, as a user would from the settings: the sharing
// screen with the other app's button, the Twitter sheet keeping the store page's link, and the
// settings' guides.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { saveScreenshot, scrollToRow } from './support.mjs';
import * as person from './device.mjs';

const devices = new person.Devices('sharing');
let data;
let page;

before(async () => {
  ({ page, data } = await devices.open('iphone5'));
});

after(() => devices.close());

const named = (name) => person.named(page, name);

async function openSettingsRow(name) {
  await scrollToRow(page, 'settingsTable', name, 568);
  await named(name).click();
}

test('the sharing screen shares the store page on Twitter', async () => {
  await named('settingsButton').click();
  await named('settingsTable').waitFor();
  await openSettingsRow('shareAppCell');
  await named('vantorelButton').waitFor();
  await saveScreenshot(page, 'sharing-iphone5.png');

  await named('twitterButton').click();
  await named('shareLink').getByText('https://itunes.apple.com/app/morvane', { exact: true }).waitFor();
  await saveScreenshot(page, 'sharing-twitter.png');
  const shared = await readFile(path.join(data, 'Shared', (await named('shareSaved').innerText()).split('/').pop()), 'utf8');
  assert.equal(shared, 'Free #Morvane App for #iPhone, #iPod & #iPad.\nhttps://itunes.apple.com/app/morvane\n');
  await named('shareDone').click();
  await named('backButton').click();
  await named('settingsTable').waitFor();
});

test('the settings open the acknowledgements and the FAQ', async () => {
  for (const [row, shot] of [['acknowledgementsCell', 'settings-acknowledgements.png'], ['tipsCell', 'settings-faq.png']]) {
    await openSettingsRow(row);
    await named('htmlBox').waitFor();
    await page.waitForTimeout(300);
    await saveScreenshot(page, shot);
    await named('backButton').click();
    await named('settingsTable').waitFor();
  }
});
