// The readers' marketplace on iPad, against the stand-in web service that `make run` starts: the
// readers, a reader's profile with the introduction video and the testimonials, and a package
// ordered as the demo client.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveScreenshot } from './support.mjs';
import { writeOrderQuestion } from './ordering.mjs';
import * as person from './device.mjs';

const devices = new person.Devices('market');
let page;

before(async () => {
  await devices.startService();
  ({ page } = await devices.open('ipad'));
});

after(() => devices.close());

const named = (name) => person.named(page, name);
const alert = () => person.alert(page);
const answerAlert = (button) => person.answerAlert(page, button);
const closeGuide = () => person.closeGuide(page);
const type = (name, text, shown) => person.type(page, name, text, shown);

test('iPad: the readers, a profile with its video and testimonials, and a package ordered', async () => {
  try {
    await named('tarotButton').click();
    await page.getByText('Readers', { exact: true }).first().click();
    await closeGuide();
    await page.getByText('Isolde Marrow', { exact: true }).first().waitFor();
    await saveScreenshot(page, 'marketplace-readers-ipad.png');

    await page.getByText('Isolde Marrow', { exact: true }).first().click();
    await named('profileTable').getByText('14 + years').waitFor();
    // The first showing of the introduction plays the reader's video in a pop-over.
    const video = page.locator('.v.video video');
    await video.waitFor();
    await page.waitForFunction(() => {
      const element = document.querySelector('.v.video video');
      return element && element.readyState >= 2 && !element.paused;
    }, null, { timeout: 15000 });
    await saveScreenshot(page, 'marketplace-video-ipad.png');
    assert.match(await video.getAttribute('src'), /\/video\/isolde-intro\.webm$/);

    // The testimonials page of the service, in a sandboxed frame beside the introduction.
    const frame = named('fbWebView').locator('iframe');
    assert.equal(await frame.getAttribute('sandbox'), 'allow-scripts allow-popups allow-forms');
    await page.frameLocator('[data-name="fbWebView"] iframe').getByText('Kind, honest and clear', { exact: false }).waitFor();
    // A tap beside the pop-over closes it.
    const pane = await named('fbWebView').boundingBox();
    await page.mouse.click(pane.x + pane.width / 2, pane.y + pane.height - 20);
    await video.waitFor({ state: 'detached' });
    await saveScreenshot(page, 'marketplace-profile-ipad.png');

    // Back to the tarot menu, then a package ordered as the demo client.
    await named('backButton').click();
    await named('backButton').click();
    await page.getByText('Specialized', { exact: true }).first().click();
    await closeGuide();
    await named('packagesTable').getByText('Heart Questions', { exact: true }).click();
    await named('purchaseButton').click();
    await alert().getByText('Registration Required', { exact: true }).waitFor();
    await answerAlert('Login');
    await type('alertTextField', 'client@morvane.test');
    await type('alertSecondTextField', 'moonlight-demo', '*'.repeat('moonlight-demo'.length));
    await answerAlert('Login');
    // The login's news of the balance waits behind the question.
    await writeOrderQuestion(page, 'Will we find a home by the sea?', ['New Credit Balance'],
      () => saveScreenshot(page, 'marketplace-question-ipad.png'));
    await alert().getByText('Select a Medium', { exact: true }).waitFor();
    await answerAlert('A written reading in the app, with replies.');
    await alert().getByText('Reading Purchased', { exact: true }).waitFor();
    await saveScreenshot(page, 'marketplace-ordered-ipad.png');
    await answerAlert('OK');
    await page.locator('.v.alert').waitFor({ state: 'detached' });

    await named('backButton').click();
    await named('backButton').click();
    await page.getByText('My Readings', { exact: true }).first().click();
    await page.getByText('Heart Questions', { exact: true }).first().waitFor();
    await saveScreenshot(page, 'marketplace-readings-ipad.png');
  } catch (error) {
    await saveScreenshot(page, 'marketplace-failure.png');
    throw error;
  }
});

test("iPad: a reader's decks offer the shop's deck, which opens its shop page", async () => {
  try {
    await named('backButton').click();
    await page.getByText('Readers', { exact: true }).first().click();
    await page.getByText('Wren Abernathy', { exact: true }).first().click();
    await named('profileTable').getByText('Decks', { exact: true }).click();
    await named('readerDecksTable').getByText('Deck Shop', { exact: true }).waitFor();
    await saveScreenshot(page, 'marketplace-reader-decks-ipad.png');
    await named('readerDecksTable').getByText('Orchard Tarot', { exact: true }).click();
    await page.getByText('Description', { exact: true }).first().waitFor();
    await saveScreenshot(page, 'marketplace-reader-shop-deck-ipad.png');
  } catch (error) {
    await saveScreenshot(page, 'marketplace-decks-failure.png');
    throw error;
  }
});
