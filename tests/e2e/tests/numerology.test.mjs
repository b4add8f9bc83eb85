// Numerology and the forecast on the device page, on iPhone 5 and iPad: the full name and birth
// date entered on the numerology menu, the name analysis with a number's text, then the forecast
// screen moved a day on, with its astrology pictures, and the event timing spread opened from it.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, typeKeys } from './support.mjs';
import { Devices, named, pickerHolds, typeDate } from './device.mjs';

// The dates below are local days in this zone.
process.env.TZ = 'Europe/London';
const devices = new Devices('numerology');
after(() => devices.close());

const token = 'numerologyE2eToken2026';

function findNode(node, match) {
  if (match(node)) return node;
  for (const child of node.children || []) {
    const found = findNode(child, match);
    if (found) return found;
  }
  return undefined;
}

for (const device of ['iphone5', 'ipad']) {
  test(`numerology and forecast on ${device}`, () => devices.walk(device, async (page, { app }) => {
    const api = `http://127.0.0.1:${app.port}/api`;
    const screen = async () => (await page.request.get(`${api}/screen`, { headers: { 'X-Morvane-Token': token } })).json();
    const send = async (event) => {
      const answer = await page.request.post(`${api}/event`,
        { headers: { 'X-Morvane-Token': token }, data: event });
      assert.equal(answer.status(), 200, await answer.text());
      return answer.json();
    };
    const idOf = async (name) => {
      const node = findNode((await screen()).root, (n) => n.name === name);
      assert.ok(node, `${name} on screen`);
      return node.id;
    };
    const tapTitled = (title) => page.locator('.v.navigationBar').getByText(title, { exact: true }).last().click();
    const shot = (name) => saveScreenshot(page, `numerology-${device}-${name}.png`);
    await named(page, 'numerologyButton').click();
    await named(page, 'nameLabel').waitFor();

    // The name and the birth date typed as a person types them: keys, Return, a tap on the birth
    // row and the date typed into the page's date input.
    const name = named(page, 'nameLabel').locator('input');
    await typeKeys(name, 'Ann May');
    await name.press('Enter');
    const menu = await idOf('numerologyMenuTable');
    await named(page, 'dobLabel').click();
    await named(page, 'dobPicker').waitFor();
    await typeDate(page, 'dobPicker', '11291982');
    await named(page, 'dobLabel').getByText('November 29, 1982').waitFor();
    await shot('menu-picker');
    await tapTitled('Done');
    await named(page, 'dobPicker').waitFor({ state: 'detached' });

    await send({ type: 'select', id: menu, section: 1, row: 1 });
    await named(page, 'section0row0').waitFor();
    await shot('name-analysis');
    const expression = findNode((await screen()).root, (n) => n.name === 'section0row0');
    assert.ok(findNode(expression, (n) => n.text === '5'), 'Ann May expresses 5');
    await send({ type: 'select', id: await idOf('nameNumerologyTable'), section: 0, row: 0 });
    await named(page, 'descriptionTextBox').waitFor();
    const text = findNode((await screen()).root, (n) => n.name === 'descriptionTextBox');
    assert.ok(findNode((await screen()).root, (n) => n.title === '5 Expression' || n.text === '5 Expression'),
      'the description is titled by its entry');
    assert.ok(text?.text?.length > 40, 'the description shows its text');
    await shot('description');

    if (device === 'ipad') {
      await named(page, 'backButton').click();
      await named(page, 'nameLabel').waitFor();
      await tapTitled('Home');
    } else {
      await named(page, 'backButton').click();
      await named(page, 'descriptionTextBox').waitFor({ state: 'detached' });
      await named(page, 'backButton').click();
      await named(page, 'nameLabel').waitFor();
      await named(page, 'backButton').click();
    }
    await named(page, 'forecastButton').click();
    await page.getByText('Wednesday, June 10, 2026', { exact: true }).waitFor();
    await named(page, 'forecastDateCell').click();
    await named(page, 'forecastDatePicker').waitFor();
    await typeDate(page, 'forecastDatePicker', '06112026');
    await pickerHolds(page, 'forecastDatePicker', '2026-06-11');
    await tapTitled('Done');
    await page.getByText('Thursday, June 11, 2026', { exact: true }).waitFor();
    const period = findNode((await screen()).root, (n) => n.name === 'periodNumerologyCell');
    assert.ok(findNode(period, (n) => /Period until/.test(n.text || '')), 'the period of the year shows');
    for (const picture of ['sunSignImage', 'moonPhaseImage', 'moonSignImage']) {
      assert.ok(findNode((await screen()).root, (n) => n.name === picture)?.image, `${picture} is drawn`);
    }
    await shot('forecast');

    // The event timing spread from the forecast's own section: the unit first, then a card turned.
    await send({ type: 'select', id: await idOf('forecastTable'), section: 3, row: 0 });
    await named(page, 'timeScalePicker').waitFor();
    await named(page, 'timingCard77').waitFor();
    await shot('event-timing-unit');
    await tapTitled('Begin');
    await named(page, 'timeScalePicker').waitFor({ state: 'detached' });
    const back = findNode((await screen()).root, (n) => n.name === 'timingCard40');
    await named(page, 'timingCard40').click();
    for (let attempt = 0; ; attempt += 1) {
      const card = findNode((await screen()).root, (n) => n.name === 'timingCard40');
      if (JSON.stringify(card) !== JSON.stringify(back)) break;
      assert.ok(attempt < 50, 'the tapped card turns face up');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await shot('event-timing');
  }, { args: ['--token', token, '--now', '2026-06-10T11:00:00'] }));
}
