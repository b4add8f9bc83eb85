// The deck browser on the device page, as a person walks it on iPad: the tarot menu's decks entry,
// the cover grid, a second deck delivered by the shop, one of its suites, a card, and back again,
// with a screenshot of each pane.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

process.env.MORVANE_APP = 'morvane';
const { openDevicePage, closeDevicePage, saveScreenshot, findNode, currentScreen } = await import('./support.mjs');
const { deliverShopDeck } = await import('./fixtures.mjs');

const { closeGuide, named } = await import('./device.mjs');

test('iPad: decks, a deck, a suite, a card and back', async () => {
  const data = await mkdtemp(path.join(tmpdir(), 'morvane-decks-'));
  await deliverShopDeck(data, 'shop.ember', 501, 'Ember Tarot');
  const session = await openDevicePage(['--data', data, '--device', 'ipad']);
  const { page } = session;
  try {
    await named(page, 'tarotButton').click();
    await named(page, 'Manage').click();
    await named(page, 'scrollableView').waitFor();
    await named(page, 'Ember Tarot').waitFor();
    await saveScreenshot(page, 'decks-home-ipad.png');

    await named(page, 'Ember Tarot').click();
    await named(page, 'majorButton').waitFor();
    await saveScreenshot(page, 'decks-deck-ipad.png');
    assert.equal(findNode((await currentScreen(page)).root, 'minorLabel3').text, 'Cups');

    await named(page, 'minorButton3').click();
    await named(page, 'Ace of Cups').waitFor();
    await saveScreenshot(page, 'decks-suite-ipad.png');

    await named(page, 'Ace of Cups').click();
    await closeGuide(page);
    await named(page, 'descriptionBox').waitFor();
    await saveScreenshot(page, 'decks-card-ipad.png');

    await named(page, 'iPadNavBar').getByText('Done', { exact: true }).click();
    await named(page, 'Ace of Cups').waitFor();
    await named(page, 'backButton').click();
    await named(page, 'majorButton').waitFor();
    await named(page, 'backButton').click();
    await named(page, 'scrollableView').waitFor();
  } finally {
    await closeDevicePage(session);
    await rm(data, { recursive: true, force: true });
  }
});
