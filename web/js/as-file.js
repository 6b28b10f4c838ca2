// A page opened as a file (file://, a downloaded folder double-clicked) cannot load its
// programs: browsers load neither the page's modules nor its .wasm from a file. This classic
// script still runs there and says what to do.
if (location.protocol === 'file:') {
  const line = document.createElement('span');
  line.className = 'problem';
  line.textContent = 'Esta página está abierta como archivo (file://) y así el navegador no carga sus programas: ' +
    'sirva la carpeta con un servidor web (make web-serve, o cualquier servidor) y ábrala desde su dirección http://.\n' +
    'This page is open as a file (file://), and so the browser does not load its programs: ' +
    'serve the folder with a web server (make web-serve, or any web server) and open it from its http:// address.';
  document.getElementById('status').append(line);
}
