// The part of the window the page may use: the visual viewport, which a phone's system
// keyboard shrinks (whether or not the browser resizes the page for it). The page takes its
// height (--page-height) and these classes of the root element, which sx.css lays out by:
// - upright: a phone held upright (a screen at most 430 CSS px wide, taller than wide), with
//   or without its keyboard open: the magnified view (zoom.js) is offered;
// - short: little height (a phone's keyboard open, or a phone held sideways): a header of one
//   row, or none under 330 px, and no words above the screen;
// - sideways: much wider than high and short (a phone held sideways): the on-screen keys
//   stand beside the screen; never on an upright phone, whose keys stay in rows under it.
export const PhoneWidth = 430;
export const ShortHeight = 420;
export const TinyHeight = 330;

export function classesFor(view, device) {
  const upright = Math.min(device.width, device.height) <= PhoneWidth && device.height > device.width;
  const short = view.height <= ShortHeight;
  return {
    upright,
    short,
    tiny: view.height < TinyHeight,
    sideways: !upright && short && view.width >= 1.4 * view.height,
  };
}

export function followViewport(root) {
  const visual = window.visualViewport;
  // Everything is read before anything is written, and only a change is written: a write
  // between two reads would have the page laid out again for the second.
  const update = () => {
    const view = visual ? { width: visual.width, height: visual.height } : { width: innerWidth, height: innerHeight };
    const scrolled = visual ? visual.offsetTop > 0 : false;
    const height = `${view.height}px`;
    if (root.style.getPropertyValue('--page-height') !== height) {
      root.style.setProperty('--page-height', height);
    }
    const classes = classesFor(view, { width: screen.width, height: screen.height });
    for (const [name, on] of Object.entries(classes)) {
      root.classList.toggle(name, on); // no change when it is already so
    }
    if (scrolled) {
      window.scrollTo(0, 0); // the page stays at the top of what shows
    }
  };
  update();
  visual?.addEventListener('resize', update);
  visual?.addEventListener('scroll', update);
  window.addEventListener('resize', update);
}
