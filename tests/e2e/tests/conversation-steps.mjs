// The whole reading conversation between a client and a reader on two devices against one stand-in
// service, played by the conversation tests with either device on either side: the client orders a package and writes the question; the reader downloads it on the
// desk, asks a question, which the client answers; the reader asks for a new spread with a sketch
// and then for a photo, each of which the client sees in the reading's pop-up and in the list and
// sends; the reader finds the new spread and the photo on the desk, writes a draft, submits the
// reading, and closes it after the client's reply; the client sees it closed. The service
// goes away twice (at a reply and at a sent spread): the client is told, loses nothing, and the
// action goes through once the service is back.
import assert from 'node:assert/strict';
import { saveScreenshot } from './support.mjs';
import { drawSpread, writeOrderQuestion } from './ordering.mjs';
import * as person from './device.mjs';
import {
  clientAccount, closeGuide, eventsAnswered, logIn, named, readerAccount, selectRow,
} from './device.mjs';
import * as session from './service-session.mjs';
import { clientReadingID, sketch } from './two-devices.mjs';

// The bar of the screen on view; an iPad pane's own title bar holds no buttons.
const bar = (page) => page.locator('.v.navigationBar:not([data-name="paneTitleBar"])').last();
const isPad = (page) => page.kind === 'ipad';
async function device(devices, kind) {
  const { page } = await devices.open(kind);
  page.kind = kind;
  // The app's advertisement for the maker's other app comes after some minutes of use, over
  // whatever shows: it is declined when it does.
  const advert = page.locator('.v.alert').filter({ hasText: 'Also Available' });
  await page.addLocatorHandler(advert, async () => {
    await advert.locator('.v.button').getByText('Already Tried It', { exact: true }).click();
  });
  return page;
}

// Every step leaves a picture of both screens, to be looked at.
function shooter(client, reader) {
  let step = 0;
  return async (name) => {
    step += 1;
    const prefix = `talk-${client.kind}-${reader.kind}-${String(step).padStart(2, '0')}-${name}`;
    await saveScreenshot(client, `${prefix}-client.png`);
    await saveScreenshot(reader, `${prefix}-reader.png`);
  };
}

async function answerAlertTitled(page, title, button = 'OK') {
  await person.alert(page).getByText(title, { exact: true }).waitFor();
  await person.answerAlert(page, button);
}

// Back along the navigation until one of the named views shows.
async function backUntil(page, names) {
  const shown = async () => (await Promise.all(names.map((name) => named(page, name).isVisible()))).some(Boolean);
  for (let step = 0; step < 6 && !(await shown()); step += 1) {
    await named(page, 'backButton').click();
    await eventsAnswered(page);
  }
}

// The tarot menu, from wherever the device is: the iPad's stays beside its detail pane, with no way
// back but its Home.
async function openTarotMenu(page) {
  await backUntil(page, ['tarotButton', 'tarotMenuTable']);
  if (await named(page, 'tarotButton').isVisible()) await named(page, 'tarotButton').click();
  await named(page, 'tarotMenuTable').waitFor();
}

// The tarot menu's row of the online readings' section (below the fold on a phone), past the
// guide its screen shows the first time.
async function tarotMenuRow(page, row) {
  await openTarotMenu(page);
  await selectRow(page, 'tarotMenuTable', 2, row);
  await closeGuide(page);
}

async function orderPackage(client, question) {
  await tarotMenuRow(client, 0);
  await named(client, 'packagesTable').getByText('Heart Questions', { exact: true }).click();
  await named(client, 'purchaseButton').click();
  await writeOrderQuestion(client, question);
  await answerAlertTitled(client, 'Select a Medium', 'A written reading in the app, with replies.');
  await person.alert(client).getByText('Reading Purchased', { exact: true }).waitFor();
}

