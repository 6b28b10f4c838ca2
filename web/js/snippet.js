// The index page's snippet for a course's page: the frame's address is this site's own.
const snippet = document.getElementById('snippet');
if (snippet && location.protocol !== 'file:') {
  const here = new URL('.', location.href).href;
  snippet.textContent = snippet.textContent.replace('https://su-servidor/sicxe/', here);
}
