// Coming back to what was drawn, as a person does on iPhone 4 and on iPad: two saved spreads are
// found in the saved-spreads screen by category, one is swiped away and its file is gone, and the
// favourites screen lists the favourite template.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { saveScreenshot, swipeToDelete } from './support.mjs';
import { Devices, closeGuide, named } from './device.mjs';

process.env.TZ = 'UTC';
const devices = new Devices('saved');
after(() => devices.close());

// Two spreads of the "Three Card Spreads" category, as the drawing road saves them.
async function seedSavedSpreads(data) {
  const folder = path.join(data, 'Documents', 'TarotSpreads');
  await mkdir(folder, { recursive: true });
  const spreads = [
    { created: '2026-06-08 09:00:00', question: 'Where is my path leading?', cards: '5,33,60' },
    { created: '2026-06-09 09:00:00', question: 'What should I know about the move?', cards: '12,-40,77' },
  ];
  for (const spread of spreads) {
    const seconds = Date.parse(spread.created.replace(' ', 'T') + 'Z') / 1000;
    const record = { id: '', reference: '', deck: 1, type: 305, size: 3, cards: spread.cards, reversals: true,
      category: 2, question: spread.question, notes: '', numerology: '', timescale: '', readings: '',
      created: spread.created, edited: spread.created };
    await writeFile(path.join(folder, `${seconds}.spread`), JSON.stringify(record));
  }
}

function walk(device) {
  return devices.walk(device, async (page, { data }) => {
    const folder = path.join(data, 'Documents', 'TarotSpreads');
    await named(page, 'tarotButton').click();
    await closeGuide(page);
    await named(page, 'tarotMenuTable').getByText('Saved', { exact: true }).click();
    const table = named(page, 'savedSpreadsTable');
    await table.getByText('2 Spreads', { exact: true }).click();
    await table.getByText('Where is my path').waitFor();
    await saveScreenshot(page, `saved-list-${device}.png`);

    const row = table.locator('.v.cell').filter({ hasText: 'What should I know' });
    await swipeToDelete(page, row);
    await row.waitFor({ state: 'detached' });
    const left = (await readdir(folder)).filter((name) => name.endsWith('.spread'));
    assert.deepEqual(left, [`${Date.parse('2026-06-08T09:00:00Z') / 1000}.spread`]);

    await named(page, 'backButton').click();
    await named(page, 'backButton').click();
    await named(page, 'tarotMenuTable').getByText('Favourites', { exact: true }).click();
    await named(page, 'favouritesTable').getByText('Week Ahead', { exact: true }).waitFor();
    await saveScreenshot(page, `saved-favourites-${device}.png`);
  }, { prepare: seedSavedSpreads, args: ['--now', '2026-06-10T10:00:00'] });
}

test('saved spreads are found by category and one is swiped away on iPhone 4', () => walk('iphone4'));
test('saved spreads are found by category and one is swiped away on iPad', () => walk('ipad'));