// The reading in its pop-up, opened by a push about it tapped while the app is away.
async function openPopUp(client, readingID, task) {
  await client.locator('#btn-home').click();
  await client.waitForFunction(() => window.devicePage.screen.appState === 'background');
  await client.locator('#push-input').fill(JSON.stringify({
    aps: { alert: 'Your reader has answered' }, url: `morvane://tarot/reading?task=${task}&id=${readingID}`,
  }));
  await client.locator('#btn-push').click();
  // The status's guide may come first, over the pop-up.
  await named(client, 'readingPopUp').or(named(client, 'dismissButton')).first().waitFor();
  await closeGuide(client);
  await named(client, 'readingPopUp').waitFor();
}

async function closePopUp(client) {
  await bar(client).getByText('Done', { exact: true }).click();
  await named(client, 'readingPopUp').waitFor({ state: 'detached' });
}

const chat = (page) => named(page, 'bubbleTable');
// A message of the conversation: the chat keeps its end in view, so on a phone's desk, below the
// reading's header, the message before a picture is brought back by scrolling up a little.
async function chatMessage(page, text) {
  const message = chat(page).getByText(text, { exact: false }).first();
  try {
    await message.waitFor({ timeout: 5000 });
  } catch {
    const box = await chat(page).boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, -250);
    await message.waitFor();
  }
}

// A reading's row of the client's readings list, by its title.
const readingRow = (client, title) => named(client, 'readingsTable').locator('.v[data-type="cell"]')
  .filter({ hasText: title });

// The reader's desk on the client's reading of the package, from the tarot menu's "My Clients",
// whose list downloads the readings as it opens.
async function openDesk(reader, packageTitle) {
  await tarotMenuRow(reader, 3);
  // The list asks the service again as it shows: its rows are redrawn once the answer is in.
  await named(reader, 'clientsTable').waitFor();
  await reader.locator('.v.progressOverlay').waitFor({ state: 'detached' });
  await named(reader, 'clientsTable').getByText(packageTitle, { exact: false }).first().click();
  await closeGuide(reader);
  await chat(reader).waitFor();
}

// The reader's editor for the status: the pop-over from the bar on iPad, the spread's Write on a phone.
async function writeOnDesk(reader, text) {
  const write = bar(reader).getByText('Write', { exact: true });
  if (isPad(reader)) {
    await bar(reader).getByText('Edit', { exact: true }).click();
  } else if (!(await write.isVisible())) {
    // A reading with a spread is written from the spread.
    await bar(reader).getByText('Spread', { exact: true }).click();
    await closeGuide(reader);
    await write.click();
  } else {
    await write.click();
  }
  await named(reader, 'textInputWindow').waitFor();
  await person.type(reader, 'textInputWindow', text);
  await reader.locator('#key-hide').click();
  await bar(reader).getByText('Save', { exact: true }).click({ force: true });
  // A phone's editor goes back to where it was opened: the reading, or its spread over the reading.
  if (!isPad(reader)) {
    await eventsAnswered(reader);
    if (!(await named(reader, 'statusLabel').isVisible())) await named(reader, 'backButton').click();
  }
  await named(reader, 'statusLabel').waitFor();
}

async function askQuestion(reader, text) {
  await named(reader, 'questionControlButton').click();
  await named(reader, 'textInputWindow').waitFor();
  await person.type(reader, 'textInputWindow', text);
  await reader.locator('#key-hide').click();
  await bar(reader).getByText('Send', { exact: true }).click({ force: true });
  await answerAlertTitled(reader, 'Question Requested');
}

async function confirmOnDesk(reader, button, title) {
  await named(reader, button).click();
  await answerAlertTitled(reader, title);
}

async function reply(client, text) {
  await bar(client).getByText('Reply', { exact: true }).click();
  await person.type(client, 'replyText', text);
  await bar(client).getByText('Send', { exact: true }).click();
}

async function storedReading(devices, readingIDText) {
  const stored = await session.serviceRequest(devices.serviceURL,
    { view: 'reading', task: 'fetch', reading_id: readingIDText, ...clientAccount });
  return stored.reading;
}

async function storedStatus(devices, readingIDText) {
  return String((await storedReading(devices, readingIDText)).status);
}

// The pop-up's right bar button, a picture on the bar for the spread.
const rightBarButton = (page) => bar(page).locator('.v.button').last();

