// Finished screens that used to say nothing or to cut their titles, walked as a person would on an
// iPhone 4, an iPhone 5 and an iPad: with the reading service out of reach, the Readers, Specialized
// and Deck Shop lists say so on the list; an emptied category of saved spreads says so; on iPad the panes beside the readers and the readings
// lists say what they are for and the numerology pane has its title; a drawn Celtic Cross keeps its
// whole title between Save, Share and Delete, with its position labels apart; the card picker's
// carousel shows the last cards left of the first. On each screen no label is cut, no control lies
// off the screen and no pane is empty.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, currentScreen, findNode, scrollToRow, swipeToDelete } from './support.mjs';
import { assertWhole } from './screen-checks.mjs';
import { drawSpread } from './ordering.mjs';
import { Devices, closeGuide, named, openTarotMenu } from './device.mjs';

const devices = new Devices('hints');
after(() => devices.close());

// With no service to reach.
const onDevice = (device, walk) => devices.walk(device, async (page) => {
  await named(page, 'tarotButton').waitFor();
  await walk(page);
});

const unreachable = 'The reading service cannot be reached just now.\nCheck your connection, then open this list again.';




// The screen is whole, and its list says `hint` (and, on iPad, its pane says `pane`).
async function assertSays(page, where, hint, pane) {
  // The guide shown the first time covers the list: it is closed first.
  await named(page, 'dismissButton').or(named(page, 'emptyHint')).first().waitFor();
  await closeGuide(page);
  await page.waitForFunction((text) => {
    const find = (n) => (n.name === 'emptyHint' ? n : (n.children || []).map(find).find(Boolean));
    return find(window.devicePage.screen.root)?.text === text;
  }, hint);
  const screen = await assertWhole(page, where);
  const shown = findNode(screen.root, 'emptyHint');
  const [, y, , h] = shown.frame;
  assert.ok(y >= 0 && y + h <= screen.root.frame[3], `the hint lies in view on ${where}: ${shown.frame}`);
  if (screen.device === 'ipad' && pane) assert.equal(findNode(screen.root, 'paneHint')?.text, pane, where);
  return screen;
}

const menuRow = async (page, row) => {
  await scrollToRow(page, 'tarotMenuTable', row, (await currentScreen(page)).root.frame[3]);
  await named(page, row).click();
};
const back = async (page) => {
  await named(page, 'backButton').click();
  await named(page, 'tarotMenuTable').waitFor();
};

for (const device of ['iphone4', 'iphone5', 'ipad']) {
  test(`${device}: out of the service's reach, the lists say so and the panes say what they are for`, () =>
    onDevice(device, async (page) => {
      await openTarotMenu(page);
      await named(page, 'Deck Shop').click();
      await assertSays(page, `${device}, the Deck Shop`,
        'The Deck Shop cannot be reached just now.\nCheck your connection, then open the shop again.');
      await saveScreenshot(page, `hints-shop-${device}.png`);
      await back(page);

      // A category of saved spreads emptied of its last spread says so.
      await named(page, 'Saved').click();
      await named(page, 'savedSpreadsTable').getByText('Classic Spreads', { exact: true }).click();
      await closeGuide(page);
      const saved = page.locator('[data-name="savedSpreadsTable"]').last();
      const sample = saved.locator('.v.cell').first();
      await sample.waitFor();
      await page.locator('.v.navigationBar').getByText('Edit', { exact: true }).first().click();
      await swipeToDelete(page, sample);
      await assertSays(page, `${device}, an emptied category of saved spreads`,
        'You have no saved spreads here.\nEvery spread you draw is saved.');
      await saveScreenshot(page, `hints-saved-empty-${device}.png`);
      await named(page, 'backButton').click();
      await back(page);

      await menuRow(page, 'Specialized');
      await assertSays(page, `${device}, Specialized`, unreachable);
      await back(page);

      await menuRow(page, 'Readers');
      await assertSays(page, `${device}, Readers`, unreachable,
        'Tap a reader to see their profile and introduction, what their clients say, the spreads they read and their decks.');
      await saveScreenshot(page, `hints-readers-${device}.png`);
      await back(page);

      await menuRow(page, 'My Readings');
      await named(page, 'readingsTable').getByText('Sample Reading', { exact: true }).waitFor();
      await closeGuide(page);
      const readings = await assertWhole(page, `${device}, My Readings`);
      if (device === 'ipad') {
        assert.equal(findNode(readings.root, 'paneHint')?.text,
          'Choose a reading in the list to follow its conversation with your reader.');
      }
      await saveScreenshot(page, `hints-readings-${device}.png`);
      // The sample reading's title is a long question: it shrinks, then takes two lines, uncut. (On
      // iPad its page beside it comes from the service, out of reach here.)
      if (device === 'ipad') return;
      await named(page, 'readingsTable').getByText('Sample Reading', { exact: true }).click();
      await page.locator('.v.navigationBar').getByText(/^Sample Reading: /).first().waitFor();
      await closeGuide(page);
      await assertWhole(page, `${device}, the sample reading`);
      await saveScreenshot(page, `hints-reading-title-${device}.png`);
    }));
}

