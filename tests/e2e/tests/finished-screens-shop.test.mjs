// Finished screens of the deck shop, the spread in landscape and the cards' web guides, walked as a
// person walks them on iPhone 4 and iPad (iPhone 5 where the layout differs): no label is cut, no
// control lies outside the screen, a row that leads nowhere says so, a download can be left to run
// and followed on the Decks home, a spread with its bars shown lies whole between them, and a
// card's web guide opens from its card.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';

import { saveScreenshot, currentScreen, findNode, wheelOver } from './support.mjs';
import { assertFinished } from './screen-checks.mjs';
import { drawSpread } from './ordering.mjs';
import { Devices, closeGuide, named } from './device.mjs';

const devices = new Devices('finished-shop');
after(() => devices.close());

// The app started on a fresh container for `device` (beside a stand-in service whose packages take
// `deliverySeconds` to send, when given), its page open; `walk(page)` runs, then all is stopped.
const withApp = (device, walk, { deliverySeconds, args = [] } = {}) => devices.walk(device, walk, {
  args,
  service: deliverySeconds !== undefined && ['--delivery-seconds', String(deliverySeconds)],
});

// Every view of the tree for which `keep` holds, depth first, hidden ones left out.
function collect(node, keep, found = []) {
  if (node.hidden) return found;
  if (keep(node)) found.push(node);
  for (const child of node.children || []) collect(child, keep, found);
  return found;
}

const cellTitled = (screen, text) => collect(screen.root, (n) => n.type === 'cell' && n.text === text)[0];

// Turns the wheel over the table named `table` (down, or up for a negative `dy`) until its row
// titled `text` shows whole on the screen, so that a click lands on it; answers the row's locator.
async function rowOnScreen(page, table, text, dy = 150) {
  await named(page, table).waitFor();
  for (let turn = 0; turn < 20; turn += 1) {
    const screen = await currentScreen(page);
    const [y, h] = [cellTitled(screen, text)?.frame[1], cellTitled(screen, text)?.frame[3]];
    if (y !== undefined && y >= 0 && y + h <= screen.root.frame[3]) return named(page, table).getByText(text, { exact: true });
    await wheelOver(page, table, dy);
  }
  throw new Error(`${text} never came on screen`);
}

// The view named `name` lies wholly on the screen.
function expectOnScreen(screen, name) {
  const [width, height] = screen.root.frame.slice(2);
  const [x, y, w, h] = findNode(screen.root, name).frame;
  assert.ok(x >= 0 && y >= 0 && x + w <= width && y + h <= height, `${name} lies on the ${width}x${height} screen: ${[x, y, w, h]}`);
}

async function openDecksHome(page) {
  await named(page, 'tarotButton').click();
  await named(page, 'Manage').click();
  await closeGuide(page);
  await named(page, 'decksTable').waitFor();
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a shop deck's page and description are whole, and its download is followed on the Decks home`, () =>
    withApp(device, async (page) => {
      await openDecksHome(page);
      await named(page, 'Deck Shop').click();
      await closeGuide(page);
      await named(page, 'shopTable').getByText('Orchard Tarot', { exact: true }).click();
      await named(page, 'deckInfoTable').waitFor();
      await assertFinished(page, `${device}, the shop deck page`);

      // The deck has no video: its row promises no page and opens none.
      await (await rowOnScreen(page, 'deckInfoTable', 'Description')).waitFor();
      const screen = await currentScreen(page);
      assert.equal(cellTitled(screen, 'Deck Video').accessory, 'none');
      assert.equal(cellTitled(screen, 'Description').accessory, 'disclosure');
      await (await rowOnScreen(page, 'deckInfoTable', 'Deck Video')).click();
      await named(page, 'deckInfoTable').waitFor();
      assert.equal(await page.locator('.v.video').count(), 0);
      await assertFinished(page, `${device}, the shop deck page's details`);
      await saveScreenshot(page, `finished-shop-deck-${device}.png`);

      await (await rowOnScreen(page, 'deckInfoTable', 'Description')).click();
      await named(page, 'deckDescription').waitFor();
      expectOnScreen(await currentScreen(page), 'deckDescription');
      await assertFinished(page, `${device}, the deck description`);
      await saveScreenshot(page, `finished-shop-description-${device}.png`);
      await named(page, 'backButton').click();

      // The download goes on while the user leaves the page, and the Decks home shows it.
      await (await rowOnScreen(page, 'deckInfoTable', 'Download & Install Deck', -150)).click();
      const sheet = page.locator('.v.alert').last();
      await sheet.getByText('Confirm your purchase', { exact: true }).waitFor();
      await sheet.locator('.v.button').getByText('Buy', { exact: true }).click();
      await named(page, 'downloadProgressBar').waitFor();
      await page.locator('.v.progressOverlay').first().waitFor();
      await saveScreenshot(page, `finished-shop-downloading-${device}.png`);
      await named(page, 'backButton').click();
      await named(page, 'shopTable').waitFor();
      assert.equal(await page.locator('.v.progressOverlay').count(), 0, 'the page took its overlay along');
      await named(page, 'backButton').click();
      await named(page, 'decksTable').waitFor();
      await page.locator('.v.progressOverlay').getByText('Downloading 1 Deck', { exact: true }).waitFor();
      await saveScreenshot(page, `finished-shop-decks-home-downloading-${device}.png`);
      await named(page, 'decksTable').getByText('Orchard Tarot', { exact: true }).waitFor({ timeout: 30000 });
      await page.locator('.v.progressOverlay').waitFor({ state: 'detached' });
      await assertFinished(page, `${device}, the Decks home after the download`);

      // The installed deck's page opens the same description, on the screen too.
      await (await rowOnScreen(page, 'decksTable', 'Orchard Tarot')).click();
      await (await rowOnScreen(page, 'deckTable', 'Description')).click();
      await named(page, 'deckDescription').waitFor();
      expectOnScreen(await currentScreen(page), 'deckDescription');
      await assertFinished(page, `${device}, the installed deck's description`);
    }, { deliverySeconds: 8 }));
}