// The photo screen: a picture from the photo library, shown for approval, then submitted.
async function sendPhoto(client, shot) {
  await bar(client).getByText('Photo', { exact: true }).click();
  await named(client, 'intro').waitFor();
  await shot('photo-screen');
  await named(client, 'rightButton').click();
  await named(client, 'pictureChooser').locator('input[type=file]').setInputFiles({
    name: 'shop.jpg', mimeType: 'image/jpeg', buffer: await sketch(client),
  });
  await named(client, 'photo').waitFor();
  await shot('photo-chosen');
  await named(client, 'leftButton').getByText('Submit', { exact: true }).click();
  await named(client, 'intro').waitFor({ state: 'detached' });
}

// The drawn spread's Save, which leaves it: on iPad in the master pane's bar, beside the spread's.
const saveSpread = (client) => (isPad(client) ? client.locator('.v.navigationBar') : bar(client))
  .getByText('Save', { exact: true }).first().click();

// From the tarot menu, a spread drawn by hand and its reading asked of Isolde from the spread's
// readers; the spread's readings then list it.
async function orderDrawnSpread(client, question, shot) {
  await openTarotMenu(client);
  await drawSpread(client, {
    category: 'Three Card Spreads', spread: 'Past, Present, Future', question, cards: ['gridCard12', 'gridCard47', 'gridCard3'],
  });
  const openReaders = async () => {
    if (isPad(client)) {
      // The iPad's spread master lists the spread's readers or readings as a row.
      await named(client, 'tarotReadingsCell').click();
      await closeGuide(client);
      return;
    }
    const readers = named(client, 'bottomToolBar').getByText('Readers', { exact: true });
    await named(client, 'spreadCard0').waitFor();
    await eventsAnswered(client);
    if (!(await readers.isVisible())) await named(client, 'navControlButton').click();
    await readers.click();
    await closeGuide(client);
  };
  await openReaders();
  await client.getByText('Isolde Marrow', { exact: true }).first().click();
  if (isPad(client)) {
    // The reader's video plays in a pop-over the first time her profile shows: a tap beside it
    // closes it.
    await named(client, 'popoverBackdrop').click({ position: { x: 5, y: 5 } });
    await named(client, 'popoverBackdrop').waitFor({ state: 'detached' });
  }
  await named(client, 'spreadReaderTable').getByText('Request Reading', { exact: true }).click();
  await writeOrderQuestion(client, question);
  await answerAlertTitled(client, 'Reading Submitted');
  await named(client, 'backButton').click();
  await named(client, 'backButton').click();
  await openReaders();
  await named(client, 'spreadReadingsTable').getByText('Isolde Marrow', { exact: true }).waitFor();
  await shot('spread-readings');
  // Save leaves the drawn spread for the tarot menu.
  await named(client, 'backButton').click();
  await saveSpread(client);
  await named(client, 'tarotMenuTable').waitFor();
}

