// The drawing road on the device page, as a person walks it on iPhone 5 and on iPad: the tarot
// menu, a three-card spread with a question, three cards drawn by hand from the grid, a card opened
// and closed, a note written, the spread shared as a picture and saved; the saved file is then
// found in the container.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { artifacts, saveScreenshot, typeKeys } from './support.mjs';
import { drawSpread } from './ordering.mjs';
import { Devices, closeGuide, named } from './device.mjs';

const devices = new Devices('drawing');
after(() => devices.close());

const screenSizes = { iphone5: [320, 568], ipad: [1024, 768] };


async function screen(page) {
  return page.evaluate(() => window.devicePage.screen);
}

function collect(root, prefix, found = []) {
  if (root.name?.startsWith(prefix)) found.push(root);
  for (const child of root.children || []) collect(child, prefix, found);
  return found;
}

async function savedSpreads(data) {
  const folder = path.join(data, 'Documents', 'TarotSpreads');
  const names = (await readdir(folder)).filter((name) => name.endsWith('.spread'));
  return Promise.all(names.map(async (name) => JSON.parse(await readFile(path.join(folder, name), 'utf8'))));
}

// Shares the spread from its bar and keeps the picture the share wrote among the artifacts; the
// picture is the spread's whole height.
async function shareSpread(page, data, device) {
  // On iPhone the share button is the system's icon, named Share; the iPad's master bar says it.
  const bar = page.locator('.v.navigationBar');
  await (device === 'ipad' ? bar.getByText('Share', { exact: true }) : bar.locator('[data-name="Share"]')).last().click();
  const saved = (await named(page, 'shareSaved').innerText()).split('/').pop();
  const picture = await readFile(path.join(data, 'Shared', saved));
  assert.equal(picture.subarray(1, 4).toString(), 'PNG');
  assert.equal(picture.readUInt32BE(20), screenSizes[device][1]);
  await copyFile(path.join(data, 'Shared', saved), path.join(artifacts, `drawing-shared-${device}.png`));
  await named(page, 'shareDone').click();
  await named(page, 'shareDone').waitFor({ state: 'detached' });
}

function walkTheRoad(device) {
  return devices.walk(device, async (page, { data }) => {
    await named(page, 'tarotButton').click();
    await drawSpread(page, {
      category: 'Three Card Spreads',
      spread: 'Past, Present, Future',
      question: 'Where is my path leading?',
      cards: ['gridCard5', 'gridCard33', 'gridCard60'],
      atPicker: () => saveScreenshot(page, `drawing-picker-${device}.png`),
    });
    await saveScreenshot(page, `drawing-spread-${device}.png`);
    const [width, height] = screenSizes[device];
    const cards = collect((await screen(page)).root, 'spreadCard');
    assert.equal(cards.length, 3);
    for (const card of cards) {
      const [x, y, w, h] = card.frame;
      assert.ok(x >= 0 && y >= 0 && x + w <= width && y + h <= height, `${card.name} inside: ${card.frame}`);
    }

    await named(page, 'spreadCard0').click();
    await closeGuide(page);
    await named(page, 'descriptionBox').waitFor();
    await saveScreenshot(page, `drawing-card-${device}.png`);
    if (device === 'ipad') {
      await named(page, 'iPadNavBar').getByText('Done', { exact: true }).click();
      await named(page, 'notesCell').click();
    } else {
      await named(page, 'backButton').click();
      await named(page, 'navControlButton').click();
      await page.getByText('Notes', { exact: true }).click();
      await named(page, 'notesBox').click();
    }
    await typeKeys(named(page, 'textBox').locator('textarea'), 'The path bends towards the sea.');
    await page.getByText('Save', { exact: true }).click();
    if (device !== 'ipad') await named(page, 'backButton').click();
    await shareSpread(page, data, device);
    await page.getByText('Save', { exact: true }).click();
    await named(page, 'Browse').waitFor();

    const spreads = await savedSpreads(data);
    assert.equal(spreads.length, 1);
    assert.equal(spreads[0].question, 'Where is my path leading?');
    assert.equal(spreads[0].notes, 'The path bends towards the sea.');
    assert.equal(spreads[0].cards.split(',').length, 3);
  });
}

test('a three-card spread is drawn by hand, read, noted and saved on iPhone 5', () => walkTheRoad('iphone5'));
test('a three-card spread is drawn by hand, read, noted and saved on iPad', () => walkTheRoad('ipad'));

// The question box shows a prompt that the app takes away as editing begins: the keys typed into
// it make the question alone, whether they come after the app has heard of the tap into the box or
// before (its answer held back here).
for (const { label, focusDelay } of [
  { label: 'typed after the app answers the tap', focusDelay: 0 },
  { label: 'typed before the app answers the tap', focusDelay: 700 },
]) {
  test(`the question typed into the prompt's box is the question alone, ${label}`, () => devices.walk('iphone4', async (page) => {
    const question = 'Should I move to the coast?';
    const lateFocus = async (route) => {
      if (route.request().postData()?.includes('"focus"')) await new Promise((r) => setTimeout(r, focusDelay));
      await route.continue();
    };
    try {
      await named(page, 'tarotButton').click();
      await named(page, 'Browse').click();
      await named(page, 'categoryPicker').getByText('Quick Readings', { exact: true }).click();
      await named(page, 'spreadsTable').getByText('Yes or No', { exact: true }).click();
      const box = named(page, 'questionBox').locator('textarea');
      await page.waitForFunction(() => document.querySelector('[data-name="questionBox"] textarea')?.value);
      await page.route(/\/api\/event/, lateFocus);
      if (focusDelay === 0) {
        await box.click();
        await page.waitForFunction(() => window.devicePage.screen.keyboard);
        await box.pressSequentially(question);
      } else {
        await typeKeys(box, question);
      }
      await page.waitForFunction((q) => {
        const find = (n) => (n.name === 'questionBox' ? n : (n.children || []).map(find).find(Boolean));
        return find(window.devicePage.screen.root)?.text === q;
      }, question, { timeout: 5000 }).catch(async () => {
        const shown = await page.evaluate(() => {
          const find = (n) => (n.name === 'questionBox' ? n : (n.children || []).map(find).find(Boolean));
          return find(window.devicePage.screen.root)?.text;
        });
        assert.fail(`the app holds "${shown}"`);
      });
      assert.equal(await box.inputValue(), question);
    } finally {
      await page.unroute(/\/api\/event/, lateFocus);
    }
  }));
}
