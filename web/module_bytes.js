// Run first in the runtime's script: the module's bytes, from the page's
// data block "#module" of base64 just before this script, given to the
// runtime as its wasmBinary. The browser decodes them where it can; the
// loop, run once and so interpreted, costs 1 to 2 ms of the start.
(function () {
  var text = document.getElementById('module').textContent;
  var bytes;
  if (Uint8Array['fromBase64']) {
    bytes = Uint8Array['fromBase64'](text);
  } else {
    var binary = atob(text);
    bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  }
  Module['wasmBinary'] = bytes;
})();
