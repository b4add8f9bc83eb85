// Finished screens: on an iPhone 4 and an iPad, the screens a new user walks through show every
// label whole (no line ends in "…" that the text does not hold), keep every control on the screen,
// and fill the rows that ask for a name and a birth date.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';

process.env.MORVANE_APP = 'morvane';
const { openDevicePage, closeDevicePage, saveScreenshot, currentScreen, findNode } = await import('./support.mjs');
const { assertFinished } = await import('./screen-checks.mjs');
const person = await import('./device.mjs');

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: settings, numerology and the tarot menu are whole`, async () => {
    const data = await mkdtemp(path.join(tmpdir(), 'morvane-e2e-finished-'));
    const session = await openDevicePage(['--data', data, '--device', device]);
    const { page } = session;
    const named = (name) => person.named(page, name);
    const back = named('backButton');
    const home = page.locator('.v.navigationBar').getByText('Home', { exact: true });
    const leave = async (entry) => {
      await ((await back.isVisible()) ? back : home.first()).click();
      await named(entry).waitFor();
    };
    try {
      await named('settingsButton').waitFor();
      await named('settingsButton').click();
      await named('settingsTable').waitFor();
      await assertFinished(page, `${device}, the settings`);
      await saveScreenshot(page, `finished-settings-${device}.png`);
      await leave('settingsButton');

      await named('numerologyButton').click();
      await named('nameLabel').waitFor();
      await assertFinished(page, `${device}, the numerology menu`);
      const screen = await currentScreen(page);
      for (const name of ['nameLabel', 'dobLabel']) {
        const row = findNode(screen.root, name);
        const cell = findNode(screen.root, name === 'nameLabel' ? 'nameCell' : 'dobCell');
        assert.ok(row.frame[2] > 100, `${name} has room`);
        assert.ok(row.frame[0] + row.frame[2] <= cell.frame[0] + cell.frame[2] + 0.5, `${name} lies in its row: ${row.frame} in ${cell.frame}`);
      }
      await saveScreenshot(page, `finished-numerology-${device}.png`);
      await leave('numerologyButton');

      await named('tarotButton').click();
      await back.or(home).first().waitFor();
      await assertFinished(page, `${device}, the tarot menu`);
      await saveScreenshot(page, `finished-tarot-${device}.png`);
    } finally {
      await closeDevicePage(session);
      await rm(data, { recursive: true, force: true });
    }
  });
}
