// A session played by touch alone: on-screen keys tapped, letters sent as a system keyboard
// sends them (text input after a tap on the screen, no key events), and the same steps as keys
// for the headless machine.
import assert from 'node:assert/strict';
import { idle } from './harness.mjs';

// Steps: { tap: key value } taps that on-screen key, { text } sends the text as a system
// keyboard does, { snap } takes the screen.
export const headlessSteps = (steps) => steps.map((s) => (s.tap ? { keys: [s.tap] } : s.text ? { keys: [...s.text] } : s));

// Plays the steps in the page (cdp: a session of the page's, or one made for the run) and
// returns the screens snapped, by name. A tapped key must leave the focus where it was (until
// the run ends: the page then moves it to its button that starts again); a tap on what shows
// of the screen (the magnified view where it is shown) gives the text input the focus.
export async function playByTouch(page, steps, cdp = null) {
  const own = !cdp;
  if (own) cdp = await page.createCDPSession();
  const shots = {};
  for (const step of steps) {
    if (step.snap) {
      await idle(page);
      shots[step.snap] = await page.evaluate(() => window.sx.cells());
    } else if (step.tap) {
      const key = await page.$(`#keys button[data-key="${step.tap}"]`);
      assert.ok(key, `an on-screen key ${step.tap}`);
      const focused = await page.evaluate(() => document.activeElement.id);
      await key.tap();
      await idle(page);
      if (!(await page.evaluate(() => window.sx.ended()))) {
        assert.equal(await page.evaluate(() => document.activeElement.id), focused, `the key ${step.tap} leaves the focus where it was`);
      }
    } else if (step.text) {
      const view = await page.evaluate(() => (document.getElementById('zoom-view').offsetParent ? 'zoom-view' : 'screen'));
      const box = await page.$eval(`#${view}`, (c) => c.getBoundingClientRect().toJSON());
      await page.touchscreen.tap(box.x + box.width / 2, box.y + 4);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'type', 'a tap on the screen opens the system keyboard');
      await cdp.send('Input.insertText', { text: step.text });
      await idle(page);
    }
  }
  await idle(page);
  if (own) await cdp.detach();
  return shots;
}
