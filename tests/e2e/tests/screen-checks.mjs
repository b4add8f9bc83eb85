// The finished-screen checks shared by the browser walks: a screen with no label cut short and no
// control outside the screen's width, and, for a whole screen, no pane empty either.
import assert from 'node:assert/strict';
import { currentScreen, emptyPanes, screenProblems } from './support.mjs';

export async function assertFinished(page, where) {
  assert.deepEqual(screenProblems(await currentScreen(page)), [], `on ${where}`);
}

// The screen as the page drew it last is whole: nothing cut, nothing off the screen, no pane
// empty; answers the screen.
export async function assertWhole(page, where) {
  const screen = await currentScreen(page);
  assert.deepEqual([...screenProblems(screen), ...emptyPanes(screen)], [], `on ${where}`);
  return screen;
}
