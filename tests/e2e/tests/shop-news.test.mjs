// A deck that comes new to the shop is announced with its cover, on the smallest iPhone's screen,
// against the stand-in web service that `make run` starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { bundleID } from './fixtures.mjs';
import { saveScreenshot, startRun, stopRun } from './support.mjs';
import * as person from './device.mjs';

let data;
let serviceHome;
const devices = new person.Devices('shop-news');
let run;
let page;

before(async () => {
  // The app has launched before and announced the first of the stand-in's shop decks only.
  data = await mkdtemp(path.join(tmpdir(), 'morvane-e2e-shop-news-'));
  serviceHome = await mkdtemp(path.join(tmpdir(), 'morvane-e2e-shop-news-service-'));
  const preferences = path.join(data, 'Library', 'Preferences');
  await mkdir(preferences, { recursive: true });
  await writeFile(path.join(preferences, `${bundleID}.json`),
    JSON.stringify({ [`${bundleID}.firstLaunchWithiCloudAvailable`]: false, kStoreTarotDecksInventoy: ['2'] }));
  let device;
  ({ run, device } = await startRun(['--data', data, '--device', 'iphone4'], serviceHome));
  page = await devices.page(device);
});

after(async () => {
  await devices.close();
  await stopRun(run);
  for (const folder of [data, serviceHome]) if (folder) await rm(folder, { recursive: true, force: true });
});

const named = (name) => person.named(page, name);

test('iPhone 4: a deck new to the shop is announced with its cover, whole on the screen', async () => {
  try {
    await named('tarotButton').click();
    await page.getByText('Deck Shop', { exact: true }).click();
    const cover = named('deckCover');
    await cover.waitFor();
    const alert = page.locator('.v.alert').last();
    await alert.getByText('added to Tarot Deck Shop', { exact: false }).waitFor();
    await page.waitForFunction(() => {
      const picture = document.querySelector('[data-name="deckCover"] .picture-content');
      return picture && /\/api\/image\//.test(picture.style.backgroundImage);
    });
    const screen = await page.locator('#screen').boundingBox();
    const panel = await alert.locator('[data-name="alertPanel"]').boundingBox();
    const box = await cover.boundingBox();
    const ok = await alert.getByText('OK', { exact: true }).boundingBox();
    assert.ok(panel.y >= screen.y && panel.y + panel.height <= screen.y + screen.height, 'the alert is whole');
    assert.ok(box.y + box.height <= ok.y, 'the cover stays above the button');
    await saveScreenshot(page, 'shop-new-deck-iphone4.png');
    await alert.getByText('OK', { exact: true }).click();
  } catch (error) {
    await saveScreenshot(page, 'shop-new-deck-failure-iphone4.png');
    throw error;
  }
});
