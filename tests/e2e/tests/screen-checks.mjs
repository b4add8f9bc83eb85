// What a person would see wrong on a screen, read from the screen's tree: labels cut short and
// controls outside the screen's width. Shared by the browser tests of finished screens.
import assert from 'node:assert/strict';
import { currentScreen } from './support.mjs';

const controlTypes = new Set(['button', 'textField', 'switch', 'segmentedControl', 'slider']);

// The problems found on `screen`; hidden views (and what they hold) are skipped.
export function problems(screen) {
  const width = screen.root.frame[2];
  const found = [];
  const walk = (node) => {
    if (node.hidden || node.alpha === 0) return;
    const [x, , w] = node.frame || [0, 0, 0];
    if (node.type === 'label' && node.text && w > 0) {
      const lines = node.textLines || [];
      const last = lines[lines.length - 1] || '';
      if (last.endsWith('\u2026') && !node.text.endsWith('\u2026')) found.push(`label "${node.text}" is cut to "${last}"`);
    }
    if (controlTypes.has(node.type) && w > 0 && (x < -0.5 || x + w > width + 0.5)) {
      found.push(`${node.type} ${node.name || node.title || node.text || ''} lies outside the screen at x ${x}, width ${w}`);
    }
    for (const child of node.children || []) walk(child);
  };
  walk(screen.root);
  return found;
}

export async function assertFinished(page, where) {
  assert.deepEqual(problems(await currentScreen(page)), [], `on ${where}`);
}
