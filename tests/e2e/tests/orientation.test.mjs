// The phone held on its side under the portrait-only home screen: the page shows the device's and
// the interface's orientation apart, Rotate turns the device both ways, and the home screen keeps
// its grid through a section and back.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot, findNode, currentScreen } from './support.mjs';
import { Devices, named } from './device.mjs';

const devices = new Devices('orientation');
let page;

before(async () => {
  ({ page } = await devices.open('iphone5', { args: ['--orientation', 'landscape'] }));
  await named(page, 'numerologyButton').waitFor();
});

after(() => devices.close());

const grid = {
  numerologyButton: [16, 70, 135, 135],
  tarotButton: [167, 70, 135, 135],
  settingsButton: [16, 296, 135, 135],
  forecastButton: [167, 296, 135, 135],
  toolBar: [0, 524, 320, 44],
};

const screen = () => currentScreen(page);

async function waitForOrientations(device, orientation) {
  await page.locator('#chip-device-orientation').getByText(`device ${device}`).waitFor();
  await page.locator('#chip-orientation').getByText(`interface ${orientation}`).waitFor();
}

async function expectHomeGrid(step) {
  await named(page, 'tarotButton').waitFor();
  const current = await screen();
  assert.deepEqual(current.root.frame, [0, 0, 320, 568], step);
  for (const [name, frame] of Object.entries(grid)) {
    assert.deepEqual(findNode(current.root, name)?.frame, frame, `${step}: ${name}`);
  }
  // Within the screen, give or take the frame's border.
  const frame = await page.locator('#screen-frame').boundingBox();
  const help = await named(page, 'helpButton').boundingBox();
  const within = (start, length, outerStart, outerLength) =>
    start >= outerStart - 2 && start + length <= outerStart + outerLength + 2;
  assert.ok(within(help.x, help.width, frame.x, frame.width) && within(help.y, help.height, frame.y, frame.height),
    `${step}: Help at ${JSON.stringify(help)} in ${JSON.stringify(frame)}`);
}

test('held on its side, the portrait-only home screen stays upright', async () => {
  await waitForOrientations('landscape', 'portrait');
  const current = await screen();
  assert.equal(current.deviceOrientation, 'landscape');
  assert.equal(current.orientation, 'portrait');
  await expectHomeGrid('at start');
  await saveScreenshot(page, 'orientation-home-held-sideways.png');
});

test('Rotate turns the device both ways while the interface stays upright', async () => {
  await page.locator('#btn-rotate').click();
  await waitForOrientations('portrait', 'portrait');
  await expectHomeGrid('turned upright');
  await page.locator('#btn-rotate').click();
  await waitForOrientations('landscape', 'portrait');
  await expectHomeGrid('turned back');
});

test('a touch on Tarot opens Tarot, and home keeps its grid after coming back', async () => {
  await named(page, 'tarotButton').click();
  await page.locator('.v.navigationBar').getByText('Tarot', { exact: true }).waitFor();
  await page.locator('#btn-rotate').click();
  await waitForOrientations('portrait', 'portrait');
  await page.locator('#btn-rotate').click();
  await waitForOrientations('landscape', 'portrait');
  await named(page, 'backButton').click();
  await expectHomeGrid('back from Tarot');
  await named(page, 'helpButton').click();
  await named(page, 'guideTitle').getByText('Welcome to Morvane').waitFor();
  await saveScreenshot(page, 'orientation-help-after-a-section.png');
});
