// The finished-screen checks shared by the browser walks: a screen with no label cut short and no
// control outside the screen's width, and, for a whole screen, no pane empty either.
import assert from 'node:assert/strict';
import { setTimeout as delay } from 'node:timers/promises';
import { currentScreen, emptyPanes, screenProblems } from './support.mjs';

export async function assertFinished(page, where) {
  assert.deepEqual(screenProblems(await currentScreen(page)), [], `on ${where}`);
}

// The screen as the page shows it once settled is whole: nothing cut, nothing off the screen, no
// pane empty; answers the screen. A pane still filling in (a picture decoded off the main thread, a
// presentation under way) is given a moment, as a person's eye would.
export async function assertWhole(page, where) {
  for (let attempt = 0; ; attempt += 1) {
    const screen = await currentScreen(page);
    const problems = [...screenProblems(screen), ...emptyPanes(screen)];
    if (problems.length === 0 || attempt === 20) {
      assert.deepEqual(problems, [], `on ${where}`);
      return screen;
    }
    await delay(100);
  }
}
