// Finished screens: on an iPhone 4 and an iPad, the screens a new user walks through show every
// label whole (no line ends in "…" that the text does not hold), keep every control on the screen,
// and fill the rows that ask for a name and a birth date.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, currentScreen, findNode } from './support.mjs';
import { assertFinished } from './screen-checks.mjs';
import * as person from './device.mjs';

const devices = new person.Devices('finished');
after(() => devices.close());

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: settings, numerology and the tarot menu are whole`, () => devices.walk(device, async (page) => {
    const named = (name) => person.named(page, name);
    const back = named('backButton');
    const home = page.locator('.v.navigationBar').getByText('Home', { exact: true });
    const leave = async (entry) => {
      await ((await back.isVisible()) ? back : home.first()).click();
      await named(entry).waitFor();
    };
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
  }));
}