test('ipad: the numerology pane has its title', () =>
  onDevice('ipad', async (page) => {
    await named(page, 'numerologyButton').click();
    await named(page, 'nameLabel').waitFor();
    await closeGuide(page);
    const screen = await assertWhole(page, 'the numerology menu');
    const paneBar = (node) => (node.type === 'navigationBar' && node.frame[0] === 321 ? node
      : (node.children || []).map(paneBar).find(Boolean));
    assert.equal(paneBar(screen.root)?.title, 'Numerology');
  }));

// Chooses `option` among the card picker's options (asked for by a shake on a phone, by Shuffle on iPad).
async function pickerOption(page, device, option) {
  if (device === 'ipad') await page.locator('.v.navigationBar').getByText('Shuffle', { exact: true }).click();
  else await page.locator('#btn-shake').click();
  const alert = page.locator('.v.alert').last();
  await alert.getByText(option, { exact: true }).click();
  await alert.waitFor({ state: 'detached' });
}

// The carousel's cards stand on both sides of the current one: the last cards left of the first.
async function assertCarouselWraps(page, device) {
  await named(page, 'carousel').waitFor();
  const sides = async () => {
    const carousel = findNode((await currentScreen(page)).root, 'carousel');
    const [x, , w] = carousel.frame;
    const middle = x + w / 2;
    const shown = carousel.children.filter((c) => !c.hidden && c.alpha !== 0 && c.frame[0] < x + w && c.frame[0] + c.frame[2] > x);
    return {
      current: carousel.currentIndex,
      left: shown.filter((c) => c.frame[0] + c.frame[2] / 2 < middle - 1).length,
      right: shown.filter((c) => c.frame[0] + c.frame[2] / 2 > middle + 1).length,
    };
  };
  const first = await sides();
  assert.equal(first.current, 0);
  assert.ok(first.left > 0 && first.right > 0, `cards on both sides of the first: ${JSON.stringify(first)}`);
  await assertWhole(page, `${device}, the carousel picker`);
  await saveScreenshot(page, `hints-carousel-${device}.png`);
}

for (const device of ['iphone4', 'iphone5', 'ipad']) {
  test(`${device}: a Celtic Cross keeps its title and its position labels apart, and the carousel wraps both ways`, () =>
    onDevice(device, async (page) => {
      await openTarotMenu(page);
      await drawSpread(page, {
        category: 'Classic Spreads', spread: 'Celtic Cross', question: 'Where is my work taking me?',
        cards: Array.from({ length: 10 }, (_, i) => `gridCard${i}`),
        atPicker: async () => {
          if (device === 'ipad') {
            // The master beside the picker has a title.
            await page.locator('.v.navigationBar').getByText('Draw Cards', { exact: true }).waitFor();
          }
          await pickerOption(page, device, 'Carousel Picker');
          await assertCarouselWraps(page, device);
          await pickerOption(page, device, 'Grid Picker');
          await named(page, 'gridCard0').waitFor();
        },
      });
      // The bars show on a tap of the spread's menu button on a phone; the iPad names the spread in
      // the master beside it.
      if (device !== 'ipad') {
        await named(page, 'navControlButton').click();
        await page.locator('.v.navigationBar').getByText('Celtic Cross', { exact: true }).first().waitFor();
      }
      const screen = await assertWhole(page, `${device}, the Celtic Cross`);
      const labels = [];
      const walk = (node) => {
        if (node.type === 'label' && /^The |Hopes|Outside|Yourself/.test(node.text || '') && !node.hidden) labels.push(node);
        (node.children || []).forEach(walk);
      };
      walk(screen.root);
      assert.equal(labels.length, 10, 'a label per position');
      for (const label of labels) {
        const [x, y, w, h] = label.frame;
        assert.ok(label.textLines.join(' ') === label.text.replace(/\n/g, ' '), `"${label.text}" whole`);
        for (const other of labels) {
          if (other === label) continue;
          const [ox, oy, ow, oh] = other.frame;
          assert.ok(x + w <= ox || ox + ow <= x || y + h <= oy || oy + oh <= y,
            `"${label.text}" [${label.frame}] and "${other.text}" [${other.frame}] lie apart`);
        }
      }
      await saveScreenshot(page, `hints-celtic-cross-${device}.png`);
    }));
}
