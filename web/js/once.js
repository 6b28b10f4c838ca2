// A function that does its work at the first call only (the page's do-once steps).
export const once = (work) => {
  let done = false;
  return () => {
    if (!done) {
      done = true;
      work();
    }
  };
};
