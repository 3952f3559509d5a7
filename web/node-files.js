// Under node (tools and tests) the program sees the machine's files: the root is mounted at
// /host and the program starts in the current folder, so paths on its command line work.
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  // The program's own files (arena.wasm, arena.data) lie beside arena.js.
  Module.locateFile = function (name) { return require('path').join(__dirname, name); };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/host');
    FS.mount(NODEFS, { root: '/' }, '/host');
    FS.chdir('/host' + process.cwd());
  });
}
