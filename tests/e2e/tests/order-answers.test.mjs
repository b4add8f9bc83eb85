// Each order's answer goes only to the screen that placed it, walked on iPhone 4 and iPad against a
// stand-in of each device's own, its credits read from the stand-in's database before and after:
// 1. a drawn spread ordered from Isolde while the service is paused; the user goes on to Casimir's
//    profile before the answer comes, and Casimir's profile stays open to an order of its own;
// 2. a package's reader photo opens the reader's profile, and 3. from there another package is
//    ordered while the first package, whose question was cancelled, stays in the stack and orders
//    nothing; 4. a package that needs a photo opens the photo screen, which Cancel leaves.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { saveScreenshot } from './support.mjs';
import { addOrderSteps, drawSpread } from './ordering.mjs';
import * as person from './device.mjs';

const client = person.clientAccount;

const devices = new person.Devices('answers');
after(() => devices.close());

// One device's app on a stand-in of its own, logged in as the demo client.
async function openDevice(device) {
  const pad = device === 'ipad';
  const my = { device, pad };
  const scope = devices.scope();
  await scope.startService();
  my.database = scope.database;
  my.service = scope.service;
  ({ page: my.page, app: my.app } = await scope.open(device));

  const node = (name) => person.named(my.page, name);
  const visible = (name) => my.page.locator(`[data-name="${name}"]:visible`).first();
  const barButton = (title) => my.page.locator('.v.navigationBar:visible').getByText(title, { exact: true }).last();
  my.node = node;
  my.shot = (name) => saveScreenshot(my.page, `answers-${name}-${device}.png`);
  // The client's credits as the stand-in's database holds them.
  my.credits = async () => {
    const sql = `SELECT credits FROM accounts WHERE email = '${client.email}'`;
    return Number((await promisify(execFile)('sqlite3', [my.database, sql])).stdout.trim());
  };
  my.uncovered = () => my.page.locator('.v.progressOverlay').waitFor({ state: 'detached', timeout: 20000 });
  addOrderSteps(my);
  // The question typed key by key into the order's pop-up, then Done (or Cancel).
  my.writeQuestion = async (question, button = 'Done') => {
    await person.alert(my.page).getByText('Your Question', { exact: true }).waitFor();
    await person.answerAlert(my.page, 'OK');
    // The pop-up may hold the spread's own question already: it is replaced.
    const box = node('questionText').locator('textarea');
    await box.click();
    await my.page.keyboard.press('Control+A');
    await my.page.keyboard.type(question);
    await my.page.waitForFunction((text) => {
      const find = (n) => (n.name === 'questionText' ? n : (n.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root)?.text === text;
    }, question);
    await barButton(button).click();
  };
  my.openTarot = async () => {
    await node('tarotButton').click();
    await node('tarotMenuTable').waitFor();
  };
  my.openSpecialized = async () => {
    await my.openTarot();
    await my.selectRow('tarotMenuTable', 2, 0);
    await person.closeGuide(my.page);
    await node('packagesTable').waitFor();
    await my.uncovered();
  };
  // Back, Save or Home, whichever the screen offers, until the home screen shows.
  my.goHome = async () => {
    for (let step = 0; step < 16; step += 1) {
      await my.uncovered();
      if (await visible('tarotButton').isVisible()) return;
      if (await visible('navControlButton').isVisible() && !(await visible('backButton').isVisible())) {
        await visible('navControlButton').click();
      }
      for (const way of [visible('backButton'), barButton('Save'), barButton('Home')]) {
        if (await way.isVisible()) {
          // The screen may move on under the pointer (a bar button gone once Save has led back).
          await way.click({ timeout: 5000 }).catch(() => {});
          await person.eventsAnswered(my.page);
          break;
        }
      }
    }
    throw new Error('Back never led to the home screen');
  };
  my.close = () => scope.close();

  await node('settingsButton').click();
  await my.page.getByText('Login or Sign-up', { exact: true }).click();
  await person.logInOnAccountScreen(my.page, client);
  await my.page.getByText(client.email, { exact: true }).waitFor();
  await my.uncovered();
  await my.goHome();
  return my;
}

// Road 1: Past, Present, Future drawn, ordered from Isolde while the service is paused; Back, and
// Casimir's profile is open when the service answers.
async function orderWhileAnotherProfileShows(my) {
  const before = await my.credits();
  await my.openTarot();
  await drawSpread(my.page, { category: 'Three Card Spreads', spread: 'Past, Present, Future',
    question: 'Where is this year taking me?', cards: ['gridCard3', 'gridCard30', 'gridCard60'] });
  if (my.pad) {
    await my.node('spreadMasterTable').waitFor();
    await my.selectRow('spreadMasterTable', 1, 0);
  } else {
    const readers = my.node('bottomToolBar').getByText('Readers', { exact: true });
    if (!(await readers.isVisible())) await my.node('navControlButton').click();
    await readers.click();
  }
  await person.closeGuide(my.page);
  await my.page.getByText('Isolde Marrow', { exact: true }).first().click();
  await my.closeVideoIfShown();
  await my.node('spreadReaderTable').getByText('Request Reading', { exact: true }).click();
  my.service.kill('SIGSTOP');
  await my.writeQuestion('Will the move go well?');
  await my.node('backButton').click();
  await my.page.getByText('Casimir Vale', { exact: true }).first().click();
  await my.closeVideoIfShown();
  await my.page.locator('.v.navigationBar:visible').getByText('Casimir Vale', { exact: true }).first().waitFor();
  my.service.kill('SIGCONT');
  await person.alert(my.page).getByText('Reading Submitted', { exact: true }).waitFor({ timeout: 30000 });
  await my.shot('1-answered');
  assert.match(await person.alert(my.page).innerText(), /Isolde Marrow/);
  await person.answerAlert(my.page, 'OK');
  await my.uncovered();
  const table = my.node('spreadReaderTable');
  assert.equal(await table.getByText('Reading Assigned', { exact: true }).count(), 0,
    "Casimir's profile does not show Isolde's order as its own");
  await table.getByText('Request Reading', { exact: true }).waitFor();
  await table.getByText('Available', { exact: true }).waitFor();
  assert.equal(before - (await my.credits()), 600, "Isolde's reading is charged once");
}

// Roads 2 then 3: Palm and Cards' question cancelled; its reader's photo opens Wren's profile, and
// New Moon Letter ordered from her packages is the only order.
async function orderAnotherPackageOverACancelledOne(my) {
  const before = await my.credits();
  await my.openSpecialized();
  await my.node('packagesTable').getByText('Palm and Cards', { exact: true }).click();
  await my.node('purchaseButton').click();
  await my.writeQuestion('Never mind', 'Cancel');
  await my.node('purchaseButton').waitFor({ state: 'visible' });
  await my.node('readerPhoto').click();
  await my.node('profileTable').getByText('Wren Abernathy', { exact: false }).first().waitFor();
  await my.closeVideoIfShown();
  await my.shot('2-reader');
  await my.selectRow('profileTable', 1, my.pad ? 2 : 4);
  await person.closeGuide(my.page);
  await my.node('packagesTable').getByText('New Moon Letter', { exact: true }).click();
  await my.node('purchaseButton').click();
  await my.writeQuestion('What does the new moon bring?');
  const purchased = person.alert(my.page).getByText(/^Reading (Purchased|Notifications)$/);
  await purchased.waitFor({ timeout: 20000 });
  await my.shot('3-ordered');
  for (let shown = 0; shown < 3 && (await person.alert(my.page).count()) > 0; shown += 1) {
    assert.doesNotMatch(await person.alert(my.page).innerText(), /Select a Medium/);
    await person.answerAlert(my.page, 'OK');
    await my.page.waitForTimeout(500);
  }
  assert.equal(before - (await my.credits()), 700, 'only New Moon Letter is charged');
}

// Road 4: Palm and Cards ordered; its photo screen can be left.
async function leaveThePhotoScreen(my) {
  const before = await my.credits();
  await my.openSpecialized();
  await my.node('packagesTable').getByText('Palm and Cards', { exact: true }).click();
  await my.node('purchaseButton').click();
  await my.writeQuestion('What do my hands say?');
  await person.alert(my.page).getByText('Select a Medium', { exact: true }).waitFor();
  await person.answerAlert(my.page, 'A written reading in the app, with replies.');
  await person.alert(my.page).getByText('Reading Purchased', { exact: true }).waitFor({ timeout: 20000 });
  await person.answerAlert(my.page, 'OK');
  await my.node('intro').waitFor({ state: 'visible' });
  await my.shot('4-photo');
  await my.page.locator('.v.navigationBar:visible').getByText('Cancel', { exact: true }).last().click();
  await my.node('intro').waitFor({ state: 'detached' });
  assert.equal(before - (await my.credits()), 2200, 'Palm and Cards is charged once');
}

for (const device of ['iphone4', 'ipad']) {
  test(`${device}: each order's answer goes only to the screen that placed it`, async () => {
    const my = await openDevice(device);
    let road = 'open';
    try {
      assert.equal(await my.credits(), 5000);
      for (const [name, walk] of [['1', orderWhileAnotherProfileShows], ['2-3', orderAnotherPackageOverACancelledOne],
        ['4', leaveThePhotoScreen]]) {
        road = name;
        await walk(my);
        await my.goHome();
      }
      assert.equal(await my.credits(), 5000 - 600 - 700 - 2200);
    } catch (error) {
      await my.shot(`${road}-failure`);
      throw error;
    } finally {
      await my.close();
    }
  });
}
