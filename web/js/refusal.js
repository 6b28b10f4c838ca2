// Why a run ended at once: the programs refuse to start on four days of the year, by design
// (src/runtime/startup.cpp holds the days), and answer "Rechazo la Fecha de la PC".
import { Notice } from './options.js';

// Month, day.
const RefusedDays = [[2, 14], [10, 12], [1, 19], [12, 25]];

// The notice for a run on date (the page's clock), or null on any other day.
export function refusalNotice(date) {
  if (!RefusedDays.some(([month, day]) => date.getMonth() + 1 === month && date.getDate() === day)) {
    return null;
  }
  return new Notice('Este programa no arranca, por diseño, el 14 de febrero, el 12 de octubre, el 19 de enero ni el 25 de diciembre. ' +
    'Ábralo otro día, o con otra fecha en la dirección: ?date=2026-03-10T10:00:00.',
  'By design, this program does not start on 14 February, 12 October, 19 January or 25 December. ' +
    'Open it on another day, or with another date in the address: ?date=2026-03-10T10:00:00.');
}
