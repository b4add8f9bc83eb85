// Checks that read what the walk measured, shown faults and their look-alikes that are none: the
// lost check counts readings by their records and tells an unsent reply that went with its reading's
// update (the service answered the conversation it belonged to) from one lost while the reading
// stayed as it was; the credits check takes the price of a reading its reader declined, given back,
// for no fault. Plain files and measures: no app runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, renameSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { checks } from './checks.mjs';
import { userMade } from './world.mjs';

const check = (name) => checks.find((entry) => entry.name === name);
const lost = check('lost');
const plain = { root: { type: 'window', frame: [0, 0, 320, 568], children: [] } };

test('a reading or an unsent reply is lost only when nothing answered or deleted it', async () => {
  const cases = [
    { about: 'the reply sent or the reading updated: its record written again', change: (put, remove) => {
      put('7.reading', '{"id":"7","status":"5"}');
      remove('7.reply');
    }, problems: [] },
    { about: 'the reply gone with the reading as it was', change: (_put, remove) => remove('7.reply'), problems: [/unsent reply to the reading in 7\.reading/] },
    { about: 'the reading gone with its reply', change: (_put, remove) => {
      remove('7.reply');
      remove('7.reading');
    }, problems: [/reading 7\.reading vanished without a delete/] },
    { about: 'the reading and its reply deleted by the user', deletes: true, change: (_put, remove) => {
      remove('7.reply');
      remove('7.reading');
    }, problems: [] },
    { about: 'the reply kept as the user types on', change: (put) => put('7.reply', 'I am moving in spring, and'), problems: [] },
  ];
  for (const { about, change, problems, deletes = false } of cases) {
    const data = mkdtempSync(path.join(tmpdir(), 'morvane-lost-check-'));
    try {
      const folder = path.join(data, 'Documents', 'TarotReadings');
      mkdirSync(folder, { recursive: true });
      // The app writes a file to a temporary beside it and moves it into place.
      const put = (name, text) => {
        writeFileSync(path.join(folder, `.${name}.tmp`), text);
        renameSync(path.join(folder, `.${name}.tmp`), path.join(folder, name));
      };
      const remove = (name) => unlinkSync(path.join(folder, name));
      put('7.reading', '{"id":"7","status":"4"}');
      put('7.reply', 'I am moving in spring');
      const before = { made: userMade(data) };
      assert.equal(before.made.things.readings.size, 1, `${about}: a reply is no reading`);
      change(put, remove);
      const found = await lost.run({ action: { deletes: deletes ? 'one' : null }, before, after: { made: userMade(data) }, screens: { client: plain } });
      assert.equal(found.length, problems.length, `${about}: ${found.join('; ')}`);
      problems.forEach((pattern, index) => assert.match(found[index], pattern, about));
    } finally {
      rmSync(data, { recursive: true, force: true });
    }
  }
});

test('credits that come back as a reader declines a reading are no finding; credits that come back alone are', async () => {
  const walk = { orderStartedAt: -1, confirmedSteps: Infinity };
  const cases = [
    { about: "the declined reading's price given back", after: { credits: 5000, refunded: 600 }, problems: 0 },
    { about: 'credits given with nothing declined', after: { credits: 5000, refunded: 0 }, problems: 1 },
    { about: 'a decline that gave back more than its price', after: { credits: 5600, refunded: 600 }, problems: 1 },
    { about: 'nothing moved', after: { credits: 4400, refunded: 0 }, problems: 0 },
  ];
  for (const { about, after, problems } of cases) {
    const found = await check('credits').run({ walk, action: { declined: null }, before: { credits: 4400, ordered: 0, refunded: 0 }, after: { ordered: 0, ...after } });
    assert.equal(found.length, problems, `${about}: ${found.join('; ')}`);
  }
});
