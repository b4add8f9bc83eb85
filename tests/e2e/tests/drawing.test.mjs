// The drawing road on the device page, as a person walks it on iPhone 5 and on iPad: the tarot
// menu, a three-card spread with a question, three cards drawn by hand from the grid, a card opened
// and closed, a note written, the spread shared as a picture and saved; the saved file is then
// found in the container.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFile, mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

process.env.MORVANE_APP = 'morvane';
const { artifacts, openDevicePage, closeDevicePage, saveScreenshot } = await import('./support.mjs');
const { closeGuide, drawSpread } = await import('./ordering.mjs');

const screenSizes = { iphone5: [320, 568], ipad: [1024, 768] };

const node = (page, name) => page.locator(`[data-name="${name}"]`).first();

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
  const saved = (await node(page, 'shareSaved').innerText()).split('/').pop();
  const picture = await readFile(path.join(data, 'Shared', saved));
  assert.equal(picture.subarray(1, 4).toString(), 'PNG');
  assert.equal(picture.readUInt32BE(20), screenSizes[device][1]);
  await copyFile(path.join(data, 'Shared', saved), path.join(artifacts, `drawing-shared-${device}.png`));
  await node(page, 'shareDone').click();
  await node(page, 'shareDone').waitFor({ state: 'detached' });
}

async function walkTheRoad(device) {
  const data = await mkdtemp(path.join(tmpdir(), `morvane-drawing-${device}-`));
  const session = await openDevicePage(['--data', data, '--device', device]);
  const { page } = session;
  try {
    await node(page, 'tarotButton').click();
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

    await node(page, 'spreadCard0').click();
    await closeGuide(page);
    await node(page, 'descriptionBox').waitFor();
    await saveScreenshot(page, `drawing-card-${device}.png`);
    if (device === 'ipad') {
      await node(page, 'iPadNavBar').getByText('Done', { exact: true }).click();
      await node(page, 'notesCell').click();
    } else {
      await node(page, 'backButton').click();
      await node(page, 'navControlButton').click();
      await page.getByText('Notes', { exact: true }).click();
      await node(page, 'notesBox').click();
    }
    const notes = node(page, 'textBox').locator('textarea');
    await notes.fill('The path bends towards the sea.');
    await page.getByText('Save', { exact: true }).click();
    if (device !== 'ipad') await node(page, 'backButton').click();
    await shareSpread(page, data, device);
    await page.getByText('Save', { exact: true }).click();
    await node(page, 'Browse').waitFor();

    const spreads = await savedSpreads(data);
    assert.equal(spreads.length, 1);
    assert.equal(spreads[0].question, 'Where is my path leading?');
    assert.equal(spreads[0].notes, 'The path bends towards the sea.');
    assert.equal(spreads[0].cards.split(',').length, 3);
  } catch (error) {
    await saveScreenshot(page, `drawing-failure-${device}.png`);
    throw error;
  } finally {
    await closeDevicePage(session);
    await rm(data, { recursive: true, force: true });
  }
}

test('a three-card spread is drawn by hand, read, noted and saved on iPhone 5', () => walkTheRoad('iphone5'));
test('a three-card spread is drawn by hand, read, noted and saved on iPad', () => walkTheRoad('ipad'));
