// Finished panes: walked as a person would on an iPhone 4, an iPhone 5 and an iPad, the screens that
// used to be blank or to leave a person without a next step show what they are and what to do: the
// iPad deck browser's panes (the covers with their title, a suite's cards listed beside its
// pictures), an emptied Favourites list, an emptied My Decks and the iPad event timing after its
// answer, and a reader's desk with no client waiting. On each, no label is cut, no control lies off the screen and no pane is empty.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, currentScreen, findNode, swipeToDelete, scrollToRow } from './support.mjs';
import { assertWhole } from './screen-checks.mjs';
import { Devices, closeGuide, logIn, named, openTarotMenu, readerAccount } from './device.mjs';

const devices = new Devices('panes');
after(() => devices.close());
const onDevice = (device, args, walk, service) => devices.walk(device, walk, { args, service });





// The hint of an empty list lies in view, under whatever the list shows, and says `text`.
async function assertHint(page, text, where) {
  const screen = await assertWhole(page, where);
  const hint = findNode(screen.root, 'emptyHint');
  assert.ok(hint, `a hint on ${where}`);
  assert.equal(hint.text, text);
  const [, y, , h] = hint.frame;
  assert.ok(y >= 0 && y + h <= screen.root.frame[3], `the hint lies in view on ${where}: ${hint.frame}`);
}

for (const device of ['iphone4', 'iphone5', 'ipad']) {
  test(`${device}: an emptied Favourites list and an emptied My Decks say what to do next`, () =>
    onDevice(device, [], async (page) => {
      await openTarotMenu(page);
      await named(page, 'tarotMenuTable').getByText('Favourites', { exact: true }).click();
      const favourites = named(page, 'favouritesTable');
      await favourites.getByText('Week Ahead', { exact: true }).waitFor();
      await closeGuide(page);
      const bars = page.locator('.v.navigationBar');
      await bars.getByText('Edit', { exact: true }).first().click();
      await swipeToDelete(page, favourites.locator('.v.cell').filter({ hasText: 'Week Ahead' }));
      await favourites.getByText('Week Ahead', { exact: true }).waitFor({ state: 'detached' });
      await bars.getByText('Done', { exact: true }).first().click();
      await named(page, 'emptyHint').waitFor();
      await assertHint(page, 'You have no favourite spreads yet.\nTap Edit, then Add Spread, to keep the spreads you '
        + 'draw most at hand.', `${device}, the emptied Favourites`);
      await saveScreenshot(page, `panes-favourites-empty-${device}.png`);
      await named(page, 'backButton').click();

      await named(page, 'Manage').click();
      await page.getByText('Create & Edit Decks', { exact: true }).click();
      // The list's guide shows the first time it opens.
      await closeGuide(page);
      await page.getByText('Create New Deck', { exact: true }).waitFor();
      await bars.getByText('Done', { exact: true }).first().click();
      await named(page, 'emptyHint').waitFor();
      await assertHint(page, 'You have no decks of your own yet.\nTap Edit, then Create New Deck, to make one from '
        + 'your pictures.', `${device}, the emptied My Decks`);
      await saveScreenshot(page, `panes-my-decks-empty-${device}.png`);
    }));
}

test('ipad: the deck browser\'s panes have titles, hints and a suite\'s cards listed beside their pictures', () =>
  onDevice('ipad', [], async (page) => {
    await openTarotMenu(page);
    await named(page, 'Manage').click();
    await named(page, 'paneHint').waitFor();
    await closeGuide(page);
    const home = await assertWhole(page, 'the Decks home');
    assert.equal(findNode(home.root, 'paneHint').text, 'Tap a deck to open its suites and cards.');
    await saveScreenshot(page, 'panes-decks-home-ipad.png');

    const builtIn = findNode(home.root, 'scrollableView').children.find((child) => child.type === 'button');
    // The cover's border lies over it on the page; the app lets the touch through to the cover.
    await page.locator(`[data-id="${builtIn.id}"]`).click({ force: true });
    await named(page, 'majorButton').waitFor();
    await closeGuide(page);
    await assertWhole(page, 'a deck page');

    await named(page, 'minorButton3').click();
    const list = named(page, 'suiteTable');
    await list.waitFor();
    const suite = await assertWhole(page, 'a suite page');
    const rows = findNode(suite.root, 'suiteTable').children.filter((child) => child.type === 'cell');
    assert.ok(rows.length >= 10, `the master lists the suite's cards: ${rows.length} rows`);
    await saveScreenshot(page, 'panes-suite-ipad.png');

    // A name in the list opens its card beside it, as its picture does.
    const second = rows[1];
    await page.locator(`[data-id="${second.id}"]`).click();
    await named(page, 'descriptionBox').waitFor();
    await assertWhole(page, 'a card opened from the suite list');
  }));

test('ipad: the event timing keeps its answer in view and says what to do next', () =>
  onDevice('ipad', [], async (page) => {
    await named(page, 'forecastButton').click();
    await closeGuide(page);
    await named(page, 'eventTimingCell').click();
    await page.getByText('Begin', { exact: true }).click();
    await page.getByText('Begin', { exact: true }).waitFor({ state: 'detached' });
    const table = await currentScreen(page);
    const findTagged = (node) => (node.tag === 10 && node.type === 'button' ? node
      : (node.children || []).map(findTagged).find(Boolean));
    const eventCard = findTagged(table.root);
    assert.ok(eventCard, 'card 10 lies on the table');
    await page.locator(`[data-id="${eventCard.id}"]`).click();
    const alert = page.locator('.v.alert');
    await alert.waitFor();
    await alert.getByText('OK', { exact: true }).click();
    await alert.waitFor({ state: 'detached' });
    await named(page, 'answerHint').waitFor();
    const screen = await assertWhole(page, 'the event timing after its answer');
    const hint = findNode(screen.root, 'answerHint');
    assert.match(hint.text, /^Answer: .+\nTurn more cards if you wish, or choose Event Timing Spread/);
    assert.equal(hint.frame[1] + hint.frame[3], 768, 'the answer lies at the foot of the pane');
    await saveScreenshot(page, 'panes-event-timing-ipad.png');
  }));

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a reader's desk with no client waiting says so`, () => onDevice(device, [], async (page) => {
    await logIn(page, readerAccount);
    await openTarotMenu(page);
    // Below the fold on an iPhone.
    await scrollToRow(page, 'tarotMenuTable', 'My Clients', (await currentScreen(page)).root.frame[3]);
    await named(page, 'My Clients').click();
    await named(page, 'emptyHint').waitFor();
    await assertHint(page, 'No client is waiting for a reading.\nPull down to check again.',
      `${device}, the empty clients list`);
    if (device === 'ipad') {
      const pane = findNode((await currentScreen(page)).root, 'paneHint');
      assert.equal(pane?.text, 'Choose a reading in the list to see its spread here.');
    }
    await saveScreenshot(page, `panes-clients-empty-${device}.png`);
  }, true));
}