for (const device of ['iphone4', 'iphone5']) {
  test(`${device}: in landscape with its bars shown, the spread lies whole between them`, () =>
    withApp(device, async (page) => {
      const positions = new Set(['First Sign', 'Second Sign', 'Third Sign']);
      await named(page, 'tarotButton').click();
      await drawSpread(page, {
        category: 'Quick Readings',
        spread: 'Yes or No',
        question: 'Will the new job suit me?',
        cards: ['gridCard5', 'gridCard33', 'gridCard60'],
      });
      await named(page, 'navControlButton').click();
      await named(page, 'bottomToolBar').waitFor();

      for (const orientation of ['landscape', 'portrait']) {
        if (orientation === 'landscape') {
          await page.locator('#btn-rotate').click();
          await page.locator('#chip-orientation').getByText('interface landscape').waitFor();
        }
        const screen = await currentScreen(page);
        const bar = collect(screen.root, (n) => n.type === 'navigationBar')[0];
        const question = findNode(screen.root, 'questionLabel');
        const top = Math.max(bar.frame[1] + bar.frame[3], question.frame[1] + question.frame[3]);
        const bottom = findNode(screen.root, 'bottomToolBar').frame[1];
        const drawn = collect(screen.root, (n) => n.name?.startsWith('spreadCard') || (n.type === 'label' && positions.has(n.text)));
        assert.equal(drawn.length, 6, 'three cards and their labels');
        for (const node of drawn) {
          const [, y, , h] = node.frame;
          assert.ok(y >= top - 0.5 && y + h <= bottom + 0.5,
            `${device} ${orientation}: ${node.name || node.text} at ${node.frame} lies between ${top} and ${bottom}`);
        }
        await assertFinished(page, `${device}, the spread in ${orientation} with its bars`);
        await saveScreenshot(page, `finished-spread-bars-${orientation}-${device}.png`);
        if (orientation === 'landscape') {
          await page.locator('#btn-rotate').click();
          await page.locator('#chip-orientation').getByText('interface portrait').waitFor();
        }
      }
    }));
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: a card of the built-in deck opens its web guides`, () =>
    withApp(device, async (page) => {
      // The panel says what an app URL does while the app is in front.
      assert.match(await page.locator('#url-hint').innerText(), /next time it comes to the front/);

      await openDecksHome(page);
      await named(page, 'decksTable').getByText('Orvellan Tarot', { exact: true }).click();
      if (device === 'ipad') await named(page, 'majorButton').click();
      else await page.getByText('Major Arcana', { exact: true }).click();
      await named(page, 'The Fool').click();
      await closeGuide(page);
      await named(page, 'descriptionBox').waitFor();
      const guides = ['bookmarkIcon1', 'bookmarkIcon2', 'bookmarkIcon3'];
      for (const icon of guides) assert.ok(await named(page, icon).isVisible(), `${icon} shows`);
      await saveScreenshot(page, `finished-card-guides-${device}.png`);

      const expected = { bookmarkIcon1: 'The Fool', bookmarkIcon2: 'Major Arcana', bookmarkIcon3: 'Orvellan Tarot' };
      for (const icon of guides) {
        await named(page, icon).click();
        const guide = page.frameLocator('[data-name="webView"] iframe');
        await guide.locator('h1').getByText(expected[icon], { exact: true }).waitFor();
        await assertFinished(page, `${device}, the web guide of ${icon}`);
        if (icon === 'bookmarkIcon1') await saveScreenshot(page, `finished-web-guide-${device}.png`);
        if (device === 'ipad') {
          await page.locator('.v.navigationBar').getByText('Done', { exact: true }).last().click();
        } else {
          await named(page, 'backButton').click();
        }
        await named(page, 'descriptionBox').waitFor();
      }
    }));
}