// The conversation from the orders to the closed reading, the client on a `clientKind` device and
// the reader on a `readerKind` one, with a picture of both screens at each step.
export async function playConversation(devices, clientKind, readerKind) {
  const client = await device(devices, clientKind);
  const reader = await device(devices, readerKind);
  const shot = shooter(client, reader);
  const heart = 'Heart Questions';
  const drawn = 'Tarot consultation';
  try {
    await logIn(client, clientAccount);
    await logIn(reader, readerAccount);

    // The client orders a reading of a drawn spread, then Isolde's "Heart Questions" from its
    // package screen.
    const spreadQuestion = 'Which way should the new shop face?';
    await orderDrawnSpread(client, spreadQuestion, shot);
    const spreadReading = await clientReadingID(devices.serviceURL, spreadQuestion);
    const question = 'Will the shop on Harbour Street do well?';
    await orderPackage(client, question);
    await shot('ordered');
    await person.answerAlert(client, 'OK');
    const id = await clientReadingID(devices.serviceURL, question);

    // The desk downloads both; the reader looks at the client's other reading and asks a question.
    await openDesk(reader, heart);
    await named(reader, 'questionBox').getByText(question).waitFor();
    await shot('desk-new');
    await named(reader, 'previousControlButton').click();
    await named(reader, 'previousReadingsTable').getByText(drawn, { exact: false }).click();
    await closeGuide(reader);
    await chat(reader).getByText(spreadQuestion).waitFor();
    await shot('desk-earlier-reading');
    await named(reader, 'backButton').click();
    await named(reader, 'backButton').click();
    await askQuestion(reader, 'Is the shop yours, or are you working there?');
    await chat(reader).getByText('Is the shop yours', { exact: false }).waitFor();
    await shot('desk-question');

    // The client sees the question in the pop-up; the first reply meets no service.
    await openPopUp(client, id, 'question');
    await chat(client).getByText('Is the shop yours', { exact: false }).waitFor();
    await shot('popup-question');
    await devices.stopService();
    const answer = 'It will be mine, I sign the lease in May.';
    await reply(client, answer);
    await person.alert(client).getByText('Connection Failed', { exact: true }).waitFor();
    await shot('reply-offline');
    await person.answerAlert(client, 'OK');
    await devices.restartService();
    await bar(client).getByText('Reply', { exact: true }).click();
    await client.waitForFunction((text) => {
      const find = (n) => (n.name === 'replyText' ? n : (n.children || []).map(find).find(Boolean));
      return find(window.devicePage.screen.root)?.text === text;
    }, answer);
    await shot('reply-kept');
    await bar(client).getByText('Send', { exact: true }).click();
    await chat(client).getByText(answer).waitFor();
    assert.equal(await storedStatus(devices, id), '1', 'the reply reached the reader once the service was back');
    await closePopUp(client);

    // The reader asks for a new spread of the drawn reading, with a sketch; the client sees the
    // request in the list and the pop-up, and draws it while the service is away.
    const askedSpread = await devices.websiteRequest({
      view: 'clients', task: 'askspread', ...readerAccount, readingID: spreadReading,
      message: 'Please draw three cards again, laid out as in my sketch.',
    }, await sketch(client));
    assert.equal(askedSpread.status, 'ok');
    await tarotMenuRow(client, 1);
    await named(client, 'readingsTable').getByText('Status: New Spread Requested').waitFor();
    await shot('list-new-spread');
    await openPopUp(client, spreadReading, 'spread');
    await chat(client).getByText('laid out as in my sketch', { exact: false }).waitFor();
    await shot('popup-new-spread');
    await rightBarButton(client).click();
    await closeGuide(client);
    await named(client, 'gridCard77').waitFor({ state: 'visible' });
    await devices.stopService();
    for (const card of ['gridCard7', 'gridCard22', 'gridCard60']) await named(client, card).click();
    await person.alert(client).getByText('Spread Not Sent', { exact: true }).waitFor();
    await shot('spread-offline');
    await devices.restartService();
    await person.answerAlert(client, 'Try Again');
    await client.locator('.v.alert').waitFor({ state: 'detached' });
    await closeGuide(client);
    await shot('spread-sent');
    assert.equal(await storedStatus(devices, spreadReading), '1', 'the new spread reached the reader once the service was back');
    // Save leads back to the reading's pop-up.
    if (!isPad(client)) await named(client, 'navControlButton').click();
    await saveSpread(client);
    await named(client, 'readingPopUp').waitFor();
    await closePopUp(client);

    // The desk shows the newest spread beside the first.
    await openDesk(reader, drawn);
    await chatMessage(reader, 'laid out as in my sketch');
    await bar(reader).getByText('Spreads', { exact: true }).click();
    await reader.getByText('Spread 2 (Newest)', { exact: true }).click();
    await closeGuide(reader);
    await named(reader, 'card2').waitFor();
    await shot('desk-new-spread');

    // The reader asks for a photo; the client sees the request in the list and sends one.
    const askedPhoto = await devices.websiteRequest({
      view: 'clients', task: 'askphoto', ...readerAccount, readingID: id,
      message: 'Please send me a photo of the shop front.',
    });
    assert.equal(askedPhoto.status, 'ok');
    await tarotMenuRow(client, 1);
    await named(client, 'readingsTable').getByText('Status: Media Required').waitFor();
    await shot('list-photo');
    await openPopUp(client, id, 'media');
    await chat(client).getByText('photo of the shop front', { exact: false }).waitFor();
    await shot('popup-photo');
    await sendPhoto(client, shot);
    await chat(client).getByText('Attachment: "Photo 1"', { exact: false }).waitFor();
    await shot('photo-sent');
    await closePopUp(client);

    // The desk shows the photo, which opens in the picture viewer; the reader writes a draft and
    // submits the reading.
    await openDesk(reader, heart);
    await chatMessage(reader, 'Attachment: "Photo 1"');
    await shot('desk-photo');
    // The photo itself, at the end of the chat.
    await chat(reader).hover();
    await reader.mouse.wheel(0, 600);
    await chat(reader).locator('.v.imageView').last().click();
    await named(reader, 'picture').waitFor();
    await shot('picture-viewer');
    // Over the whole screen on iPad, pushed on a phone.
    if (isPad(reader)) await bar(reader).getByText('Done', { exact: true }).click();
    else await reader.locator('[data-name="backButton"]:visible').first().click();
    await chat(reader).waitFor();
    const interpretation = 'Dear Nora, the shop on Harbour Street has a bright year ahead. '.repeat(10).trim();
    await writeOnDesk(reader, interpretation);
    await named(reader, 'statusLabel').getByText('Edited', { exact: true }).waitFor();
    await shot('desk-draft');
    await confirmOnDesk(reader, 'sendControlButton', 'Send Reading?');
    await answerAlertTitled(reader, 'Reading Submitted');
    await named(reader, 'statusLabel').getByText('Read', { exact: true }).waitFor();
    await shot('desk-submitted');

    // The client reads the answer in the pop-up and replies; the list behind follows.
    await openPopUp(client, id, 'submitted');
    await chat(client).getByText('has a bright year ahead', { exact: false }).first().waitFor();
    await shot('popup-answer');
    await reply(client, 'Thank you! Should I open on Sundays too?');
    await chat(client).getByText('Should I open on Sundays too?').waitFor();
    await closePopUp(client);
    await readingRow(client, heart).getByText('Status: You have replied', { exact: true }).waitFor();

    // The reader answers and closes the reading; the client reads the closing word.
    await openDesk(reader, heart);
    await chat(reader).getByText('Should I open on Sundays too?').waitFor();
    const closingWord = 'Sundays in summer only, Nora. Good luck with the shop!';
    await writeOnDesk(reader, closingWord);
    await confirmOnDesk(reader, 'closeControlButton', 'Close Reading?');
    await named(reader, 'statusLabel').getByText('Complete', { exact: false }).waitFor();
    const closed = await storedReading(devices, id);
    assert.equal(String(closed.status), '7');
    assert.ok(String(closed.additional).includes(closingWord), 'the closing word went with the close');
    await chat(reader).getByText(closingWord).waitFor();
    await shot('desk-closed');
    await person.answerAlert(reader, 'OK');
    await openPopUp(client, id, 'additional');
    await bar(client).getByText('Reply', { exact: true }).waitFor({ state: 'detached' });
    await chat(client).getByText(closingWord).waitFor();
    await shot('popup-closed');
    await closePopUp(client);

    // The reading's page, from the drawn reading's conversation: on iPad it fills the detail pane
    // beside the conversation by itself.
    await named(client, 'readingsTable').getByText(drawn, { exact: false }).click();
    await closeGuide(client);
    if (!isPad(client)) await rightBarButton(client).click();
    await named(client, 'readingPage').waitFor();
    // The page comes from the service: it is shown once it has loaded.
    await client.frameLocator('[data-name="readingPage"] iframe').locator('h1')
      .getByText(drawn, { exact: false }).waitFor();
    await shot('reading-page');
  } catch (error) {
    await shot('failure');
    throw error;
  }
}
