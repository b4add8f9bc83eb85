// The finished-screen check shared by the browser walks: a screen with no label cut short and no
// control outside the screen's width.
import assert from 'node:assert/strict';
import { currentScreen, screenProblems } from './support.mjs';

export async function assertFinished(page, where) {
  assert.deepEqual(screenProblems(await currentScreen(page)), [], `on ${where}`);
}
