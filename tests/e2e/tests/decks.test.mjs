// The deck browser on the device page, as a person walks it on iPad: the tarot menu's decks entry,
// the cover grid, a second deck delivered by the shop, one of its suites, a card, and back again,
// with a screenshot of each pane.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, findNode, currentScreen } from './support.mjs';
import { deliverShopDeck } from './fixtures.mjs';
import { Devices, closeGuide, named } from './device.mjs';

const devices = new Devices('decks');
after(() => devices.close());

test('iPad: decks, a deck, a suite, a card and back', () => devices.walk('ipad', async (page) => {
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
}, { prepare: (data) => deliverShopDeck(data, 'shop.ember', 501, 'Ember Tarot') }));
