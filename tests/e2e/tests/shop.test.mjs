// The deck shop on the device page, as a person walks it on iPhone 5 against the stand-in web
// service that `make run` starts: the shop, a deck's page, the purchase confirmed on the store's
// sheet, the download's progress, the deck's video, and a spread drawn with the new deck.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { saveScreenshot, typeKeys } from './support.mjs';
import * as person from './device.mjs';

const devices = new person.Devices('shop');
let data;
let page;

before(async () => {
  await devices.startService();
  ({ page, data } = await devices.open('iphone5'));
});

after(() => devices.close());

const named = (name) => person.named(page, name);
const alert = () => page.locator('.v.alert');

const closeGuide = () => person.closeGuide(page);

async function savedSpreads() {
  const folder = path.join(data, 'Documents', 'TarotSpreads');
  const names = (await readdir(folder)).filter((name) => name.endsWith('.spread'));
  return Promise.all(names.map(async (name) => JSON.parse(await readFile(path.join(folder, name), 'utf8'))));
}

test('iPhone 5: a deck is bought on the confirmation sheet, downloaded and drawn with', async () => {
  try {
    await named('tarotButton').click();
    await page.getByText('Deck Shop', { exact: true }).click();
    await closeGuide();
    await named('shopTable').getByText('Tidewater Tarot', { exact: true }).waitFor();
    await page.waitForTimeout(800); // the covers arrive from the service
    await saveScreenshot(page, 'shop-list-iphone5.png');

    await named('shopTable').getByText('Tidewater Tarot', { exact: true }).click();
    await named('deckInfoTable').getByText('Download & Install Deck', { exact: true }).click();
    await alert().getByText('Confirm your purchase', { exact: true }).waitFor();
    assert.ok(await alert().getByText('$2.99', { exact: false }).isVisible());
    await saveScreenshot(page, 'shop-purchase-iphone5.png');
    await alert().locator('.v.button').getByText('Buy', { exact: true }).click();

    await named('downloadProgressBar').waitFor();
    await saveScreenshot(page, 'shop-download-iphone5.png');
    await named('deckInfoTable').getByText('Installed', { exact: true }).waitFor({ timeout: 20000 });
    await saveScreenshot(page, 'shop-installed-iphone5.png');

    // The deck's video plays on its own screen; the back button leaves it.
    await named('deckInfoTable').getByText('Deck Video', { exact: true }).click();
    const video = page.locator('.v.video video');
    await video.waitFor();
    await page.waitForFunction(() => {
      const element = document.querySelector('.v.video video');
      return element && element.readyState >= 2 && !element.paused;
    }, null, { timeout: 15000 });
    assert.match(await video.getAttribute('src'), /\/video\/tidewater-tour\.webm$/);
    await saveScreenshot(page, 'shop-video-iphone5.png');
    await named('backButton').click();
    await video.waitFor({ state: 'detached' });

    // The new deck becomes the deck for spreads, and a spread is drawn with it.
    await named('backButton').click();
    await named('backButton').click();
    await named('Manage').click();
    await closeGuide().catch(() => {});
    await page.getByText('Tidewater Tarot', { exact: true }).click();
    await page.getByText('Set as Deck for Spreads', { exact: true }).click();
    await page.getByText('Deck used for Spreads', { exact: true }).waitFor();
    await named('backButton').click();
    await named('backButton').click();
    await named('Browse').click();
    await named('categoryPicker').getByText('Three Card Spreads', { exact: true }).click();
    await named('spreadsTable').getByText('Past, Present, Future', { exact: true }).click();
    await named('continueButton').click();
    await closeGuide();
    await named('gridCard77').waitFor({ state: 'visible' });
    for (const card of ['gridCard5', 'gridCard33', 'gridCard60']) await named(card).click();
    await closeGuide();
    await named('spreadCard2').waitFor();
    await saveScreenshot(page, 'shop-drawn-iphone5.png');
    await named('navControlButton').click();
    await page.getByText('Notes', { exact: true }).click();
    await named('notesBox').click();
    await typeKeys(named('textBox').locator('textarea'), 'Drawn with the new deck.');
    await page.getByText('Save', { exact: true }).click();
    await named('backButton').click();
    await page.getByText('Save', { exact: true }).click();
    await named('Browse').waitFor();
    const spreads = await savedSpreads();
    assert.equal(spreads.length, 1);
    assert.equal(spreads[0].deck, 3, 'the spread was drawn with the new deck');
  } catch (error) {
    await saveScreenshot(page, 'shop-failure-iphone5.png');
    throw error;
  }
});
